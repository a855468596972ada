#pragma once
#include <QByteArray>
#include <QString>

#include "core/kit.h"

// The resource kits, built into the program and written out whole on
// request.
namespace zt {

// The kit's bytes, exactly as embedded.
QByteArray kitBytes(const Kit& kit);

// Writes bytes into folder/fileName whole or not at all (see
// core/safewrite.h); false for an empty folder or a failed write.
bool writeWhole(const QString& folder, const QString& fileName, const QByteArray& bytes, QString* reason = nullptr);

// The platform part (kitfolder.cpp): the folder kits are written to,
// created when missing, and showing that folder in the file manager. When
// the folder cannot be made, *failure gets the system's reason.
QString kitFolder(QString* failure = nullptr);
void showFolder(const QString& folder);

// The kit buttons' handler body: writes the kit and shows the folder.
// Returns an empty text on success; on failure the folder is not shown and
// the text, for a message box, names the file and the reason.
QString exportKit(const Kit& kit);

}  // namespace zt
