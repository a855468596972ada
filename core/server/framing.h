#pragma once
// The language server's framing: messages on a byte stream, each a header
// ("Content-Length: N", CR LF after each line, an empty line) and N bytes of
// JSON. The reader takes the stream in pieces as they come and gives back
// whole messages, and what was wrong where the stream could not be read.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace zt::lsp {

// The largest message taken: a larger one is passed over as it comes, never
// held in memory.
inline constexpr std::int64_t kMaxMessage = 64 * 1024 * 1024;

struct Frame {
  std::string body;   // the JSON of a message
  std::string error;  // or what was wrong with the stream here
};

class FrameReader {
 public:
  // Takes the next piece of the stream.
  void feed(const char* data, std::ptrdiff_t size);
  void feed(std::string_view data) { feed(data.data(), std::ptrdiff_t(data.size())); }
  // The next whole message or error, in stream order; false when none is complete yet.
  bool next(Frame& frame);
  // Whether bytes of a message not yet complete are held: at the end of the
  // stream, such a message is cut short.
  bool pending() const { return !buffer_.empty() || skipping_ > 0 || body_ >= 0; }

 private:
  void parse();
  void error(std::string why);

  std::string buffer_;
  std::ptrdiff_t at_ = 0;      // where parsing goes on in buffer_
  std::int64_t body_ = -1;     // the length of the body being read, after its header
  std::int64_t skipping_ = 0;  // bytes of a message too large still to pass over
  bool resync_ = false;        // after a broken header: wait for the next Content-Length line
  std::deque<Frame> ready_;
};

// A message with its header, ready to be written.
std::string frame(std::string_view json);

}  // namespace zt::lsp
