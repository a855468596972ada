// Decodes a picture file and writes its pixels as the window draws them, so
// that the program can embed them and show its first frame without decoding
// an image file: "ZPIC", then width, height and QImage format as 32-bit
// little-endian numbers, then the rows, four bytes a pixel, top to bottom.
// Usage: zorvan-rawpicture <picture> <output>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QtEndian>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <picture> <output>\n", argv[0]);
    return 2;
  }
  const QImage decoded(QString::fromLocal8Bit(argv[1]));
  if (decoded.isNull()) {
    std::fprintf(stderr, "%s: cannot decode %s\n", argv[0], argv[1]);
    return 1;
  }
  const QImage image =
      decoded.convertToFormat(decoded.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  QByteArray out("ZPIC");
  for (quint32 v : {quint32(image.width()), quint32(image.height()), quint32(image.format())}) {
    char le[4];
    qToLittleEndian(v, le);
    out.append(le, 4);
  }
  for (int y = 0; y < image.height(); ++y)
    out.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(image.width()) * 4);
  QSaveFile file(QString::fromLocal8Bit(argv[2]));
  if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], argv[2], qPrintable(file.errorString()));
    return 1;
  }
  return 0;
}
