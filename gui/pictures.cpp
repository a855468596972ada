#include "gui/pictures.h"

#include <QResource>
#include <QtEndian>
#include <cstring>

namespace zt {

QImage embeddedPicture(const QString& name) {
  // Written by tools/rawpicture.cpp: "ZPIC", width, height, format, rows.
  const QResource resource(QStringLiteral(":/pictures/") + name);
  if (!resource.isValid()) return {};
  // Embedded uncompressed, the pixels can be used where they lie, for the
  // life of the program.
  const bool inPlace = resource.compressionAlgorithm() == QResource::NoCompression;
  const QByteArray data =
      inPlace ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size()))
              : resource.uncompressedData();
  constexpr qsizetype kHeader = 16;
  if (data.size() < kHeader || !data.startsWith("ZPIC")) return {};
  const char* p = data.constData();
  const quint32 width = qFromLittleEndian<quint32>(p + 4);
  const quint32 height = qFromLittleEndian<quint32>(p + 8);
  const auto format = QImage::Format(qFromLittleEndian<quint32>(p + 12));
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return {};
  if (width == 0 || height == 0 || width > 4096 || height > 4096) return {};
  const qsizetype row = qsizetype(width) * 4;
  if (data.size() != kHeader + row * qsizetype(height)) return {};
  // The rows are used in place when they are aligned as QImage needs (as
  // rcc lays them out), else copied.
  const uchar* rows = reinterpret_cast<const uchar*>(p + kHeader);
  if (inPlace && reinterpret_cast<quintptr>(rows) % alignof(quint32) == 0)
    return QImage(rows, int(width), int(height), row, format);
  QImage image(int(width), int(height), format);
  if (image.isNull()) return {};
  for (quint32 y = 0; y < height; ++y) std::memcpy(image.scanLine(int(y)), rows + row * qsizetype(y), size_t(row));
  return image;
}

}  // namespace zt
