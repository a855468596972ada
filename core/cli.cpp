#include "core/cli.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstring>

#include "core/catalog.h"
#include "core/headless.h"
#include "core/server/stdio.h"
#include "core/snippets.h"
#include "core/template/checkcommand.h"
#include "core/template/files.h"
#include "core/text.h"

namespace zt {
namespace {

// What runCommandLine gives for --lsp: the caller runs the server.
constexpr int kRunLanguageServer = -100;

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
    default: return "other";
  }
}

// A message on one line of standard error: a line break, tab or other
// control character in a name or value given shows as an escape, and so
// does a backslash, so that the escapes read back unambiguously.
QString escaped(const QString& message) {
  QString shown;
  for (QChar c : message) {
    switch (c.unicode()) {
      case u'\\': shown += QStringLiteral("\\\\"); break;
      case u'\n': shown += QStringLiteral("\\n"); break;
      case u'\r': shown += QStringLiteral("\\r"); break;
      case u'\t': shown += QStringLiteral("\\t"); break;
      default:
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
          shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else shown += c;
    }
  }
  return shown;
}

QByteArray listing(bool json) {
  const auto& ps = pages();
  if (!json) {
    QString text;
    for (const Generator& g : generators())
      text +=
          QStringList{g.row->name, oneLine(ps[g.page].caption), oneLine(g.group), oneLine(g.row->caption)}.join(u'\t') +
          u'\n';
    return text.toUtf8();
  }
  QJsonArray all;
  for (const Generator& g : generators()) {
    const PageSpec& page = ps[g.page];
    QJsonObject o{{"name", g.row->name},
                  {"page", page.caption},
                  {"group", g.group},
                  {"caption", g.row->caption},
                  {"kind", kindName(g.row->onClick.kind)}};
    if (!g.row->onClick.storage.isEmpty()) o["storage"] = g.row->onClick.storage;
    if (!g.row->onClick.reads.empty()) {
      QJsonArray inputs;
      for (const InputUse& use : g.row->onClick.reads) {
        const Row* r = findRow(page, use.name);
        QJsonObject in{{"name", use.name}, {"kind", inputKind(r->kind)}, {"label", labelOf(page, use.name)}};
        if (r->kind == Kind::Combo) in["items"] = QJsonArray::fromStringList(r->items);
        inputs.append(in);
      }
      o["inputs"] = inputs;
    }
    all.append(o);
  }
  // One generator a line, so that line tools (the shell completion) can
  // pick one out.
  QByteArray text = "[\n";
  for (qsizetype i = 0; i < all.size(); ++i)
    text += QJsonDocument(all.at(i).toObject()).toJson(QJsonDocument::Compact) + (i + 1 < all.size() ? ",\n" : "\n");
  return text + "]\n";
}

}  // namespace

