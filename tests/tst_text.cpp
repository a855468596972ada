// The text module: line breaks made Unix ones (every break one LF, nothing
// else touched), lines split and shown shortened; UTF-8 checked and
// counted; patterns filled; letters lowered and folded as Qt does it.
#include <QtTest>

#include "core/text.h"
#include "gui/qtext.h"

using zt::qs;
using zt::qsl;
using zt::ss;

// Each slot named with _data fills a table that QtTest runs the slot of the same name once for,
// one row at a time; the columns are read back by name with QFETCH.
class TestText : public QObject {
  Q_OBJECT
 private slots:
  void toUnixBreaks_data() {
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lf");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("no break") << "{$v['title']}" << "{$v['title']}";
    QTest::newRow("crlf") << "a\r\nb\r\n" << "a\nb\n";
    // CR CR LF is taken as one break, not a bare CR followed by a CRLF; the row with three CRs
    // shows the first CR still counting alone.
    QTest::newRow("cr cr lf is one break") << "a\r\r\nb" << "a\nb";
    QTest::newRow("bare cr") << "<script>\r\tvar a = 1;\r}" << "<script>\n\tvar a = 1;\n}";
    QTest::newRow("two bare cr") << "a\r\rb" << "a\n\nb";
    QTest::newRow("cr then cr cr lf") << "a\r\r\r\nb" << "a\n\nb";
    QTest::newRow("crlf crlf") << "a\r\n\r\nb" << "a\n\nb";
    QTest::newRow("lf stays") << "a\nb" << "a\nb";
    QTest::newRow("lf then bare cr") << "a\n\rb" << "a\n\nb";
    QTest::newRow("trailing bare cr") << "<marquee>滚动</marquee>\r" << "<marquee>滚动</marquee>\n";
    QTest::newRow("leading breaks") << "\r\n\r\r\n\rx" << "\n\n\nx";
    QTest::newRow("tabs and blanks kept") << " \t a \t\r\n\t  \r  " << " \t a \t\n\t  \n  ";
    // Only CR and LF are line breaks here; Unicode line separators, no-break spaces, form feeds
    // and vertical tabs pass through.
    QTest::newRow("other separators kept") << QStringLiteral("a\u2028b\u00a0c\fd\ve") << QStringLiteral("a\u2028b\u00a0c\fd\ve");
    // clang-format on
  }
  void toUnixBreaks() {
    QFETCH(QString, text);
    QFETCH(QString, lf);
    QCOMPARE(qs(zt::toUnixBreaks(ss(text))), lf);
    // Every expected column is free of CR, so feeding it back in checks that a second conversion
    // changes nothing.
    QCOMPARE(qs(zt::toUnixBreaks(ss(lf))), lf);  // nothing left to change
  }

  void lines_data() {
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    // firstLines keeps at most three lines joined by LF and ends with "…" only when a fourth line
    // exists; a trailing break makes an empty third line, so "a\r\nb\r\n" shows "a\nb\n" with no
    // ellipsis.
    QTest::addColumn<QString>("shown");  // firstLines(text, 3)
    QTest::addColumn<QStringList>("split");
    QTest::newRow("one line") << "a b" << "a b" << "a b" << QStringList{"a b"};
    // Four lines, one per break style, so the shown form is the first three plus "…".
    QTest::newRow("each break counts once") << "a\r\nb\rc\r\r\nd" << "a" << "a\nb\nc\n…" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("exactly three") << "a\nb\r\nc" << "a" << "a\nb\nc" << QStringList{"a", "b", "c"};
    QTest::newRow("trailing break") << "a\r\nb\r\n" << "a" << "a\nb\n" << QStringList{"a", "b", ""};
    QTest::newRow("starts with a break") << "\r\nx" << "" << "\nx" << QStringList{"", "x"};
    // Empty text still splits into one empty line, never into an empty list.
    QTest::newRow("empty") << "" << "" << "" << QStringList{""};
    // Three breaks give four empty lines: three shown, then "…".
    QTest::newRow("three bare CR") << "\r\r\r" << "" << "\n\n\n…" << QStringList{"", "", "", ""};
    QTest::newRow("tabs and blanks kept") << " \ta \r b" << " \ta " << " \ta \n b" << QStringList{" \ta ", " b"};
    // clang-format on
  }
  void lines() {
    QFETCH(QString, text);
    QFETCH(QString, first);
    QFETCH(QString, shown);
    QFETCH(QStringList, split);
    QCOMPARE(qs(zt::firstLine(ss(text))), first);
    QCOMPARE(qs(zt::firstLines(ss(text), 3)), shown);
    QCOMPARE(qsl(zt::splitLines(ss(text))), split);
  }

