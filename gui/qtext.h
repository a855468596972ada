#pragma once
// The edge between the engine's texts (UTF-8 std::string) and Qt's
// (QString, UTF-16): the window and the tests convert here and nowhere else.
#include <QRect>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QStringView>
#include <string>
#include <string_view>

#include "core/pagetable.h"
#include "core/text.h"

namespace zt {

// Every character kept, a leading U+FEFF too (fromUtf8 would drop it as a
// byte order mark).
inline QString qs(std::string_view text) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
  return utf8.decode(QByteArrayView(text.data(), qsizetype(text.size())));
}
inline std::string ss(QStringView text) { return text.toString().toStdString(); }
inline QStringList qsl(const Strings& texts) {
  QStringList out;
  out.reserve(qsizetype(texts.size()));
  for (const std::string& t : texts) out << qs(t);
  return out;
}
inline Strings ssl(const QStringList& texts) {
  Strings out;
  out.reserve(size_t(texts.size()));
  for (const QString& t : texts) out.push_back(t.toStdString());
  return out;
}
inline QRect qrect(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

// The number of characters in a Qt text, counted as the engine counts them:
// a surrogate pair is one character, and so is a lone surrogate.
inline qsizetype characterCount(QStringView text) {
  qsizetype count = text.size();
  for (qsizetype i = 0; i + 1 < text.size(); ++i)
    if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
      --count;
      ++i;
    }
  return count;
}

}  // namespace zt
