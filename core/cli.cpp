/*
 * Runs the command line. run() parses the arguments with ArgumentParser and dispatches to the
 * help, the editor snippets, the template check, the version, the generator listing, or one
 * generator run with its --set inputs. It collects standard output and standard error in strings
 * and returns the exit code. runProgram() builds argv from the strings; the argv overload of
 * runCommandLine() supplies a reader for standard input and reports when reading it fails. The
 * string overload starts the language server when run() returns kRunLanguageServer, and deliver()
 * writes both strings last, turning a failed write to standard output into exit code 2.
 */
#include "core/cli.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "core/args.h"
#include "core/catalog.h"
#include "core/headless.h"
#include "core/platform.h"
#include "core/server/stdio.h"
#include "core/snippets.h"
#include "core/template/checkcommand.h"
#include "core/template/files.h"
#include "core/text.h"

namespace zt {
namespace {

// What run gives for --lsp: the caller runs the server.
constexpr int kRunLanguageServer = -100;

// The names the JSON listing gives each kind of handler.
const char* kindName(Publishes p) {
  switch (p) {
    case Publishes::Fixed: return "fixed";
    case Publishes::Stored: return "stored";
    case Publishes::Field: return "field";
    case Publishes::Composer: return "composer";
    case Publishes::Nothing: break;
  }
  return "nothing";
}

const char* inputKind(Kind k) {
  switch (k) {
    case Kind::Edit: return "edit";
    case Kind::Check: return "check";
    case Kind::Combo: return "combo";
    // A read of anything but an input never reaches the listing, because pages() stops on it;
    // "other" covers the remaining kinds.
    default: return "other";
  }
}

// A message on one line of standard error: a line break, tab or other
// control character in a name or value given shows as an escape, and so
// does a backslash, so that the escapes read back unambiguously.
std::string escaped(std::string_view message) {
  // Every backslash is doubled, so a message that contains the two characters backslash and n
  // shows them as "\\n", which stays distinct from an escaped line break.
  std::string shown;
  for (std::ptrdiff_t at = 0; at < std::ptrdiff_t(message.size());) {
    const std::ptrdiff_t start = at;
    const char32_t c = nextChar(message, at);
    switch (c) {
      case U'\\': shown += "\\\\"; break;
      case U'\n': shown += "\\n"; break;
      case U'\r': shown += "\\r"; break;
      case U'\t': shown += "\\t"; break;
      default:
        // The control characters, the line and the paragraph separator.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
          static constexpr char kHex[] = "0123456789abcdef";
          shown += "\\u";
          for (int shift = 12; shift >= 0; shift -= 4) shown += kHex[(c >> shift) & 0xF];
        } else {
          // Every other character keeps its original bytes, copied whole.
          shown.append(message.substr(size_t(start), size_t(at - start)));
        }
    }
  }
  return shown;
}

std::string listing(bool json) {
  const auto& ps = pages();
  if (!json) {
    std::string text;
    for (const Generator& g : generators())
      text +=
          join({g.row->name, oneLine(ps[size_t(g.page)].caption), oneLine(g.group), oneLine(g.row->caption)}, "\t") +
          '\n';
    return text;
  }
  // One generator a line, so that line tools (the shell completion) can
  // pick one out; each line is compact JSON with its keys in order.
  std::string text = "[\n";
  const auto& all = generators();
  for (size_t i = 0; i < all.size(); ++i) {
    const Generator& g = all[i];
    const PageSpec& page = ps[size_t(g.page)];
    // nlohmann::json keeps object keys sorted, so every line lists its keys in the same order
    // whatever order they were inserted in.
    nlohmann::json o = {{"name", g.row->name},
                        {"page", page.caption},
                        {"group", g.group},
                        {"caption", g.row->caption},
                        {"kind", kindName(g.row->onClick.kind)}};
    if (!g.row->onClick.storage.empty()) o["storage"] = g.row->onClick.storage;
    if (!g.row->onClick.reads.empty()) {
      nlohmann::json inputs = nlohmann::json::array();
      for (const InputUse& use : g.row->onClick.reads) {
        // findRow cannot return null here, because pages() has already stopped the program on any
        // read that names no input of its page.
        const Row* r = findRow(page, use.name);
        nlohmann::json in = {{"name", use.name}, {"kind", inputKind(r->kind)}, {"label", labelOf(page, use.name)}};
        // Only drop-down lists carry their items.
        if (r->kind == Kind::Combo) in["items"] = r->items;
        inputs.push_back(std::move(in));
      }
      o["inputs"] = std::move(inputs);
    }
    // Indent -1 prints compact JSON on one line; the replace handler writes invalid UTF-8 as
    // U+FFFD instead of throwing.
    text += o.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Every line but the last ends with a comma, so the whole output is still one JSON array.
    text += i + 1 < all.size() ? ",\n" : "\n";
  }
  return text + "]\n";
}

// The program's name as the usage line shows it: a byte that is no UTF-8
// shows as U+FFFD.
std::string shownProgram(std::string_view name) {
  std::string shown;
  while (!name.empty()) {
    // Each bad byte is replaced on its own and the scan resumes after it: "ab\xFFc" shows as "ab",
    // U+FFFD, "c".
    const std::ptrdiff_t bad = invalidUtf8At(name);
    if (bad < 0) {
      shown += name;
      break;
    }
    shown += name.substr(0, size_t(bad));
    shown += "\xEF\xBF\xBD";
    name.remove_prefix(size_t(bad) + 1);
  }
  return shown;
}

// A folder's absolute path with its . and .. taken out, with forward
// slashes; a trailing slash stays when one was given.
std::string absoluteFolder(const std::string& folder) {
  std::error_code error;
  // A folder that cannot be made absolute comes back as given.
  std::filesystem::path p = std::filesystem::absolute(pathOf(folder), error);
  if (error) return folder;
  std::string clean = utf8Of(p.lexically_normal());
#ifdef _WIN32
  for (char& c : clean)
    if (c == '\\') c = '/';
#endif
  const bool slash = endsWith(folder, "/") || endsWith(folder, "\\");
  // lexically_normal leaves a trailing slash where a final "." was dropped ("src/." in /home/x
  // becomes "/home/x/src/"), so that slash is removed unless the user wrote one; a bare "/" or a
  // drive root like "C:/" keeps its slash.
  if (!slash && clean.size() > 1 && clean.back() == '/' && clean[clean.size() - 2] != ':') clean.pop_back();
  return clean;
}

// The command line; for --lsp the folder --root names goes to serverRoot.
int run(const Strings& args, std::string& out, std::string& err, const std::function<std::string()>& stdinBytes,
        std::string* serverRoot) {
  // Every refusal is one line on standard error and exit code 2.
  auto refuse = [&](const std::string& message) {
    // escaped keeps each refusal to one line, whatever names or values the message quotes.
    err += escaped(message) + '\n';
    return 2;
  };
  auto usage = [&](const std::string& message) { return refuse(message + " (see zorvan-tags --help)"); };

  // A byte that is no UTF-8 would match nothing, or worse, go into a tag.
  for (size_t i = 1; i < args.size(); ++i)
    if (!isValidUtf8(args[i])) {
      err +=
          fill("Argument %1 is not valid UTF-8 (zorvan-tags takes names and values in UTF-8)\n", {std::to_string(i)});
      return 2;
    }

  ArgumentParser parser(
      "Writes the tags and snippets of the Zorvan tag generator to standard output.\n"
      "Without options the window opens.");
  const auto list = parser.add({"list"}, "List every generator: name, page, group, caption.");
  const auto json = parser.add({"json"}, "With --list: print a JSON array, with each composer's inputs.");
  const auto print = parser.add({"print"}, "Print what generator NAME publishes.", "NAME");
  const auto set = parser.add({"set"},
                              "Set an input first: an edit box's text, 0/1 for a check box, an item's index or "
                              "caption for a drop-down list. Set twice, the last value counts.",
                              "INPUT=VALUE");
  const auto lf = parser.add(
      {"lf"}, "With --print: end every line with LF alone (CR LF, CR CR LF and a bare CR each become one LF).");
  const auto check = parser.add({"check"},
                                "Check the templates PATH... (files, folders searched for *.html and *.htm, - for "
                                "standard input) and print what is wrong.");
  const auto root = parser.add({"root"},
                               "With --check or --lsp: look for included files under DIR (by default beside each "
                               "file; standard input's in the current folder).",
                               "DIR");
  const auto ignore = parser.add({"ignore"}, "With --check: leave out the checks NAME,... (below).", "NAME,...");
  const auto enable =
      parser.add({"enable"}, "With --check: also run the checks NAME,... that are off by default.", "NAME,...");
  const auto format =
      parser.add({"format"},
                 "With --check: text (the default), json, or github (the default when GITHUB_ACTIONS=true).", "FORMAT");
  const auto lsp = parser.add({"lsp"},
                              "Speak the language server protocol on standard input and output: editors complete, "
                              "explain and check template tags.");
  const auto snippets = parser.add({"snippets"},
                                   "Print every generator as editor snippets in FORMAT (vscode: the format VS Code, "
                                   "Zed, LuaSnip and vim-vsnip load).",
                                   "FORMAT");
  const auto help = parser.add({"h", "help"}, "Show this help.");
  const auto version = parser.add({"v", "version"}, "Show the version.");
  parser.addPositional("PATH", "With --check: what to check.", "[PATH...]");

  // Parsing faults are reported before anything else, --help included.
  if (!parser.parse(args)) return usage(parser.errorText());
  // Once parsing succeeds, --help wins over every other option and exits 0.
  if (parser.isSet(help)) {
    out += parser.helpText(shownProgram(args.empty() ? std::string_view() : std::string_view(args.front())));
    out +=
        "\nExit codes: 0 done, 1 the generator warned (its warning on standard error),\n"
        "2 an unknown name or input, a value the input cannot hold, an argument that\n"
        "is not UTF-8, or standard output that cannot be written.\n"
        "With --check: 0 nothing found, 1 something found, 2 a path that cannot be\n"
        "read or an unknown option or check name (then nothing is printed but why),\n"
        "or a file or standard input larger than 64 MiB (reported as too-large and\n"
        "not read; everything else is checked and printed).\n"
        "\nThe checks (a comment <!-- zorvan-tags: ignore NAME[,NAME] --> leaves them\n"
        "out on the line after it):\n";
    out += tpl::checkList();
    return 0;
  }
  const std::string unexpected = "Unexpected argument: ";
  // The server takes --root alone, the snippets no other option.
  if (parser.isSet(lsp) || parser.isSet(snippets)) {
    const auto mode = parser.isSet(lsp) ? lsp : snippets;
    // --help and --version are not in this list. --help has returned already, and --version is
    // simply ignored here. With both --lsp and --snippets given, the mode is --lsp and the
    // complaint names --snippets.
    for (const auto o : {list, json, print, set, lf, check, root, ignore, enable, format, lsp, snippets})
      if (o.index != mode.index && !(o.index == root.index && mode.index == lsp.index) && parser.isSet(o))
        return usage(parser.displayName(mode) + " takes no " + parser.displayName(o));
    if (!parser.positionalArguments().empty()) return usage(unexpected + parser.positionalArguments().front());
    if (parser.isSet(lsp)) {
      if (parser.isSet(root)) {
        std::error_code error;
        // The folder must exist now; the server receives it as an absolute path.
        if (!std::filesystem::is_directory(pathOf(parser.value(root)), error))
          return refuse("--root " + parser.value(root) + ": no such folder");
        // serverRoot may be null; the folder is then checked but not passed on.
        if (serverRoot) *serverRoot = absoluteFolder(parser.value(root));
      }
      return kRunLanguageServer;
    }
    // vscode is the only format accepted; parse() has already made sure --snippets came with a
    // value.
    if (parser.value(snippets) != "vscode") return usage("--snippets takes vscode, not " + parser.value(snippets));
    out += vscodeSnippets();
    return 0;
  }
  if (parser.isSet(check)) {
    // Positional paths are accepted only in this branch; the listing and generator options are
    // refused.
    for (const auto o : {list, json, print, set, lf})
      if (parser.isSet(o)) return usage("--check takes no " + parser.displayName(o));
    tpl::CheckCommand command;
    command.paths = parser.positionalArguments();
    command.root = parser.value(root);
    command.ignore = parser.values(ignore);
    command.enable = parser.values(enable);
    command.format = parser.value(format);
    // stdinBytes is handed on for the path "-", which the help names as standard input.
    return tpl::runCheck(command, out, err, stdinBytes);
  }
  // These four only tune --check, so without it they are usage errors.
  for (const auto o : {root, ignore, enable, format})
    if (parser.isSet(o)) return usage(parser.displayName(o) + " goes with --check");
  if (!parser.positionalArguments().empty()) return usage(unexpected + parser.positionalArguments().front());
  // --version is checked only after the mode checks, so a stray --root or path still makes it a
  // refusal.
  if (parser.isSet(version)) {
    out += "zorvan-tags " ZORVAN_VERSION "\n";
    return 0;
  }
  if (parser.isSet(list)) {
    if (parser.isSet(print) || parser.isSet(set) || parser.isSet(lf))
      return usage("--list takes no --print, --set or --lf");
    out += listing(parser.isSet(json));
    return 0;
  }
  if (parser.isSet(json)) return usage("--json goes with --list");
  if (!parser.isSet(print)) {
    if (parser.isSet(set)) return usage("--set goes with --print NAME");
    if (parser.isSet(lf)) return usage("--lf goes with --print NAME");
    return usage("Nothing to do: give --list or --print NAME");
  }
  const Strings& names = parser.values(print);
  // A --print that is set always carries at least one value, because parse() fails when the value
  // is missing; a second value is refused rather than letting the last one win.
  if (names.size() > 1) return usage("Give one --print NAME");

  const Generator* g = findGenerator(names.front());
  if (!g) return refuse("Unknown generator: " + names.front() + " (zorvan-tags --list shows them all)");
  const PageSpec& page = pages()[size_t(g->page)];
  PageValues values(page);
  for (const std::string& assignment : parser.values(set)) {
    const size_t eq = assignment.find('=');
    // The assignment is split at the first =: "a=b=c" sets input "a" to "b=c", and "a=" sets it to
    // an empty value; an empty name or a missing = is refused.
    if (eq == 0 || eq == std::string::npos) return usage("--set wants INPUT=VALUE, not " + assignment);
    const std::string name = assignment.substr(0, eq);
    const Row* input = findRow(page, name);
    // The name must be an input of the generator's own page; a control that is no input, such as a
    // label, is refused like an unknown name.
    if (!input || !isInput(*input))
      return refuse(
          fill("Unknown input: %1 is no input of page \"%2\", where %3 is (zorvan-tags --list --json shows each "
               "generator's inputs)",
               {name, page.caption, g->row->name}));
    // Given twice, the later value replaces the earlier one.
    if (const auto refused = values.set(*input, assignment.substr(eq + 1))) return refuse(*refused);
  }

  const Outcome result = runGenerator(*g, values);
  // Warnings mean exit code 1 with nothing on standard output, even when the generator copied
  // text.
  if (!result.warnings.empty()) {
    err += join(result.warnings, "\n") + '\n';
    return 1;
  }
  // A generator that copied nothing leaves standard output empty and still exits 0.
  if (result.copied) out += parser.isSet(lf) ? toUnixBreaks(result.clipboard) : result.clipboard;
  return 0;
}

}  // namespace