namespace {

// The command line; for --lsp the folder --root names goes to serverRoot.
int run(const QStringList& args, QByteArray& out, QByteArray& err, const std::function<QByteArray()>& stdinBytes,
        QString* serverRoot) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Writes the tags and snippets of the Zorvan tag generator to standard output.\n"
                     "Without options the window opens."));
  const QCommandLineOption list(QStringLiteral("list"),
                                QStringLiteral("List every generator: name, page, group, caption."));
  const QCommandLineOption json(QStringLiteral("json"),
                                QStringLiteral("With --list: print a JSON array, with each composer's inputs."));
  const QCommandLineOption print(QStringLiteral("print"), QStringLiteral("Print what generator NAME publishes."),
                                 QStringLiteral("NAME"));
  const QCommandLineOption set(QStringLiteral("set"),
                               QStringLiteral("Set an input first: an edit box's text, 0/1 for a check box, an item's "
                                              "index or caption for a drop-down list. "
                                              "Set twice, the last value counts."),
                               QStringLiteral("INPUT=VALUE"));
  const QCommandLineOption lf(
      QStringLiteral("lf"),
      QStringLiteral("With --print: end every line with LF alone (CR LF, CR CR LF and a bare CR each become one LF)."));
  const QCommandLineOption check(QStringLiteral("check"),
                                 QStringLiteral("Check the templates PATH... (files, folders searched for *.html and "
                                                "*.htm, - for standard input) and print what is wrong."));
  const QCommandLineOption root(QStringLiteral("root"),
                                QStringLiteral("With --check or --lsp: look for included files under DIR (by default "
                                               "beside each file; standard input's in the current folder)."),
                                QStringLiteral("DIR"));
  const QCommandLineOption ignore(QStringLiteral("ignore"),
                                  QStringLiteral("With --check: leave out the checks NAME,... (below)."),
                                  QStringLiteral("NAME,..."));
  const QCommandLineOption enable(QStringLiteral("enable"),
                                  QStringLiteral("With --check: also run the checks NAME,... that are off by default."),
                                  QStringLiteral("NAME,..."));
  const QCommandLineOption format(QStringLiteral("format"),
                                  QStringLiteral("With --check: text (the default), json, or github (the default "
                                                 "when GITHUB_ACTIONS=true)."),
                                  QStringLiteral("FORMAT"));
  const QCommandLineOption lsp(QStringLiteral("lsp"),
                               QStringLiteral("Speak the language server protocol on standard input and output: "
                                              "editors complete, explain and check template tags."));
  const QCommandLineOption snippets(QStringLiteral("snippets"),
                                    QStringLiteral("Print every generator as editor snippets in FORMAT (vscode: the "
                                                   "format VS Code, Zed, LuaSnip and vim-vsnip load)."),
                                    QStringLiteral("FORMAT"));
  const QCommandLineOption help(QStringList{"h", "help"}, QStringLiteral("Show this help."));
  const QCommandLineOption version(QStringList{"v", "version"}, QStringLiteral("Show the version."));
  parser.addOptions({list, json, print, set, lf, check, root, ignore, enable, format, lsp, snippets, help, version});
  parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("With --check: what to check."),
                               QStringLiteral("[PATH...]"));

  // Every refusal is one line on standard error and exit code 2.
  auto refuse = [&](const QString& message) {
    err += (escaped(message) + u'\n').toUtf8();
    return 2;
  };
  auto usage = [&](const QString& message) { return refuse(message + QStringLiteral(" (see zorvan-tags --help)")); };

  if (!parser.parse(args)) return usage(parser.errorText());
  if (parser.isSet(help)) {
    out += parser.helpText().toUtf8();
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
    out += tpl::checkList().toUtf8();
    return 0;
  }
  // The server takes --root alone, the snippets no other option.
  if (parser.isSet(lsp) || parser.isSet(snippets)) {
    const QCommandLineOption& mode = parser.isSet(lsp) ? lsp : snippets;
    for (const QCommandLineOption* o :
         {&list, &json, &print, &set, &lf, &check, &root, &ignore, &enable, &format, &lsp, &snippets})
      if (o != &mode && !(o == &root && &mode == &lsp) && parser.isSet(*o))
        return usage(QStringLiteral("--%1 takes no --%2").arg(mode.names().first(), o->names().first()));
    if (!parser.positionalArguments().isEmpty())
      return usage(QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first()));
    if (parser.isSet(lsp)) {
      if (parser.isSet(root)) {
        if (!QFileInfo(parser.value(root)).isDir())
          return refuse(QStringLiteral("--root %1: no such folder").arg(parser.value(root)));
        if (serverRoot) *serverRoot = QFileInfo(parser.value(root)).absoluteFilePath();
      }
      return kRunLanguageServer;
    }
    if (parser.value(snippets) != u"vscode")
      return usage(QStringLiteral("--snippets takes vscode, not %1").arg(parser.value(snippets)));
    out += vscodeSnippets();
    return 0;
  }
  const QList<const QCommandLineOption*> checkOnly = {&root, &ignore, &enable, &format};
  if (parser.isSet(check)) {
    for (const QCommandLineOption* o : {&list, &json, &print, &set, &lf})
      if (parser.isSet(*o)) return usage(QStringLiteral("--check takes no --%1").arg(o->names().first()));
    tpl::CheckCommand command;
    command.paths = parser.positionalArguments();
    command.root = parser.value(root);
    command.ignore = parser.values(ignore);
    command.enable = parser.values(enable);
    command.format = parser.value(format);
    return tpl::runCheck(command, out, err, stdinBytes);
  }
  for (const QCommandLineOption* o : checkOnly)
    if (parser.isSet(*o)) return usage(QStringLiteral("--%1 goes with --check").arg(o->names().first()));
  if (!parser.positionalArguments().isEmpty())
    return usage(QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first()));
  if (parser.isSet(version)) {
    out += QStringLiteral("zorvan-tags %1\n").arg(QStringLiteral(ZORVAN_VERSION)).toUtf8();
    return 0;
  }
  if (parser.isSet(list)) {
    if (parser.isSet(print) || parser.isSet(set) || parser.isSet(lf))
      return usage(QStringLiteral("--list takes no --print, --set or --lf"));
    out += listing(parser.isSet(json));
    return 0;
  }
  if (parser.isSet(json)) return usage(QStringLiteral("--json goes with --list"));
  if (!parser.isSet(print)) {
    if (parser.isSet(set)) return usage(QStringLiteral("--set goes with --print NAME"));
    if (parser.isSet(lf)) return usage(QStringLiteral("--lf goes with --print NAME"));
    return usage(QStringLiteral("Nothing to do: give --list or --print NAME"));
  }
  const QStringList names = parser.values(print);
  if (names.size() > 1) return usage(QStringLiteral("Give one --print NAME"));

  const Generator* g = findGenerator(names.first());
  if (!g) return refuse(QStringLiteral("Unknown generator: %1 (zorvan-tags --list shows them all)").arg(names.first()));
  const PageSpec& page = pages()[g->page];
  PageValues values(page);
  for (const QString& assignment : parser.values(set)) {
    const qsizetype eq = assignment.indexOf(u'=');
    if (eq <= 0) return usage(QStringLiteral("--set wants INPUT=VALUE, not %1").arg(assignment));
    const QString name = assignment.left(eq);
    const Row* input = findRow(page, name);
    if (!input || !isInput(*input))
      return refuse(QStringLiteral("Unknown input: %1 is no input of page \"%2\", where %3 is "
                                   "(zorvan-tags --list --json shows each generator's inputs)")
                        .arg(name, page.caption, g->row->name));
    // Given twice, the later value replaces the earlier one.
    if (const auto refused = values.set(*input, assignment.mid(eq + 1))) return refuse(*refused);
  }

  const Outcome result = runGenerator(*g, values);
  if (!result.warnings.isEmpty()) {
    err += (result.warnings.join(u'\n') + u'\n').toUtf8();
    return 1;
  }
  if (result.copied) out += (parser.isSet(lf) ? toUnixBreaks(result.clipboard) : result.clipboard).toUtf8();
  return 0;
}

}  // namespace

