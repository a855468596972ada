/*
 * Builds the template language's word lists once: the tables a loop reads with their attributes
 * and record fields, the sources of {foreach}, the page's variables, the functions and the blocks.
 * Each word carries the control that writes it and, optionally, a name of its own. After the lists
 * are filled, make builds a NameIndex over each one so that lookups by name scan only the names of
 * the same byte length. naming() finds a word's control through the catalog for its page, group
 * and display name. nearest() suggests a known name a few edits away, and loopVariable and
 * loopTable read as= and table= off a tag.
 */
#include "core/template/vocabulary.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "core/catalog.h"
#include "core/text.h"

namespace zt::tpl {

namespace {

// A word named by its control; "组合框13:0" names the list's first item.
Word w(const char* name, const char* writer, const char* own = "") { return {name, writer, own}; }

// The fields of an article or product record in a loop, by the controls of
// the group "其他标签" that write them.
std::vector<Word> contentRecordFields() {
  // Each call returns a fresh list, so the article and product tables each hold their own copy. A
  // word with both a writer and an own name, like description, is shown by its own name; the
  // control only places it on a page and in a group.
  return {w("tid", "单选框39"),
          w("title", "单选框35"),
          w("url", "单选框34"),
          w("litpic", "单选框37"),
          w("hits", "单选框38"),
          w("n", "单选框33"),
          w("id", "单选框32"),
          w("description", "按钮7", "文章简介"),
          w("addtime", "按钮8", "发布时间"),
          w("style", "单选框64")};
}

// The fields of the record a content page shows ($article, $product,
// $channel), by the controls of "通用调用".
std::vector<Word> pageRecordFields() {
  // id and url have no writer, so naming() returns only their own name and leaves page, group and
  // control empty.
  return {w("title", "单选框87"),    w("addtime", "单选框86"),     w("body", "单选框65"),
          w("hits", "单选框88"),     w("description", "单选框85"), w("litpic", "单选框63"),
          w("keywords", "单选框11"), w("id", "", "记录ID"),        w("url", "", "链接")};
}

// The indexes are built last, after every list has its final contents, because a NameIndex keeps
// positions into the list it was built from; adding a word after that point would leave the word
// unfindable.
Vocabulary make() {
  Vocabulary v;
  // Shared as the first attribute of every table; it has no writer, so its display name is always
  // its own.
  const Word table = w("table", "", "数据表");
  const std::vector<Word> contentAttributes = {table,
                                               w("tid", "编辑框5"),
                                               w("limit", "编辑框7"),
                                               w("page", "编辑框9"),
                                               w("as", "编辑框8"),
                                               w("orderby", "组合框7"),
                                               w("trait", "组合框4"),
                                               w("notrait", "组合框5"),
                                               w("image", "组合框6")};
  // The final flag is anyField: ads and channel take any field name, which is why ads can list no
  // fields at all.
  v.tables = {
      {w("article", "组合框13:0"), contentAttributes, contentRecordFields(), false},
      {w("product", "组合框13:1"), contentAttributes, contentRecordFields(), false},
      {w("classtype", "分组框2"),
       {table, w("limit", "编辑框3"), w("as", "编辑框2"), w("mshow", "选择框2", "只调用显示的栏目"),
        w("pid", "选择框4"), w("body", "选择框1"), w("not", "选择框3")},
       {w("classname", "单选框1"), w("url", "单选框2"), w("body", "单选框71"), w("tid", "", "栏目ID")},
       false},
      {w("links", "分组框10"),
       {table, w("taid", "编辑框13"), w("as", "编辑框15"), w("limit", "编辑框14"), w("type", "组合框9")},
       {w("name", "按钮9", "链接名称"), w("gourl", "按钮9", "链接地址"), w("image", "按钮9", "链接图片")},
       false},
      {w("message", "分组框11"),
       {table, w("tid", "编辑框16"), w("isshow", "组合框10"), w("as", "编辑框18"), w("reply", "组合框11"),
        w("orderby", "组合框12"), w("page", "编辑框19"), w("limit", "编辑框17")},
       {w("id", "单选框44"), w("title", "单选框48"), w("body", "单选框49"), w("n", "单选框45"), w("tid", "单选框46"),
        w("reply", "单选框50"), w("addtime", "单选框51"), w("retime", "单选框52")},
       false},
      {w("ads", "分组框14"),
       {table, w("taid", "编辑框20"), w("limit", "编辑框21"), w("as", "编辑框22"), w("type", "组合框14")},
       {},
       true},
      {w("channel", "分组框19"),
       {table, w("molds", "编辑框26"), w("tid", "编辑框27"), w("sid", "编辑框32"), w("limit", "编辑框28"),
        w("page", "编辑框31"), w("orderby", "组合框15"), w("keywords", "编辑框29"), w("as", "编辑框30")},
       {w("tid", "单选框72"), w("id", "单选框73"), w("title", "单选框75"), w("url", "单选框76"), w("style", "单选框81"),
        w("hits", "单选框80"), w("n", "单选框79")},
       true},
  };
  v.sqlAttributes = {w("sql", "按钮17", "查询语句"), w("as", "编辑框42")};

  // Several of these words share one writer and each has an own name, so they keep distinct
  // display names while pointing to the same control.
  v.foreachSources = {
      {w("lists", "单选框60"),
       {},
       {w("title", "单选框62"), w("url", "单选框61"), w("style", "单选框64"), w("hits", "单选框67"),
        w("litpic", "单选框66"), w("description", "单选框68"), w("addtime", "单选框69"), w("id", "单选框32"),
        w("tid", "单选框39"), w("n", "单选框33"), w("user", "单选框101", "留言人"), w("body", "单选框101", "留言内容"),
        w("reply", "单选框101", "回复内容")},
       false},
      {w("fields", "单选框101", "自定义字段"),
       {},
       {w("name", "单选框101", "字段名称"), w("input", "单选框101", "字段输入框"), w("m", "单选框101", "提示")},
       false},
      {w("fields_info", "单选框42", "自定义表单字段"),
       {},
       {w("name", "单选框42", "字段名称"), w("input", "单选框42", "字段输入框")},
       false},
      {w("fieldinfo", "单选框101", "留言字段"),
       {},
       {w("fieldsname", "单选框101", "字段名称"), w("fields", "单选框101", "字段")},
       false},
  };

  // A writer with a colon, such as the one for article, picks an item of that control's list by
  // its index. Variables with anyField set take any key; the others list the keys they are known
  // to hold.
  v.variables = {
      {w("GLOBALS", "", "全局变量"),
       {w("S", "", "站点设置"), w("WWW", "单选框23"), w("skin", "单选框26", "模板路径"), w("G_QV", "", "系统设置")},
       false},
      {w("type", "", "当前栏目"),
       {w("title", "单选框9"), w("keywords", "单选框7"), w("description", "单选框8"), w("classname", "单选框56"),
        w("body", "单选框58"), w("litpic", "单选框57"), w("tid", "单选框55")},
       false},
      {w("article", "组合框16:0", "当前文章"), pageRecordFields(), false},
      {w("product", "组合框16:1", "当前商品"), pageRecordFields(), false},
      {w("channel", "组合框16:2", "当前自定义频道记录"), pageRecordFields(), true},
      {w("positions", "单选框22"), {}, false},
      {w("pages", "单选框92"), {}, false},
      {w("lists", "单选框60", "列表记录"), {}, true},
      {w("molds", "", "模型"), {}, false},
      {w("anext", "单选框89", "下一篇"), {w("title", "", "标题"), w("url", "", "链接")}, false},
      {w("aprev", "单选框89", "上一篇"), {w("title", "", "标题"), w("url", "", "链接")}, false},
      {w("fmolds", "单选框101", "来源模型"), {}, false},
      {w("faid", "单选框101", "来源ID"), {}, false},
      {w("fields", "单选框101", "自定义字段"), {}, true},
      {w("fieldinfo", "单选框101", "留言字段"), {}, true},
  };
  v.functions = {w("typename", "单选框40"),
                 w("newstr", "按钮6", "限定字数"),
                 w("date", "按钮8", "日期格式"),
                 w("contentinfo", "单选框101", "内容信息"),
                 w("fields_info", "单选框42", "自定义表单字段"),
                 w("newest", "单选框94", "最新发布")};
  v.blocks = {w("loop", "", "循环"), w("foreach", "", "遍历"), w("if", "", "条件"), w("sql", "", "查询")};
  // Both table lists need the same two indexes, so one loop body handles them through pointers.
  for (std::vector<Table>* list : {&v.tables, &v.foreachSources})
    for (Table& t : *list) {
      t.attributeIndex.build(t.attributes);
      t.fieldIndex.build(t.fields);
    }
  for (PageVariable& p : v.variables) p.fieldIndex.build(p.fields);
  // The indexes hold int positions, not pointers, and find receives the list on each call, so
  // returning v by value leaves them valid.
  v.tableIndex.build(v.tables);
  v.variableIndex.build(v.variables);
  v.functionIndex.build(v.functions);
  v.foreachIndex.build(v.foreachSources);
  return v;
}

// The characters of a name in lower case, one for one: a character whose
// lower case is longer (İ) is taken as the first of it.
std::u32string lowered(std::string_view name) {
  std::u32string out;
  // Each character takes at least one byte, so the byte count bounds the result.
  out.reserve(name.size());
  for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(name.size());) {
    const std::ptrdiff_t start = i;
    char32_t c = nextChar(name, i);
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    else if (c >= 0x80) {
      const std::string lower = lowerCase(name.substr(size_t(start), size_t(i - start)));
      std::ptrdiff_t first = 0;
      if (!lower.empty()) c = nextChar(lower, first);
    }
    out += c;
  }
  return out;
}

// Computes the optimal-string-alignment distance. The flat table d has (n+1) by (m+1) cells in
// rows, and at(i, j) is the distance between the first i characters of a and the first j of b.
int editDistance(const std::u32string& a, const std::u32string& b) {
  // Insertions, deletions, changes and two neighbours swapped ("tpye" for
  // "type") count one each; the characters come lowered, so that letters
  // compare without case.
  const auto n = std::ptrdiff_t(a.size()), m = std::ptrdiff_t(b.size());
  std::vector<int> d(size_t((n + 1) * (m + 1)));
  auto at = [&](std::ptrdiff_t i, std::ptrdiff_t j) -> int& { return d[size_t(i * (m + 1) + j)]; };
  // The border rows hold the cost of deleting a whole prefix, which is its length.
  for (std::ptrdiff_t i = 0; i <= n; ++i) at(i, 0) = int(i);
  for (std::ptrdiff_t j = 0; j <= m; ++j) at(0, j) = int(j);
  for (std::ptrdiff_t i = 1; i <= n; ++i)
    for (std::ptrdiff_t j = 1; j <= m; ++j) {
      const auto x = [&](std::ptrdiff_t k) { return a[size_t(k)]; };
      const auto y = [&](std::ptrdiff_t k) { return b[size_t(k)]; };
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + (x(i - 1) == y(j - 1) ? 0 : 1)});
      // A swap of two neighbours is counted from the cell two back in both texts. For "tpye"
      // against "type", at(3, 3) becomes at(1, 1) + 1 = 1, and the matching e keeps at(4, 4) at 1.
      if (i > 1 && j > 1 && x(i - 1) == y(j - 2) && x(i - 2) == y(j - 1))
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
    }
  return at(n, m);
}

}  // namespace