int runCommandLine(const Strings& args, std::string& out, std::string& err,
                   const std::function<std::string()>& stdinBytes) {
  std::string serverRoot;
  // kRunLanguageServer is a request, not an exit code, so the server starts only after run() has
  // checked the arguments and set the root.
  const int code = run(args, out, err, stdinBytes, &serverRoot);
  // The server streams on standard input and output itself.
  return code == kRunLanguageServer ? lsp::runLanguageServer(0, 1, serverRoot) : code;
}

int runCommandLine(int argc, const char* const* argv, std::string& out, std::string& err) {
  Strings args;
  // Every argument, argv[0] included, is copied; run() treats index 0 as the program's name.
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
  std::string unread;
  const size_t errBefore = err.size();
  int code = runCommandLine(args, out, err, [&unread] {
    std::string bytes;
    // The reader runs only when called for standard input; a failure that gives no reason of its
    // own gets a general one.
    if (!tpl::readTemplate(stdin, bytes, unread) && unread.empty()) unread = "standard input cannot be read";
    return bytes;
  });
  // Standard input that cannot be read (closed, a folder) is refused as a
  // file that cannot be read is: nothing printed but why.
  if (!unread.empty()) {
    const bool refused = code == 2 && out.empty();  // the files that failed are said already
    // If the run refused with nothing printed, its messages about other paths stay. Otherwise
    // everything this run wrote to err is dropped, leaving only the standard-input failure. Text
    // that was in err before the call survives either way, as errBefore marks where it ends.
    if (!refused) err.resize(errBefore);
    out.clear();
    err += "zorvan-tags: -: " + unread + '\n';
    code = 2;
  }
  return code;
}

