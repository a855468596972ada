// The embedded resource kits: each zip holds exactly its manifest, in order,
// every entry unpacking to what its directory record says; the files the
// effect snippets load are there and are what they claim to be; the flash
// movie is a compressed Flash 6 movie.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QtEndian>
#include <QtTest>
#include <stdexcept>

#include "core/pagetable.h"
#include "gui/qtext.h"

namespace {

// Returns an empty array when the resource cannot be opened, so `readZip` on it throws "no end
// record" because `lastIndexOf` finds nothing.
QByteArray resourceBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads a little-endian field and throws `std::out_of_range` when the field would start before the
// buffer or run past its end, so a corrupt offset becomes an exception.
quint16 u16(const QByteArray& b, qsizetype at) {
  if (at < 0 || at + 2 > b.size()) throw std::out_of_range("u16");
  return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray& b, qsizetype at) {
  if (at < 0 || at + 4 > b.size()) throw std::out_of_range("u32");
  return qFromLittleEndian<quint32>(b.constData() + at);
}

// Bitwise CRC-32 as stored in zip records, computed without a lookup table. The register starts as
// all ones, each byte is xored into the low bits and shifted out eight times, and the result is
// inverted. Empty input gives 0.
quint32 crc32(const QByteArray& data) {
  quint32 c = 0xFFFFFFFFu;
  for (char ch : data) {
    c ^= quint8(ch);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// A plain raw-deflate decoder (stored, fixed and dynamic blocks), so that the
// test unpacks the archives itself rather than trusting the packer.
class Inflater {
 public:
  explicit Inflater(const QByteArray& in) : in_(in) {}
  // Blocks are decoded in turn until one has its first header bit set. All blocks append to the
  // same `out_`, so back-references can reach into earlier blocks.
  QByteArray run() {
    int last;
    do {
      last = bits(1);
      const int type = bits(2);
      if (type == 0) stored();
      else if (type == 1) fixed();
      else if (type == 2) dynamic();
      else throw std::runtime_error("bad block type");
    } while (!last);
    return out_;
  }

 private:
  // `count[len]` is the number of codes of each bit length. `symbol` lists the symbols ordered by
  // code length, then by symbol value, as `build` lays them out.
  struct Huffman {
    int count[16] = {};
    int symbol[320] = {};
  };
  // Bits are taken least significant first within each byte, and the first bit read becomes bit 0
  // of the result. For example, byte 0b00000110 read with `bits(2)` gives 0 | 1<<1 = 2. Running
  // out of input throws.
  int bits(int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
      if (pos_ >= in_.size()) throw std::runtime_error("out of input");
      v |= ((quint8(in_[pos_]) >> bit_) & 1) << i;
      if (++bit_ == 8) bit_ = 0, ++pos_;
    }
    return v;
  }
  void stored() {
    // Stored data starts on a byte boundary, so the unread bits of a partly used byte are dropped.
    if (bit_) bit_ = 0, ++pos_;
    const int len = u16(in_, pos_), nlen = u16(in_, pos_ + 2);
    // `nlen` must be the one's complement of `len`: a length of 5 needs an `nlen` of 0xFFFA. The
    // data must also fit in the input.
    if ((len ^ 0xFFFF) != nlen || pos_ + 4 + len > in_.size()) throw std::runtime_error("stored");
    out_ += in_.mid(pos_ + 4, len);
    pos_ += 4 + len;
  }
  // Builds a canonical table. For lengths {2,1,3,3}, `count[1..3]` is 1,1,2, `offs[1..3]` is
  // 0,1,2, and `symbol` becomes [1,0,2,3].
  static void build(Huffman& h, const int* lengths, int n) {
    int offs[16] = {};
    for (int i = 0; i < n; ++i) h.count[lengths[i]]++;
    // Symbols of length 0 get no code; clearing `count[0]` keeps them out of both the offsets and
    // `decode`.
    h.count[0] = 0;
    for (int i = 1; i < 16; ++i) offs[i] = offs[i - 1] + h.count[i - 1];
    for (int i = 0; i < n; ++i)
      if (lengths[i]) h.symbol[offs[lengths[i]]++] = i;
  }
  // Reads the code most significant bit first and compares it with the first code of each length,
  // since codes of one length are consecutive. With the table above, bit 0 gives symbol 1; bits
  // 1,0 give code 2, which equals `first` at length 2, so the result is `symbol[1]` = 0.
  int decode(const Huffman& h) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len < 16; ++len) {
      code |= bits(1);
      const int count = h.count[len];
      if (code - count < first) return h.symbol[index + (code - first)];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    // No match within 15 bits means the table is incomplete or the data is bad.
    throw std::runtime_error("bad code");
  }
  void codes(const Huffman& lit, const Huffman& dist) {
    // Length symbols 257 to 285 give a base length plus extra bits. Symbol 266 has index 9, so it
    // yields 13 plus 1 extra bit: 13 or 14.
    static const int lbase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int lext[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    // Distance codes work the same way: code 4 yields 5 plus 1 extra bit, giving 5 or 6.
    static const int dbase[] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int dext[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    for (;;) {
      int sym = decode(lit);
      if (sym < 256) {
        out_ += char(sym);
      } else if (sym == 256) {
        return;
      } else {
        sym -= 257;
        // Rejects symbols 286 and 287, which the fixed table can encode but which carry no length.
        if (sym >= 29) throw std::runtime_error("bad length");
        const int len = lbase[sym] + bits(lext[sym]);
        const int d = decode(dist);
        // Rejects distance codes 30 and 31 for the same reason.
        if (d >= 30) throw std::runtime_error("bad distance");
        const int back = dbase[d] + bits(dext[d]);
        if (back > out_.size()) throw std::runtime_error("distance too far");
        // Copies one byte at a time and re-reads the source index each time, so an overlapping
        // copy repeats. After "a", back 1 with length 4 appends "aaaa".
        for (int i = 0; i < len; ++i) out_ += out_[out_.size() - back];
      }
    }
  }
  // The fixed code lengths of deflate. The distance table reuses the same array, with 30 codes of
  // 5 bits each.
  void fixed() {
    int lengths[320];
    int i = 0;
    for (; i < 144; ++i) lengths[i] = 8;
    for (; i < 256; ++i) lengths[i] = 9;
    for (; i < 280; ++i) lengths[i] = 7;
    for (; i < 288; ++i) lengths[i] = 8;
    Huffman lit, dist;
    build(lit, lengths, 288);
    for (i = 0; i < 30; ++i) lengths[i] = 5;
    build(dist, lengths, 30);
    codes(lit, dist);
  }
  void dynamic() {
    static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    // The three counts range 257–288, 1–32 and 4–19.
    const int nlen = bits(5) + 257, ndist = bits(5) + 1, ncode = bits(4) + 4;
    int lengths[320] = {};
    // Code-length code lengths arrive in this permuted order. Any not sent stay 0 from the zero
    // initialisation.
    for (int i = 0; i < ncode; ++i) lengths[order[i]] = bits(3);
    Huffman lencode;
    build(lencode, lengths, 19);
    int index = 0;
    while (index < nlen + ndist) {
      int sym = decode(lencode);
      if (sym < 16) {
        lengths[index++] = sym;
        continue;
      }
      int len = 0, repeat;
      // Symbol 16 repeats the previous length 3–6 times. Symbol 17 writes 3–10 zeros and symbol 18
      // writes 11–138 zeros, since `len` stays 0 for them.
      if (sym == 16) {
        if (!index) throw std::runtime_error("repeat with no length");
        len = lengths[index - 1];
        repeat = 3 + bits(2);
      } else if (sym == 17) {
        repeat = 3 + bits(3);
      } else {
        repeat = 11 + bits(7);
      }
      // Literal and distance lengths share one array, so a run may cross from one to the other,
      // but never past their total.
      if (index + repeat > nlen + ndist) throw std::runtime_error("too many lengths");
      while (repeat--) lengths[index++] = len;
    }
    Huffman lit, dist;
    // The combined array is split at `nlen`: the literal table comes first, then the distance
    // table.
    build(lit, lengths, nlen);
    build(dist, lengths + nlen, ndist);
    codes(lit, dist);
  }

  // Only a reference is held, so the input must outlive the `Inflater`.
  const QByteArray& in_;
  qsizetype pos_ = 0;
  // Index (0–7) of the next unread bit within the byte at `pos_`.
  int bit_ = 0;
  QByteArray out_;
};

struct ZipEntry {
  QString name;
  QByteArray data;
  // External attributes copied from the central directory record; `manifests` reads the Unix mode
  // from their high 16 bits.
  quint32 attributes = 0;
};

// Reads the central directory from the end record, and each entry's data
// through its local header; fails the test on any disagreement.
QList<ZipEntry> readZip(const QByteArray& zip) {
  QList<ZipEntry> entries;
  // The end record is searched for from the back, and it must be exactly the last 22 bytes, so an
  // archive comment is not accepted.
  const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
  if (end < 0 || end + 22 != zip.size()) throw std::runtime_error("no end record");
  // The entry count at offset 10 and the one at offset 8 must agree.
  const int count = u16(zip, end + 10);
  if (u16(zip, end + 8) != count) throw std::runtime_error("entry counts differ");
  qsizetype at = u32(zip, end + 16);
  // The directory offset plus its size must land exactly on the end record.
  if (at + qsizetype(u32(zip, end + 12)) != end) throw std::runtime_error("directory size");
  for (int i = 0; i < count; ++i) {
    if (u32(zip, at) != 0x02014b50) throw std::runtime_error("directory record");
    const int method = u16(zip, at + 10);
    const quint32 crc = u32(zip, at + 16), packed = u32(zip, at + 20), size = u32(zip, at + 24);
    const int nameLen = u16(zip, at + 28), extra = u16(zip, at + 30), comment = u16(zip, at + 32);
    ZipEntry e;
    e.attributes = u32(zip, at + 38);
    const qsizetype local = u32(zip, at + 42);
    const QByteArray name = zip.mid(at + 46, nameLen);
    e.name = QString::fromUtf8(name);
    // The next record follows the 46-byte fixed part plus the name, extra and comment fields.
    at += 46 + nameLen + extra + comment;

    // The local header repeats the name, method, CRC and both sizes; any mismatch with the
    // directory throws.
    if (u32(zip, local) != 0x04034b50 || zip.mid(local + 30, u16(zip, local + 26)) != name ||
        u16(zip, local + 8) != method || u32(zip, local + 14) != crc || u32(zip, local + 18) != packed ||
        u32(zip, local + 22) != size)
      throw std::runtime_error("local header disagrees with directory");
    // Data starts after the 30-byte fixed local header, the name and the local extra field, whose
    // length may differ from the directory's.
    const QByteArray raw = zip.mid(local + 30 + u16(zip, local + 26) + u16(zip, local + 28), packed);
    // `mid` returns fewer bytes when the archive ends early.
    if (raw.size() != qsizetype(packed)) throw std::runtime_error("data cut off");
    if (method == 0) e.data = raw;
    else if (method == 8) e.data = Inflater(raw).run();
    else throw std::runtime_error("unknown method");
    // A folder entry has size 0 and CRC 0, so it passes with empty data.
    if (e.data.size() != qsizetype(size) || crc32(e.data) != crc)
      throw std::runtime_error("size or checksum wrong: " + name.toStdString());
    entries.push_back(e);
  }
  return entries;
}

QStringList names(const QList<ZipEntry>& entries) {
  QStringList n;
  for (const auto& e : entries) n << e.name;
  return n;
}

// Returns the first entry with that name, or an empty array when there is none, so checks on a
// missing file fail instead of throwing.
QByteArray entry(const QList<ZipEntry>& entries, const QString& name) {
  for (const auto& e : entries)
    if (e.name == name) return e.data;
  return {};
}

QString snippet(const char* file) { return zt::qs(zt::asset(std::string(":/assets/effects/snippets/") + file)); }

// Every relative file a page text loads, once each in order of first use: src="...", href="...", url(...).
QStringList referencedFiles(const QString& text) {
  QStringList found;
  static const QRegularExpression re(
      QStringLiteral("(?:src|href)\\s*=\\s*\"([^\"#:{]+)\"|url\\(\\s*['\"]?([^'\")#:]+)['\"]?\\s*\\)"));
  for (auto m = re.globalMatch(text); m.hasNext();) {
    const auto match = m.next();
    // Only one of the two groups takes part in any match.
    found << (match.captured(1).isEmpty() ? match.captured(2) : match.captured(1));
  }
  // Keeps the first occurrence, so the list stays in order of first use.
  found.removeDuplicates();
  return found;
}

// Compared with the start of the unpacked script, newline included.
const QByteArray kJQueryHead = "/*!\n * jQuery JavaScript Library v1.8.3\n";

}  // namespace

class TestEffectsKits : public QObject {
  Q_OBJECT
 private slots:
  void inflaterSelfCheck() {
    // The repeated words and the long zero run make the compressor emit back-references, including
    // overlapping ones.
    const QByteArray text = QByteArray("zorvan ").repeated(500) + QByteArray(3000, '\0') + "end";
    const QByteArray z = qCompress(text, 9);
    // `qCompress` puts a 4-byte big-endian length before a zlib stream that has a 2-byte header
    // and a 4-byte checksum trailer. `mid(6, size - 10)` leaves just the raw deflate data.
    QCOMPARE(Inflater(z.mid(6, z.size() - 10)).run(), text);
  }

  void manifests_data() {
    // clang-format off
    QTest::addColumn<QString>("kit");
    // Rows list the names in directory order, folders included with their trailing slash.
    QTest::addColumn<QStringList>("manifest");
    QTest::newRow("1qq.zip") << ":/kits/1qq.zip"
        << QStringList{"images/", "images/keifu.png", "images/keifu.psd", "images/qq.png",
                       "images/qrcode.jpg", "style/", "style/index.css", "style/jquery.js",
                       "style/kefu.js"};
    QTest::newRow("banner.zip") << ":/kits/banner.zip"
        << QStringList{"images/", "images/loader.gif", "images/nivo-preloader.gif",
                       "images/slider-left-arrow.png", "images/slider-right-arrow.png",
                       "images/slides/", "images/slides/slide1.jpg", "images/slides/slide2.jpg",
                       "images/slides/slide3.jpg", "images/slides/slide5.jpg",
                       "images/slides/slide6.jpg", "style/", "style/banner.js",
                       "style/jquery-1.8.3.min.js", "style/jquery.banner.revolution.min.js",
                       "style/style.css"};
    // clang-format on
  }
  void manifests() {
    QFETCH(QString, kit);
    QFETCH(QStringList, manifest);
    QList<ZipEntry> entries;
    try {
      // Exceptions from `readZip` become a test failure carrying their message.
      entries = readZip(resourceBytes(kit));
    } catch (const std::exception& e) {
      QFAIL(e.what());
    }
    // Compared as lists, so entry order matters as much as content.
    QCOMPARE(names(entries), manifest);
    for (const auto& e : entries) {
      const bool folder = e.name.endsWith('/');
      // Folders must unpack empty and files non-empty; the entry name is the failure message.
      QVERIFY2(folder ? e.data.isEmpty() : !e.data.isEmpty(), qPrintable(e.name));
      // Unix mode in the high half: a folder unpacks as a folder.
      QCOMPARE((e.attributes >> 16) & 0170000, folder ? 0040000u : 0100000u);
    }
  }

  // Each picture opens as the format its name says; the panel's layered
  // source is a Photoshop file with more than one layer.
  void pictures_data() {
    // clang-format off
    QTest::addColumn<QString>("kit");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    for (const char* n : {"images/keifu.png", "images/qq.png"})
      QTest::newRow(n) << ":/kits/1qq.zip" << n << QByteArray("png");
    QTest::newRow("images/qrcode.jpg") << ":/kits/1qq.zip" << "images/qrcode.jpg" << QByteArray("jpeg");
    for (const char* n : {"images/loader.gif", "images/nivo-preloader.gif"})
      QTest::newRow(n) << ":/kits/banner.zip" << n << QByteArray("gif");
    for (const char* n : {"images/slider-left-arrow.png", "images/slider-right-arrow.png"})
      QTest::newRow(n) << ":/kits/banner.zip" << n << QByteArray("png");
    for (const char* n : {"images/slides/slide1.jpg", "images/slides/slide2.jpg",
                          "images/slides/slide3.jpg", "images/slides/slide5.jpg",
                          "images/slides/slide6.jpg"})
      QTest::newRow(n) << ":/kits/banner.zip" << n << QByteArray("jpeg");
    // clang-format on
  }
  void pictures() {
    QFETCH(QString, kit);
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    // Kept non-const because `QBuffer` takes a pointer to a modifiable array.
    QByteArray bytes = entry(readZip(resourceBytes(kit)), name);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // The buffer has no file name, so the format comes from the content alone.
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    if (name.contains("slides/")) QVERIFY(image.width() >= 1200 && image.height() >= 300);
    if (format == "gif") QVERIFY(reader.imageCount() > 1);  // the loaders turn
  }

  void layeredPanelSource() {
    const auto entries = readZip(resourceBytes(":/kits/1qq.zip"));
    const QByteArray psd = entry(entries, "images/keifu.psd");
    const QImage png = QImage::fromData(entry(entries, "images/keifu.png"), "png");
    QVERIFY(psd.startsWith("8BPS"));
    auto be16 = [&](int at) { return qFromBigEndian<quint16>(psd.constData() + at); };
    auto be32 = [&](int at) { return qFromBigEndian<quint32>(psd.constData() + at); };
    QCOMPARE(be16(4), 1);   // version
    QCOMPARE(be16(12), 4);  // RGB and alpha
    QCOMPARE(int(be32(14)), png.height());
    QCOMPARE(int(be32(18)), png.width());
    QCOMPARE(be16(22), 8);  // bits a channel
    QCOMPARE(be16(24), 3);  // RGB
    // After the 26-byte header, each section starts with its own 4-byte length, which these steps
    // skip past.
    qsizetype at = 26;
    at += 4 + be32(at);  // colour mode data
    at += 4 + be32(at);  // image resources
    // The layer section's length must be non-zero and the section must lie inside the file.
    const quint32 layerSection = be32(at);
    QVERIFY(layerSection > 0 && at + 4 + layerSection < quint32(psd.size()));
    // Offset 8 skips the section length and the layer-info length. The layer count is signed, so
    // its magnitude is compared.
    QVERIFY(qAbs(qint16(be16(at + 8))) >= 2);  // layers
  }

  // Whatever the snippets and style sheets load from the kit is in it.
  void snippetsFindTheirFiles_data() {
    // clang-format off
    QTest::addColumn<QString>("kit");
    QTest::addColumn<QString>("snippet");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("编辑框50") << ":/kits/1qq.zip" << "servicepanel.txt"
        << QStringList{"style/index.css", "style/jquery.js", "style/kefu.js", "images/qq.png",
                       "images/qrcode.jpg"};
    QTest::newRow("编辑框51") << ":/kits/banner.zip" << "banner.txt"
        << QStringList{"style/style.css", "style/jquery-1.8.3.min.js",
                       "style/jquery.banner.revolution.min.js", "style/banner.js",
                       "images/slides/slide3.jpg", "images/slides/slide5.jpg",
                       "images/slides/slide2.jpg", "images/slides/slide1.jpg",
                       "images/slides/slide6.jpg"};
    // clang-format on
  }
  void snippetsFindTheirFiles() {
    QFETCH(QString, kit);
    QFETCH(QString, snippet);
    QFETCH(QStringList, expected);
    const auto entries = readZip(resourceBytes(kit));
    const QStringList inZip = names(entries);
    // `::snippet` reaches the free function, which the fetched string of the same name hides. The
    // list compare makes order of first use part of the check.
    QCOMPARE(referencedFiles(::snippet(snippet.toLatin1().constData())), expected);
    for (const QString& f : expected) QVERIFY2(inZip.contains(f), qPrintable(f));
    // Style sheets load pictures relative to themselves, from "../images/".
    for (const auto& e : entries) {
      if (!e.name.endsWith(".css")) continue;
      const QStringList pictures = referencedFiles(QString::fromUtf8(e.data));
      QVERIFY(!pictures.isEmpty());
      for (QString p : pictures) {
        QVERIFY2(p.startsWith("../"), qPrintable(p));
        // Dropping "../" gives the path in the zip: "../images/qq.png" becomes "images/qq.png".
        QVERIFY2(inZip.contains(p.mid(3)), qPrintable(p));
      }
    }
  }

  void scripts() {
    const auto service = readZip(resourceBytes(":/kits/1qq.zip"));
    const auto banner = readZip(resourceBytes(":/kits/banner.zip"));
    const QByteArray jquery = entry(service, "style/jquery.js");
    QVERIFY(jquery.startsWith(kJQueryHead));
    QVERIFY(jquery.contains("window.jQuery = window.$ = jQuery;"));
    // The banner kit's copy must be byte-identical to the service kit's.
    QCOMPARE(entry(banner, "style/jquery-1.8.3.min.js"), jquery);
    // The panel's script works on the panel's classes.
    const QByteArray kefu = entry(service, "style/kefu.js");
    for (const char* c : {".keifu", ".keifu_close", ".icon_keifu", ".keifu_box"}) QVERIFY2(kefu.contains(c), c);
    // The banner is started on its container, and knows every transition the
    // snippet asks for.
    QVERIFY(entry(banner, "style/banner.js").contains(".fullwidthbanner\").revolution("));
    QVERIFY(entry(banner, "style/banner.js").contains("images/loader.gif"));
    const QByteArray plugin = entry(banner, "style/jquery.banner.revolution.min.js");
    QVERIFY(plugin.contains("$.fn.revolution"));
    for (const char* t : {"\"3dcurtain-horizontal\"", "\"3dcurtain-vertical\"", "\"papercut\"", "\"turnoff\"",
                          "\"flyin\"", "data-slotamount", "data-masterspeed", "data-link"})
      QVERIFY2(plugin.contains(t), t);
  }

  void flashMovie() {
    const QByteArray swf = resourceBytes(":/kits/focus.swf");
    QVERIFY(swf.startsWith("CWS"));
    // The byte after the signature is the version.
    QCOMPARE(int(swf[3]), 6);
    // A little-endian total length that includes the 8-byte header.
    const quint32 length = u32(swf, 4);
    // The body is a zlib stream; its inflated size plus the header is the
    // length the header states.
    QByteArray packed = swf.mid(8);
    // `qUncompress` expects a 4-byte big-endian size before the zlib stream, so the stated length
    // minus the header is supplied there.
    packed.prepend(QByteArray(4, '\0'));
    qToBigEndian<quint32>(length - 8, packed.data());
    const QByteArray body = qUncompress(packed);
    // Fails when the stated length and the inflated size disagree.
    QCOMPARE(quint32(body.size()) + 8, length);
    // Stage size in the movie's frame: 980 x 270 pixels, in twips.
    QCOMPARE(quint8(body[0]) >> 3, 16);
    // The four variables the carousel passes.
    for (const char* v : {"pics", "links", "borderwidth", "borderheight"})
      QVERIFY2(body.contains(QByteArray(v) + '\0'), v);
    QVERIFY(body.endsWith(QByteArray("\x40\x00\x00\x00", 4)));  // show frame, end
  }
};

QTEST_GUILESS_MAIN(TestEffectsKits)
#include "tst_effects_kits.moc"
