/*
 * Builds the loop and image tags of the page "其他调用" as plain strings. Each clause helper returns
 * either a complete ` key="value"` or nothing, and the clauses are joined in a fixed order.
 */
#include "core/pages/other/othertags.h"

#include "core/pages/loop.h"
#include "core/text.h"

namespace zt::other {

const std::string kNoPath = "  你还没有输入图片路径";

std::string guestbookLoop(const GuestbookInputs& in) {
  std::string selection = clause("tid", in.tid);
  // Only "已审" (index 0) filters on isshow. "未审" (1) and "全部" (2) add no clause, so both call every
  // message.
  if (in.review == 0) selection += " isshow=\"1\"";
  selection += clause("as", in.var);

  std::string order;
  // Reply index 0 ("全部") adds nothing. Any index other than 1 or 2 behaves the same way.
  if (in.reply == 1) order += " reply=\"1\"";
  else if (in.reply == 2) order += " reply=\"2\"";
  return concat(
      {"{loop table=\"message\"", selection, order, orderClause(in.order), countClause(in.count, in.pageId), "}"});
}
std::string adLoop(const AdInputs& in) {
  // The ad loop always takes its count as a limit clause. It has no paging identifier and never
  // goes through countClause.
  std::string clauses = clause("taid", in.taid) + clause("limit", in.count) + clause("as", in.var);
  // The type number is the item's index; "全部" means no type filter at all.
  if (in.type >= 1 && in.type <= 5) clauses += concat({" type=\"", std::to_string(in.type), "\""});
  return concat({"{loop table=\"ads\"", clauses, "}"});
}

std::string thumbnail(const std::string& path) {
  // With an empty path box the reminder text is published in place of an `<img>` tag.
  if (!text_is_nonempty(path)) return kNoPath;
  return concat({"<img src='", path, "' />"});
}

}  // namespace zt::other
