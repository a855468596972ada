#pragma once
// The language server's handling: a JSON-RPC message in, the messages to
// send out (answers and notifications). It completes every generator and
// the words of the tag language where the cursor stands, explains tags,
// goes to includes and opening tags, outlines and folds the blocks, and
// publishes the checker's findings with fixes where they are certain.
// Here is only the protocol: the answers themselves are made by
// completion.h and navigation.h on the document's reading. Nothing here
// reads or writes a stream; see stdio.h for that.
#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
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

// Reads a message's JSON as the server takes it: an object or an array,
// nested no deeper than 1024 levels. An escaped half of a UTF-16 pair that
// has no other half (\ud800 alone, as editors send a character cut in two)
// is read as U+FFFD, and a control character written into a string as it
// is. False, with why, for anything else that is no JSON.
bool readJson(std::string_view text, nlohmann::json& value, std::string& why);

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
  using Json = nlohmann::json;
  void dispatch(const Json& message, const std::set<std::string>& cancelled, std::vector<std::string>& out);
  // The result of a request as JSON text.
  std::string call(const std::string& method, const Json& params, int& error, std::string& message);
  void notification(const std::string& method, const Json& params, std::vector<std::string>& out);

  std::string initialize(const Json& params);
  void publish(const Document& d, std::vector<std::string>& out);
  Document* document(const Json& params, int& error, std::string& message);

  std::string completion(const Document& d, const Json& params);
  std::string resolve(const Json& item);
  std::string hover(const Document& d, std::ptrdiff_t at);
  std::string definition(const Document& d, std::ptrdiff_t at);
  std::string symbols(const Document& d);
  std::string folding(const Document& d);
  std::string codeActions(const Document& d, const Json& params);

  std::ptrdiff_t offsetOf(const Document& d, const Json& position) const;

  bool initialized_ = false;
  bool shutdown_ = false;
  bool exited_ = false;
  Encoding encoding_ = Encoding::Utf16;
  bool snippets_ = false;
  bool insertReplace_ = false;  // completion edits as an insert and a replace range
  bool hierarchicalSymbols_ = false;
  Markup hoverMarkup_, documentationMarkup_;  // plain text for a client that shows only that
  std::string root_;
  std::unordered_map<std::string, std::shared_ptr<Document>> documents_;
};

}  // namespace zt::lsp
