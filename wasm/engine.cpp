// The engine as a module for JavaScript: the generators, what one writes
// over given inputs, the checker over a text, and the language server one
// message at a time. Every call answers with a JSON text; wasm/api.js turns
// these into JavaScript values and a refusal ({"error": why}) into a thrown
// Error. Texts cross as UTF-8.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/catalog.h"
#include "core/cli.h"
#include "core/headless.h"
#include "core/server/languageserver.h"
#include "core/template/files.h"
#include "core/text.h"

namespace {

using nlohmann::json;

// Bytes that are no UTF-8 (a file neither UTF-8 nor GBK is quoted in a
// message) become U+FFFD instead of stopping the answer.
std::string text(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string refusal(const std::string& why) { return text(json{{"error", why}}); }

// Every generator with its page, group, caption, kind and inputs: what
// zorvan-tags --list --json prints.
std::string generators() {
  std::string out, err;
  zt::runCommandLine({"zorvan-tags", "--list", "--json"}, out, err);
  return out;
}

// What generator name publishes over a fresh page whose inputs are set from
// inputsJson ({"input": "value"}, values as --set takes them), as a click
// would: {"text", "copied", "status", "warnings": [{"message", "input"}]}.
std::string generate(const std::string& name, const std::string& inputsJson, bool lf) {
  const zt::Generator* g = zt::findGenerator(name);
  if (!g) return refusal("Unknown generator: " + name);
  const zt::PageSpec& page = zt::pages()[size_t(g->page)];
  zt::PageValues values(page);
  // Set in the order given, as --set options are: the first refusal is the one told.
  const nlohmann::ordered_json inputs = nlohmann::ordered_json::parse(inputsJson, nullptr, false);
  if (!inputs.is_object()) return refusal("The inputs are no object of names and values");
  for (const auto& [input, value] : inputs.items()) {
    const zt::Row* row = zt::findRow(page, input);
    if (!row || !zt::isInput(*row))
      return refusal("Unknown input: " + input + " is no input of page \"" + page.caption + "\", where " + name +
                     " is");
    if (!value.is_string()) return refusal("The value of " + input + " is no text");
    if (const auto refused = values.set(*row, value.get<std::string>())) return refusal(*refused);
  }
  const zt::Outcome outcome = zt::runGenerator(*g, values);
  json warnings = json::array();
  for (size_t i = 0; i < outcome.warnings.size(); ++i)
    warnings.push_back({{"message", outcome.warnings[i]},
                        {"input", i < outcome.warnedAt.size() ? outcome.warnedAt[i] : std::string()}});
  const std::string published = outcome.copied ? outcome.clipboard : std::string();
  return text(json{{"text", lf ? zt::toUnixBreaks(published) : published},
                   {"copied", outcome.copied},
                   {"status", outcome.status},
                   {"warnings", warnings}});
}

// The findings in one template, as zorvan-tags --check --format json gives
// them. bytes are decoded as a file is (UTF-8, else GBK) unless isText says
// they are UTF-8 already. optionsJson: {"file", "root", "ignore": [...],
// "enable": [...]}; includes are looked up under root, and not at all
// without one.
std::string check(const std::string& bytes, bool isText, const std::string& optionsJson) {
  const json given = json::parse(optionsJson, nullptr, false);
  if (!given.is_object()) return refusal("The options are no object");
  zt::tpl::CheckOptions options;
  for (const char* key : {"ignore", "enable"}) {
    const json list = given.value(key, json::array());
    if (!list.is_array()) return refusal(std::string(key) + " is no list of check names");
    for (const json& name : list) {
      if (!name.is_string() || !zt::tpl::findCheck(name.get<std::string>()))
        return refusal("no check is named " + (name.is_string() ? name.get<std::string>() : name.dump()));
      (key[0] == 'i' ? options.ignore : options.enable).insert(name.get<std::string>());
    }
  }
  const std::string file = given.value("file", std::string("-"));
  const std::string root = given.value("root", std::string());
  const zt::tpl::FileResult result =
      isText ? zt::tpl::checkText(file, bytes, options, root) : zt::tpl::checkBytes(file, bytes, options, root);
  json findings = json::array();
  for (const zt::tpl::Located& l : result.findings)
    findings.push_back({{"file", result.file},
                        {"line", l.start.line},
                        {"column", l.start.column},
                        {"endLine", l.end.line},
                        {"endColumn", l.end.column},
                        {"severity", l.finding.severity == zt::tpl::Severity::Error ? "error" : "warning"},
                        {"name", l.finding.name},
                        {"message", l.finding.message}});
  return text(findings);
}

std::string checkText(const std::string& text, const std::string& optionsJson) {
  return check(text, true, optionsJson);
}
std::string checkBytes(const std::string& bytes, const std::string& optionsJson) {
  return check(bytes, false, optionsJson);
}

// One language server: a message in, the messages to send out.
class Server {
 public:
  explicit Server(const std::string& root) { server_.setRoot(root); }
  emscripten::val handle(const std::string& message) {
    emscripten::val out = emscripten::val::array();
    for (const std::string& m : server_.handle(message)) out.call<void>("push", m);
    return out;
  }
  bool exited() const { return server_.exited(); }
  int exitCode() const { return server_.exitCode(); }

 private:
  zt::lsp::LanguageServer server_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(zorvan_engine) {
  emscripten::function("rawGenerators", &generators);
  emscripten::function("rawGenerate", &generate);
  emscripten::function("rawCheckText", &checkText);
  emscripten::function("rawCheckBytes", &checkBytes);
  emscripten::class_<Server>("RawLanguageServer")
      .constructor<std::string>()
      .function("handle", &Server::handle)
      .function("exited", &Server::exited)
      .function("exitCode", &Server::exitCode);
}
