// Kits that cannot be written, through the kit buttons of the real window:
// the user's file survives byte for byte, no temporary file stays behind, a
// message box "信息：" names the file and the reason, the folder is not shown
// and the status bar keeps its text. A full disk is played by a child
// process (this program, started with --limited-click) whose file size
// limit makes every write fail with EFBIG, as ENOSPC would.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDesktopServices>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fixture.h"

namespace {

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(bytes), bytes.size());
}

QStringList entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// What one click on a kit button did besides the file system.
struct Outcome {
  bool shown = false;
  QString text, box, status;
  int opened = -1;  // folders shown in the file manager
};

// Clicks a kit button in a fresh window whose output box and status bar
// hold a publish; beforeClick runs once the window is built.
Outcome clickKit(const QString& button, const std::function<void()>& beforeClick = {}) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler("file", &catcher, "open");
  Window t;
  t.publish("old text");
  if (beforeClick) beforeClick();
  const SeenMessage seen = t.warned([&] { t.click(button); });
  QDesktopServices::unsetUrlHandler("file");
  return {seen.shown, seen.text, t.box(), t.status(), int(catcher.urls.size())};
}

// The child: no file may grow past bytes (0 unless given) once the window
// is up. SIGXFSZ would kill the process; ignored, the write fails with
// EFBIG instead, after writing what fits.
int limitedClick(const QString& button, rlim_t bytes = 0) {
  zt::setupApplication();
  const Outcome o = clickKit(button, [bytes] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::perror("setrlimit");
  });
  const QJsonObject json{
      {"shown", o.shown}, {"text", o.text}, {"box", o.box}, {"status", o.status}, {"opened", o.opened}};
  // stdout is a pipe: the size limit does not apply to it.
  const QByteArray out = QJsonDocument(json).toJson(QJsonDocument::Compact);
  std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
  return 0;
}

Outcome runLimitedClick(const QString& button, qint64 bytes = 0) {
  QProcess p;
  // The settings folder travels as an argument: the fixture gives every
  // test program one of its own before main() starts.
  p.start(QCoreApplication::applicationFilePath(),
          {"--limited-click", button, qEnvironmentVariable("XDG_CONFIG_HOME"), QString::number(bytes)});
  Outcome o;
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    qWarning("child failed: %s", p.readAllStandardError().constData());
    return o;
  }
  const QJsonObject json = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
  o.shown = json["shown"].toBool();
  o.text = json["text"].toString();
  o.box = json["box"].toString();
  o.status = json["status"].toString();
  o.opened = json["opened"].toInt(-1);
  return o;
}

}  // namespace

