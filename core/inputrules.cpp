#include "core/inputrules.h"

namespace zt {

bool isIntegerText(std::string_view text) {
  // Every allowed character is ASCII: any other byte refuses the text.
  for (const char c : text)
    if (!isIntegerChar(char32_t((unsigned char)c))) return false;
  return true;
}

}  // namespace zt
