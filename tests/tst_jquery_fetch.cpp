// How the build gets jQuery 1.8.3 for the kits (gui/kits/kits.cmake run as
// a script): a local copy or what npm hands over is taken only with the
// known SHA-256, a mismatch names both values, a failed fetch says why and
// how to give the file, and nothing half-made is left behind. npm is played
// by small scripts; the good file is the one this build took.
#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kSha256 = QStringLiteral("b79048269194de2a460e6b267695f420be996434fad12f90e3712a1c5b3b2544");

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(bytes), bytes.size());
  f.close();
  if (executable) QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner));
}

QString sha256(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// An npm that packs the file named by $FAKE_JQUERY as the package would.
const QByteArray kPackingNpm =
    "#!/bin/sh\n"
    "[ \"$1 $2\" = \"pack jquery@1.8.3\" ] || { echo \"unexpected: $*\" >&2; exit 2; }\n"
    "mkdir -p package/tmp && cp \"$FAKE_JQUERY\" package/tmp/jquery.js &&\n"
    "tar czf jquery-1.8.3.tgz package && rm -rf package\n";
const QByteArray kFailingNpm =
    "#!/bin/sh\n"
    "echo 'npm error code ENOTFOUND' >&2\n"
    "echo 'npm error network request to the registry failed, reason: no network' >&2\n"
    "exit 1\n";

}  // namespace

class TestJQueryFetch : public QObject {
  Q_OBJECT
  QByteArray good;
  QString script;

 private slots:
  void initTestCase() {
    good = fileBytes(QCoreApplication::applicationDirPath() + "/../kits/jquery-1.8.3.js");
    QVERIFY(good.startsWith("/*!\n * jQuery JavaScript Library v1.8.3\n"));
    QCOMPARE(sha256(good), kSha256);
    script = QFINDTESTDATA("../gui/kits/kits.cmake");
    QVERIFY(!script.isEmpty());
  }

  void take_data() {
    // clang-format off
    QTest::addColumn<QString>("source");  // "local" or the npm played
    QTest::addColumn<QByteArray>("file");   // what the local copy or the package holds
    QTest::addColumn<QStringList>("said");  // in the error; none when it succeeds
    const QByteArray other = "/*! jQuery v1.8.3, but changed */";
    const QString otherSha = sha256(other);
    const QString hint = "-DZORVAN_JQUERY_JS=";
    QTest::newRow("local copy") << "local" << good << QStringList{};
    QTest::newRow("local copy, another file") << "local" << other << QStringList{otherSha, kSha256};
    QTest::newRow("local copy missing") << "local" << QByteArray() << QStringList{"is not a file"};
    QTest::newRow("npm") << "packing" << good << QStringList{};
    QTest::newRow("npm hands over another file")
        << "packing" << other << QStringList{otherSha, kSha256, hint};
    QTest::newRow("npm fails") << "failing" << QByteArray()
        << QStringList{"npm error code ENOTFOUND", "reason: no network", "ended with 1", hint, kSha256};
    // clang-format on
  }
  void take() {
    QFETCH(QString, source);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, said);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath("kits/jquery-1.8.3.js");
    QVERIFY(QDir().mkpath(dir.filePath("kits")));
    QStringList args{"-DJQUERY_OUT=" + out};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString given = dir.filePath("given.js");
    if (!file.isEmpty()) writeFile(given, file);
    if (source == "local") {
      args << "-DJQUERY_LOCAL=" + given;
    } else {
      const QString npm = dir.filePath("npm");
      writeFile(npm, source == "packing" ? kPackingNpm : kFailingNpm, true);
      args << "-DNPM=" + npm;
      env.insert("FAKE_JQUERY", given);
    }
    QProcess cmake;
    cmake.setProcessEnvironment(env);
    cmake.setWorkingDirectory(dir.path());
    cmake.start(QStandardPaths::findExecutable("cmake"), args << "-P" << script);
    QVERIFY(cmake.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(cmake.readAllStandardError());
    if (said.isEmpty()) {
      QVERIFY2(cmake.exitCode() == 0, qPrintable(err));
      QCOMPARE(fileBytes(out), good);
    } else {
      QVERIFY(cmake.exitCode() != 0);
      // CMake wraps long lines: compare the words.
      const QString words = err.simplified();
      for (const QString& s : said) QVERIFY2(words.contains(s), qPrintable(s + " not in: " + err));
      QVERIFY(!QFileInfo::exists(out));
    }
    QCOMPARE(QDir(dir.filePath("kits")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             said.isEmpty() ? QStringList{"jquery-1.8.3.js"} : QStringList{});
  }
};

QTEST_GUILESS_MAIN(TestJQueryFetch)
#include "tst_jquery_fetch.moc"
