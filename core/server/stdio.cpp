#include "core/server/stdio.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "core/server/framing.h"
#include "core/server/languageserver.h"

namespace zt::lsp {

namespace {

// One read or write of the C runtime, however it is spelt here. A stream
// that has nothing yet (EAGAIN: Node.js gives WebAssembly a non-blocking
// standard input) is tried again after a short pause.
long readSome(int fd, char* data, size_t size) {
#ifdef _WIN32
  return _read(fd, data, unsigned(size < (1u << 30) ? size : (1u << 30)));
#else
  return long(::read(fd, data, size));
#endif
}

long writeSome(int fd, const char* data, size_t size) {
#ifdef _WIN32
  return _write(fd, data, unsigned(size < (1u << 30) ? size : (1u << 30)));
#else
  return long(::write(fd, data, size));
#endif
}

bool again(int error) {
#ifdef EWOULDBLOCK
  if (error == EWOULDBLOCK) return true;
#endif
  return error == EINTR || error == EAGAIN;
}

void waitABit() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

}  // namespace

bool writeAll(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    const long n = writeSome(fd, data.data() + done, data.size() - done);
    if (n < 0 && again(errno)) {
      if (errno != EINTR) waitABit();
      continue;
    }
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

int runLanguageServer(int in, int out, const std::string& root) {
  LanguageServer server;
  server.setRoot(root);
  FrameReader reader;
  static constexpr size_t kChunk = 1 << 16;
  std::vector<char> buffer(kChunk);
  for (;;) {
    const long n = readSome(in, buffer.data(), kChunk);
    if (n < 0 && again(errno)) {
      if (errno != EINTR) waitABit();
      continue;
    }
    if (n <= 0) break;  // the end of input ends the server
    reader.feed(buffer.data(), std::ptrdiff_t(n));
    // Every message read so far is handled at once, so that a cancellation
    // that came with them reaches the request it names.
    std::vector<Frame> frames;
    Frame f;
    while (reader.next(f)) frames.push_back(std::move(f));
    if (frames.empty()) continue;
    std::string written;
    for (const std::string& message : server.handle(frames)) written += frame(message);
    if (!written.empty() && !writeAll(out, written)) break;
    if (server.exited()) return server.exitCode();
  }
  return server.exitCode();
}

}  // namespace zt::lsp
