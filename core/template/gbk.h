#pragma once
// GBK, as older Chinese templates are written, decoded to UTF-8 from a
// table made of the host's iconv (tools/gbk-table.cpp).
#include <cstddef>
#include <string>
#include <string_view>

namespace zt::tpl {

// Decodes bytes from GBK and appends the UTF-8 to out. A byte below 0x80 is
// itself and 0x80 the euro sign; 0x81-0xFE starts a pair whose second byte
// is 0x40-0x7E or 0x80-0xFE. Returns -1 when every byte fits; else the
// offset of the first byte that breaks that form (a byte no character
// starts with, a pair cut short or with a bad second byte), or, where the
// form holds throughout, of the first pair GBK gives no character. What out
// holds then is not to be used.
std::ptrdiff_t decodeGbk(std::string_view bytes, std::string& out);

}  // namespace zt::tpl
