#pragma once
#include <QImage>
#include <QString>

namespace zt {

// A picture the first frame draws (the background, the window icon, the
// skin's glyphs), embedded already decoded by the build, so that showing the
// window reads no image file and loads no image plugin. name is the file's
// path under assets/, e.g. "skin/check.png". A null image if it is missing.
QImage embeddedPicture(const QString& name);

}  // namespace zt
