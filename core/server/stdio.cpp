#include "core/server/stdio.h"

#include <unistd.h>
#include <cerrno>

#include "core/server/framing.h"
#include "core/server/languageserver.h"

namespace zt::lsp {

bool writeAll(int fd, const QByteArray& data) {
  qsizetype done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

int runLanguageServer(int in, int out, const QString& root) {
  LanguageServer server;
  server.setRoot(root);
  FrameReader reader;
  static constexpr size_t kChunk = 1 << 16;
  std::vector<char> buffer(kChunk);
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), kChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the end of input ends the server
    reader.feed(buffer.data(), qsizetype(n));
    // Every message read so far is handled at once, so that a cancellation
    // that came with them reaches the request it names.
    std::vector<Frame> frames;
    Frame f;
    while (reader.next(f)) frames.push_back(std::move(f));
    if (frames.empty()) continue;
    QByteArray written;
    for (const QByteArray& message : server.handle(frames)) written += frame(message);
    if (!written.isEmpty() && !writeAll(out, written)) break;
    if (server.exited()) return server.exitCode();
  }
  return server.exitCode();
}

}  // namespace zt::lsp
