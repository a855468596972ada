// Composers of page "其他调用": the guestbook loop, the ad slot loop, the
// guestbook field tags and the thumbnail element. Plain functions from the
// fields' texts and list choices to the tag, so the clause order lives here.
#pragma once
#include <string>

namespace zt::other {

// The guestbook loop's inputs, as read from the group "留言内容调用".
struct GuestbookInputs {
  std::string tid;     // 栏目ID
  int review = 2;      // 审核情况: 0 已审, 1 未审, 2 全部
  int reply = 0;       // 是否回复: 0 全部, 1 已回复, 2 未回复
  int order = 3;       // 排序: 0 默认, 1 ID倒序, 2 ID正序, 3 时间倒序, 4 时间正序
  std::string count;   // 调用条数
  std::string var;     // 调用标识 (loop variable)
  std::string pageId;  // 分页标识
};

// "{loop table=\"message\"" + tid, isshow, as, reply, orderby, page or limit + "}".
std::string guestbookLoop(const GuestbookInputs& in);

// The ad slot loop's inputs, as read from the group "广告位调用".
struct AdInputs {
  std::string taid;   // 广告ID
  int type = 0;       // 广告类型: 0 全部, 1..5 the type number
  std::string count;  // 调用条数
  std::string var;    // 调用标识
};

// "{loop table=\"ads\"" + taid, limit, as, type + "}".
std::string adLoop(const AdInputs& in);

// "<img src='" + path + "' />", or the reminder when the path is empty.
std::string thumbnail(const std::string& path);

extern const std::string kNoPath;  // reminder of the thumbnail without a path

}  // namespace zt::other
