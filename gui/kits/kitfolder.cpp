// Where kits go and how the user is shown them: the user's download folder,
// opened in the desktop's file manager. The only platform-specific part of
// the kit export.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "gui/kits/kits.h"

namespace zt {

QString kitFolder(QString* failure) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (folder.isEmpty()) return folder;
  // QDir::mkpath() only says whether it worked; the reason a folder cannot
  // be made (no permission, a file in the way) is what the user needs.
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(QDir::cleanPath(folder)).toStdString()),
                                      error);
  if (error && failure) *failure = QString::fromLocal8Bit(error.message());
  return folder;
}

void showFolder(const QString& folder) {
  if (!folder.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace zt
