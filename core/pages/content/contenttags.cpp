/*
 * Maps a channel-type index to the record name a content page uses, then builds template tags that
 * read fields of that record, plus a tag for a custom field of the channel record. recordName is
 * the only gate: recordTag returns nothing whenever recordName does, so an index outside the three
 * list entries never yields a tag.
 */
#include "core/pages/content/contenttags.h"

#include <iterator>

#include "core/text.h"

namespace zt::content {

const std::string kNoFieldName = "  你还没有输入字段名";

std::optional<std::string> recordName(int channelIndex) {
  static const std::string names[] = {"article", "product", "channel"};
  // Keeps the names in step with the channel-type list, so adding a list item without a record
  // name fails to compile.
  static_assert(std::size(names) == std::size(kChannelItems));
  // For example, index 1 gives "product", while index -1 or 3 gives nothing.
  if (channelIndex < 0 || channelIndex >= int(std::size(names))) return std::nullopt;
  return names[channelIndex];
}

std::optional<std::string> recordTag(RecordField field, int channelIndex) {
  const auto name = recordName(channelIndex);
  if (!name) return std::nullopt;
  const std::string& r = *name;
  switch (field) {
    case RecordField::Title: return concat({"{$", r, "['title']}"});
    case RecordField::AddTime: return concat({"{fun date('Y-m-d',$", r, "['addtime'])}"});
    case RecordField::Body: return concat({"{$", r, "['body']}"});
    case RecordField::Description: return concat({"{$", r, "['description']}"});
    case RecordField::Hits:
      // Loading this script element calls the record's "hits" action.
      return concat({"<script src=\"{$GLOBALS['WWW']}index.php?c=", r, "&a=hits&id={$", r,
                     "['id']}\" type=\"text/javascript\"></script>"});
  }
  // Reached only for a RecordField value outside the five enumerators, such as one cast from an
  // integer.
  return std::nullopt;
}

std::string customField(const std::string& name) {
  // An empty name gets the reminder text instead of a tag.
  if (!text_is_nonempty(name)) return kNoFieldName;
  return concat({"{$channel['", name, "']}"});
}

}  // namespace zt::content
