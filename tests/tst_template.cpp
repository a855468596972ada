// The template reader and checks: small templates, each with the findings
// it must give (check, line, column) and none other; lines as editors count
// them; the reader's places; the vocabulary's names; decoding GBK files.
#include <QtTest>

#include "core/template/checker.h"
#include "core/template/files.h"
#include "core/template/vocabulary.h"
#include "core/text.h"

using namespace zt;

namespace {

// "name@line:column" of every finding, columns in characters.
QStringList found(const QString& text, const tpl::CheckOptions& options = {}) {
  QStringList out;
  for (const tpl::Located& l : tpl::locate(text, tpl::analyse(text, options).findings))
    out << QStringLiteral("%1@%2:%3").arg(l.finding.name).arg(l.start.line).arg(l.start.column);
  return out;
}

}  // namespace

class TestTemplate : public QObject {
  Q_OBJECT
 private slots:
  void findings_data() {
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    const QStringList none;
    // Nothing to find.
    QTest::newRow("a loop and its fields") << "{loop table=\"article\" limit=\"10\"}<a href=\"{$v['url']}\">{$v['title']}</a>{/loop}" << none;
    QTest::newRow("css and script braces") << "<style>.a{color:#f60;}\n.b {margin:0}</style>\n<script>function f(){return {a:1};}\nif(x){y()}</script>" << none;
    QTest::newRow("not tag words") << "{iframe}{ifx}{else if}{/lop}{loops}{$}" << QStringList{"bad-variable@1:37"};
    QTest::newRow("tags inside html attributes") << "<input value=\"{$type['title']}\" title='{$GLOBALS['S']['title']}' />" << none;
    QTest::newRow("last tag, no break at the end") << "{loop table=\"article\"}\n{$v['title']}\n{/loop}" << none;
    QTest::newRow("if, else, nested") << "{if($a)}{loop table=\"links\"}{$v['name']}{/loop}{else}-{/if}" << none;
    QTest::newRow("foreach and sql") << "{foreach $lists as $s}{$s['title']}{/foreach}{sql sql=\"select 1\" as=\"q\"}{$q['body']}{/sql}" << none;
    QTest::newRow("key and value of foreach") << "{foreach $fields as $k=>$f}{$f['name']}{/foreach}" << none;
    QTest::newRow("page variables anywhere") << "{$type['classname']}{$positions}{$pages}{$article['title']}" << none;
    QTest::newRow("variable defined further on") << "{$v['m']}\n{foreach $fields as $v}{$v['name']}{/foreach}" << none;
    // Blocks.
    QTest::newRow("never closed") << "<ul>\n{loop table=\"article\"}\n<li>{$v['title']}</li>\n</ul>" << QStringList{"unclosed-block@2:1"};
    QTest::newRow("end with nothing open") << "x\n  {/loop}" << QStringList{"unmatched-end@2:3"};
    QTest::newRow("end of another kind") << "{if($a)}{/loop}{/if}" << QStringList{"unmatched-end@1:9"};
    QTest::newRow("crossed") << "{loop table=\"article\"}\n{if($v['n']==1)}\n{/loop}\n{/if}" << QStringList{"crossed-blocks@3:1"};
    QTest::newRow("crossed, inner never closed") << "{loop table=\"article\"}\n{if($v['n'])}\n{/loop}" << QStringList{"unclosed-block@2:1", "crossed-blocks@3:1"};
    QTest::newRow("else outside") << "{else}" << QStringList{"else-outside-if@1:1"};
    QTest::newRow("else in a loop in an if") << "{if($a)}{loop table=\"ads\"}{else}{/loop}{/if}" << QStringList{"else-outside-if@1:27"};
    QTest::newRow("else twice") << "{if($a)}x{else}y{else}z{/if}" << QStringList{"else-outside-if@1:17"};
    // Tags and quotes.
    QTest::newRow("tag never ends") << "{loop table=\"article\"}<a href=\"{$v['url']\">x</a>{/loop}" << QStringList{"unterminated-tag@1:32"};
    QTest::newRow("tag ends at the line's end") << "{$type['title']\n}" << QStringList{"unterminated-tag@1:1"};
    QTest::newRow("tag at the very end") << "{loop table=\"article\"}{/loop" << QStringList{"unterminated-tag@1:23"};
    QTest::newRow("script: jQuery and a minified if") << "<script>$(function(){$('.nav li').hover(function(){$(this).show();});$.each(a,f);});\nfunction f(){if(a){b();}}</script>" << none;
    QTest::newRow("an if cut by a brace, then its end") << "{if($a){$x}{/if}" << QStringList{"unmatched-end@1:12"};
    QTest::newRow("end tag before a break") << "{if($a)}{/if\n" << QStringList{"unterminated-tag@1:9"};
    QTest::newRow("quote ends early") << "{loop table=\"classtype\" pid=\"$type[\"tid\"]\"}{/loop}" << QStringList{"quote-ends-early@1:25"};
    QTest::newRow("quote never ends") << "{loop table=\"article\" limit=\"10}{/loop}" << QStringList{"unclosed-quote@1:23"};
    QTest::newRow("single quotes") << "{loop table='article' limit='10'}{/loop}" << none;
    // Names.
    QTest::newRow("loop variable no name") << "{loop table=\"article\" as=\"7\"}{fun date('m-d',$7['addtime'])}{/loop}" << QStringList{"bad-variable@1:27", "bad-variable@1:46"};
    QTest::newRow("foreach variable no name") << "{foreach $lists as $1x}{/foreach}" << QStringList{"bad-variable@1:21"};
    QTest::newRow("field variable with no name") << "{$['title']}" << QStringList{"bad-variable@1:2"};
    QTest::newRow("unknown table") << "{loop table=\"artcle\"}{/loop}" << QStringList{"unknown-table@1:14"};
    QTest::newRow("unknown attribute") << "{loop table=\"article\" limt=\"5\"}{/loop}" << QStringList{"unknown-attribute@1:23"};
    QTest::newRow("unknown function") << "{loop table=\"article\"}{fun nwestr($v['title'],10)}{/loop}" << QStringList{"unknown-function@1:28"};
    QTest::newRow("record variable outside any loop") << "<h1>{$v['title']}</h1>" << QStringList{"undefined-variable@1:6"};
    QTest::newRow("unknown field: off by default") << "{loop table=\"article\"}{$v['titel']}{/loop}" << none;
    // Lines as editors count them, columns in characters.
    QTest::newRow("LF") << "a\n{/if}" << QStringList{"unmatched-end@2:1"};
    QTest::newRow("CR LF") << "a\r\n{/if}" << QStringList{"unmatched-end@2:1"};
    QTest::newRow("bare CR") << "a\r{/if}" << QStringList{"unmatched-end@2:1"};
    QTest::newRow("CR CR LF ends two lines") << "a\r\r\n{/if}" << QStringList{"unmatched-end@3:1"};
    QTest::newRow("LF CR ends two lines") << "a\n\r{/if}" << QStringList{"unmatched-end@3:1"};
    QTest::newRow("characters, not units") << "中文\U0001F600{/if}" << QStringList{"unmatched-end@1:4"};
    // Ignore comments: the line after the comment only.
    QTest::newRow("ignored on the next line") << "<!-- zorvan-tags: ignore unmatched-end -->\n{/if}" << none;
    QTest::newRow("not on its own line") << "<!-- zorvan-tags: ignore unmatched-end --> {/if}" << QStringList{"unmatched-end@1:44"};
    QTest::newRow("not two lines on") << "<!-- zorvan-tags: ignore unmatched-end -->\n\n{/if}" << QStringList{"unmatched-end@3:1"};
    QTest::newRow("two names") << "<!--zorvan-tags: ignore unknown-table, unclosed-block-->\n{loop table=\"x\"}" << none;
    QTest::newRow("another check stays") << "<!-- zorvan-tags: ignore unknown-table -->\n{loop table=\"x\"}" << QStringList{"unclosed-block@2:1"};
    QTest::newRow("no such check") << "<!-- zorvan-tags: ignore nope -->" << QStringList{"unknown-check@1:26"};
    QTest::newRow("many comments on one line") << QString("<!-- zorvan-tags: ignore unmatched-end --><!-- zorvan-tags: ignore else-outside-if -->").repeated(3) + "\n{/if}{else}{/loop}{loop table=\"x\"}" << QStringList{"unclosed-block@2:19", "unknown-table@2:32"};
    QTest::newRow("a marker inside a comment is its text") << "<!-- zorvan-tags: ignore unmatched-end zorvan-tags: ignore x -->\n{/if}" << QStringList{"unknown-check@1:40", "unknown-check@1:53", "unknown-check@1:60"};
    // One fault, one finding: a block whose opening tag never ends is that tag's fault alone.
    QTest::newRow("loop tag never ends, never closed") << "{loop table=\"article\"\n<li>{$v['title']}</li>" << QStringList{"unterminated-tag@1:1"};
    QTest::newRow("loop tag never ends, quote open") << "{loop table=\"article\n{/loop}" << QStringList{"unterminated-tag@1:1"};
    QTest::newRow("inner tag never ends, outer closed") << "{loop table=\"article\"}{if($a)\n{/loop}" << QStringList{"unterminated-tag@1:23"};
    QTest::newRow("a whole block crossed beside one cut short") << "{loop table=\"ads\"}{foreach $a as $b\n{if($a)}{/loop}{/if}{/foreach}" << QStringList{"unterminated-tag@1:19", "crossed-blocks@2:9"};
    // Other languages' braces are not ours.
    QTest::newRow("AngularJS with {$ $}") << "<li class=\"{$ disabled ? 'a' : '' $}\">{$ item.name $}</li>" << none;
    QTest::newRow("Handlebars and Mustache") << "{{#if x}}<b>{{name}}</b>{{else}}-{{/if}}{{{html}}}{{> part}}\n{{#each a}}{{/each}}" << none;
    QTest::newRow("Jinja and Vue") << "{% if a %}{{ a|e }}{% endif %}<p v-if=\"x\">{{ {loop: 1}.loop }}</p>" << none;
    QTest::newRow("tag words followed by another language's") << "%{if-debug} {if a} {if-else} {loop over rows} {sql } {fun stuff} {foreach {a b}" << none;
    QTest::newRow("scripts' ifs") << "<script>function f(){if (a) {b()} if(c)return;}x={if:1};{if(a){b}}</script>" << none;
    QTest::newRow("code in documentation") << "<pre>@{$config{'x'}} \"${${VAR}}\" if {$1 > $2} {$a > $b} {$_TD-&gt;{new}}</pre>" << none;
    QTest::newRow("jQuery") << "{$(this).show()} {$.each(a)} {$('a')}" << none;
    // What a template author may have meant stays ours.
    QTest::newRow("value cut short into the page") << "<p>{$positions</p>\n<a href=\"{$v['url']\">" << QStringList{"unterminated-tag@1:4", "unterminated-tag@2:10", "undefined-variable@2:11"};
    QTest::newRow("value cut short by a tag") << "{loop table=\"article\"}{$v['title']{/loop}" << QStringList{"unterminated-tag@1:23"};
    QTest::newRow("value at a line's end") << "{$\n" << QStringList{"unterminated-tag@1:1", "bad-variable@1:2"};
    QTest::newRow("a digit for a name") << "{$7['title']}" << QStringList{"bad-variable@1:2"};
    QTest::newRow("if with a blank, cut short") << "{if ($a)\n{/if}{if($a)<b>{/if}" << QStringList{"unterminated-tag@1:1", "unterminated-tag@2:6"};
    QTest::newRow("a template's own tag beside double braces") << "{{ a }}{$type['title']}{{b}}{/if}" << QStringList{"unmatched-end@1:29"};
    QTest::newRow("double braces never closed on the line") << "{{$v['title']}\n}}" << QStringList{"undefined-variable@1:3"};
    // Includes.
    QTest::newRow("include names no file") << "{include=\"\"}{include=''}" << QStringList{"missing-include@1:1", "missing-include@1:13"};
    // clang-format on
  }
  void findings() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(found(text), expected);
  }

  void messagesNameWhatIsMeant() {
    auto message = [](const QString& text) { return tpl::analyse(text).findings.at(0).message; };
    QCOMPARE(message("{loop table=\"artcle\"}{/loop}"), "no table `artcle`; did you mean `article`?");
    QCOMPARE(message("{loop table=\"zzz\"}{/loop}"), "no table `zzz`");
    QCOMPARE(message("{loop table=\"links\" limt=\"1\"}{/loop}"),
             "a loop over `links` takes no attribute `limt`; did you mean `limit`?");
    QCOMPARE(message("{loop table=\"links\" tpye=\"1\"}{/loop}"),
             "a loop over `links` takes no attribute `tpye`; did you mean `type`?");
    QCOMPARE(message("{loop table=\"ads\"}\n{if($x)}\n{/loop}{/if}"),
             "`{/loop}` closes the `{loop}` of line 1 while the `{if}` of line 2 inside it is still open");
    QCOMPARE(message("{$v['title']}"), "`$v` is used, but no loop or foreach in this file defines it");
  }

  void optionsTurnChecksOnAndOff() {
    const QString text = "{loop table=\"artcle\"}{$v['titel']}";
    QCOMPARE(found(text), (QStringList{"unclosed-block@1:1", "unknown-table@1:14"}));
    tpl::CheckOptions o;
    o.ignore = {"unknown-table"};
    o.enable = {"unknown-field"};
    QCOMPARE(found(text, o), QStringList{"unclosed-block@1:1"});  // the table is unknown: no fields to know
    o.ignore = {"unclosed-block"};
    QCOMPARE(found("{loop table=\"article\"}{$v['titel']}", o), QStringList{"unknown-field@1:28"});
    // Includes are looked for only where asked to.
    QCOMPARE(found("{include=\"head.html\"}"), QStringList());
    o = {};
    o.include = [](const QString& name) {
      return name == u"head.html"   ? tpl::IncludeLookup::Found
             : name == u"../x.html" ? tpl::IncludeLookup::Outside
                                    : tpl::IncludeLookup::Missing;
    };
    QCOMPARE(found("{include=\"head.html\"}{include=\"foot.html\"}{include=\"../x.html\"}", o),
             (QStringList{"missing-include@1:32", "include-outside-root@1:53"}));
    QCOMPARE(tpl::analyse(u"{include=\"../x.html\"}", o).findings.at(0).message,
             "the included file `../x.html` lies outside the template root; it is not looked up");
  }

  // The record a field belongs to is the innermost block still open that
  // defines its variable, whatever closed or crossed before it.
  void fieldsOfTheDefiningBlock_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("the foreach inside") << "{loop table=\"article\"}{foreach $lists as $v}{$v['user']}{/foreach}{/loop}"
                                        << QStringList();
    QTest::newRow("the loop again once the foreach closed")
        << "{loop table=\"article\"}{foreach $lists as $v}{/foreach}{$v['user']}{/loop}"
        << QStringList{"unknown-field@1:60"};
    QTest::newRow("the foreach, the loop crossed and closed")
        << "{loop table=\"article\"}{foreach $lists as $v}{/loop}{$v['user']}{/foreach}"
        << QStringList{"crossed-blocks@1:45"};
    QTest::newRow("none after it closed") << "{loop table=\"links\"}{$v['name']}{/loop}{$v['title']}" << QStringList();
  }
  void fieldsOfTheDefiningBlock() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    tpl::CheckOptions o;
    o.enable = {"unknown-field"};
    QCOMPARE(found(text, o), expected);
  }

  // An include resolves inside the template root only: the root given, or
  // the document's own folder without one.
  void includesStayInsideTheRoot_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withRoot");
    QTest::addColumn<int>("lookup");
    QTest::addColumn<QString>("path");  // under the root, when found
    const int found = int(tpl::IncludeLookup::Found), missing = int(tpl::IncludeLookup::Missing),
              outside = int(tpl::IncludeLookup::Outside);
    // clang-format off
    QTest::newRow("beside") << "head.html" << true << found << "head.html";
    QTest::newRow("in a folder") << "inc/foot.html" << true << found << "inc/foot.html";
    QTest::newRow("down and up again") << "inc/../head.html" << true << found << "head.html";
    QTest::newRow("a link inside to inside") << "same.html" << true << found << "same.html";
    QTest::newRow("not there") << "nope.html" << true << missing << "";
    QTest::newRow("a folder") << "inc" << true << missing << "";
    QTest::newRow("empty") << "" << true << missing << "";
    QTest::newRow("up and out") << "../secret.html" << true << outside << "";
    QTest::newRow("up and out from a folder") << "inc/../../secret.html" << true << outside << "";
    QTest::newRow("backslashes") << "..\\secret.html" << true << outside << "";
    QTest::newRow("absolute") << "/etc/passwd" << true << outside << "";
    QTest::newRow("a drive") << "C:/x.html" << true << outside << "";
    QTest::newRow("a link to outside") << "out.html" << true << outside << "";
    QTest::newRow("under a folder link to outside") << "away/secret.html" << true << outside << "";
    QTest::newRow("without a root, the document's folder") << "foot.html" << false << found << "inc/foot.html";
    QTest::newRow("without a root, up to the site") << "../head.html" << false << outside << "";
    // clang-format on
  }
  void includesStayInsideTheRoot() {
    QFETCH(QString, name);
    QFETCH(bool, withRoot);
    QFETCH(int, lookup);
    QFETCH(QString, path);
    QTemporaryDir dir;
    const QString site = dir.filePath("site");
    QVERIFY(QDir().mkpath(site + "/inc"));
    for (const QString& f : {site + "/head.html", site + "/inc/foot.html", dir.filePath("secret.html")}) {
      QFile file(f);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::link(dir.filePath("secret.html"), site + "/out.html"));
    QVERIFY(QFile::link(site + "/head.html", site + "/same.html"));
    QVERIFY(QFile::link(dir.path(), site + "/away"));
    const tpl::IncludeTarget t = tpl::resolveInclude(name, withRoot ? site : QString(), site + "/inc");
    QCOMPARE(int(t.lookup), lookup);
    QCOMPARE(t.path, path.isEmpty() ? QString() : QDir(site).filePath(path));
  }

  // Every finding lies inside the text, whatever the text.
  void findingsStayInsideTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("brace at the end") << "{";
    QTest::newRow("open tag word at the end") << "{loop";
    QTest::newRow("value tag at the end") << "{$v['";
    QTest::newRow("quote at the end") << "{loop table=\"";
    QTest::newRow("include at the end") << "{include=";
    QTest::newRow("comment at the end") << "<!-- zorvan-tags: ignore";
  }
  void findingsStayInsideTheText() {
    QFETCH(QString, text);
    for (const tpl::Finding& f : tpl::analyse(text).findings) {
      QVERIFY(f.span.begin >= 0 && f.span.begin <= f.span.end && f.span.end <= text.size());
    }
  }

  void readerGivesPlaces() {
    const QString text = "x{loop table=\"article\" as=\"art\"}{$art['title']}{/loop}";
    const tpl::Reading r = tpl::read(text);
    QCOMPARE(r.tags.size(), size_t(3));
    QCOMPARE(r.tags[0].kind, tpl::TagKind::Loop);
    QCOMPARE(r.tags[0].span, (tpl::Span{1, 32}));
    QCOMPARE(r.attributesOf(r.tags[0]).size(), size_t(2));
    QCOMPARE(r.view(r.attributesOf(r.tags[0])[1].key), u"as");
    QCOMPARE(r.attribute(r.tags[0], u"as")->value, (tpl::Span{27, 30}));
    const tpl::Variable& art = r.variablesOf(r.tags[1])[0];
    QCOMPARE(r.view(art.name), u"art");
    QCOMPARE(r.firstKey(art), u"title");
    QCOMPARE(r.tags[2].span, (tpl::Span{47, 54}));
    const tpl::Analysis a = tpl::analyse(text);
    QCOMPARE(a.blocks.size(), size_t(1));
    QCOMPARE(a.blocks[0].variable, u"art");
    QCOMPARE(a.blocks[0].source, u"article");
    QCOMPARE(a.blocks[0].close, 2);
    QCOMPARE(tpl::blocksAt(a, 40), std::vector<int>{0});
    QCOMPARE(tpl::blocksAt(a, 0), std::vector<int>{});
  }

  // Reading again only the lines a change touched gives what reading the
  // whole text gives: changes within a line, across lines, that add or
  // remove line breaks (a CR LF split or joined), at both ends.
  void rereadIsRead_data() {
    // clang-format off
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("added");
    const QString page = "<ul>\r\n{loop table=\"article\" as=\"art\"}\r\n<li>{$art['title']} {fun date('Y',$art['addtime'])}</li>\r\n"
                         "<!-- zorvan-tags: ignore unknown-table -->\n{loop table=\"x\"}{/loop}\r{/loop}\n</ul>";
    QTest::newRow("a character in a tag") << page << 20 << 0 << "x";
    QTest::newRow("a tag's end taken") << page << 39 << 1 << "";
    QTest::newRow("a line break added in a tag") << page << 50 << 0 << "\n";
    QTest::newRow("two lines joined") << page << 36 << 3 << "";
    QTest::newRow("CR LF split") << page << 5 << 0 << "{$v[";
    QTest::newRow("CR LF joined to CR") << page << 5 << 1 << "";
    QTest::newRow("at the start") << page << 0 << 0 << "{if($a)}";
    QTest::newRow("at the end") << page << int(page.size()) << 0 << "\r\n{/if";
    QTest::newRow("everything") << page << 0 << int(page.size()) << "{$x}";
    QTest::newRow("into an ignore comment") << page << 110 << 0 << ",unclosed-block";
    QTest::newRow("a new tag on a new line") << page << 4 << 0 << "\r\n{sql sql=\"s\"}{$v['body']}{/sql}";
    // What a line holds never depends on the next one.
    QTest::newRow("a tag word at a line's end") << "{lop\r\n{i\nx" << 3 << 0 << "o";
    QTest::newRow("{if at a line's end") << "{lop\r\n{i\nx" << 8 << 0 << "f";
    QTest::newRow("a comment ended on the next line") << "<!-- zorvan-tags: ignre x\n-->{/if}" << 21 << 0 << "o";
    // clang-format on
  }
  void rereadIsRead() {
    QFETCH(QString, before);
    QFETCH(int, from);
    QFETCH(int, removed);
    QFETCH(QString, added);
    QString after = before;
    after.replace(from, removed, added);
    const tpl::Reading whole = tpl::read(after);
    const tpl::Reading again = tpl::reread(tpl::read(before), after, from, removed, added.size());
    QCOMPARE(again.tags, whole.tags);
    QCOMPARE(again.attributes, whole.attributes);
    QCOMPARE(again.variables, whole.variables);
    QCOMPARE(again.keys, whole.keys);
    QCOMPARE(again.ignores, whole.ignores);
  }

  // The same over a page of many tags changed at many places, with the
  // line index following each change.
  void rereadOverManyChanges() {
    QString text;
    for (const char* piece :
         {"{loop table=\"article\" limit=\"10\"}\r\n", "<a href=\"{$v['url']}\">{$v['title']}</a>\r\n",
          "{if($v['n']==1)}<b>{fun newstr($v['title'],10)}</b>{else}x{/if}\n", "{/loop}\r",
          ".a{color:#f60;} {include=\"head.html\"}\r\n", "{foreach $lists as $s}{$s['body']}{/foreach}\n"})
      text += QString::fromUtf8(piece);
    text = text.repeated(20);
    const QStringList insertions = {"{", "}", "\n", "\r", "$", "\"", "{$v['x']}", "{/loop}", "ab", ""};
    quint32 seed = 7;
    auto next = [&seed](quint32 bound) {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) % bound;
    };
    tpl::Reading current = tpl::read(text);
    LineIndex lines(text);
    for (int i = 0; i < 400; ++i) {
      const qsizetype from = next(quint32(text.size() + 1));
      const qsizetype removed = qMin<qsizetype>(next(6), text.size() - from);
      const QString added = insertions[qsizetype(next(quint32(insertions.size())))];
      QString after = text;
      after.replace(from, removed, added);
      current = tpl::reread(std::move(current), after, from, removed, added.size());
      text = after;  // current refers to text's characters from here on
      current.text = text;
      lines.update(text, from, removed, added.size());
      const LineIndex counted(text);
      QCOMPARE(lines.lineCount(), counted.lineCount());
      for (int l = 0; l < counted.lineCount(); ++l)
        QVERIFY2(lines.lineStart(l) == counted.lineStart(l) && lines.lineEnd(l) == counted.lineEnd(l),
                 qPrintable(QStringLiteral("change %1, line %2").arg(i).arg(l)));
      const tpl::Reading whole = tpl::read(text);
      QVERIFY2(
          current.tags == whole.tags && current.attributes == whole.attributes &&
              current.variables == whole.variables && current.keys == whole.keys && current.ignores == whole.ignores,
          qPrintable(QStringLiteral("change %1: %2 removed at %3, %4 added").arg(i).arg(removed).arg(from).arg(added)));
    }
  }

  void lineIndex() {
    const QString text = "a\r\nb\rc\r\r\nd\n";
    const LineIndex lines(text);
    QCOMPARE(lines.lineCount(), 6);
    QCOMPARE(lines.lineStart(1), 3);
    QCOMPARE(lines.lineStart(2), 5);
    QCOMPARE(lines.lineStart(3), 7);  // the CR of CR CR LF ends line 2, its CR LF line 3
    QCOMPARE(lines.lineEnd(3), 7);
    QCOMPARE(lines.lineOf(9), 4);
    QCOMPARE(lines.lineOf(100), 5);
  }

  void vocabularyNamesComeFromTheWindow() {
    const tpl::Vocabulary& v = tpl::vocabulary();
    QCOMPARE(tpl::naming(*v.table(u"article")->field(u"title")).chinese, "文章标题");
    QCOMPARE(tpl::naming(*v.table(u"article")->attribute(u"limit")).chinese, "调用条数");
    QCOMPARE(tpl::naming(v.table(u"product")->word).chinese, "商品");
    const tpl::Naming nav = tpl::naming(v.table(u"classtype")->word);
    QCOMPARE(nav.chinese, "导航调用");
    QCOMPARE(nav.page, "首页调用");
    const tpl::Naming title = tpl::naming(*v.table(u"message")->field(u"title"));
    QCOMPARE(title.page + " › " + title.group, "其他调用 › 留言其他标签");
    // Every word names a control the window has, and has a Chinese name.
    auto each = [](const std::vector<tpl::Word>& words) {
      for (const tpl::Word& w : words) {
        const tpl::Naming n = tpl::naming(w);
        QVERIFY2(!n.chinese.isEmpty(), qPrintable(w.name));
        QVERIFY2(w.writer.isEmpty() || !n.page.isEmpty(), qPrintable(w.name + " " + w.writer));
      }
    };
    for (const tpl::Table& t : v.tables) {
      each({t.word});
      each(t.attributes);
      each(t.fields);
    }
    for (const tpl::PageVariable& p : v.variables) {
      each({p.word});
      each(p.fields);
    }
    each(v.functions);
  }

  void decoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text");
    QTest::newRow("utf-8") << QByteArray("\xe4\xb8\xad{/if}") << "UTF-8" << QString("中{/if}");
    QTest::newRow("byte order mark left out") << QByteArray("\xef\xbb\xbf{/if}") << "UTF-8" << QString("{/if}");
    QTest::newRow("gbk") << QByteArray("\xc4\xe3\xba\xc3{/if}") << "GBK" << QString("你好{/if}");
    QTest::newRow("neither: ff") << QByteArray("ab\xff") << "" << QString();
    QTest::newRow("neither: cut in half") << QByteArray("ab\xc4") << "" << QString();
    QTest::newRow("neither: bad second byte") << QByteArray("\xc4\x20") << "" << QString();
  }
  void decoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    const tpl::Decoded d = tpl::decodeTemplate(bytes);
    QCOMPARE(d.encoding, encoding);
    QCOMPARE(d.text, text);
    if (encoding.isEmpty()) QVERIFY(d.bad >= 0 && d.bad < bytes.size());
  }

  // A GBK file's places count characters, as its UTF-8 twin's do.
  void gbkPlacesCountCharacters() {
    const tpl::Decoded d = tpl::decodeTemplate(QByteArray("\xc4\xe3\xba\xc3\r\n\xc4\xe3{/if}"));
    QCOMPARE(found(d.text), QStringList{"unmatched-end@2:2"});
  }
};

QTEST_APPLESS_MAIN(TestTemplate)
#include "tst_template.moc"
