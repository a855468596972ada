// The floor of bench-lsp: a server that reads the same framed messages with
// the same reader as zorvan-tags --lsp, reads each one's JSON as the server
// does for its id, and answers every request with an empty result (an empty
// list for completion) and every didOpen or didChange with empty
// diagnostics for its document, written through the same framing. What the
// real server takes beyond this is its own work.
#include <unistd.h>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/server/framing.h"
#include "core/server/languageserver.h"
#include "core/server/stdio.h"

using namespace zt::lsp;
using Json = nlohmann::json;

namespace {

const Json& member(const Json& v, const char* name) {
  static const Json none;
  if (!v.is_object()) return none;
  const auto it = v.find(name);
  return it == v.end() ? none : *it;
}

}  // namespace

int main() {
  FrameReader reader;
  static constexpr size_t kChunk = 1 << 16;
  std::vector<char> buffer(kChunk);
  for (;;) {
    const ssize_t n = ::read(0, buffer.data(), kChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    reader.feed(buffer.data(), std::ptrdiff_t(n));
    // Like the real server: every message read so far answered at once.
    std::string written;
    bool exit = false;
    Frame f;
    while (reader.next(f)) {
      Json m;
      std::string why;
      if (!f.error.empty() || !readJson(f.body, m, why)) continue;
      const Json& method = member(m, "method");
      if (method == "exit") exit = true;
      if (m.is_object() && m.contains("id")) {
        const Json result = method == "textDocument/completion" ? Json::array() : Json();
        written += frame(Json{{"jsonrpc", "2.0"}, {"id", m["id"]}, {"result", result}}.dump());
      } else if (method == "textDocument/didOpen" || method == "textDocument/didChange") {
        const Json& uri = member(member(member(m, "params"), "textDocument"), "uri");
        written += frame(Json{{"jsonrpc", "2.0"},
                              {"method", "textDocument/publishDiagnostics"},
                              {"params", {{"uri", uri}, {"diagnostics", Json::array()}}}}
                             .dump());
      }
    }
    if (!written.empty() && !writeAll(1, written)) return 1;
    if (exit) return 0;
  }
}
