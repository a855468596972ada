#pragma once
// The resource kits some effect snippets need beside the page (a flash
// movie, style sheets, scripts, pictures): which embedded file each is and
// the name it is written under. Writing them out is the window's business.
namespace zt {

struct Kit {
  const char* resource;  // embedded file, ":/kits/..."
  const char* fileName;  // name it is written under
};

inline constexpr Kit kFlashKit{":/kits/focus.swf", "focus.swf"};
inline constexpr Kit kServiceKit{":/kits/1qq.zip", "1qq.zip"};
inline constexpr Kit kBannerKit{":/kits/banner.zip", "banner.zip"};

}  // namespace zt
