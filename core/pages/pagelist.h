#pragma once
#include "core/pagetable.h"

// The seven pages of the main tab control, in tab order: each one's caption
// and the table of its controls, defined in the folder of its page. The
// captions stand here so that the tab strip can be drawn without making
// the tables.
namespace zt {

inline constexpr char kHomeCaption[] = "首页调用";
inline constexpr char kSystemCaption[] = "系统调用";
inline constexpr char kOtherCaption[] = "其他调用";
inline constexpr char kListCaption[] = "列表页";
inline constexpr char kContentCaption[] = "内容页 ";
inline constexpr char kEffectsCaption[] = "网站特效";
inline constexpr char kHelpCaption[] = "使用说明";

PageSpec homePage();     // home/
PageSpec systemPage();   // system/
PageSpec otherPage();    // other/
PageSpec listPage();     // list/
PageSpec contentPage();  // content/
PageSpec effectsPage();  // effects/
PageSpec helpPage();     // help/

struct PageEntry {
  const char* caption;
  PageSpec (*table)();
};
inline constexpr PageEntry kPages[] = {{kHomeCaption, homePage},       {kSystemCaption, systemPage},
                                       {kOtherCaption, otherPage},     {kListCaption, listPage},
                                       {kContentCaption, contentPage}, {kEffectsCaption, effectsPage},
                                       {kHelpCaption, helpPage}};

}  // namespace zt
