#pragma once
// The language server's framing: messages on a byte stream, each a header
// ("Content-Length: N", CR LF after each line, an empty line) and N bytes of
// JSON. The reader takes the stream in pieces as they come and gives back
// whole messages, and what was wrong where the stream could not be read.
#include <QByteArray>
#include <QString>
#include <deque>

namespace zt::lsp {

// The largest message taken: a larger one is passed over as it comes, never
// held in memory.
inline constexpr qint64 kMaxMessage = 64 * 1024 * 1024;

struct Frame {
  QByteArray body;  // the JSON of a message
  QString error;    // or what was wrong with the stream here
};

class FrameReader {
 public:
  // Takes the next piece of the stream.
  void feed(const char* data, qsizetype size);
  void feed(const QByteArray& data) { feed(data.constData(), data.size()); }
  // The next whole message or error, in stream order; false when none is complete yet.
  bool next(Frame& frame);
  // Whether bytes of a message not yet complete are held: at the end of the
  // stream, such a message is cut short.
  bool pending() const { return !buffer_.isEmpty() || skipping_ > 0 || body_ >= 0; }

 private:
  void parse();
  void error(const QString& why);

  QByteArray buffer_;
  qsizetype at_ = 0;     // where parsing goes on in buffer_
  qint64 body_ = -1;     // the length of the body being read, after its header
  qint64 skipping_ = 0;  // bytes of a message too large still to pass over
  bool resync_ = false;  // after a broken header: wait for the next Content-Length line
  std::deque<Frame> ready_;
};

// A message with its header, ready to be written.
QByteArray frame(const QByteArray& json);

}  // namespace zt::lsp
