// The floor of bench-lsp: a server that reads the same framed messages with
// the same reader as zorvan-tags --lsp, parses each one's JSON for its id,
// and answers every request with an empty result (an empty list for
// completion) and every didOpen or didChange with empty diagnostics for its
// document, written through the same framing. What the real server takes
// beyond this is its own work.
#include <unistd.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <vector>

#include "core/server/framing.h"
#include "core/server/stdio.h"

using namespace zt::lsp;

namespace {

QByteArray encode(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

}  // namespace

int main() {
  FrameReader reader;
  static constexpr size_t kChunk = 1 << 16;
  std::vector<char> buffer(kChunk);
  for (;;) {
    const ssize_t n = ::read(0, buffer.data(), kChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    reader.feed(buffer.data(), qsizetype(n));
    // Like the real server: every message read so far answered at once.
    QByteArray written;
    bool exit = false;
    Frame f;
    while (reader.next(f)) {
      if (!f.error.isEmpty()) continue;
      const QJsonObject m = QJsonDocument::fromJson(f.body).object();
      const QString method = m.value("method").toString();
      if (method == u"exit") exit = true;
      if (m.contains("id")) {
        const QJsonValue result = method == u"textDocument/completion" ? QJsonValue(QJsonArray()) : QJsonValue();
        written += frame(encode({{"jsonrpc", "2.0"}, {"id", m.value("id")}, {"result", result}}));
      } else if (method == u"textDocument/didOpen" || method == u"textDocument/didChange") {
        const QJsonValue uri = m.value("params").toObject().value("textDocument").toObject().value("uri");
        written += frame(encode({{"jsonrpc", "2.0"},
                                 {"method", "textDocument/publishDiagnostics"},
                                 {"params", QJsonObject{{"uri", uri}, {"diagnostics", QJsonArray()}}}}));
      }
    }
    if (!written.isEmpty() && !writeAll(1, written)) return 1;
    if (exit) return 0;
  }
}
