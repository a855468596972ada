// The command line: what --print gives, the listing, the errors and their
// exit codes, and the real program run with no display.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/cli.h"
#include "core/inputrules.h"
#include "core/pagetable.h"
#include "core/platform.h"
#include "core/template/checker.h"
#include "gui/qtext.h"
#include "tests/program.h"

namespace {
// Result of one in-process run: the exit code plus everything written to standard output and
// standard error, kept as raw bytes so tests can check exact line breaks and the absence of a
// trailing newline.
struct Run {
  int code;
  QByteArray out, err;
};
// Runs the command line inside the test process. The program name is put in front as argv[0], so
// the usage line names zorvan-tags and error messages count arguments the way the real program
// does.
Run cli(QStringList args) {
  Run r;
  args.prepend("zorvan-tags");
  std::string out, err;
  // The output is collected in std::string buffers, not written to the real streams, so each test
  // can read it whole after the call returns.
  r.code = zt::runCommandLine(zt::ssl(args), out, err);
  r.out = QByteArray::fromStdString(out);
  r.err = QByteArray::fromStdString(err);
  return r;
}
}  // namespace

// Most tests come as a _data method that fills rows and a method of the same name that runs each
// row, either in-process through cli or as a child process. Most rows check the exit code,
// standard output and standard error together.
class TestCli : public QObject {
  Q_OBJECT
 private slots:
  // Each row runs --print and expects these exact bytes on standard output. Nothing is appended:
  // "{$positions}" has no trailing newline.
  void print_data() {
    // clang-format off
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("out");
    // A fixed generator gives the same text whatever is set.
    QTest::newRow("fixed") << QStringList{"--print", "单选框22"} << QByteArray("{$positions}");
    QTest::newRow("field, default variable") << QStringList{"--print", "单选框35"} << QByteArray("{$v['title']}");
    // The value of 编辑框8 takes the place of the default variable name v.
    QTest::newRow("field, set variable") << QStringList{"--print", "单选框35", "--set", "编辑框8=art"}
                                         << QByteArray("{$art['title']}");
    // --set splits at the first '=' only, and the rest is kept untouched, blanks and later '='
    // included. For example, " a=b " gives "{$ a=b ['title']}".
    QTest::newRow("value with = and blanks") << QStringList{"--print", "单选框35", "--set", "编辑框8= a=b "}
                                             << QByteArray("{$ a=b ['title']}");
    // Stored text keeps its CR LF breaks unless --lf is given.
    QTest::newRow("stored, CR LF kept") << QStringList{"--print", "单选框13"}
        << QByteArray("<title>{$GLOBALS['S']['title']}</title>\r\n"
                      "<meta name=\"description\" content=\"{$GLOBALS['S']['description']}\" />\r\n"
                      "<meta name=\"keywords\" content=\"{$GLOBALS['S']['keywords']}\" />");
    // With --lf, each CR LF in the stored text becomes a single LF.
    QTest::newRow("stored, --lf") << QStringList{"--print", "单选框13", "--lf"}
        << QByteArray("<title>{$GLOBALS['S']['title']}</title>\n"
                      "<meta name=\"description\" content=\"{$GLOBALS['S']['description']}\" />\n"
                      "<meta name=\"keywords\" content=\"{$GLOBALS['S']['keywords']}\" />");
    // --lf may come before --print. On text with no break it changes nothing.
    QTest::newRow("--lf, no break to change") << QStringList{"--lf", "--print", "单选框35"} << QByteArray("{$v['title']}");
    // A combo takes either an index or a caption. Here 组合框13=1 picks 商品, the second of 文章, 商品,
    // which yields table="product"; 组合框7 is given by its caption.
    QTest::newRow("combo by index and caption")
        << QStringList{"--print", "按钮5", "--set", "组合框13=1", "--set", "组合框7=ID正序", "--set", "编辑框7=5"}
        << QByteArray("{loop table=\"product\" orderby=\"orders|desc,id\" limit=\"5\"}");
    // A check box takes 0 or 1. The result shows that clearing 选择框3 and setting 选择框2 leaves a bare
    // loop.
    QTest::newRow("check box") << QStringList{"--print", "按钮3", "--set", "选择框3=0", "--set", "选择框2=1"}
                               << QByteArray("{loop table=\"classtype\"}");
    // The value NAV comes out as nav because this box lower-cases what it is given. The
    // lower-cased length is what the field limit counts.
    QTest::newRow("lower-case box") << QStringList{"--print", "按钮3", "--set", "编辑框2=NAV"}
                                    << QByteArray("{loop table=\"classtype\" as=\"nav\" mshow=\"1\" not=\"1\"}");
    // When the same input is set twice, the later value replaces the earlier one.
    QTest::newRow("last --set wins") << QStringList{"--print", "单选框35", "--set", "编辑框8=a", "--set", "编辑框8=b"}
                                     << QByteArray("{$b['title']}");
    // Exactly kFieldLimit characters are accepted. The matching error row shows that one more is
    // refused, with 4096 as the limit.
    QTest::newRow("value at the field limit")
        << QStringList{"--print", "单选框35", "--set", "编辑框8=" + QString(zt::kFieldLimit, u'a')}
        << ("{$" + QByteArray(zt::kFieldLimit, 'a') + "['title']}");
    // Each emoji is two UTF-16 units in the QString but counts as one character. kFieldLimit
    // emojis therefore still fit, and they come out as UTF-8.
    QTest::newRow("emoji at the field limit")
        << QStringList{"--print", "单选框35", "--set", "编辑框8=" + QString(zt::kFieldLimit, u'x').replace(u'x', QStringLiteral("\U0001F600"))}
        << ("{$" + QString(zt::kFieldLimit, u'x').replace(u'x', QStringLiteral("\U0001F600")).toUtf8() + "['title']}");
    // 编辑框3 belongs to the same page, so setting it is accepted, but this generator does not read
    // it and the output stays the default.
    QTest::newRow("input of the page not read") << QStringList{"--print", "单选框35", "--set", "编辑框3=4"}
                                                << QByteArray("{$v['title']}");
    // clang-format on
  }
  // The standard error comparison comes first, so a failing row reports the program's own message
  // rather than only an output mismatch.
  void print() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, out);
    const Run r = cli(args);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.out, out);
    QCOMPARE(r.code, 0);
  }

  // Code 2 means the command was refused; code 1 means the generator's own warning. The err column
  // is a substring of standard error, not the whole text.
  void errors_data() {
    // clang-format off
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");  // a part of the one line on standard error
    // The message for an unknown name points at --list for the valid names.
    QTest::newRow("unknown generator") << QStringList{"--print", "单选框999"} << 2 << "Unknown generator: 单选框999 (zorvan-tags --list";
    // Input names are not generators, even though both share the same naming style.
    QTest::newRow("an input is no generator") << QStringList{"--print", "编辑框8"} << 2 << "Unknown generator: 编辑框8";
    QTest::newRow("unknown input") << QStringList{"--print", "单选框35", "--set", "编辑框999=1"} << 2 << "Unknown input: 编辑框999";
    // An input that exists on another page is refused, and the message names the generator's page.
    QTest::newRow("input of another page") << QStringList{"--print", "单选框35", "--set", "编辑框26=x"} << 2
                                           << "编辑框26 is no input of page \"首页调用\"";
    // A label is not an input, so it is reported as unknown rather than as read-only.
    QTest::newRow("no input: a label") << QStringList{"--print", "单选框35", "--set", "标签3=x"} << 2 << "Unknown input: 标签3";
    // A digits box allows only 0-9 and '-'. One letter refuses the whole value.
    QTest::newRow("letter in a digits box") << QStringList{"--print", "按钮5", "--set", "编辑框7=1a"} << 2
                                            << "编辑框7 takes only the digits 0-9 and '-'";
    // A check box takes only the digits 0 or 1; words such as yes are refused.
    QTest::newRow("check value") << QStringList{"--print", "按钮3", "--set", "选择框1=yes"} << 2 << "选择框1 is a check box: give 0 or 1";
    // The message gives the valid index range, 0 to count−1, and lists every caption in order.
    QTest::newRow("index past the list") << QStringList{"--print", "按钮5", "--set", "组合框13=2"} << 2
                                         << "组合框13 is a drop-down list: give an index from 0 to 1 or one of: 文章, 商品";
    // Negative indices fall outside the range and get the same drop-down message.
    QTest::newRow("negative index") << QStringList{"--print", "按钮5", "--set", "组合框13=-1"} << 2 << "组合框13 is a drop-down list";
    // A caption must match in full: 文, a prefix of 文章, is refused.
    QTest::newRow("caption not in the list") << QStringList{"--print", "按钮5", "--set", "组合框13=文"} << 2 << "组合框13 is a drop-down list";
    // The message gives both the limit and the length that was given.
    QTest::newRow("value past the field limit")
        << QStringList{"--print", "单选框35", "--set", "编辑框8=" + QString(5000, u'a')} << 2
        << "编辑框8 takes at most 4096 characters, not 5000";
    // İ is one character given, two once the box has lower-cased it.
    QTest::newRow("past the limit once lower-cased")
        << QStringList{"--print", "按钮3", "--set", "编辑框2=" + QString(2049, u'İ')} << 2
        << "编辑框2 takes at most 4096 characters, not 4098";
    // Counted in characters, as the window's box counts them: an emoji is one.
    QTest::newRow("characters past U+FFFF past the limit")
        << QStringList{"--print", "单选框35", "--set", "编辑框8=" + QString(zt::kFieldLimit + 1, u'x').replace(u'x', QStringLiteral("\U0001F600"))}
        << 2 << "编辑框8 takes at most 4096 characters, not 4097";
    // A read-only box cannot be set from the command line.
    QTest::newRow("read-only box") << QStringList{"--print", "按钮17", "--set", "编辑框40=x"} << 2 << "编辑框40 is read-only";
    // Without '=' the argument cannot be split into input and value.
    QTest::newRow("set without =") << QStringList{"--print", "单选框35", "--set", "编辑框8"} << 2 << "--set wants INPUT=VALUE";
    // The option name is quoted without its leading dashes.
    QTest::newRow("unknown option") << QStringList{"--prnt", "单选框35"} << 2 << "Unknown option 'prnt'";
    // --set with no --print has nothing to apply to.
    QTest::newRow("nothing to do") << QStringList{"--set", "编辑框8=a"} << 2 << "--set goes with --print NAME";
    // --lf alone is refused, since it only changes --print output.
    QTest::newRow("--lf without --print") << QStringList{"--lf"} << 2 << "--lf goes with --print NAME";
    // --list refuses every option that belongs to --print.
    QTest::newRow("--lf with --list") << QStringList{"--list", "--lf"} << 2 << "--list takes no --print, --set or --lf";
    // A bare word outside any option is refused, not read as a generator name.
    QTest::newRow("stray argument") << QStringList{"单选框35"} << 2 << "Unexpected argument: 单选框35";
    // A name or value given is shown escaped, so the error stays one line.
    QTest::newRow("unknown name with a line break") << QStringList{"--print", "a\nb"} << 2 << "Unknown generator: a\\nb (";
    // CR and tab are shown as \r and \t, so the message stays on one line.
    QTest::newRow("unknown input with CR and tab") << QStringList{"--print", "单选框35", "--set", "x\r\ty=1"} << 2
                                                   << "Unknown input: x\\r\\ty is no input";
    QTest::newRow("stray argument with a backslash and U+2028")
        << QStringList{"a\\n\u2028"} << 2 << "Unexpected argument: a\\\\n\\u2028 (";
    // A warning exits with 1. Its text is the generator's own, CR LF breaks and a final LF
    // included, so the one-line rule for code 2 does not apply to it.
    QTest::newRow("paging warning") << QStringList{"--print", "单选框43"} << 1 << " 你没有设置分页标识\r\n\r\n   请先设置分页标识.. \n";
    // This generator needs an ID input. With none set, it warns and exits with 1.
    QTest::newRow("query without id") << QStringList{"--print", "按钮17"} << 1 << " 请先填写ID.. \n";
    // clang-format on
  }
  // In every row standard output stays empty. Code 2 messages must be exactly one LF-terminated
  // line with no CR; warnings are exempt because their text holds CR LF.
  void errors() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, err);
    const Run r = cli(args);
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, QByteArray());
    // On failure, QVERIFY2 prints the real standard error, which makes a wrong message easy to
    // spot.
    QVERIFY2(QString::fromUtf8(r.err).contains(err), r.err.constData());
    if (code == 2) {  // one line
      QCOMPARE(r.err.count('\n'), 1);
      QVERIFY(r.err.endsWith('\n'));
      QVERIFY(!r.err.contains('\r'));
    }
  }

  // The forms arguments take: a value after = or as the next argument
  // (whatever it looks like), one-letter options run together, "-" and ""
  // as arguments, "--" ending the options; and the exact refusal of each
  // fault. Of several faults the last missing or unexpected value is
  // named, else every unknown option.
  void argumentForms_data() {
    // clang-format off
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    // Parse errors end with this hint. The rows show that an unknown generator ends with a --list
    // hint instead, and that a bad --root carries no hint.
    const QByteArray see = " (see zorvan-tags --help)\n";
    // The option splits at its first '='. --set then splits its own value again at its first '=',
    // so "编辑框8=a=b" sets a=b.
    QTest::newRow("value after =") << QStringList{"--print=单选框35", "--set=编辑框8=a=b"} << 0
                                   << QByteArray("{$a=b['title']}") << QByteArray();
    // An empty text after '=' still counts as a value. It is looked up as an empty generator name,
    // hence the two blanks in the message.
    QTest::newRow("empty value after =") << QStringList{"--print="} << 2 << QByteArray()
                                         << QByteArray("Unknown generator:  (zorvan-tags --list shows them all)\n");
    // A value-taking option consumes the next argument even when it looks like an option, so --lf
    // becomes the name.
    QTest::newRow("the next argument is the value") << QStringList{"--print", "--lf"} << 2 << QByteArray()
                                                    << QByteArray("Unknown generator: --lf (zorvan-tags --list shows them all)\n");
    // After "--", "--list" is a plain positional argument and is refused as unexpected.
    QTest::newRow("-- ends the options") << QStringList{"--", "--list"} << 2 << QByteArray()
                                         << "Unexpected argument: --list" + see;
    // A trailing "--" ends nothing that matters, so the output is unchanged.
    QTest::newRow("-- after the options") << QStringList{"--print", "单选框35", "--"} << 0
                                          << QByteArray("{$v['title']}") << QByteArray();
    // With "--" alone no mode is chosen, which gets its own message.
    QTest::newRow("-- alone") << QStringList{"--"} << 2 << QByteArray() << "Nothing to do: give --list or --print NAME" + see;
    // A lone "-" is an argument, not an option.
    QTest::newRow("a dash is an argument") << QStringList{"-"} << 2 << QByteArray() << "Unexpected argument: -" + see;
    // An empty argument is still an argument. The message shows it as nothing before the hint.
    QTest::newRow("an empty argument") << QStringList{"--list", ""} << 2 << QByteArray() << "Unexpected argument: " + see;
    // The name quoted is only the part before '='.
    QTest::newRow("unknown, value after =") << QStringList{"--prnt=单选框35"} << 2 << QByteArray() << "Unknown option 'prnt'." + see;
    // The name before '=' can be empty, and it is quoted as ''.
    QTest::newRow("unknown, an empty name") << QStringList{"--=x"} << 2 << QByteArray() << "Unknown option ''." + see;
    // Only two dashes are stripped, so '-list' is the name.
    QTest::newRow("three dashes") << QStringList{"---list"} << 2 << QByteArray() << "Unknown option '-list'." + see;
    // --LIST does not match --list, because option names are case-sensitive.
    QTest::newRow("names are case-sensitive") << QStringList{"--LIST"} << 2 << QByteArray() << "Unknown option 'LIST'." + see;
    // A single dash runs one-letter options together, so -list is four options, and none of the
    // four letters exists.
    QTest::newRow("one dash, one letter each") << QStringList{"-list"} << 2 << QByteArray()
                                               << "Unknown options: l, i, s, t." + see;
    // Unknown options are named in argument order, repeats included, whatever their dashes.
    QTest::newRow("all unknown named") << QStringList{"--a", "-b", "--a"} << 2 << QByteArray()
                                       << "Unknown options: a, b, a." + see;
    // Here '=' and 1 are named as unknown letters, along with x. Compare -vh=x: there every letter
    // is known, and "=x" is refused as a value.
    QTest::newRow("= among unknown letters") << QStringList{"-hx=1"} << 2 << QByteArray()
                                             << "Unknown options: x, =, 1." + see;
    // A character past U+FFFF counts as one letter, not as two surrogate halves.
    QTest::newRow("a letter past U+FFFF") << QStringList{"-\U0001F600"} << 2 << QByteArray()
                                          << "Unknown option '\U0001F600'." + see;
    // The value-taking option is the last argument, so it has nothing to consume.
    QTest::newRow("missing value") << QStringList{"--print", "单选框35", "--set"} << 2 << QByteArray()
                                   << "Missing value after '--set'." + see;
    // A missing value is named even though an unknown option comes earlier.
    QTest::newRow("missing value before unknown") << QStringList{"--prnt", "--print"} << 2 << QByteArray()
                                                  << "Missing value after '--print'." + see;
    // --list takes no value, so "=1" is refused.
    QTest::newRow("value for no value") << QStringList{"--list=1"} << 2 << QByteArray() << "Unexpected value after '--list'." + see;
    // Even an empty text after '=' counts as a value for an option that takes none.
    QTest::newRow("empty value for no value") << QStringList{"--lf="} << 2 << QByteArray() << "Unexpected value after '--lf'." + see;
    // Letters run together are named as given, dash included.
    QTest::newRow("value for run-together letters") << QStringList{"-vh=x"} << 2 << QByteArray()
                                                    << "Unexpected value after '-vh'." + see;
    // An unexpected value outranks the unknown --prnt that comes after it.
    QTest::newRow("unexpected value before unknown") << QStringList{"--print", "x", "--list=1", "--prnt"} << 2 << QByteArray()
                                                     << "Unexpected value after '--list'." + see;
    // Of two value faults, the later one is the one reported.
    QTest::newRow("the last fault named") << QStringList{"--list=1", "--print"} << 2 << QByteArray()
                                          << "Missing value after '--print'." + see;
    // A second --print is refused, even with both given in different forms.
    QTest::newRow("two --print") << QStringList{"--print=a", "--print", "b"} << 2 << QByteArray() << "Give one --print NAME" + see;
    // For --lsp, --root must name an existing folder. That message has no help hint.
    QTest::newRow("--lsp, no such root") << QStringList{"--lsp", "--root", "/nonexistent/zorvan"} << 2 << QByteArray()
                                         << QByteArray("--root /nonexistent/zorvan: no such folder\n");
    // An empty --root value is checked as a folder named by the empty text.
    QTest::newRow("--lsp, empty root") << QStringList{"--lsp", "--root="} << 2 << QByteArray()
                                       << QByteArray("--root : no such folder\n");
    // --lsp is named as the mode that refuses --snippets, though --snippets comes first on the
    // line.
    QTest::newRow("--lsp before --snippets") << QStringList{"--snippets", "x", "--lsp"} << 2 << QByteArray()
                                             << "--lsp takes no --snippets" + see;
    // Of the other modes given, --list is the one named. --print is left out of the message.
    QTest::newRow("--check names the first other mode") << QStringList{"--list", "--check", "--print", "x"} << 2 << QByteArray()
                                                        << "--check takes no --list" + see;
    // clang-format on
  }
  // Everything is compared exactly, with standard error first, so a failing row shows the actual
  // message.
  void argumentForms() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const Run r = cli(args);
    QCOMPARE(r.err, err);
    QCOMPARE(r.out, out);
    QCOMPARE(r.code, code);
  }

  // Arguments come as bytes: one that is no UTF-8 is refused by its place,
  // before anything runs, rather than read with U+FFFD in it.
  void argumentsThatAreNoUtf8_data() {
    // clang-format off
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    // The shared ending of every UTF-8 refusal. The argument's position is named, not its
    // unreadable content.
    const QByteArray refused = " is not valid UTF-8 (zorvan-tags takes names and values in UTF-8)\n";
    // A control row: valid UTF-8 passes through, and 文 appears in the output.
    QTest::newRow("valid") << QByteArrayList{"--print", "单选框35", "--set", "编辑框8=文"} << 0
                           << QStringLiteral("{$文['title']}").toUtf8() << QByteArray();
    // Argument numbers count argv[0] as 0, so the name after --print is argument 2.
    QTest::newRow("a byte 0xFF as the name") << QByteArrayList{"--print", "\xff"} << 2 << QByteArray()
                                             << "Argument 2" + refused;
    // The value ends partway through a multi-byte character, as the row's name says.
    QTest::newRow("a cut-off character in a value") << QByteArrayList{"--print", "单选框35", "--set", "编辑框8=\xe6\x96"}
                                                    << 2 << QByteArray() << "Argument 4" + refused;
    // An overlong form is refused, even though a lax decoder would read it as a slash.
    QTest::newRow("an overlong slash") << QByteArrayList{"--print", "单选框35", "--set", "编辑框8=\xc0\xaf"} << 2
                                       << QByteArray() << "Argument 4" + refused;
    // Surrogate code points are not allowed in UTF-8, even when encoded in the three-byte form.
    QTest::newRow("an encoded surrogate") << QByteArrayList{"--print", "单选框35", "--set", "编辑框8=\xed\xa0\x80"} << 2
                                          << QByteArray() << "Argument 4" + refused;
    // The bad argument is refused before --list runs. That is why standard output stays empty even
    // though --list alone would succeed.
    QTest::newRow("Latin-1 before a valid name") << QByteArrayList{"--list", "caf\xe9"} << 2 << QByteArray()
                                                 << "Argument 2" + refused;
    // clang-format on
  }
  // This test builds argv by hand from byte arrays and calls the overload that takes argc and
  // argv. That way invalid bytes reach the command line unchanged, where a QStringList would
  // already have replaced them.
  void argumentsThatAreNoUtf8() {
    QFETCH(QByteArrayList, args);
    QFETCH(int, code);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    args.prepend("zorvan-tags");
    std::vector<const char*> argv;
    // The pointers stay valid because args outlives the call and is not modified after this loop.
    for (const QByteArray& a : args) argv.push_back(a.constData());
    std::string stdOut, stdErr;
    const int got = zt::runCommandLine(int(argv.size()), argv.data(), stdOut, stdErr);
    QCOMPARE(QByteArray::fromStdString(stdErr), err);
    QCOMPARE(QByteArray::fromStdString(stdOut), out);
    QCOMPARE(got, code);
  }

  // Output that does not arrive is an error that says why.
  void outputThatCannotBeWritten() {
    // Every write to /dev/full fails with ENOSPC, which exercises the failure path of deliver.
    std::FILE* full = std::fopen("/dev/full", "w");
    QVERIFY(full);
    std::FILE* err = std::tmpfile();
    QVERIFY(err);
    // The arguments are the exit code so far, the standard output text, the standard error text,
    // and the two streams. A failed write turns code 0 into 2.
    const int code = zt::deliver(0, "{$v['title']}", "", full, err);
    std::fclose(full);
    std::rewind(err);
    // The buffer is zeroed and at most 199 bytes are read, so the text stays NUL-terminated for
    // the comparison.
    char said[200] = {};
    std::fread(said, 1, sizeof said - 1, err);
    std::fclose(err);
    QCOMPARE(code, 2);
    QCOMPARE(QByteArray(said), QByteArray("Could not write to standard output: ") + std::strerror(ENOSPC) + "\n");
  }

  // When writing succeeds, deliver returns the code it was given. The bytes land as given: CR LF
  // is not touched, and empty text writes nothing.
  void outputWrittenKeepsTheCode() {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    QCOMPARE(zt::deliver(1, "", "warned\n", out, err), 1);
    QCOMPARE(zt::deliver(0, "x\r\n", "", out, err), 0);
    std::rewind(out);
    std::rewind(err);
    char o[10] = {}, e[10] = {};
    std::fread(o, 1, sizeof o - 1, out);
    std::fread(e, 1, sizeof e - 1, err);
    std::fclose(out);
    std::fclose(err);
    QCOMPARE(QByteArray(o), QByteArray("x\r\n"));
    QCOMPARE(QByteArray(e), QByteArray("warned\n"));
  }

  // Each listing line holds four tab-separated fields: name, page, group and caption.
  void listing() {
    const Run r = cli({"--list"});
    QCOMPARE(r.code, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    QVERIFY(lines.size() > 100);
    // split leaves an empty last element only if the output ends in '\n'.
    QCOMPARE(lines.last(), QByteArray());  // every line ends in a newline
    QVERIFY(lines.contains(QStringLiteral("单选框35\t首页调用\t其他标签\t文章标题").toUtf8()));
    // A caption's own line break does not break the listing.
    QVERIFY(lines.contains(QStringLiteral("单选框93\t列表页\t列表页调用\t分页CSS").toUtf8()));
    // Exactly three tabs on every line means no field holds a tab or a break of its own.
    for (const QByteArray& l : lines.mid(0, lines.size() - 1)) QCOMPARE(l.count('\t'), 3);

    // The same listing as JSON, checked both line by line and as a whole.
    const Run j = cli({"--list", "--json"});
    QCOMPARE(j.code, 0);
    // One generator a line, for line tools such as the shell completion.
    const QList<QByteArray> jsonLines = j.out.split('\n');
    // Counting the empty part after the final '\n', N generators give N+1 text lines and N+3 JSON
    // lines ("[", N objects, "]", ""). That is two more.
    QCOMPARE(jsonLines.size(), lines.size() + 2);  // [ and ] on lines of their own
    QCOMPARE(jsonLines.first(), "[");
    QCOMPARE(jsonLines.at(jsonLines.size() - 2), "]");
    // Object lines run from index 1 to size−3. Every one but the last ends in a comma, which is
    // removed before parsing.
    for (qsizetype i = 1; i < jsonLines.size() - 2; ++i) {
      QByteArray line = jsonLines[i];
      if (i < jsonLines.size() - 3) {
        QVERIFY(line.endsWith(','));
        line.chop(1);
      }
      QJsonParseError error;
      QVERIFY2(QJsonDocument::fromJson(line, &error).isObject(), line.constData());
      // Compact JSON has no blank after ':' or between members.
      QVERIFY(!line.contains(": ") && !line.contains(", \""));  // compact
    }
    // The whole output must also parse as one array, with one entry per text line.
    const QJsonArray all = QJsonDocument::fromJson(j.out).array();
    QCOMPARE(all.size(), lines.size() - 1);
    QJsonObject loop;
    // If 按钮5 were missing, loop would stay empty and the checks below would fail.
    for (const auto& v : all)
      if (v.toObject()["name"].toString() == "按钮5") loop = v.toObject();
    QCOMPARE(loop["kind"].toString(), "composer");
    QCOMPARE(loop["page"].toString(), "首页调用");
    QCOMPARE(loop["group"].toString(), "文章调用");
    const QJsonObject first = loop["inputs"].toArray().first().toObject();
    QCOMPARE(first["name"].toString(), "组合框13");
    QCOMPARE(first["kind"].toString(), "combo");
    QCOMPARE(first["label"].toString(), "频道类型");
    // A combo's items are listed in order, so an index on the command line maps onto this array.
    QCOMPARE(first["items"].toArray(), QJsonArray({"文章", "商品"}));
    QStringList kinds;
    for (const auto& v : all) kinds << v.toObject()["kind"].toString();
    kinds.removeDuplicates();
    kinds.sort();
    // These four are the only kinds, and each appears at least once.
    QCOMPARE(kinds, QStringList({"composer", "field", "fixed", "stored"}));
  }

  void helpAndVersion() {
    const Run h = cli({"--help"});
    QCOMPARE(h.code, 0);
    QVERIFY(h.out.contains("--print <NAME>"));
    QVERIFY(h.out.contains("--lf"));
    QVERIFY(h.out.contains("Exit codes"));
    // simplified() folds the help's line wrapping into single blanks, so a wrapped sentence can be
    // matched.
    QVERIFY(h.out.simplified().contains("Set twice, the last value counts."));  // wrapped
    // Every check's line: its name, a blank, its severity, even for a name
    // as long as its column.
    for (const zt::tpl::CheckInfo& c : zt::tpl::checks())
      QVERIFY2(QRegularExpression(QStringLiteral("\\n  %1 +(error|warning) ").arg(c.name)).match(h.out).hasMatch(),
               c.name);
    // The version text is checked only by its start, so the minor numbers can change.
    const Run v = cli({"--version"});
    QCOMPARE(v.code, 0);
    QVERIFY(v.out.startsWith("zorvan-tags 1."));
    // The usage line names the program as it was called.
    QVERIFY(h.out.startsWith("Usage: zorvan-tags [options] [PATH...]\n"));
    // The short names, the long ones with two dashes, and run together.
    for (const QStringList& args : {QStringList{"-h"}, QStringList{"--h"}, QStringList{"-hv"}, QStringList{"-vh"},
                                    QStringList{"--version", "--help"}})
      QCOMPARE(cli(args).out, h.out);
    // --version combined with --list prints only the version text; -hv and -vh show that --help
    // wins over --version.
    for (const QStringList& args : {QStringList{"-v"}, QStringList{"--v"}, QStringList{"--version", "--list"}})
      QCOMPARE(cli(args).out, v.out);
  }

  // Every generator as a VS Code snippet: its body, unescaped and joined by
  // breaks, is what --print gives, line by line.
  void snippets() {
    // Output is one JSON object keyed by snippet title.
    const Run r = cli({"--snippets", "vscode"});
    QCOMPARE(r.code, 0);
    const QJsonObject all = QJsonDocument::fromJson(r.out).object();
    QVERIFY(all.size() > 100);
    int checked = 0;
    for (const QString& key : all.keys()) {
      const QJsonObject snippet = all.value(key).toObject();
      // The generator name is the second entry of the prefix array.
      const QString name = snippet["prefix"].toArray().at(1).toString();
      // With --lf, the breaks match the snippet body, whose lines are joined with LF below.
      const Run printed = cli({"--print", name, "--lf"});
      QCOMPARE(printed.code, 0);
      QStringList lines;
      for (const QJsonValue& line : snippet["body"].toArray()) {
        // \$, \} and \\ stand for $, } and \.
        QString plain;
        const QString escaped = line.toString();
        for (qsizetype i = 0; i < escaped.size(); ++i) {
          // A backslash is dropped and the next character is kept as is. A $ or } that is not
          // escaped fails the test. A backslash as the final character is kept.
          if (escaped[i] == u'\\' && i + 1 < escaped.size()) ++i;
          else QVERIFY2(escaped[i] != u'$' && escaped[i] != u'}', qPrintable(key + ": " + escaped));
          plain += escaped[i];
        }
        lines << plain;
      }
      QCOMPARE(lines.join(u'\n').toUtf8(), printed.out);
      // Each key ends in the generator name in parentheses.
      QVERIFY(key.endsWith(" (" + name + ")"));
      QVERIFY(snippet["description"].toString().contains(" › "));
      ++checked;
    }
    // A worked case: "{\$v['title']\}" unescapes to "{$v['title']}", the same as the plain --print
    // row.
    QCOMPARE(all.value("文章标题 (单选框35)").toObject()["body"].toArray(), QJsonArray{"{\\$v['title']\\}"});
    QVERIFY(checked > 100);
  }

  // Every row is refused with code 2 and a message that starts with the err column.
  void modesDoNotMix_data() {
    // clang-format off
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("err");
    // --lsp refuses the other modes.
    QTest::newRow("lsp with list") << QStringList{"--lsp", "--list"} << QByteArray("--lsp takes no --list");
    // --lsp takes no path arguments.
    QTest::newRow("lsp with a path") << QStringList{"--lsp", "x.html"} << QByteArray("Unexpected argument: x.html");
    // vscode is the only format --snippets accepts.
    QTest::newRow("snippets, unknown format") << QStringList{"--snippets", "xml"} << QByteArray("--snippets takes vscode, not xml");
    QTest::newRow("snippets with print") << QStringList{"--snippets", "vscode", "--print", "单选框35"} << QByteArray("--snippets takes no --print");
    // --root without --check is refused, with a message naming --check.
    QTest::newRow("root without check") << QStringList{"--root", "x", "--list"} << QByteArray("--root goes with --check");
    // clang-format on
  }
  // Only the start of standard error is compared, so the hint that follows can vary.
  void modesDoNotMix() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, err);
    const Run r = cli(args);
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.startsWith(err), r.err.constData());
    QCOMPARE(r.out, QByteArray());
  }

  // The real program, with no display at all.
  void realProgram_data() {
    // clang-format off
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("errStart");
    QTest::newRow("print") << QStringList{"--print", "单选框35", "--set", "编辑框8=art"} << 0
                           << QByteArray("{$art['title']}") << QByteArray();
    // The expected out column is not used for the two bare-CR rows; realProgram checks them by
    // their tag.
    QTest::newRow("bare CR kept") << QStringList{"--print", "单选框107"} << 0 << QByteArray() << QByteArray();
    QTest::newRow("bare CR made LF") << QStringList{"--print", "单选框107", "--lf"} << 0 << QByteArray() << QByteArray();
    QTest::newRow("unknown") << QStringList{"--print", "nope"} << 2 << QByteArray() << QByteArray("Unknown generator: nope");
    QTest::newRow("warning") << QStringList{"--print", "单选框43"} << 1 << QByteArray()
                             << QStringLiteral(" 你没有设置分页标识\r\n").toUtf8();
    // clang-format on
  }
  void realProgram() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, errStart);
    // Display variables are removed and QT_QPA_PLATFORM is emptied, so the child has no display to
    // reach. It must still run the command line.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "");
    p.setProcessEnvironment(env);
    zt::test::start(p, args);
    // A 20-second limit guards against the child hanging on a display it cannot open.
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), code);
    const QByteArray stdOut = p.readAllStandardOutput();
    // The marquee text is long, so only its end and its breaks are checked.
    if (QTest::currentDataTag() == QByteArray("bare CR kept")) {
      // The final bare CR is written as is, with nothing appended after it.
      QVERIFY(stdOut.endsWith('\r'));  // the marquee snippet ends in a bare CR, no newline added
      QVERIFY(!stdOut.contains("\r\r\n\n"));
    } else if (QTest::currentDataTag() == QByteArray("bare CR made LF")) {
      // With --lf, even a bare CR becomes LF, not just CR LF.
      QVERIFY(stdOut.endsWith("</marquee>\n"));  // its closing bare CR, now LF
      QVERIFY(!stdOut.contains('\r'));
    } else {
      QCOMPARE(stdOut, out);
    }
    // An empty errStart matches any standard error.
    QVERIFY(p.readAllStandardError().startsWith(errStart));
  }

  // What only a shell can give the real program: an argument of raw bytes,
  // a standard output that takes nothing.
  void realProgramThroughAShell_data() {
    // clang-format off
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("err");
    // printf '\377' writes the single byte 0xFF, which no QString argument could carry. "$0"
    // stands in for the program's command.
    QTest::newRow("a byte 0xFF") << R"sh("$0" --print "$(printf '\377')")sh" << 2
                                 << QByteArray("Argument 2 is not valid UTF-8");
    // The shell sends standard output to /dev/full, so the real program meets ENOSPC.
    QTest::newRow("a full disk") << R"("$0" --print 单选框35 > /dev/full)" << 2
                                 << QByteArray("Could not write to standard output: ") + std::strerror(ENOSPC) + "\n";
    // The output is empty, so the exit code stays 1 and the warning still reaches standard error.
    QTest::newRow("a full disk, the warning still said") << R"("$0" --print 单选框43 > /dev/full)" << 1
                                                         << QStringLiteral(" 你没有设置分页标识").toUtf8();
    // Standard input that cannot be read is refused as an unreadable file
    // is, not checked as an empty template.
    QTest::newRow("standard input a folder") << R"("$0" --check - /dev/null < /)" << 2
                                             << QByteArray("zorvan-tags: -: ") + std::strerror(EISDIR) + "\n";
    // <&- closes descriptor 0, so reading '-' fails with EBADF.
    QTest::newRow("standard input closed") << R"("$0" --check - <&-)" << 2
                                           << QByteArray("zorvan-tags: -: ") + std::strerror(EBADF) + "\n";
    // The server on standard input: its end before exit ends it with 1.
    QTest::newRow("language server, input ends") << R"("$0" --lsp --root / < /dev/null)" << 1 << QByteArray();
    // clang-format on
  }
  // Every row expects nothing on standard output and a standard error that starts with err.
  void realProgramThroughAShell() {
    QFETCH(QString, command);
    QFETCH(int, code);
    QFETCH(QByteArray, err);
    // What the other platforms make of these before the program sees them.
    const QByteArray row = QTest::currentDataTag();
    // Rows a platform cannot reproduce are skipped, rather than failing for a reason outside the
    // program.
    if (zt::test::throughRunner() && row == "a byte 0xFF")
      QSKIP("Windows and Node hand a program its arguments as Unicode text: a byte that is no UTF-8 cannot reach it");
    if (zt::test::windowsProgram() && row.startsWith("standard input"))
      QSKIP("Windows has no /dev/null, and takes no folder and no closed descriptor as standard input");
    if (zt::test::nodeProgram() && row == "standard input closed")
      QSKIP("Node opens /dev/null as a standard input that is closed");
    QProcess p;
    // The quoted "$0" in the command is replaced by the platform's own way of starting the
    // program.
    p.start("/bin/sh", {"-c", QString(command).replace(QStringLiteral("\"$0\""), zt::test::shellCommand())});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), code);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    const QByteArray said = p.readAllStandardError();
    QVERIFY2(said.startsWith(err), said.constData());
    // A refusal must still be a single line when it comes from the real program.
    if (code == 2) QCOMPARE(said.count('\n'), 1);
    // An empty err means nothing may reach standard error at all.
    if (err.isEmpty()) QCOMPARE(said, QByteArray());
  }

  // The usage line names the program as it was called.
  void helpNamesTheProgram() {
    // Unlike cli, which always passes zorvan-tags as argv[0], this test starts the real program,
    // so the usage line shows its real path.
    QProcess p;
    zt::test::start(p, {"--help"});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
    // Only the first line of the help, the usage line, is compared.
    const QString usage = QString::fromUtf8(p.readAllStandardOutput()).section(u'\n', 0, 0);
    // Through a runner the program has its path as its own platform writes it.
    if (zt::test::throughRunner())
      QVERIFY2(usage.startsWith("Usage: ") &&
                   usage.endsWith(QFileInfo(zt::test::program()).fileName() + " [options] [PATH...]"),
               qPrintable(usage));
    else QCOMPARE(usage, "Usage: " + zt::test::program() + " [options] [PATH...]");
  }

  // Paths from UTF-8 and back: the name a file gets on disk is the one
  // given, whatever it holds, and it reads back the same.
  void pathsInUtf8() {
    // A fresh folder, removed with the QTemporaryDir, so only the new file is listed.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The name mixes CJK characters, a blank, a character past U+FFFF and an accented letter.
    const std::string name = "模板 \xF0\x9F\x98\x80 é.html";
    const std::string path = zt::ss(dir.path()) + "/" + name;
    { std::ofstream(zt::pathOf(path)) << "x"; }
    // Exactly one file exists, and its name on disk is the UTF-8 name given.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{zt::qs(name)});
    // Converting the path to UTF-8 and back gives the same bytes, with no normalisation or
    // replacement.
    QCOMPARE(zt::utf8Of(zt::pathOf(path)), path);
    QCOMPARE(zt::utf8Of(zt::pathOf(path).filename()), name);
  }

  // UTF-16 (Windows' arguments and paths) to UTF-8 and back. A lone
  // surrogate keeps its value in bytes that are no UTF-8, so an argument
  // holding one is refused rather than changed, and a file name holding
  // one still names its file.
  void utf16Edges_data() {
    // For each row: the UTF-16 text, the bytes utf8OfUtf16 must give, and whether isValidUtf8
    // accepts them.
    QTest::addColumn<QString>("utf16");
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << QStringLiteral("a-b") << QByteArray("a-b") << true;
    QTest::newRow("Chinese") << QStringLiteral("单选框") << QStringLiteral("单选框").toUtf8() << true;
    QTest::newRow("a pair") << QStringLiteral("\U0001F600") << QByteArray("\xF0\x9F\x98\x80") << true;
    // A lone surrogate keeps its value in a three-byte form that isValidUtf8 rejects.
    QTest::newRow("a lone high surrogate") << QString(QChar(0xD83D)) + "x" << QByteArray("\xED\xA0\xBDx") << false;
    QTest::newRow("a lone low surrogate at the end")
        << "x" + QString(QChar(0xDE00)) << QByteArray("x\xED\xB8\x80") << false;
    // A low surrogate followed by a high one is not a pair, so each half is encoded on its own.
    QTest::newRow("low before high") << QString(QChar(0xDE00)) + QChar(0xD83D) << QByteArray("\xED\xB8\x80\xED\xA0\xBD")
                                     << false;
  }
  void utf16Edges() {
    QFETCH(QString, utf16);
    QFETCH(QByteArray, utf8);
    QFETCH(bool, valid);
    // The QString's UTF-16 units are copied into a u16string. The cast relies on QChar units and
    // char16_t being the same size.
    const std::u16string units(reinterpret_cast<const char16_t*>(utf16.utf16()), size_t(utf16.size()));
    const std::string bytes = zt::utf8OfUtf16(units);
    QCOMPARE(QByteArray::fromStdString(bytes), utf8);
    QCOMPARE(zt::isValidUtf8(bytes), valid);
    // The conversion back restores the exact units, even for rows that are not valid UTF-8.
    QVERIFY(zt::utf16OfUtf8(bytes) == units);
  }

  // Bytes that are no UTF-8 at all become U+FFFD, one for each.
  void utf16OfBytesThatAreNoUtf8() {
    // Each bad byte gives its own U+FFFD, so the cut-off two-byte tail yields two, not one: five
    // in all after the 'a'.
    QCOMPARE(zt::utf16OfUtf8("a\xFF\xC0\xAF\xE6\x96"), std::u16string(u"a\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"));
    // Four bytes that would decode past U+10FFFF give four replacements.
    QCOMPARE(zt::utf16OfUtf8("\xF4\x90\x80\x80"), std::u16string(4, u'\uFFFD'));  // past U+10FFFF
  }
};

// No QApplication is created, so the in-process tests need no display either.
QTEST_APPLESS_MAIN(TestCli)
#include "tst_cli.moc"
