#pragma once
// Composers of page "首页调用": plain functions from what the user set to the
// tag text. Field texts go in exactly as typed; a field of blanks counts as
// filled in.
#include <string>
#include <string_view>

#include "core/text.h"

namespace zt::home {

// "{$" + variable + tail, e.g. tail "['title']}".
std::string fieldTag(const std::string& var, std::string_view tail);

// Navigation loop over the column table.
struct NavLoop {
  std::string limit;    // 个数
  std::string var;      // 标识
  bool intro = false;   // 简介
  bool hidden = false;  // 隐藏: leaves out the mshow filter
  bool sibling = true;  // 无下级则调用同级
  bool sub = false;     // 二级栏目
};
std::string navLoop(const NavLoop& in);

// Content loop over articles or products. Choices are list indexes.
struct ContentLoop {
  int table = 0;       // 频道类型: 文章, 商品
  std::string column;  // 所属栏目
  std::string count;   // 调用条数
  std::string var;     // 调用标识
  std::string paging;  // 分页标识
  int order = 0;       // 文章排序
  int trait = 0;       // 包含的推荐属性
  int notrait = 0;     // 不包含推荐属性
  int image = 0;       // 缩略图
};
std::string contentLoop(const ContentLoop& in);

// The list items of the content loop group, in list order.
extern const Strings kTables;
extern const Strings kOrders;
extern const Strings kTraits;
extern const Strings kImages;

// Column-name call of a loop record.
std::string typeName(const std::string& var);
// A record's title or description cut to length characters (length as typed,
// also when empty).
std::string trimmedTitle(const std::string& var, const std::string& length);
std::string trimmedSummary(const std::string& var, const std::string& length);

// Publication date of a loop record in one of the date styles.
extern const Strings kDateStyles;  // list items: example renderings
std::string dateTag(int style, const std::string& var);

// Friendly-link loop: opening tag, the fields of one link and closing tag.
struct LinkLoop {
  std::string count;     // 调用条数
  std::string category;  // 链接分类ID
  int type = 0;          // 链接类型: 文字, 图片
  std::string var;       // 通用标识
};
extern const Strings kLinkTypes;
std::string linkLoop(const LinkLoop& in);

}  // namespace zt::home
