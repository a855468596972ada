/*
 * Builds the attribute clauses shared by the loop tags and provides the paging-code handler. A
 * text field counts as set when text_is_nonempty holds; an unset field drops its whole attribute
 * instead of writing an empty value, and an unset loop variable falls back to "v".
 */
#include "core/pages/loop.h"

#include "core/output.h"
#include "core/text.h"

namespace zt {

std::string_view loopVariable(const std::string& var) { return text_is_nonempty(var) ? std::string_view(var) : "v"; }

std::string loopField(const std::string& var, std::string_view before, std::string_view after) {
  return concat({before, loopVariable(var), after});
}

std::string clause(std::string_view key, const std::string& value) {
  return text_is_nonempty(value) ? concat({" ", key, "=\"", value, "\""}) : std::string();
}

std::string countClause(const std::string& count, const std::string& pagingId) {
  if (!text_is_nonempty(count)) return {};
  // With count "10" and paging "p" this gives page="p,10"; with no paging it gives limit="10";
  // with no count it gives nothing, even when paging is set.
  return text_is_nonempty(pagingId) ? concat({" page=\"", pagingId, ",", count, "\""}) : clause("limit", count);
}

std::string_view orderClause(int order) {
  switch (order) {
    case kIdDesc: return " orderby=\"orders|desc,id|desc\"";
    case kIdAsc: return " orderby=\"orders|desc,id\"";
    case kTimeDesc: return " orderby=\"orders|desc,addtime|desc\"";
    case kTimeAsc: return " orderby=\"orders|desc,addtime\"";
    // Only the four named orders add orderby, each keeping "orders|desc" first; the default order,
    // -1 and any other index add nothing.
    default: return {};  // the default order, or no selection
  }
}

const Strings kOrderItems = {"默认", "ID倒序", "ID正序", "时间倒序", "时间正序"};

std::string pagingTag(const std::string& pagingId) { return concat({"{$", pagingId, "}"}); }

const std::string kNoPagingId = " 你没有设置分页标识\r\n\r\n   请先设置分页标识.. ";

namespace {
struct PagingId {
  std::string id;
};
}  // namespace

Handler pagingCode(const std::string& idBox, Status status) {
  const bool report = status == Status::Reported;
  return composer<PagingId>({zt::bind(idBox, &PagingId::id)}, [report](const PagingId& in, Reply<PagingId>& r) {
    // Reported passes the tag to publish, while Kept passes it to quietPublish.
    if (text_is_nonempty(in.id)) return report ? r.publish(pagingTag(in.id)) : r.quietPublish(pagingTag(in.id));
    r.warn(&PagingId::id, kNoPagingId);
    // After the warning, Reported ends with copyAgain and Kept with copyOut.
    if (report) r.copyAgain();
    else r.copyOut();
  });
}

}  // namespace zt
