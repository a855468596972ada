#include "core/server/document.h"

#include "core/template/files.h"

#include <QFileInfo>
#include <QUrl>

namespace zt::lsp {

namespace {

// UTF-8 bytes of one UTF-16 unit at text[i] (a surrogate pair: 4 for the
// pair, counted at its first unit), and how many units it takes.
int utf8Bytes(QStringView text, qsizetype i, int& units) {
  const char16_t c = text[i].unicode();
  units = 1;
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
    units = 2;
    return 4;
  }
  return 3;
}

}  // namespace

Document::Document(QString uri, QString text, int version, QString root)
    : uri_(std::move(uri)), root_(std::move(root)), text_(std::move(text)), version_(version), lines_(text_) {}

qsizetype Document::offset(Position p, Encoding e) const {
  if (p.line < 0) return 0;
  if (p.line >= lines_.lineCount()) return text_.size();
  const qsizetype start = lines_.lineStart(p.line), end = lines_.lineEnd(p.line);
  if (p.character <= 0) return start;
  if (e == Encoding::Utf16) {
    qsizetype at = qMin(start + qsizetype(p.character), end);
    // Never between the two halves of a pair.
    if (at > start && at < end && text_[at - 1].isHighSurrogate() && text_[at].isLowSurrogate()) --at;
    return at;
  }
  qsizetype at = start;
  int bytes = 0;
  while (at < end) {
    int units = 1;
    const int b = utf8Bytes(text_, at, units);
    if (bytes + b > p.character) break;
    bytes += b;
    at += units;
  }
  return at;
}

Position Document::position(qsizetype offset, Encoding e) const {
  offset = qBound<qsizetype>(0, offset, text_.size());
  const int line = lines_.lineOf(offset);
  const qsizetype start = lines_.lineStart(line);
  const qsizetype at = qMin(offset, lines_.lineEnd(line));  // inside a break: the line's end
  if (e == Encoding::Utf16) return {line, int(at - start)};
  return {line, int(utf8Before(at) - utf8Before(start))};
}

qsizetype Document::utf8Before(qsizetype offset) const {
  // Each unit's bytes: a pair counts 4 at its first half and 0 at its
  // second, as counting from a line's start takes them.
  auto bytesOf = [this](qsizetype i) -> qsizetype {
    const char16_t c = text_[i].unicode();
    if (QChar::isLowSurrogate(c) && i > 0 && QChar::isHighSurrogate(text_[i - 1].unicode())) return 0;
    int units = 1;
    return utf8Bytes(text_, i, units);
  };
  constexpr qsizetype kStep = 64;
  if (utf8Marks_.empty()) {
    utf8Marks_.reserve(size_t(text_.size() / kStep + 1));
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text_.size(); ++i) {
      if (i % kStep == 0) utf8Marks_.push_back(bytes);
      bytes += bytesOf(i);
    }
    if (utf8Marks_.empty()) utf8Marks_.push_back(0);
  }
  qsizetype mark = qMin(offset / kStep, qsizetype(utf8Marks_.size()) - 1);
  qsizetype bytes = utf8Marks_[size_t(mark)];
  for (qsizetype i = mark * kStep; i < offset; ++i) bytes += bytesOf(i);
  return bytes;
}

void Document::replace(qsizetype from, qsizetype to, const QString& with, int version) {
  from = qBound<qsizetype>(0, from, text_.size());
  to = qBound<qsizetype>(from, to, text_.size());
  // The reading so far, to be read again only where the change falls.
  std::optional<tpl::Reading> before;
  if (analysis_) before = std::move(analysis_->reading);
  else before = std::move(reading_);
  analysis_.reset();
  reading_.reset();
  text_.replace(from, to - from, with);
  utf8Marks_.clear();
  if (before) reading_ = tpl::reread(std::move(*before), text_, from, to - from, with.size());
  lines_.update(text_, from, to - from, with.size());
  version_ = version;
}

void Document::setText(QString text, int version) {
  text_ = std::move(text);
  lines_ = LineIndex(text_);
  utf8Marks_.clear();
  version_ = version;
  analysis_.reset();
  reading_.reset();
}

const tpl::Analysis& Document::analysis() const {
  if (!analysis_) {
    tpl::CheckOptions options;
    const QString dir = folder();
    if (!dir.isEmpty() || !root_.isEmpty())
      options.include = [this](const QString& name) { return include(name).lookup; };
    if (reading_) {
      reading_->text = text_;  // the text's characters may have moved in memory
      analysis_ = std::make_unique<tpl::Analysis>(tpl::check(std::move(*reading_), options));
      reading_.reset();
    } else {
      analysis_ = std::make_unique<tpl::Analysis>(tpl::analyse(text_, options));
    }
  }
  return *analysis_;
}

tpl::IncludeTarget Document::include(QStringView name) const { return tpl::resolveInclude(name, root_, folder()); }

QString Document::folder() const {
  const QUrl url(uri_);
  if (!url.isLocalFile()) return {};
  return QFileInfo(url.toLocalFile()).absolutePath();
}

}  // namespace zt::lsp
