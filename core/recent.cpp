#include "core/recent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include "core/safewrite.h"
#include "core/text.h"

namespace zt {
namespace {

constexpr int kFormat = 1;

// A note on standard error: the list goes on without the store.
void note(const QString& text) { qWarning("zorvan-tags: %s", qPrintable(text)); }

// The store as written: the format and the texts, compact JSON.
QByteArray storeBytes(const QStringList& texts) {
  const QJsonObject root{{"format", kFormat}, {"texts", QJsonArray::fromStringList(texts)}};
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// The bytes of the store without any text.
qsizetype emptyStoreSize() {
  static const qsizetype size = storeBytes({}).size();
  return size;
}

}  // namespace

// What one text adds to the store: its quotes and its characters as the
// JSON writer puts them, counted without writing them. An ASCII character
// takes a byte; a quote, a backslash, BS, FF, LF, CR and TAB two (escaped);
// any other control character six (\u00XX); other characters their UTF-8
// length, a surrogate pair four, a lone surrogate six (\uXXXX).
qsizetype RecentOutputs::storedSize(const QString& text) {
  qsizetype bytes = 2;
  const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
  const char16_t* const end = p + text.size();
  while (p != end) {
    const char16_t c = *p++;
    if (c < 0x80) {
      if (c == u'"' || c == u'\\' || c == 0x8 || c == 0xc || c == u'\n' || c == u'\r' || c == u'\t') bytes += 2;
      else if (c < 0x20) bytes += 6;
      else bytes += 1;
    } else if (c < 0x800) {
      bytes += 2;
    } else if (QChar::isHighSurrogate(c) && p != end && QChar::isLowSurrogate(*p)) {
      bytes += 4;
      ++p;
    } else if (QChar::isSurrogate(c)) {
      bytes += 6;
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

QString RecentOutputs::defaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recent-outputs.json");
}

void RecentOutputs::load() {
  texts_.clear();
  sizes_.clear();
  QFile f(path_);
  if (!f.exists()) {
    note(QStringLiteral("no recent outputs at %1 yet; starting with none").arg(path_));
    return;
  }
  if (!f.open(QIODevice::ReadOnly)) {
    note(QStringLiteral("cannot read the recent outputs %1: %2; starting with none").arg(path_, f.errorString()));
    return;
  }
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(f.read(kMaxBytes * 8), &error);
  const QJsonObject root = doc.object();
  const QJsonValue list = root.value(QStringLiteral("texts"));
  if (error.error != QJsonParseError::NoError || root.value(QStringLiteral("format")).toInt() != kFormat ||
      !list.isArray()) {
    note(QStringLiteral("the recent outputs %1 are damaged; starting with none").arg(path_));
    return;
  }
  QStringList read;
  for (const QJsonValue& v : list.toArray()) {
    if (!v.isString()) {
      note(QStringLiteral("the recent outputs %1 are damaged; starting with none").arg(path_));
      return;
    }
    read << v.toString();
  }
  // Added oldest first, so the limits hold whatever the file says.
  for (auto it = read.crbegin(); it != read.crend(); ++it) add(*it);
}

bool RecentOutputs::save() const {
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QString reason;
  if (!writeWhole(path_, storeBytes(texts_), &reason)) {
    note(QStringLiteral("cannot write the recent outputs %1: %2").arg(path_, reason));
    return false;
  }
  return true;
}

bool RecentOutputs::add(const QString& text) {
  if (text.isEmpty() || (!texts_.isEmpty() && texts_.front() == text)) return false;  // nothing moves
  // A text that would make the store too big alone cannot be kept; it does
  // not push the others out either.
  const qsizetype size = storedSize(text);
  if (emptyStoreSize() + size > kMaxBytes) return false;
  if (const qsizetype at = texts_.indexOf(text); at >= 0) {
    texts_.removeAt(at);
    sizes_.removeAt(at);
  }
  texts_.prepend(text);
  sizes_.prepend(size);
  // Newest first, as many as fit; texts after the first take a comma each.
  qsizetype bytes = emptyStoreSize(), keep = 0;
  while (keep < texts_.size() && keep < kMaxTexts) {
    const qsizetype more = sizes_[keep] + (keep ? 1 : 0);
    if (bytes + more > kMaxBytes) break;
    bytes += more;
    ++keep;
  }
  texts_.resize(keep);
  sizes_.resize(keep);
  return true;
}

QString RecentOutputs::caption(const QString& text) { return shortened(firstLine(text), 40); }

}  // namespace zt