  // The first byte that is no part of a well-formed character, or -1.
  void invalidUtf8_data() {
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("at");
    QTest::newRow("empty") << QByteArray("") << -1;
    QTest::newRow("valid, every length") << QByteArray("a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80") << -1;
    QTest::newRow("largest character") << QByteArray("\xf4\x8f\xbf\xbf") << -1;
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf") << 1;
    QTest::newRow("overlong three bytes") << QByteArray("ab\xe0\x80\xaf") << 2;
    QTest::newRow("overlong four bytes") << QByteArray("\xf0\x8f\xbf\xbf") << 0;
    QTest::newRow("high surrogate") << QByteArray("x\xed\xa0\x80") << 1;
    QTest::newRow("low surrogate") << QByteArray("\xed\xbf\xbf") << 0;
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << 0;
    // The offset is that of the incomplete sequence's first byte, not of where a byte is missing:
    // the whole first character takes bytes 0 to 2, so the answer is 3.
    QTest::newRow("truncated at the end") << QByteArray("\xe4\xb8\xad\xe4\xb8") << 3;
    // A lead byte cut short by an ASCII byte is reported at its own offset, even though the ASCII
    // byte after it is valid.
    QTest::newRow("truncated before ASCII") << QByteArray("\xf0\x9f\x98" "a") << 0;
    QTest::newRow("stray continuation") << QByteArray("ok\x80") << 2;
    QTest::newRow("never a lead byte") << QByteArray("\xc3\xa9\xff") << 2;
    // clang-format on
  }
  void invalidUtf8() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, at);
    // A view over the byte array without a copy; it lives only as long as bytes.
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    QCOMPARE(zt::invalidUtf8At(text), std::ptrdiff_t(at));
    // isValidUtf8 must agree with invalidUtf8At: valid exactly when no offset is found.
    QCOMPARE(zt::isValidUtf8(text), at < 0);
  }

  // UTF-16 units as the protocol counts columns: a character past U+FFFF
  // takes two, and an offset inside it rounds up to its end.
  void utf16Units_data() {
    // clang-format off
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("bytes");  // into "a😀中b", 1 + 4 + 3 + 1 bytes
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("before the pair") << 1 << 1;
    // Units 1 and 2 fall inside the four-byte character, and the offset rounds up to its end: 1 +
    // 4 = 5 bytes.
    QTest::newRow("inside the pair") << 2 << 5;
    QTest::newRow("after the pair") << 3 << 5;
    // 1 + 2 + 1 = 4 units cover 1 + 4 + 3 = 8 bytes.
    QTest::newRow("after the Chinese") << 4 << 8;
    QTest::newRow("the end") << 5 << 9;
    // Counts past the end are clamped to the text's 9 bytes.
    QTest::newRow("past the end") << 9 << 9;
    // clang-format on
  }
  void utf16Units() {
    QFETCH(int, units);
    QFETCH(int, bytes);
    const std::string text = "a\U0001F600中b";
    // The UTF-16 length must match QString's own size for the same text: 1 + 2 + 1 + 1 = 5.
    QCOMPARE(zt::utf16Length(text), qs(text).size());
    QCOMPARE(zt::bytesForUtf16(text, units), std::ptrdiff_t(bytes));
    // Four code points, whatever their byte or unit lengths.
    QCOMPARE(zt::characterCount(text), std::ptrdiff_t(4));
  }

  void fill_data() {
    // clang-format off
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("filled");
    QTest::newRow("in order") << "%1: %2" << QStringList{"a", "b"} << "a: b";
    QTest::newRow("out of order, twice") << "%2%1%2" << QStringList{"a", "b"} << "bab";
    // A replacement is not scanned again, so a "%2" it brings in stays as text.
    QTest::newRow("replacement holds %2") << "%1 and %2" << QStringList{"%2", "x"} << "%2 and x";
    QTest::newRow("replacement holds %%") << "%1" << QStringList{"50%%"} << "50%%";
    QTest::newRow("%% is one %") << "%1%%" << QStringList{"9"} << "9%";
    // A placeholder with no matching argument stays as written rather than becoming empty.
    QTest::newRow("number without argument stays") << "%1 %3" << QStringList{"a", "b"} << "a %3";
    QTest::newRow("lone % at the end") << "%1%" << QStringList{"a"} << "a%";
    QTest::newRow("ninth") << "%9" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "九"} << "九";
    // clang-format on
  }
  void fill() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, args);
    QFETCH(QString, filled);
    const zt::Strings held = zt::ssl(args);
    // The views point into held, which stays alive until fill has returned.
    std::vector<std::string_view> views(held.begin(), held.end());
    std::string made;
    // fill takes a braced list, so one is built with as many views as the row has; the rows hold
    // only one, two or nine arguments, and the default case reads nine.
    switch (views.size()) {
      case 1: made = zt::fill(ss(pattern), {views[0]}); break;
      case 2: made = zt::fill(ss(pattern), {views[0], views[1]}); break;
      default:
        made = zt::fill(ss(pattern),
                        {views[0], views[1], views[2], views[3], views[4], views[5], views[6], views[7], views[8]});
    }
    QCOMPARE(qs(made), filled);
  }

  // Lower case and folding: the full lower case mapping of a character
  // (İ takes two), one character at a time, without context (a final Σ is
  // σ); folding one character to one, or not at all (ß and İ stay); a byte
  // that is no UTF-8 stays as it is.
  void caseMappings_data() {
    // clang-format off
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("lower");
    QTest::addColumn<QByteArray>("folded");
    QTest::newRow("ASCII") << QByteArray("A{$V}z") << QByteArray("a{$v}z") << QByteArray("a{$v}z");
    // Folding maps one character to one, so İ, whose lower case takes two, is not folded at all.
    QTest::newRow("dotted capital I") << QByteArray("İ") << QByteArray("i\xcc\x87") << QByteArray("İ");
    QTest::newRow("sharp s") << QByteArray("ß") << QByteArray("ß") << QByteArray("ß");
    QTest::newRow("capital sharp s") << QByteArray("ẞ") << QByteArray("ß") << QByteArray("ß");
    QTest::newRow("sigma, no final form") << QByteArray("ΣΑΣ") << QByteArray("σασ") << QByteArray("σασ");
    // The final form only folds; lower case leaves it.
    QTest::newRow("final sigma folds") << QByteArray("ς") << QByteArray("ς") << QByteArray("σ");
    QTest::newRow("kelvin sign") << QByteArray("\xe2\x84\xaa") << QByteArray("k") << QByteArray("k");
    QTest::newRow("title case") << QByteArray("ǅ") << QByteArray("ǆ") << QByteArray("ǆ");
    QTest::newRow("past U+FFFF") << QByteArray("\xf0\x90\x90\x80") << QByteArray("\xf0\x90\x90\xa8")
                                 << QByteArray("\xf0\x90\x90\xa8");
    QTest::newRow("Chinese unchanged") << QByteArray("中文") << QByteArray("中文") << QByteArray("中文");
    // Bytes that start no well-formed character are copied unchanged while the ASCII letters
    // around them are still lowered.
    QTest::newRow("stray bytes kept") << QByteArray("A\xff" "B\xc3") << QByteArray("a\xff" "b\xc3") << QByteArray("a\xff" "b\xc3");
    // An incomplete sequence is passed through byte for byte; it is never read as a Latin-1
    // character.
    QTest::newRow("C3 is no \u00c3") << QByteArray("\xc3(") << QByteArray("\xc3(") << QByteArray("\xc3(");
    // clang-format on
  }
  void caseMappings() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, lower);
    QFETCH(QByteArray, folded);
    const std::string_view in(text.constData(), size_t(text.size()));
    QCOMPARE(QByteArray::fromStdString(zt::lowerCase(in)), lower);
    QCOMPARE(QByteArray::fromStdString(zt::caseFolded(in)), folded);
  }

  // Every character lowered and folded as the window's Qt does it.
  void caseMappingsAreQts() {
    // The code space is checked in 0x1000-character blocks, 272 in all, each compared as one
    // string so a failure names a block rather than a single character.
    for (char32_t from = 0; from < 0x110000; from += 0x1000) {
      std::string text;
      QString qt;
      for (char32_t c = from; c < from + 0x1000; ++c) {
        // Surrogate code points are no characters and cannot be encoded on their own.
        if (c >= 0xD800 && c < 0xE000) continue;
        zt::appendUtf8(text, c);
        qt += QString::fromUcs4(&c, 1);
      }
      // Both sides are compared as QString, so Qt's own mappings set the expected result for every
      // character outside the surrogates.
      QCOMPARE(qs(zt::lowerCase(text)), qt.toLower());
      QCOMPARE(qs(zt::caseFolded(text)), qt.toCaseFolded());
    }
  }
};

// No application object is made: the tests use only strings and byte arrays.
QTEST_APPLESS_MAIN(TestText)
#include "tst_text.moc"
