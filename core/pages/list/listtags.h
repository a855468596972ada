// Composers of page "列表页": plain functions from the fields a handler reads
// to the tag it publishes. Field texts go in exactly as typed.
#pragma once
#include <string>

#include "core/pages/loop.h"

namespace zt::list {

struct ChannelListInputs {
  std::string channel;  // molds, required by the handler
  std::string tid;      // channel id
  std::string sid;      // special topic
  std::string count;    // limit, or the count of the page clause
  std::string pageId;   // paging identifier
  int order = kTimeDesc;
  std::string keywords;
  std::string var;  // loop variable
};

// The clauses of the loop tag, in the order tid, sid, page or limit,
// orderby, keywords, as.
std::string channelClauses(const ChannelListInputs& in);
// "{loop table=\"channel\" molds=\"<channel>\"" + clauses + "}".
std::string channelListTag(const ChannelListInputs& in);

// "{$<var>['<field>']}".
std::string customField(const std::string& var, const std::string& field);

// The single-record query: three lines joined by CR LF, the body field
// ending in one blank. Without an id the sql attribute would stay open, so
// the handler refuses an empty id before it gets here.
std::string queryTag(const std::string& id, const std::string& var);

}  // namespace zt::list
