/*
 * Turns the settings of the home page's groups into template tag text: the navigation loop, the
 * content loop, calls on one loop record, the date call and the friendly-link loop. Attributes
 * come from the shared clause, countClause and orderClause helpers, so an unset text field drops
 * its attribute. Record calls fall back to the loop variable "v" through loopVariable. List
 * choices are indexes into tables kept in the same order as the visible list items.
 */
#include "core/pages/home/hometags.h"

#include "core/pages/loop.h"
#include "core/text.h"

namespace zt::home {
namespace {

// The clause of a list choice; a choice outside the table adds nothing.
std::string_view pick(const Strings& clauses, int choice) {
  // A choice of -1 (no selection) or one past the end gives an empty view, so the tag simply lacks
  // that attribute; with three image clauses, choice 2 gives " image=\"2\"" and choice 3 gives
  // nothing.
  return choice >= 0 && choice < int(clauses.size()) ? std::string_view(clauses[size_t(choice)]) : std::string_view();
}

}  // namespace

// An empty var makes this "{$v" + tail.
std::string fieldTag(const std::string& var, std::string_view tail) { return loopField(var, "{$", tail); }

// ---- navigation ---------------------------------------------------------------

std::string navLoop(const NavLoop& in) {
  // Attributes are written in the order limit, as, mshow, pid, body, not; with limit "8", var "n"
  // and the defaults this gives {loop table="classtype" limit="8" as="n" mshow="1" not="1"}.
  std::string tag = "{loop table=\"classtype\"";
  tag += clause("limit", in.limit);
  tag += clause("as", in.var);
  if (!in.hidden) tag += " mshow=\"1\"";
  // The current column's id, quoted the way the highlight snippet writes it so
  // that the attribute's own double quotes stay balanced.
  if (in.sub) tag += " pid=\"$type['tid']\"";
  if (in.intro) tag += " body=\"1\"";
  if (in.sibling) tag += " not=\"1\"";
  return tag + '}';
}

// ---- content loop ---------------------------------------------------------------

const Strings kTables = {"文章", "商品"};
const Strings kOrders = {"默认", "ID倒序", "ID正序", "时间倒叙", "时间正序"};
const Strings kTraits = {"不指定", "头条", "推荐"};
const Strings kImages = {"不限", "有", "无"};

std::string contentLoop(const ContentLoop& in) {
  // Each static table is indexed like its visible list; the first image and trait entries are
  // empty, so choice 0 adds nothing, and a table choice outside 0..1 leaves the loop with no table
  // attribute.
  static const Strings tables = {"table=\"article\"", "table=\"product\""};
  static const Strings images = {"", " image=\"1\"", " image=\"2\""};
  static const Strings traits = {"", " trait=\"1\"", " trait=\"2\""};
  static const Strings notraits = {"", " notrait=\"1\"", " notrait=\"2\""};
  // countClause turns count and paging into page="paging,count", or into limit when paging is
  // unset.
  return concat({"{loop ", pick(tables, in.table), pick(images, in.image), pick(traits, in.trait),
                 pick(notraits, in.notrait), orderClause(in.order), clause("tid", in.column), clause("as", in.var),
                 countClause(in.count, in.paging), "}"});
}

// ---- record fields ----------------------------------------------------------------

std::string typeName(const std::string& var) { return concat({"{fun typename($", loopVariable(var), "['tid'])}"}); }

// The length goes in as typed; an empty length gives "['title'],)}".
std::string trimmedTitle(const std::string& var, const std::string& length) {
  return concat({"{fun newstr($", loopVariable(var), "['title'],", length, ")}"});
}

std::string trimmedSummary(const std::string& var, const std::string& length) {
  return concat({"{fun newstr($", loopVariable(var), "['description'],", length, ")}"});
}

namespace {
struct DateStyle {
  const char* item;
  const char* format;
};
// Row order is the combo order, since kDateStyles is built from this table, so a combo index picks
// the matching format directly.
constexpr DateStyle kStyles[] = {
    {"2013-8-20", "Y-m-d"},
    {"13-8-20", "y-m-d"},
    {"8-20", "m-d"},
    {"2013-8-20 14:10:5", "Y-m-d H:i:s"},
    {"13-8-20 14:10:5", "y-m-d H:i:s"},
    {"8-20 14:10:5", "m-d H:i:s"},
    {"2013年8月20日", "Y年m月d日"},
    {"13年8月20日", "y年m月d日"},
    {"2013年8月20日 14:10:5", "Y年m月d日 H:i:s"},
    {"13年8月20日 14:10:5", "y年m月d日 H:i:s"},
};
constexpr int kStyleCount = int(std::size(kStyles));
}  // namespace

const Strings kDateStyles = [] {
  Strings items;
  for (const DateStyle& s : kStyles) items.emplace_back(s.item);
  return items;
}();

std::string dateTag(int style, const std::string& var) {
  // The list always has a choice; anything else falls back to the first style.
  const DateStyle& s = kStyles[style >= 0 && style < kStyleCount ? style : 0];
  return concat({"{fun date('", s.format, "',$", loopVariable(var), "['addtime'])}"});
}

// ---- friendly links ---------------------------------------------------------------

const Strings kLinkTypes = {"文字", "图片"};

std::string linkLoop(const LinkLoop& in) {
  // Only choice 1 selects image links; any other value, including -1, yields a text loop.
  const bool image = in.type == 1;
  // The field tags are placed back to back between the opening and closing tags, with nothing
  // between them.
  std::string body = fieldTag(in.var, "['name']}") + fieldTag(in.var, "['gourl']}");
  if (image) body += fieldTag(in.var, "['image']}");
  return concat({"{loop table=\"links\"", clause("taid", in.category), clause("as", in.var), clause("limit", in.count),
                 image ? " type=\"image\"" : " type=\"text\"", "}", body, "{/loop}"});
}

}  // namespace zt::home
