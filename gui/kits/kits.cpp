#include "gui/kits/kits.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace zt {

QByteArray kitBytes(const Kit& kit) {
  QFile f(QString::fromLatin1(kit.resource));
  const bool ok = f.open(QIODevice::ReadOnly);
  Q_ASSERT_X(ok, "kitBytes", kit.resource);
  return ok ? f.readAll() : QByteArray();
}

bool writeWhole(const QString& folder, const QString& fileName, const QByteArray& bytes,
                QString* reason) {
  auto fail = [reason](const QString& why) {
    if (reason) *reason = why;
    return false;
  };
  if (folder.isEmpty()) return fail(QStringLiteral("no folder"));
  QSaveFile f(QDir(folder).filePath(fileName));
  // Never fall back to writing the target in place: that is what could
  // leave half a kit behind.
  f.setDirectWriteFallback(false);
  // Unbuffered, so that a full disk fails the write itself. A buffered
  // write of a small kit only fills Qt's buffer; the error would come in
  // commit()'s flush, and commit() would still put the empty temporary
  // file in place of the user's file.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail(f.errorString());
  // A write that fits only in part (a disk filling up) returns a short count
  // and records no error; writing the rest then fails with the system's
  // reason.
  qint64 done = 0;
  while (done < bytes.size()) {
    const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
    if (n <= 0) break;
    done += n;
  }
  if (done != bytes.size() || !f.flush()) {
    const QString why = f.errorString();
    f.cancelWriting();
    f.commit();  // discards the temporary file
    return fail(why);
  }
  if (!f.commit()) return fail(f.errorString());
  return true;
}

QString exportKit(const Kit& kit) {
  QString folderFailure;
  const QString folder = kitFolder(&folderFailure);
  const QString fileName = QString::fromLatin1(kit.fileName);
  if (folder.isEmpty()) return QStringLiteral("无法写入 %1：找不到下载文件夹").arg(fileName);
  const QString path = QDir::toNativeSeparators(QDir(folder).filePath(fileName));
  if (!folderFailure.isEmpty()) return QStringLiteral("无法写入 %1：%2").arg(path, folderFailure);
  // A kit missing from the program must not empty a file the user has.
  const QByteArray bytes = kitBytes(kit);
  if (bytes.isEmpty()) return QStringLiteral("无法写入 %1：程序中没有这个文件").arg(path);
  QString reason;
  if (!writeWhole(folder, fileName, bytes, &reason))
    return QStringLiteral("无法写入 %1：%2").arg(path, reason);
  showFolder(folder);
  return {};
}

}  // namespace zt
