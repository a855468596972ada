// zorvan-tags --check as a real process: what it prints in each format,
// its exit codes, standard input, GBK files, folders on both cores, and the
// refusals that print nothing but why.
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/program.h"

namespace {

struct Run {
  int code = -1;
  QByteArray out, err;
};

// Runs zorvan-tags --check args in folder, with input, or the file
// inputFile, on standard input.
Run check(const QStringList& args, const QString& folder, const QByteArray& input = {}, const QStringList& env = {},
          const QString& inputFile = {}) {
  QProcess p;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.remove("GITHUB_ACTIONS");
  for (const QString& kv : env) e.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
  p.setProcessEnvironment(e);
  p.setWorkingDirectory(folder);
  if (!inputFile.isEmpty()) p.setStandardInputFile(inputFile);
  zt::test::start(p, QStringList{"--check"} + args);
  if (inputFile.isEmpty()) {
    p.write(input);
    p.closeWriteChannel();
  }
  if (!p.waitForFinished(60000)) qFatal("zorvan-tags --check did not end");
  Run r;
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
}

}  // namespace

class TestCheckCli : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    write(dir.filePath("site/index.html"),
          "<html>\r\n{include=\"head.html\"}\r\n{loop table=\"artcle\"}\r\n<a "
          "href=\"{$v['url']}\">{$v['title']}</a>\r\n");
    write(dir.filePath("site/head.html"), "<title>{$GLOBALS['S']['title']}</title>\n");
    write(dir.filePath("site/list/list.htm"), "{foreach $lists as $v}\n{$v['title']}\n{/loop}\n");
    write(dir.filePath("site/list/clean.HTML"), "{$positions}");
    write(dir.filePath("site/notes.txt"), "{/loop}");  // not a template: left out of folders
    write(dir.filePath("site/.hidden/x.html"), "{/loop}");
    // GBK: two Chinese characters before the stray end tag.
    QStringEncoder gbk("GBK");
    write(dir.filePath("gbk.html"), QByteArray(gbk.encode(QStringLiteral("中文{/if}"))));
    write(dir.filePath("binary.html"), QByteArray("ab\xff\xfe{/if}", 6));
    write(dir.filePath("clean.html"), "{loop table=\"links\"}{$v['name']}{/loop}");
    // A folder with a template, a link that leads nowhere and a pipe.
    write(dir.filePath("links/ok.html"), "{/if}");
    QVERIFY(QFile::link(dir.filePath("nowhere.html"), dir.filePath("links/gone.html")));
    QCOMPARE(mkfifo(QFile::encodeName(dir.filePath("links/pipe.html")).constData(), 0600), 0);
  }

  void textFormat() {
    const Run r = check({"site"}, dir.path());
    QCOMPARE(r.code, 1);
    const QList<QByteArray> lines = r.out.split('\n');
    QCOMPARE(lines, (QList<QByteArray>{
                        "site/index.html:3:1: error: `{loop}` is never closed with `{/loop}` [unclosed-block]",
                        "site/index.html:3:14: warning: no table `artcle`; did you mean `article`? [unknown-table]",
                        "site/list/list.htm:1:1: error: `{foreach}` is never closed with `{/foreach}` [unclosed-block]",
                        "site/list/list.htm:3:1: error: `{/loop}` closes no open `{loop}` [unmatched-end]", ""}));
    QCOMPARE(r.err, "zorvan-tags: 3 errors and 1 warning in 2 of 4 files\n");
  }

  void exitCodes_data() {
    // clang-format off
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("err");  // standard error starts so
    QTest::newRow("clean") << QStringList{"clean.html"} << 0 << QByteArray("zorvan-tags: nothing found in 1 file");
    QTest::newRow("found") << QStringList{"gbk.html"} << 1 << QByteArray("zorvan-tags: 1 error in 1 of 1 file");
    QTest::newRow("a link to nowhere in a folder") << QStringList{"links"} << 2 << QByteArray("zorvan-tags: links/gone.html: ");
    QTest::newRow("missing path") << QStringList{"clean.html", "nowhere"} << 2 << QByteArray("zorvan-tags: nowhere: no such file or folder");
    QTest::newRow("unknown check") << QStringList{"--ignore", "unknown-tabel", "site"} << 2 << QByteArray("zorvan-tags: no check is named unknown-tabel");
    QTest::newRow("unknown format") << QStringList{"--format", "xml", "site"} << 2 << QByteArray("zorvan-tags: unknown format xml");
    QTest::newRow("unknown option") << QStringList{"--fast", "site"} << 2 << QByteArray("Unknown option 'fast'");
    QTest::newRow("root no folder") << QStringList{"--root", "clean.html", "site"} << 2 << QByteArray("zorvan-tags: --root clean.html is no folder");
    QTest::newRow("nothing to check") << QStringList{} << 2 << QByteArray("zorvan-tags: --check wants a file");
    QTest::newRow("with --print") << QStringList{"--print", "单选框35", "site"} << 2 << QByteArray("--check takes no --print");
    // clang-format on
  }
  void exitCodes() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QByteArray, err);
    if (zt::test::windowsProgram() && QTest::currentDataTag() == QByteArray("a link to nowhere in a folder"))
      QSKIP("Wine shows a Linux link as the file it leads to, and hides one that leads nowhere");
    const Run r = check(args, dir.path());
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.startsWith(err), r.err.constData());
    if (code == 2) QCOMPARE(r.out, QByteArray());  // nothing half printed
  }

  void formats() {
    // JSON: one array, every field of every finding.
    Run r = check({"--format", "json", "site/list/list.htm", "gbk.html"}, dir.path());
    QCOMPARE(r.code, 1);
    QJsonParseError error;
    const QJsonArray all = QJsonDocument::fromJson(r.out, &error).array();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(all.size(), 3);
    QCOMPARE(all[0].toObject(), (QJsonObject{{"file", "gbk.html"},
                                             {"line", 1},
                                             {"column", 3},
                                             {"endLine", 1},
                                             {"endColumn", 8},
                                             {"severity", "error"},
                                             {"name", "unmatched-end"},
                                             {"message", "`{/if}` closes no open `{if}`"}}));
    QCOMPARE(all[2].toObject()["line"].toInt(), 3);
    // Workflow annotations, chosen by themselves under GitHub Actions.
    const QByteArray annotation =
        "::error file=gbk.html,line=1,col=3,endLine=1,endColumn=8,title=unmatched-end::`{/if}` closes no open `{if}`\n";
    r = check({"gbk.html"}, dir.path(), {}, {"GITHUB_ACTIONS=true"});
    QCOMPARE(r.out, annotation);
    QCOMPARE(check({"--format", "github", "gbk.html"}, dir.path()).out, annotation);
    // Asked for by name, text stays text.
    QVERIFY(check({"--format", "text", "gbk.html"}, dir.path(), {}, {"GITHUB_ACTIONS=true"})
                .out.startsWith("gbk.html:1:3:"));
    // A file name with a place marker and the annotation's separators in it.
    write(dir.filePath("odd/a%1b,c:d.html"), "{/if}");
    QCOMPARE(check({"odd"}, dir.path()).out,
             "odd/a%1b,c:d.html:1:1: error: `{/if}` closes no open `{if}` [unmatched-end]\n");
    QCOMPARE(check({"--format", "github", "odd"}, dir.path()).out,
             "::error file=odd/a%251b%2Cc%3Ad.html,line=1,col=1,endLine=1,endColumn=6,title=unmatched-end::"
             "`{/if}` closes no open `{if}`\n");
    // An empty array when nothing is found.
    r = check({"--format", "json", "clean.html"}, dir.path());
    QCOMPARE(r.code, 0);
    QCOMPARE(QJsonDocument::fromJson(r.out).array(), QJsonArray());
  }

  void standardInput() {
    const Run r = check({"-"}, dir.path(), "x\r\r\n  {/sql}");
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, "-:3:3: error: `{/sql}` closes no open `{sql}` [unmatched-end]\n");
    // Its includes are looked for in the current folder, or under --root.
    QCOMPARE(check({"-"}, dir.path(), "{include=\"clean.html\"}").code, 0);
    QCOMPARE(check({"--root", "site", "-"}, dir.path(), "{include=\"clean.html\"}").out,
             "-:1:11: error: the included file `clean.html` is not found [missing-include]\n");
  }

  void encodings() {
    // A GBK file is read as GBK, its columns in characters; one that is
    // neither UTF-8 nor GBK is reported, not checked.
    QCOMPARE(check({"gbk.html"}, dir.path()).out,
             "gbk.html:1:3: error: `{/if}` closes no open `{if}` [unmatched-end]\n");
    const Run r = check({"binary.html"}, dir.path());
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out,
             "binary.html:1:1: error: the file is neither UTF-8 nor GBK (byte 0xff at offset 2); it was not checked "
             "[encoding]\n");
    QCOMPARE(check({"--ignore", "encoding", "binary.html"}, dir.path()).code, 0);
    // Standard input the same as a file.
    const Run in = check({"-"}, dir.path(), QByteArray("ab\xff", 3));
    QCOMPARE(in.code, 1);
    QVERIFY2(in.out.startsWith("-:1:1: error: the file is neither UTF-8 nor GBK (byte 0xff at offset 2)"), in.out);
  }

  void ignoreAndEnable() {
    QCOMPARE(check({"--ignore", "unclosed-block,unknown-table", "--ignore", "unmatched-end", "site"}, dir.path()).code,
             0);
    const Run r = check({"--enable", "unknown-field", "-"}, dir.path(), "{loop table=\"article\"}{$v['titel']}{/loop}");
    QCOMPARE(r.out,
             "-:1:28: warning: a record of `article` has no field `titel`; did you mean `title`? [unknown-field]\n");
  }

  // Past 64 MiB an input is one finding and exit code 2, read no further
  // than the limit; everything else is still checked and printed. A device
  // that never ends, as a path and as standard input, ends quickly.
  void tooLarge() {
    QTemporaryDir big;
    QFile sparse(big.filePath("huge.html"));
    QVERIFY(sparse.open(QIODevice::WriteOnly));
    QVERIFY(sparse.resize(qint64(3) << 30));  // 3 GiB that take no room
    sparse.close();
    write(big.filePath("page.html"), "{/if}");
    const QByteArray finding = "larger than 64 MiB, the most a template may hold; it was not checked [too-large]\n";
    Run r = check({big.path()}, dir.path());
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, big.filePath("huge.html").toUtf8() + ":1:1: error: " + finding +
                        big.filePath("page.html").toUtf8() +
                        ":1:1: error: `{/if}` closes no open `{if}` [unmatched-end]\n");
    QVERIFY2(r.err.startsWith("zorvan-tags: 2 errors in 2 of 2 files"), r.err);
    if (zt::test::windowsProgram()) return;  // Windows has no /dev/zero
    QElapsedTimer clock;
    clock.start();
    r = check({"/dev/zero", "gbk.html"}, dir.path());
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, "/dev/zero:1:1: error: " + finding +
                        "gbk.html:1:3: error: `{/if}` closes no open `{if}` [unmatched-end]\n");
    r = check({"--format", "json", "-"}, dir.path(), {}, {}, "/dev/zero");
    QCOMPARE(r.code, 2);
    const QJsonArray all = QJsonDocument::fromJson(r.out).array();
    QCOMPARE(all.size(), 1);
    QCOMPARE(all[0]["name"].toString(), "too-large");
    QCOMPARE(all[0]["file"].toString(), "-");
    QVERIFY2(clock.elapsed() < 20000, "reading a device that never ends took too long");
    // It is no check: it cannot be left out.
    QCOMPARE(check({"--ignore", "too-large", "/dev/zero"}, dir.path()).code, 2);
    // Exactly the limit is still a template.
    QFile edge(big.filePath("edge.html"));
    QVERIFY(edge.open(QIODevice::WriteOnly));
    QVERIFY(edge.resize(qint64(64) << 20));
    edge.close();
    r = check({"-"}, dir.path(), {}, {}, big.filePath("edge.html"));
    QCOMPARE(r.code, 0);
  }

  // Includes are looked up under the template root only: --root, or the
  // file's own folder.
  void includesInsideTheRoot() {
    QTemporaryDir site;
    write(site.filePath("secret.html"), "x");
    write(site.filePath("t/head.html"), "x");
    write(site.filePath("t/page.html"),
          "{include=\"head.html\"}\n{include=\"../secret.html\"}\n{include=\"/etc/passwd\"}\n{include=\"\"}\n"
          "{include=\"link.html\"}\n");
    QVERIFY(QFile::link(site.filePath("secret.html"), site.filePath("t/link.html")));
    const Run r = check({"t/page.html"}, site.path());
    QCOMPARE(r.code, 1);
    const QString outside =
        "error: the included file `%1` lies outside the template root; it is not looked up "
        "[include-outside-root]";
    QStringList expected{"t/page.html:2:11: " + outside.arg("../secret.html"),
                         "t/page.html:3:11: " + outside.arg("/etc/passwd"),
                         "t/page.html:4:1: error: `{include}` names no file [missing-include]",
                         "t/page.html:5:11: " + outside.arg("link.html"), ""};
    // Wine shows a Linux link as the file it leads to: found, not outside.
    if (zt::test::windowsProgram()) expected.removeAt(3);
    QCOMPARE(QString::fromUtf8(r.out).split(u'\n'), expected);
    // Standard input's root is --root.
    QCOMPARE(check({"--root", ".", "-"}, site.path(), "{include=\"secret.html\"}{include=\"../x\"}").out,
             "-:1:34: " + outside.arg("../x").toUtf8() + "\n");
  }

  // Names past ASCII, in UTF-8 as given and shown; a folder's files in the
  // order of their names' UTF-16 units (a character past U+FFFF before
  // U+FF01), a GBK file's columns in characters.
  void namesPastAscii() {
    QTemporaryDir names;
    write(names.filePath("名/页.html"), "{/if}");
    write(names.filePath(QStringLiteral("名/\U0001F600.html")), "\r{/if}");
    QStringEncoder gbk("GBK");
    write(names.filePath(QStringLiteral("名/\uFF01.htm")), QByteArray(gbk.encode(QStringLiteral("中文\r\n中{/if}"))));
    const QString end = ": error: `{/if}` closes no open `{if}` [unmatched-end]";
    Run r = check({"名"}, names.path());
    QCOMPARE(r.code, 1);
    QCOMPARE(QString::fromUtf8(r.out).split(u'\n'),
             (QStringList{"名/页.html:1:1" + end, QStringLiteral("名/\U0001F600.html:2:1") + end,
                          QStringLiteral("名/\uFF01.htm:2:2") + end, ""}));
    r = check({"--format", "json", "名/页.html"}, names.path());
    QCOMPARE(QJsonDocument::fromJson(r.out).array()[0].toObject()["file"].toString(), "名/页.html");
    QVERIFY2(r.out.contains("\"file\":\"名/页.html\""), r.out);
  }

  // Every link that leads nowhere is told, not only the first.
  void linksThatLeadNowhere() {
    if (zt::test::windowsProgram()) QSKIP("Wine hides a Linux link that leads nowhere");
    QTemporaryDir links;
    write(links.filePath("ok.html"), "{/if}");
    QVERIFY(QFile::link(links.filePath("none1.html"), links.filePath("gone1.html")));
    QVERIFY(QFile::link(links.filePath("none2.html"), links.filePath("gone2.html")));
    const Run r = check({"."}, links.path());
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(
        r.err,
        "zorvan-tags: gone1.html: No such file or directory\nzorvan-tags: gone2.html: No such file or directory\n");
  }

  // Many files on both cores: the same output, in file order, every time.
  void foldersInFileOrder() {
    QTemporaryDir many;
    QByteArray expected;
    for (int i = 0; i < 300; ++i) {
      const QString name = QStringLiteral("d%1/t%2.html").arg(i % 7).arg(i, 3, 10, QLatin1Char('0'));
      write(many.filePath(name), QByteArray(i % 3, '\n') + "{/if}");
    }
    QStringList names;
    for (int i = 0; i < 300; ++i) names << QStringLiteral("d%1/t%2.html").arg(i % 7).arg(i, 3, 10, QLatin1Char('0'));
    names.sort();
    for (const QString& name : names) {
      const int i = name.section(u't', 1).left(3).toInt();
      expected += QStringLiteral("%1:%2:1: error: `{/if}` closes no open `{if}` [unmatched-end]\n")
                      .arg(name)
                      .arg(i % 3 + 1)
                      .toUtf8();
    }
    const Run first = check({"."}, many.path());
    QCOMPARE(first.out, expected);
    QCOMPARE(check({"."}, many.path()).out, first.out);
  }
};

QTEST_GUILESS_MAIN(TestCheckCli)
#include "tst_check_cli.moc"
