#include "core/safewrite.h"

#include <QSaveFile>

namespace zt {

bool writeWhole(const QString& path, const QByteArray& bytes, QString* reason) {
  auto fail = [reason](const QString& why) {
    if (reason) *reason = why;
    return false;
  };
  QSaveFile f(path);
  // Never fall back to writing the target in place: that is what could
  // leave half a file behind.
  f.setDirectWriteFallback(false);
  // Unbuffered, so that a full disk fails the write itself. A buffered
  // write of a small file only fills Qt's buffer; the error would come in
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

}  // namespace zt