int deliver(int code, const std::string& out, const std::string& err, std::FILE* outStream, std::FILE* errStream) {
  // errno is cleared first, so that a short write that sets no errno can be told apart and
  // reported as output not taken whole.
  errno = 0;
  const bool written = std::fwrite(out.data(), 1, out.size(), outStream) == out.size() && std::fflush(outStream) == 0;
  // errno is saved before standard error is written, because that write may change it.
  const int why = errno;
  // Standard error is still written when the write to standard output failed.
  std::fwrite(err.data(), 1, err.size(), errStream);
  if (written) return code;
  std::fprintf(errStream, "Could not write to standard output: %s\n",
               why ? std::strerror(why) : "the output was not taken whole");
  std::fflush(errStream);
  // A failed write to standard output replaces any other exit code with 2.
  return 2;
}

int runProgram(const Strings& args) {
  prepareStandardStreams();
#ifdef LC_MESSAGES
  // The system's reasons (a full disk, a file that cannot be read) in the
  // user's language; numbers and everything else stay as the C locale has them.
  std::setlocale(LC_MESSAGES, "");
#endif
  std::vector<const char*> argv;
  // The pointers borrow from args, which outlives the call.
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::string out, err;
  const int code = runCommandLine(int(argv.size()), argv.data(), out, err);
  return deliver(code, out, err, stdout, stderr);
}

}  // namespace zt
