/*
 * Reads the server's byte stream in pieces and cuts it into messages. feed appends bytes to
 * buffer_, and parse takes out as many whole messages as the buffer holds, queuing each body or
 * error in ready_ for next to hand out in stream order. parse is a loop over a small state:
 * skipping_ drops the bytes of a message too large, body_ waits for the body after its header, and
 * resync_ scans for the next Content-Length after a header that could not be read. After each pass
 * the bytes read are erased, so at_ always counts from the front of what is left.
 */
#include "core/server/framing.h"

#include <algorithm>

#include "core/text.h"

namespace zt::lsp {

namespace {

// A header whose end has not come within this many bytes is taken as broken, so a stream with no
// blank line cannot grow the buffer past about this size.
constexpr std::ptrdiff_t kMaxHeader = 8 * 1024;
constexpr std::string_view kLengthName = "content-length";

// Only the ASCII letters A to Z change; every other byte, including those above 127, stays as it
// is.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool isSpaceAscii(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isSpaceAscii(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpaceAscii(s.back())) s.remove_suffix(1);
  return s;
}

// Where name (lower case) first stands in s, in any case; npos when nowhere.
size_t findNoCase(std::string_view s, std::string_view name) {
  if (s.size() < name.size()) return std::string_view::npos;
  for (size_t i = 0; i + name.size() <= s.size(); ++i) {
    size_t k = 0;
    while (k < name.size() && lowerAscii(s[i + k]) == name[k]) ++k;
    if (k == name.size()) return i;
  }
  return std::string_view::npos;
}

// Bytes of a header shown in a message: each byte one character (Latin-1),
// so that whatever came is shown as valid text.
std::string shown(std::string_view bytes) {
  std::string out;
  // Each byte becomes the code point of the same number, so the byte 0xE9 is written as U+00E9 in
  // two UTF-8 bytes, and a broken UTF-8 sequence in a header never reaches a message as is.
  for (const char c : bytes) appendUtf8(out, char32_t(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

void FrameReader::feed(const char* data, std::ptrdiff_t size) {
  if (size <= 0) return;
  // A message too large is passed over as it comes, never held.
  if (skipping_ > 0) {
    // Only what this piece holds is dropped: with 100 bytes still to skip and a piece of 40, all
    // 40 go, 60 remain, and nothing reaches the buffer.
    const std::int64_t dropped = std::min<std::int64_t>(skipping_, size);
    skipping_ -= dropped;
    data += dropped;
    size -= std::ptrdiff_t(dropped);
    if (size == 0) return;
  }
  // Whatever follows the skipped bytes is the next message and is kept.
  buffer_.append(data, size_t(size));
  parse();
}

bool FrameReader::next(Frame& frame) {
  if (ready_.empty()) return false;
  frame = std::move(ready_.front());
  ready_.pop_front();
  return true;
}

// An error frame has an empty body, so the reader of the queue tells the two apart by a non-empty
// error.
void FrameReader::error(std::string why) { ready_.push_back({{}, std::move(why)}); }

void FrameReader::parse() {
  const auto size = [this] { return std::ptrdiff_t(buffer_.size()); };
  for (;;) {
    if (skipping_ > 0) {
      // Bytes of a too large body that are already in the buffer are dropped here; if more remain,
      // the whole buffer is used up and feed drops the rest as it comes.
      const std::int64_t dropped = std::min<std::int64_t>(skipping_, size() - at_);
      skipping_ -= dropped;
      at_ += std::ptrdiff_t(dropped);
      if (skipping_ > 0) break;
    }
    if (body_ >= 0) {
      // The header is already consumed, so an incomplete body waits here for the next feed.
      if (size() - at_ < body_) break;
      ready_.push_back({buffer_.substr(size_t(at_), size_t(body_)), {}});
      at_ += std::ptrdiff_t(body_);
      body_ = -1;
      continue;
    }
    if (resync_) {
      // After a header that could not be read, the next message starts at
      // the next Content-Length line.
      const size_t found = findNoCase(std::string_view(buffer_).substr(size_t(at_)), kLengthName);
      if (found == std::string_view::npos) {
        // Keeps the last bytes, as many as the name is long, so that a name cut between two pieces
        // can still be found after the next feed.
        at_ = std::max(at_, size() - std::ptrdiff_t(kLengthName.size()));
        break;
      }
      // Reading resumes at the name itself, so the next header starts with the Content-Length
      // line.
      at_ += std::ptrdiff_t(found);
      resync_ = false;
      continue;
    }
    // Skip blank lines between messages.
    while (at_ < size() && (buffer_[size_t(at_)] == '\r' || buffer_[size_t(at_)] == '\n')) ++at_;
    if (at_ >= size()) break;
    size_t end = buffer_.find("\r\n\r\n", size_t(at_));
    std::ptrdiff_t endLength = 4;
    const size_t lfEnd = buffer_.find("\n\n", size_t(at_));
    // Both header ends are taken, the earlier one winning: "Content-Length: 5\n\n" has no CR LF
    // pair and ends at its LF pair.
    if (lfEnd != std::string::npos && (end == std::string::npos || lfEnd < end)) {
      end = lfEnd;
      endLength = 2;
    }
    if (end == std::string::npos) {
      if (size() - at_ > kMaxHeader) {
        error(fill("a header longer than %1 bytes", {std::to_string(kMaxHeader)}));
        at_ = size();
        resync_ = true;
      }
      break;
    }
    const std::string_view header = std::string_view(buffer_).substr(size_t(at_), end - size_t(at_));
    at_ = std::ptrdiff_t(end) + endLength;
    std::int64_t length = -1;
    std::string why;
    // The bound is <= so that the last line, with no LF after it, is read too; trimming each line
    // takes off the CR of a CR LF.
    for (size_t from = 0; from <= header.size();) {
      size_t to = header.find('\n', from);
      if (to == std::string_view::npos) to = header.size();
      const std::string_view line = trimmed(header.substr(from, to - from));
      from = to + 1;
      const size_t colon = line.find(':');
      if (colon == std::string_view::npos) {
        why = "a header line without a colon: " + shown(line.substr(0, 60));
        break;
      }
      const std::string_view name = trimmed(line.substr(0, colon));
      // Other headers, such as Content-Type, are passed over; the name must match exactly, in any
      // case.
      if (name.size() != kLengthName.size() || findNoCase(name, kLengthName) != 0) continue;
      const std::string_view value = trimmed(line.substr(colon + 1));
      // At most 18 digits, so the value read below stays under the int64 limit of about 9.2e18.
      bool ok = !value.empty() && value.size() <= 18;
      for (const char c : value) ok = ok && c >= '0' && c <= '9';
      if (!ok) {
        why = "a Content-Length that is no number of bytes: " + shown(value.substr(0, 30));
        break;
      }
      // A second Content-Length is an error even when it gives the same number.
      if (length >= 0) {
        why = "Content-Length given twice";
        break;
      }
      length = 0;
      for (const char c : value) length = length * 10 + (c - '0');
    }
    if (why.empty() && length < 0) why = "a header without Content-Length";
    if (!why.empty()) {
      error(std::move(why));
      // The body's length is unknown, so reading goes on at the next Content-Length found after
      // this header, whatever lies between.
      resync_ = true;
      continue;
    }
    if (length > kMaxMessage) {
      error(fill("a message of %1 bytes, more than the 64 MB taken; passed over", {std::to_string(length)}));
      // The loop's first branch then drops what the buffer holds of the body, and feed drops the
      // rest.
      skipping_ = length;
      continue;
    }
    body_ = length;
  }
  // What was read goes; the rest moves to the front.
  if (at_ > 0) {
    buffer_.erase(0, size_t(at_));
    at_ = 0;
  }
}

std::string frame(std::string_view json) {
  // The length counts the bytes of the JSON text, as the protocol counts it.
  std::string out = "Content-Length: " + std::to_string(json.size()) + "\r\n\r\n";
  out.append(json);
  return out;
}

}  // namespace zt::lsp
