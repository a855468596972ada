#include "core/inputrules.h"

namespace zt {

bool isIntegerText(QStringView text) {
  for (QChar c : text)
    if (!isIntegerChar(c)) return false;
  return true;
}

}  // namespace zt
