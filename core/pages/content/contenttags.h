// Tags of the content page: the fields of the record a content page shows,
// which depend on the channel type, and the custom channel field.
#pragma once
#include <optional>
#include <string>

namespace zt::content {

// The items of the channel-type list, in list order; each names the record
// a content page of that type reaches ("$article", "$product", "$channel").
inline constexpr const char* kChannelItems[] = {"文章", "商品", "自定义频道"};

enum class RecordField { Title, AddTime, Body, Description, Hits };

// The record's name for a channel-type index ("article", "product",
// "channel"); nothing for an index outside the list.
std::optional<std::string> recordName(int channelIndex);

// The tag of one field of the current record for a channel-type index:
// "{$article['title']}", the date call, the body, the summary or the hit
// counter script; nothing for an index outside the list.
std::optional<std::string> recordTag(RecordField field, int channelIndex);

// "{$channel['" name "']}", or the reminder when no name was typed. The name
// is used as typed: blanks count, nothing is trimmed or escaped.
std::string customField(const std::string& name);

extern const std::string kNoFieldName;  // "  你还没有输入字段名"

}  // namespace zt::content