class TestKitFailures : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> home;

  // A fresh home whose settings put downloads into folder (below the home).
  QString useDownloads(const QString& folder) {
    QDir().mkpath(home->path() + "/.config");
    writeFile(home->path() + "/.config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/" + folder.toUtf8() + "\"\n");
    return home->path() + "/" + folder;
  }

  static void expectRefused(const Outcome& o, const QString& path, const QString& reason) {
    QVERIFY(o.shown);
    QVERIFY2(o.text.contains(path), qPrintable(o.text));
    QVERIFY2(o.text.contains(reason), qPrintable(o.text));
    QCOMPARE(o.opened, 0);
    QCOMPARE(o.box, QStringLiteral("old text"));
    QCOMPARE(o.status, QStringLiteral("    复制成功"));
  }

 private slots:
  void initTestCase() { zt::setupApplication(); }
  void init() {
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    qputenv("HOME", home->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home->path() + "/.config").toLocal8Bit());
  }
  void cleanup() { home.reset(); }

  // focus.swf is small enough for Qt's write buffer, where the failure
  // would only come when the file is committed; banner.zip is not. When
  // half the kit still fits, the write stops short before it fails.
  void fullDisk_data() {
    // clang-format off
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("halfFits");
    QTest::newRow("按钮18 focus.swf") << "按钮18" << "focus.swf" << false;
    QTest::newRow("按钮19 banner.zip") << "按钮19" << "banner.zip" << false;
    QTest::newRow("按钮18 focus.swf, half fits") << "按钮18" << "focus.swf" << true;
    QTest::newRow("按钮13 1qq.zip, half fits") << "按钮13" << "1qq.zip" << true;
    QTest::newRow("按钮19 banner.zip, half fits") << "按钮19" << "banner.zip" << true;
    // clang-format on
  }
  void fullDisk() {
    QFETCH(QString, button);
    QFETCH(QString, file);
    QFETCH(bool, halfFits);
    const QString downloads = useDownloads("下载");
    QVERIFY(QDir().mkpath(downloads));
    const QByteArray own = QByteArray("the user's own file\r\n\0", 22).repeated(3);
    writeFile(downloads + "/" + file, own);
    const qint64 kitSize = fileBytes(":/kits/" + file).size();
    QVERIFY(kitSize > 1);
    const Outcome o = runLimitedClick(button, halfFits ? kitSize / 2 : 0);
    expectRefused(o, downloads + "/" + file, "File too large");
    QCOMPARE(fileBytes(downloads + "/" + file), own);
    QCOMPARE(entries(downloads), QStringList{file});
  }

  // The download folder's parent is a file, so the folder cannot be made.
  void folderCannotBeMade() {
    const QString downloads = useDownloads("blocker/下载");
    writeFile(home->path() + "/blocker", "not a folder");
    const Outcome o = clickKit("按钮13");
    expectRefused(o, downloads + "/1qq.zip", "Not a directory");
    QCOMPARE(fileBytes(home->path() + "/blocker"), QByteArray("not a folder"));
  }

  // The download folder's parent takes no new folder: the reason is the
  // one making the folder met, not the later "No such file or directory"
  // of writing into a folder that is not there. (The super-user makes
  // folders anywhere, so not as root.)
  void folderWithoutPermission() {
    if (geteuid() == 0) QSKIP("root can make folders in read-only folders");
    QVERIFY(QDir().mkpath(home->path() + "/locked"));
    QVERIFY(QFile::setPermissions(home->path() + "/locked", QFile::ReadOwner | QFile::ExeOwner));
    const QString downloads = useDownloads("locked/下载");
    const Outcome o = clickKit("按钮19");
    QFile::setPermissions(home->path() + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    expectRefused(o, downloads + "/banner.zip", "Permission denied");
    QVERIFY(!QFileInfo::exists(downloads));
  }

  // The same for anyone, root too: the kernel's own file system takes no
  // folder of ours. The reason shown is the one mkdir gives there.
  void folderRefusedByTheSystem() {
    const QString parent = "/sys/zorvan-tags-test";
    if (!QFileInfo(parent).dir().exists()) QSKIP("no /sys here");
    const QByteArray native = QFile::encodeName(parent);
    if (::mkdir(native.constData(), 0700) == 0) {
      ::rmdir(native.constData());
      QSKIP("/sys takes new folders here");
    }
    const int error = errno;
    QVERIFY2(error != ENOENT, "the fault would not show");
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    QDir().mkpath(home->path() + "/.config");
    writeFile(home->path() + "/.config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + native + "/下载\"\n");
    const Outcome o = clickKit("按钮18");
    expectRefused(o, parent + "/下载/focus.swf", reason);
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc >= 4 && qstrcmp(argv[1], "--limited-click") == 0) {
    qputenv("XDG_CONFIG_HOME", argv[3]);
    return limitedClick(QString::fromLocal8Bit(argv[2]), argc > 4 ? rlim_t(atoll(argv[4])) : 0);
  }
  app.setAttribute(Qt::AA_Use96Dpi, true);
  TestKitFailures tc;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&tc, argc, argv);
}

#include "tst_kit_failures.moc"