// A function-local static is initialised once, on first use, and that initialisation is
// thread-safe under the language; the reference stays valid until the program exits.
const Vocabulary& vocabulary() {
  static const Vocabulary v = make();
  return v;
}

std::string nearest(std::string_view name, const Strings& known) {
  std::string best;
  // Only distances 0, 1 and 2 can win. Each later winner must be strictly nearer, so on a tie the
  // first name in known is kept.
  int bestDistance = 3;
  const std::ptrdiff_t length = characterCount(name);
  std::u32string a;  // lowered when a name as long is known
  for (const std::string& k : known) {
    // Never nearer than their lengths differ: a long name costs nothing.
    const std::ptrdiff_t kLength = characterCount(k);
    // The distance is at least the difference in character counts, so such names are skipped
    // without building the table. The cutoff tightens as better matches turn up.
    if (std::abs(length - kLength) >= bestDistance) continue;
    // Lowered lazily and only once, so a list of names whose lengths are all far off costs no
    // decoding of name.
    if (a.empty()) a = lowered(name);
    const int d = editDistance(a, lowered(k));
    // The second test keeps short names from matching anything. "tabel" against "table" gives d =
    // 1 and 2 < 5, so it is taken; "ab" against "cd" gives d = 2 and 4 < 2 fails. An empty name
    // never matches, since 0 < 0 fails.
    if (d < bestDistance && 2 * d < std::max(length, kLength)) {
      best = k;
      bestDistance = d;
    }
  }
  return best;
}

