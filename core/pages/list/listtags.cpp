#include "core/pages/list/listtags.h"

#include "core/pages/loop.h"
#include "core/text.h"

namespace zt::list {

QString channelClauses(const ChannelListInputs& in) {
  return concat({clause(u"tid", in.tid), clause(u"sid", in.sid), countClause(in.count, in.pageId),
                 orderClause(in.order), clause(u"keywords", in.keywords), clause(u"as", in.var)});
}

QString channelListTag(const ChannelListInputs& in) {
  return concat({u"{loop table=\"channel\" molds=\"", in.channel, u"\"", channelClauses(in), u"}"});
}

QString customField(const QString& var, const QString& field) {
  return loopField(var, u"{$", concat({u"['", field, u"']}"}));
}

QString queryTag(const QString& id, const QString& var) {
  // The condition has no opening quote: the id ends the SQL text that the
  // sql attribute opens, and the condition's quote closes it.
  const QString condition = text_is_nonempty(id) ? concat({u" tid=", id, u"\""}) : QString();
  return concat({u"{sql sql=\"select * from ws_classtype  where ", condition, clause(u"as", var), u"}\r\n",
                 loopField(var, u"{$", u"['body']} "), u"\r\n{/sql}"});
}

}  // namespace zt::list
