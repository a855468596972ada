#include "core/pages/list/listtags.h"

#include "core/pages/loop.h"
#include "core/text.h"

namespace zt::list {

std::string channelClauses(const ChannelListInputs& in) {
  return concat({clause("tid", in.tid), clause("sid", in.sid), countClause(in.count, in.pageId), orderClause(in.order),
                 clause("keywords", in.keywords), clause("as", in.var)});
}

std::string channelListTag(const ChannelListInputs& in) {
  return concat({"{loop table=\"channel\" molds=\"", in.channel, "\"", channelClauses(in), "}"});
}

std::string customField(const std::string& var, const std::string& field) {
  return loopField(var, "{$", concat({"['", field, "']}"}));
}

std::string queryTag(const std::string& id, const std::string& var) {
  // The condition has no opening quote: the id ends the SQL text that the
  // sql attribute opens, and the condition's quote closes it.
  const std::string condition = text_is_nonempty(id) ? concat({" tid=", id, "\""}) : std::string();
  return concat({"{sql sql=\"select * from ws_classtype  where ", condition, clause("as", var), "}\r\n",
                 loopField(var, "{$", "['body']} "), "\r\n{/sql}"});
}

}  // namespace zt::list