int runCommandLine(const QStringList& args, QByteArray& out, QByteArray& err,
                   const std::function<QByteArray()>& stdinBytes) {
  return run(args, out, err, stdinBytes, nullptr);
}

int runCommandLine(int argc, const char* const* argv, QByteArray& out, QByteArray& err) {
  QStringList args;
  for (int i = 0; i < argc; ++i) {
    const QByteArrayView arg(argv[i]);
    // A byte that is no UTF-8 would quietly turn into U+FFFD and match
    // nothing, or worse, go into a tag.
    if (i > 0 && !arg.isValidUtf8()) {
      err += QStringLiteral("Argument %1 is not valid UTF-8 (zorvan-tags takes names and values in UTF-8)\n")
                 .arg(i)
                 .toUtf8();
      return 2;
    }
    args << QString::fromUtf8(arg);
  }
  QString serverRoot;
  const int code = run(
      args, out, err,
      [] {
        QFile in;
        // No more than the limit and a byte: past it the input is reported, not held.
        QByteArray bytes;
        QString why;
        if (in.open(stdin, QIODevice::ReadOnly)) tpl::readTemplate(in, bytes, why);
        return bytes;
      },
      &serverRoot);
  // The server streams on standard input and output itself.
  return code == kRunLanguageServer ? lsp::runLanguageServer(0, 1, serverRoot) : code;
}

int deliver(int code, const QByteArray& out, const QByteArray& err, std::FILE* outStream, std::FILE* errStream) {
  errno = 0;
  const bool written = std::fwrite(out.constData(), 1, size_t(out.size()), outStream) == size_t(out.size()) &&
                       std::fflush(outStream) == 0;
  const int why = errno;
  std::fwrite(err.constData(), 1, size_t(err.size()), errStream);
  if (written) return code;
  std::fprintf(errStream, "Could not write to standard output: %s\n",
               why ? std::strerror(why) : "the output was not taken whole");
  std::fflush(errStream);
  return 2;
}

}  // namespace zt
