#pragma once
// The language server's handling: a JSON-RPC message in, the messages to
// send out (answers and notifications). It completes every generator and
// the words of the tag language where the cursor stands, explains tags,
// goes to includes and opening tags, outlines and folds the blocks, and
// publishes the checker's findings with fixes where they are certain.
// Nothing here reads or writes a stream; see stdio.h for that.
#include <memory>
#include <vector>

#include "core/server/document.h"
#include "core/server/features.h"
#include "core/server/framing.h"

namespace zt::lsp {

// JSON-RPC and protocol error codes.
enum ErrorCode {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
  kRequestCancelled = -32800,
};

class LanguageServer {
 public:
  LanguageServer();
  ~LanguageServer();

  // The templates' root folder: includes are looked for under it, and
  // completion after {include=" offers the templates in it.
  void setRoot(const std::string& folder) { root_ = folder; }

  // Handles the frames read so far, in order. A request that a
  // $/cancelRequest among them names, and that is not answered yet, is
  // answered as cancelled. Returns the messages to write, each a JSON text.
  std::vector<std::string> handle(const std::vector<Frame>& frames);
  std::vector<std::string> handle(const std::string& json) { return handle(std::vector<Frame>{{json, {}}}); }

  bool exited() const { return exited_; }
  // 0 after shutdown and exit; 1 for exit without shutdown or an end of
  // input before it.
  int exitCode() const { return shutdown_ ? 0 : 1; }

 private:
  struct Request;
  void dispatch(const QJsonObject& message, const QSet<std::string>& cancelled, std::vector<std::string>& out);
  // The result of a request as JSON text.
  std::string call(const std::string& method, const QJsonObject& params, int& error, std::string& message);
  void notification(const std::string& method, const QJsonObject& params, std::vector<std::string>& out);

  QJsonObject initialize(const QJsonObject& params);
  void publish(const Document& d, std::vector<std::string>& out);
  Document* document(const QJsonObject& params, int& error, std::string& message);

  std::string completion(const Document& d, const QJsonObject& params);
  QJsonValue resolve(const QJsonObject& item);
  std::string hover(const Document& d, std::ptrdiff_t at);
  QJsonValue definition(const Document& d, std::ptrdiff_t at);
  QJsonValue symbols(const Document& d);
  QJsonValue folding(const Document& d);
  QJsonValue codeActions(const Document& d, const QJsonObject& params);

  QJsonObject range(const Document& d, std::ptrdiff_t from, std::ptrdiff_t to) const;
  std::ptrdiff_t offsetOf(const Document& d, const QJsonValue& position) const;

  bool initialized_ = false;
  bool shutdown_ = false;
  bool exited_ = false;
  Encoding encoding_ = Encoding::Utf16;
  bool snippets_ = false;
  bool insertReplace_ = false;  // completion edits as an insert and a replace range
  bool hierarchicalSymbols_ = false;
  Markup hoverMarkup_, documentationMarkup_;  // plain text for a client that shows only that
  std::string root_;
  QHash<std::string, std::shared_ptr<Document>> documents_;
};

}  // namespace zt::lsp