Naming naming(const Word& word) {
  Naming n;
  n.chinese = word.own;
  if (word.writer.empty()) return n;
  // "组合框13:0": the control, and the item of its list.
  const size_t colon = word.writer.find(':');
  const std::string control = word.writer.substr(0, colon);
  // For a writer "x:1", control is "x" and item is "1". The item stops at a second colon if there
  // is one, and is empty when there is no colon.
  const std::string item = colon == std::string::npos
                               ? std::string()
                               : word.writer.substr(colon + 1, word.writer.find(':', colon + 1) - colon - 1);
  n.control = control;
  // The first page whose table has a row for the control wins. Its group comes from a generator of
  // the control, from the row itself when the row is a group, or else from groupOf.
  for (int p = 0; p < pageCount(); ++p) {
    const PageSpec& table = page(p);
    const Row* row = findRow(table, control);
    if (!row) continue;
    n.page = trimmed(oneLine(table.caption));
    if (const Generator* g = findGenerator(control)) n.group = trimmed(oneLine(g->group));
    else if (row->kind == Kind::Group) n.group = trimmed(oneLine(row->caption));
    else n.group = groupOf(table, control);
    if (!n.chinese.empty()) return n;
    if (!item.empty()) {
      int index = 0;
      // If the item is not a number, from_chars leaves index at 0, so the first list item is
      // taken. An index past the list leaves chinese empty.
      std::from_chars(item.data(), item.data() + item.size(), index);
      if (index >= 0 && size_t(index) < row->items.size()) n.chinese = row->items[size_t(index)];
    } else if (isInput(*row) && row->kind != Kind::Check) {
      n.chinese = labelOf(table, control);
    } else {
      n.chinese = trimmed(oneLine(row->caption));
    }
    return n;
  }
  return n;
}

// as="" also gives "v". The result is a view into the reading's text, or a literal, so it lives as
// long as that text.
std::string_view loopVariable(const Reading& r, const Tag& tag) {
  const Attribute* as = r.attribute(tag, "as");
  return as && as->value.end > as->value.begin ? r.view(as->value) : std::string_view("v");
}

// A missing table attribute and table="" both give an empty view.
std::string_view loopTable(const Reading& r, const Tag& tag) {
  const Attribute* table = r.attribute(tag, "table");
  return table ? r.view(table->value) : std::string_view();
}

}  // namespace zt::tpl
