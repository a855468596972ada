#include "core/server/framing.h"

#include <QList>

namespace zt::lsp {

namespace {

constexpr qsizetype kMaxHeader = 8 * 1024;
const QByteArray kLengthName = "content-length";

}  // namespace

void FrameReader::feed(const char* data, qsizetype size) {
  if (size <= 0) return;
  // A message too large is passed over as it comes, never held.
  if (skipping_ > 0) {
    const qint64 dropped = qMin<qint64>(skipping_, size);
    skipping_ -= dropped;
    data += dropped;
    size -= qsizetype(dropped);
    if (size == 0) return;
  }
  buffer_.append(data, size);
  parse();
}

bool FrameReader::next(Frame& frame) {
  if (ready_.empty()) return false;
  frame = std::move(ready_.front());
  ready_.pop_front();
  return true;
}

void FrameReader::error(const QString& why) { ready_.push_back({{}, why}); }

void FrameReader::parse() {
  for (;;) {
    if (skipping_ > 0) {
      const qint64 dropped = qMin<qint64>(skipping_, buffer_.size() - at_);
      skipping_ -= dropped;
      at_ += qsizetype(dropped);
      if (skipping_ > 0) break;
    }
    if (body_ >= 0) {
      if (buffer_.size() - at_ < body_) break;
      ready_.push_back({buffer_.mid(at_, qsizetype(body_)), {}});
      at_ += qsizetype(body_);
      body_ = -1;
      continue;
    }
    if (resync_) {
      // After a header that could not be read, the next message starts at
      // the next Content-Length line.
      const qsizetype found = QByteArrayView(buffer_).sliced(at_).toByteArray().toLower().indexOf(kLengthName);
      if (found < 0) {
        at_ = qMax(at_, buffer_.size() - kLengthName.size());
        break;
      }
      at_ += found;
      resync_ = false;
      continue;
    }
    // Skip blank lines between messages.
    while (at_ < buffer_.size() && (buffer_[at_] == '\r' || buffer_[at_] == '\n')) ++at_;
    if (at_ >= buffer_.size()) break;
    qsizetype end = buffer_.indexOf("\r\n\r\n", at_);
    qsizetype endLength = 4;
    const qsizetype lfEnd = buffer_.indexOf("\n\n", at_);
    if (lfEnd >= 0 && (end < 0 || lfEnd < end)) {
      end = lfEnd;
      endLength = 2;
    }
    if (end < 0) {
      if (buffer_.size() - at_ > kMaxHeader) {
        error(QStringLiteral("a header longer than %1 bytes").arg(kMaxHeader));
        at_ = buffer_.size();
        resync_ = true;
      }
      break;
    }
    const QByteArray header = buffer_.mid(at_, end - at_);
    at_ = end + endLength;
    qint64 length = -1;
    QString why;
    for (QByteArray line : header.split('\n')) {
      line = line.trimmed();
      const qsizetype colon = line.indexOf(':');
      if (colon < 0) {
        why = QStringLiteral("a header line without a colon: %1").arg(QString::fromLatin1(line.left(60)));
        break;
      }
      if (line.left(colon).trimmed().toLower() != kLengthName) continue;
      const QByteArray value = line.mid(colon + 1).trimmed();
      bool ok = !value.isEmpty() && value.size() <= 18;
      for (char c : value) ok = ok && c >= '0' && c <= '9';
      if (!ok) {
        why =
            QStringLiteral("a Content-Length that is no number of bytes: %1").arg(QString::fromLatin1(value.left(30)));
        break;
      }
      if (length >= 0) {
        why = QStringLiteral("Content-Length given twice");
        break;
      }
      length = value.toLongLong();
    }
    if (why.isEmpty() && length < 0) why = QStringLiteral("a header without Content-Length");
    if (!why.isEmpty()) {
      error(why);
      resync_ = true;
      continue;
    }
    if (length > kMaxMessage) {
      error(QStringLiteral("a message of %1 bytes, more than the 64 MB taken; passed over").arg(length));
      skipping_ = length;
      continue;
    }
    body_ = length;
  }
  // What was read goes; the rest moves to the front.
  if (at_ > 0) {
    buffer_.remove(0, at_);
    at_ = 0;
  }
}

QByteArray frame(const QByteArray& json) {
  return "Content-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json;
}

}  // namespace zt::lsp
