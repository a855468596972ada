/*
 * Writes a kit that is built into the program out to the user's download folder. kitBytes reads
 * the embedded resource, and writeWhole joins the folder and file name and passes them to the core
 * whole-file write. exportKit runs folder lookup, reading and writing in that order and stops at
 * the first step that fails. It returns that step's message, and it shows the folder only after a
 * successful write.
 */
#include "gui/kits/kits.h"

#include <QDir>
#include <QFile>

#include "core/safewrite.h"
#include "gui/qtext.h"

namespace zt {

QByteArray kitBytes(const Kit& kit) {
  QFile f(QString::fromLatin1(kit.resource));
  const bool ok = f.open(QIODevice::ReadOnly);
  Q_ASSERT_X(ok, "kitBytes", kit.resource);
  return ok ? f.readAll() : QByteArray();
}

bool writeWhole(const QString& folder, const QString& fileName, const QByteArray& bytes, QString* reason) {
  if (folder.isEmpty()) {
    if (reason) *reason = QStringLiteral("no folder");
    return false;
  }
  std::string why;
  // ss turns the joined path into UTF-8 for the core writer, and the writer's reason comes back
  // through why.
  const bool written = writeWhole(ss(QDir(folder).filePath(fileName)), bytes.toStdString(), &why);
  if (!written && reason) *reason = qs(why);
  return written;
}

QString exportKit(const Kit& kit) {
  QString folderFailure;
  const QString folder = kitFolder(&folderFailure);
  const QString fileName = QString::fromLatin1(kit.fileName);
  if (folder.isEmpty()) return QStringLiteral("无法写入 %1：找不到下载文件夹").arg(fileName);
  const QString path = QDir::toNativeSeparators(QDir(folder).filePath(fileName));
  // A folder that could not be created is reported before the kit is read, using the
  // native-separator path.
  if (!folderFailure.isEmpty()) return QStringLiteral("无法写入 %1：%2").arg(path, folderFailure);
  // A kit missing from the program must not empty a file the user has.
  const QByteArray bytes = kitBytes(kit);
  if (bytes.isEmpty()) return QStringLiteral("无法写入 %1：程序中没有这个文件").arg(path);
  QString reason;
  if (!writeWhole(folder, fileName, bytes, &reason)) return QStringLiteral("无法写入 %1：%2").arg(path, reason);
  showFolder(folder);
  return {};
}

}  // namespace zt
