// The template reader and checks: small templates, each with the findings
// it must give (check, line, column) and none other; lines as editors count
// them; the reader's places in bytes; the vocabulary's names; decoding GBK
// files; paths as shown; template files read and checked on all cores.
#include <QtTest>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#endif

#include "core/template/checker.h"
#include "core/template/files.h"
#include "core/template/vocabulary.h"
#include "core/text.h"
#include "gui/qtext.h"

using namespace zt;

namespace {

// "name@line:column" of every finding, columns in characters.
QStringList found(const QString& text, const tpl::CheckOptions& options = {}) {
  // Findings carry byte spans into the UTF-8 text; locate turns them into line and column. For
  // example, "x\n  {/loop}" gives "unmatched-end@2:3".
  const std::string utf8 = ss(text);
  QStringList out;
  for (const tpl::Located& l : tpl::locate(utf8, tpl::analyse(utf8, options).findings))
    out << QStringLiteral("%1@%2:%3").arg(qs(l.finding.name)).arg(l.start.line).arg(l.start.column);
  return out;
}

// The message of the first finding.
QString firstMessage(const QString& text, const tpl::CheckOptions& options = {}) {
  const std::string utf8 = ss(text);
  const std::vector<tpl::Finding> findings = tpl::analyse(utf8, options).findings;
  // With no findings the result is an empty string, so a test that expected a message fails on the
  // compare rather than on an empty vector.
  return findings.empty() ? QString() : qs(findings.front().message);
}

// The size is passed explicitly, so embedded NUL bytes and bytes above 0x7F reach the decoder
// unchanged; building the string from the bare pointer would stop at the first NUL.
std::string bytesOf(const QByteArray& b) { return std::string(b.constData(), size_t(b.size())); }

}  // namespace

class TestTemplate : public QObject {
  Q_OBJECT
 private slots:
  void findings_data() {
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Rows list every finding in the order analyse reports it, so an extra or missing finding
    // fails the row, not only a wrong one.
    const QStringList none;
    // Nothing to find.
    QTest::newRow("a loop and its fields") << "{loop table=\"article\" limit=\"10\"}<a href=\"{$v['url']}\">{$v['title']}</a>{/loop}" << none;
    QTest::newRow("css and script braces") << "<style>.a{color:#f60;}\n.b {margin:0}</style>\n<script>function f(){return {a:1};}\nif(x){y()}</script>" << none;
    // Only the "{$}" is flagged. The words before it (8+5+9+6+7 = 35 characters) are read as no
    // tags at all, so the '$' of "{$}" sits at column 37.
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
    // The inner if gets its own finding at its opening tag, beside the crossing reported at the
    // "{/loop}" that cut through it.
    QTest::newRow("crossed, inner never closed") << "{loop table=\"article\"}\n{if($v['n'])}\n{/loop}" << QStringList{"unclosed-block@2:1", "crossed-blocks@3:1"};
    QTest::newRow("else outside") << "{else}" << QStringList{"else-outside-if@1:1"};
    QTest::newRow("else in a loop in an if") << "{if($a)}{loop table=\"ads\"}{else}{/loop}{/if}" << QStringList{"else-outside-if@1:27"};
    QTest::newRow("else twice") << "{if($a)}x{else}y{else}z{/if}" << QStringList{"else-outside-if@1:17"};
    // Tags and quotes.
    QTest::newRow("tag never ends") << "{loop table=\"article\"}<a href=\"{$v['url']\">x</a>{/loop}" << QStringList{"unterminated-tag@1:32"};
    QTest::newRow("tag ends at the line's end") << "{$type['title']\n}" << QStringList{"unterminated-tag@1:1"};
    QTest::newRow("tag at the very end") << "{loop table=\"article\"}{/loop" << QStringList{"unterminated-tag@1:23"};
    QTest::newRow("script: jQuery and a minified if") << "<script>$(function(){$('.nav li').hover(function(){$(this).show();});$.each(a,f);});\nfunction f(){if(a){b();}}</script>" << none;
    // The brace at column 8 cuts the if short, so no if is open and the "{/if}" at column 12 has
    // nothing to close.
    QTest::newRow("an if cut by a brace, then its end") << "{if($a){$x}{/if}" << QStringList{"unmatched-end@1:12"};
    QTest::newRow("end tag before a break") << "{if($a)}{/if\n" << QStringList{"unterminated-tag@1:9"};
    // The finding points at the attribute "pid" (column 25), not at the inner quote that ended it.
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
    // Field names are checked only when unknown-field is enabled in the options; see
    // optionsTurnChecksOnAndOff.
    QTest::newRow("unknown field: off by default") << "{loop table=\"article\"}{$v['titel']}{/loop}" << none;
    // Lines as editors count them, columns in characters.
    QTest::newRow("LF") << "a\n{/if}" << QStringList{"unmatched-end@2:1"};
    QTest::newRow("CR LF") << "a\r\n{/if}" << QStringList{"unmatched-end@2:1"};
    QTest::newRow("bare CR") << "a\r{/if}" << QStringList{"unmatched-end@2:1"};
    QTest::newRow("CR CR LF ends two lines") << "a\r\r\n{/if}" << QStringList{"unmatched-end@3:1"};
    QTest::newRow("LF CR ends two lines") << "a\n\r{/if}" << QStringList{"unmatched-end@3:1"};
    // The emoji is one character but two UTF-16 units and four UTF-8 bytes. Three characters come
    // before the tag, so it is at column 4.
    QTest::newRow("characters, not units") << "中文\U0001F600{/if}" << QStringList{"unmatched-end@1:4"};
    // Ignore comments: the line after the comment only.
    QTest::newRow("ignored on the next line") << "<!-- zorvan-tags: ignore unmatched-end -->\n{/if}" << none;
    // The comment is 42 characters and then a blank follows, so the tag is at column 44. The
    // ignore does not reach back onto the comment's own line.
    QTest::newRow("not on its own line") << "<!-- zorvan-tags: ignore unmatched-end --> {/if}" << QStringList{"unmatched-end@1:44"};
    QTest::newRow("not two lines on") << "<!-- zorvan-tags: ignore unmatched-end -->\n\n{/if}" << QStringList{"unmatched-end@3:1"};
    QTest::newRow("two names") << "<!--zorvan-tags: ignore unknown-table, unclosed-block-->\n{loop table=\"x\"}" << none;
    QTest::newRow("another check stays") << "<!-- zorvan-tags: ignore unknown-table -->\n{loop table=\"x\"}" << QStringList{"unclosed-block@2:1"};
    QTest::newRow("no such check") << "<!-- zorvan-tags: ignore nope -->" << QStringList{"unknown-check@1:26"};
    // The ignores from all six comments apply together to the next line. The stray "{/if}",
    // "{else}" and "{/loop}" pass; the loop opened at column 19 and its table name at column 32
    // are still reported.
    QTest::newRow("many comments on one line") << QString("<!-- zorvan-tags: ignore unmatched-end --><!-- zorvan-tags: ignore else-outside-if -->").repeated(3) + "\n{/if}{else}{/loop}{loop table=\"x\"}" << QStringList{"unclosed-block@2:19", "unknown-table@2:32"};
    // Every word after "ignore" is taken as a check name, so "zorvan-tags:", "ignore" and "x" are
    // each reported. The real name "unmatched-end" still suppresses the "{/if}".
    QTest::newRow("a marker inside a comment is its text") << "<!-- zorvan-tags: ignore unmatched-end zorvan-tags: ignore x -->\n{/if}" << QStringList{"unknown-check@1:40", "unknown-check@1:53", "unknown-check@1:60"};
    // One fault, one finding: a block whose opening tag never ends is that tag's fault alone.
    QTest::newRow("loop tag never ends, never closed") << "{loop table=\"article\"\n<li>{$v['title']}</li>" << QStringList{"unterminated-tag@1:1"};
    QTest::newRow("loop tag never ends, quote open") << "{loop table=\"article\n{/loop}" << QStringList{"unterminated-tag@1:1"};
    QTest::newRow("inner tag never ends, outer closed") << "{loop table=\"article\"}{if($a)\n{/loop}" << QStringList{"unterminated-tag@1:23"};
    // The cut-off foreach opens no block, so the only crossing is the if closed after the loop
    // that holds it.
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
    // The single-brace tag inside an unclosed double brace is still read, so its variable is
    // checked from column 3.
    QTest::newRow("double braces never closed on the line") << "{{$v['title']}\n}}" << QStringList{"undefined-variable@1:3"};
    // Includes.
    QTest::newRow("include names no file") << "{include=\"\"}{include=''}" << QStringList{"missing-include@1:1", "missing-include@1:13"};
    // clang-format on
  }
  void findings() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // QStringList compares element by element, so order matters as well as content.
    QCOMPARE(found(text), expected);
  }

  void messagesNameWhatIsMeant() {
    auto message = [](const QString& text) { return firstMessage(text); };
    QCOMPARE(message("{loop table=\"artcle\"}{/loop}"), "no table `artcle`; did you mean `article`?");
    QCOMPARE(message("{loop table=\"zzz\"}{/loop}"), "no table `zzz`");
    QCOMPARE(message("{loop table=\"links\" limt=\"1\"}{/loop}"),
             "a loop over `links` takes no attribute `limt`; did you mean `limit`?");
    QCOMPARE(message("{loop table=\"links\" tpye=\"1\"}{/loop}"),
             "a loop over `links` takes no attribute `tpye`; did you mean `type`?");
    QCOMPARE(message("{loop table=\"ads\"}\n{if($x)}\n{/loop}{/if}"),
             "`{/loop}` closes the `{loop}` of line 1 while the `{if}` of line 2 inside it is still open");
    QCOMPARE(message("{$v['title']}"), "`$v` is used, but no loop or foreach in this file defines it");
    // Names compared by characters, without case, accents not dropped.
    QCOMPARE(message("{loop table=\"ARTİCLE\"}{/loop}"), "no table `ARTİCLE`; did you mean `article`?");
    QCOMPARE(message("{loop table=\"Ärticle\"}{/loop}"), "no table `Ärticle`; did you mean `article`?");
    QCOMPARE(message("{loop table=\"文章\"}{/loop}"), "no table `文章`");
    // "ar" is two edits from "article" in length alone, yet no suggestion is made: a guess must
    // also match enough of the name.
    QCOMPARE(message("{loop table=\"ar\"}{/loop}"), "no table `ar`");  // two edits, but half the name
  }

  // A name in a message is cut past 100 UTF-16 units, as editors count
  // them, to the whole characters of the first 99; a tag that never ends
  // is shown by its first 30 characters.
  void longNamesAreCut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // One character made of a UTF-16 surrogate pair, used to test cuts that would split a pair.
    const QString grin = QStringLiteral("\U0001F600");
    QTest::newRow("ASCII") << "{loop table=\"" + QString(150, 'x') + "\"}{/loop}"
                           << "no table `" + QString(99, 'x') + "…`";
    QTest::newRow("100 units whole") << "{loop table=\"" + QString(100, u'中') + "\"}{/loop}"
                                     << "no table `" + QString(100, u'中') + "`";
    // 97 + 2 + 2 = 101 units, which is over 100. The first 99 units end exactly after the first
    // pair, so one emoji stays.
    QTest::newRow("a pair ends at 99") << "{loop table=\"" + QString(97, 'a') + grin + grin + "\"}{/loop}"
                                       << "no table `" + QString(97, 'a') + grin + "…`";
    // 98 + 2 + 1 = 101 units. Unit 99 is the first half of the pair, so the cut falls before it
    // and only the 98 letters remain.
    QTest::newRow("a pair across 99") << "{loop table=\"" + QString(98, 'a') + grin + "b\"}{/loop}"
                                      << "no table `" + QString(98, 'a') + "…`";
    // The first 30 characters of the unclosed tag are "{if(" and 26 emoji; the cut counts
    // characters here, not units.
    QTest::newRow("never ends") << "{if(" + grin.repeated(40)
                                << "`{if(" + grin.repeated(26) + "…` is not closed with `}` before the end of the text";
  }
  void longNamesAreCut() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    QCOMPARE(firstMessage(text), message);
  }

  void optionsTurnChecksOnAndOff() {
    const QString text = "{loop table=\"artcle\"}{$v['titel']}";
    QCOMPARE(found(text), (QStringList{"unclosed-block@1:1", "unknown-table@1:14"}));
    tpl::CheckOptions o;
    o.ignore = {"unknown-table"};
    o.enable = {"unknown-field"};
    // unknown-field is on here, yet the unknown table supplies no field list, so "titel" is not
    // reported.
    QCOMPARE(found(text, o), QStringList{"unclosed-block@1:1"});  // the table is unknown: no fields to know
    o.ignore = {"unclosed-block"};
    // With a known table the field is reported at its key, column 28, just after "{$v['".
    QCOMPARE(found("{loop table=\"article\"}{$v['titel']}", o), QStringList{"unknown-field@1:28"});
    // Includes are looked for only where asked to.
    QCOMPARE(found("{include=\"head.html\"}"), QStringList());
    // Resetting the options drops the ignore and enable sets, so only the include callback differs
    // from the defaults below.
    o = {};
    o.include = [](const std::string& name) {
      return name == "head.html"   ? tpl::IncludeLookup::Found
             : name == "../x.html" ? tpl::IncludeLookup::Outside
                                   : tpl::IncludeLookup::Missing;
    };
    // Each include tag is 21 characters, so the names start at columns 11, 32 and 53. A found
    // include gives nothing, a missing one gives missing-include and one outside the root gives
    // include-outside-root.
    QCOMPARE(found("{include=\"head.html\"}{include=\"foot.html\"}{include=\"../x.html\"}", o),
             (QStringList{"missing-include@1:32", "include-outside-root@1:53"}));
    QCOMPARE(firstMessage("{include=\"../x.html\"}", o),
             "the included file `../x.html` lies outside the template root; it is not looked up");
  }

  // The record a field belongs to is the innermost block still open that
  // defines its variable, whatever closed or crossed before it.
  void fieldsOfTheDefiningBlock_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("the foreach inside") << "{loop table=\"article\"}{foreach $lists as $v}{$v['user']}{/foreach}{/loop}"
                                        << QStringList();
    // Once the foreach closes, "$v" is the loop's article record again, which has no "user", so
    // the field at column 60 is reported.
    QTest::newRow("the loop again once the foreach closed")
        << "{loop table=\"article\"}{foreach $lists as $v}{/foreach}{$v['user']}{/loop}"
        << QStringList{"unknown-field@1:60"};
    // The foreach is still open when "$v['user']" appears, so it decides the fields; only the
    // crossing at column 45 is reported.
    QTest::newRow("the foreach, the loop crossed and closed")
        << "{loop table=\"article\"}{foreach $lists as $v}{/loop}{$v['user']}{/foreach}"
        << QStringList{"crossed-blocks@1:45"};
    // No block is open, so the field is checked against no record. "$v" is defined by a loop in
    // this file, so it is not undefined either.
    QTest::newRow("none after it closed") << "{loop table=\"links\"}{$v['name']}{/loop}{$v['title']}" << QStringList();
  }
  void fieldsOfTheDefiningBlock() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    tpl::CheckOptions o;
    o.enable = {"unknown-field"};
    QCOMPARE(found(text, o), expected);
  }

  // A foreach goes over the name before its first character that is no
  // letter, number or _: full-width punctuation after it is no part of it.
  void foreachSourceEndsAtPunctuation_data() {
    QTest::addColumn<QString>("after");
    QTest::newRow("full stop") << QStringLiteral("。");
    QTest::newRow("comma") << QStringLiteral("，");
    QTest::newRow("ideographic space") << QStringLiteral("\u3000");
  }
  void foreachSourceEndsAtPunctuation() {
    QFETCH(QString, after);
    tpl::CheckOptions o;
    o.enable = {"unknown-field"};
    for (const char* field : {"user", "title", "nosuchfield"}) {
      const QString body = QStringLiteral(" as $v}{$v['%1']}{/foreach}").arg(field);
      // The same findings, a column further on.
      QStringList expected = found("{foreach $lists" + body, o);
      for (QString& f : expected) f.replace(QStringLiteral("@1:28"), QStringLiteral("@1:29"));
      QCOMPARE(found("{foreach $lists" + after + body, o), expected);
    }
  }

  // An include resolves inside the template root only: the root given, or
  // the document's own folder without one.
  void includesStayInsideTheRoot_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withRoot");
    QTest::addColumn<int>("lookup");
    QTest::addColumn<QString>("path");  // under the root, when found
    // The enum is stored as int because the data columns carry int; the slot compares
    // int(t.lookup).
    const int found = int(tpl::IncludeLookup::Found), missing = int(tpl::IncludeLookup::Missing),
              outside = int(tpl::IncludeLookup::Outside);
    // clang-format off
    QTest::newRow("beside") << "head.html" << true << found << "head.html";
    QTest::newRow("in a folder") << "inc/foot.html" << true << found << "inc/foot.html";
    // ".." inside the name is resolved, and the path reported is the cleaned one.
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
    // out.html is a link inside the site to a file outside it. Resolution follows the link, so the
    // file counts as outside.
    QTest::newRow("a link to outside") << "out.html" << true << outside << "";
    QTest::newRow("under a folder link to outside") << "away/secret.html" << true << outside << "";
    // With no root, the document's folder (site/inc) is the root, so "foot.html" resolves there
    // and "../head.html" is outside.
    QTest::newRow("without a root, the document's folder") << "foot.html" << false << found << "inc/foot.html";
    QTest::newRow("without a root, up to the site") << "../head.html" << false << outside << "";
    // The explicit length of 11 keeps the NUL and the "x" after it, so the name is not just
    // "head.html".
    QTest::newRow("a NUL in the name") << QString::fromUtf8("head.html\0x", 11) << true << missing << "";
    // "." names the root folder itself, which is reported as outside rather than as a file.
    QTest::newRow("only the root") << "." << true << outside << "";
    QTest::newRow("a Chinese name") << "页头.html" << true << found << "页头.html";
    // clang-format on
  }
  void includesStayInsideTheRoot() {
    QFETCH(QString, name);
    QFETCH(bool, withRoot);
    QFETCH(int, lookup);
    QFETCH(QString, path);
    QTemporaryDir dir;
    const QString site = dir.filePath("site");
    // site holds head.html, inc/foot.html and 页头.html; secret.html sits one level above, outside
    // the root.
    QVERIFY(QDir().mkpath(site + "/inc"));
    for (const QString& f :
         {site + "/head.html", site + "/inc/foot.html", site + "/页头.html", dir.filePath("secret.html")}) {
      QFile file(f);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The links must be created for the rows to mean anything, so a failed link fails the test
    // rather than skipping the rows.
    QVERIFY(QFile::link(dir.filePath("secret.html"), site + "/out.html"));
    QVERIFY(QFile::link(site + "/head.html", site + "/same.html"));
    QVERIFY(QFile::link(dir.path(), site + "/away"));
    // The third argument is the document's folder, used as the root when the second is empty.
    const tpl::IncludeTarget t = tpl::resolveInclude(ss(name), withRoot ? ss(site) : std::string(), ss(site + "/inc"));
    QCOMPARE(int(t.lookup), lookup);
    // Paths are absolute under site; a row with an empty path expects an empty result.
    QCOMPARE(qs(t.path), path.isEmpty() ? QString() : QDir(site).filePath(path));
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
    const std::string utf8 = ss(text);
    for (const tpl::Finding& f : tpl::analyse(utf8).findings) {
      // Spans are half-open byte ranges: 0 <= begin <= end <= size. Each text is cut inside a
      // construct, where reading can run past the end.
      QVERIFY(f.span.begin >= 0 && f.span.begin <= f.span.end && f.span.end <= std::ptrdiff_t(utf8.size()));
    }
  }

  void readerGivesPlaces() {
    const std::string text = "x{loop table=\"article\" as=\"art\"}{$art['title']}{/loop}";
    const tpl::Reading r = tpl::read(text);
    QCOMPARE(r.tags.size(), size_t(3));
    QCOMPARE(r.tags[0].kind, tpl::TagKind::Loop);
    // Spans are half-open byte offsets. The tag starts after the 'x' at 1 and its 31 characters
    // end at 32.
    QCOMPARE(r.tags[0].span, (tpl::Span{1, 32}));
    QCOMPARE(r.attributesOf(r.tags[0]).size(), size_t(2));
    QCOMPARE(qs(r.view(r.attributesOf(r.tags[0])[1].key)), "as");
    // The value span {27, 30} covers "art" without its quotes.
    QCOMPARE(r.attribute(r.tags[0], "as")->value, (tpl::Span{27, 30}));
    const tpl::Variable& art = r.variablesOf(r.tags[1])[0];
    QCOMPARE(qs(r.view(art.name)), "art");
    QCOMPARE(qs(r.firstKey(art)), "title");
    QCOMPARE(r.tags[2].span, (tpl::Span{47, 54}));
    const tpl::Analysis a = tpl::analyse(text);
    QCOMPARE(a.blocks.size(), size_t(1));
    QCOMPARE(qs(a.blocks[0].variable), "art");
    QCOMPARE(qs(a.blocks[0].source), "article");
    // close is the index of the closing tag in r.tags (the "{/loop}"), not a byte offset.
    QCOMPARE(a.blocks[0].close, 2);
    // Offset 40 lies inside the loop's body, so block 0 is open there; offset 0 is before the loop
    // opens.
    QCOMPARE(tpl::blocksAt(a, 40), std::vector<int>{0});
    QCOMPARE(tpl::blocksAt(a, 0), std::vector<int>{});
  }

  // Places are byte offsets into the UTF-8 text; a name may hold any
  // character past ASCII, as PHP takes it.
  void readerCountsBytes() {
    const std::string text = "中{$变量['标题']}{foreach $列表 as $项}";
    const tpl::Reading r = tpl::read(text);
    QCOMPARE(r.tags.size(), size_t(2));
    // "中" is 3 UTF-8 bytes, so the tag starts at byte 3. Its 19 bytes ({, $, six for 变量, ten for
    // ['标题'], }) end it at 22.
    QCOMPARE(r.tags[0].span, (tpl::Span{3, 22}));
    const tpl::Variable& v = r.variablesOf(r.tags[0])[0];
    QCOMPARE(v.name, (tpl::Span{5, 11}));
    QVERIFY(v.valid);
    QCOMPARE(qs(r.firstKey(v)), "标题");
    // A foreach tag's name span is its loop variable, "项" here, not the source list.
    QCOMPARE(qs(r.view(r.tags[1].name)), "项");
    const tpl::Analysis a = tpl::analyse(text);
    QCOMPARE(qs(a.blocks[0].source), "列表");
  }

  void variableNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("letters") << "title" << true;
    QTest::newRow("underscore and digits") << "_a1" << true;
    QTest::newRow("Chinese") << "标题" << true;
    QTest::newRow("past the BMP") << "\U0001F600" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a digit first") << "1a" << false;
    QTest::newRow("a dash") << "a-b" << false;
    QTest::newRow("a blank") << "a b" << false;
  }
  void variableNames() {
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(tpl::isVariableName(ss(name)), valid);
  }

  // Where each finding starts and ends, columns in characters, in one
  // sweep over the text.
  void locateGivesStartsAndEnds() {
    // Three findings: the stray "{/if}", the stray "{/loop}" and the loop tag that reaches the
    // line's end. The "é" and the emoji each count as one column.
    const std::string text = "é{/if}\r\n\U0001F600中{/loop}{loop table=\"文\r\n";
    const std::vector<tpl::Located> l = tpl::locate(text, tpl::analyse(text).findings);
    QCOMPARE(l.size(), size_t(3));
    auto place = [](const TextPosition& p) { return QStringLiteral("%1:%2").arg(p.line).arg(p.column); };
    QCOMPARE(place(l[0].start) + "-" + place(l[0].end), "1:2-1:7");
    QCOMPARE(place(l[1].start) + "-" + place(l[1].end), "2:3-2:10");
    // "{loop table=\"文" is 14 characters starting at column 10, so the unterminated tag ends at
    // column 24, before the CR LF.
    QCOMPARE(place(l[2].start) + "-" + place(l[2].end), "2:10-2:24");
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
    // The page mixes CR LF, LF and bare CR breaks and holds an ignore comment. The rows' offsets
    // are byte offsets into this ASCII text.
    const QString page = "<ul>\r\n{loop table=\"article\" as=\"art\"}\r\n<li>{$art['title']} {fun date('Y',$art['addtime'])}</li>\r\n"
                         "<!-- zorvan-tags: ignore unknown-table -->\n{loop table=\"x\"}{/loop}\r{/loop}\n</ul>";
    QTest::newRow("a character in a tag") << page << 20 << 0 << "x";
    QTest::newRow("a tag's end taken") << page << 39 << 1 << "";
    QTest::newRow("a line break added in a tag") << page << 50 << 0 << "\n";
    QTest::newRow("two lines joined") << page << 36 << 3 << "";
    // Inserting at byte 5 puts text between the CR and the LF of the first break, so one break
    // becomes two.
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
    const std::string old = ss(before), with = ss(added);
    std::string after = old;
    // The changed text is built here, and reread is then given the same edit as from, removed and
    // added byte counts.
    after.replace(size_t(from), size_t(removed), with);
    const tpl::Reading whole = tpl::read(after);
    const tpl::Reading again = tpl::reread(tpl::read(old), after, from, removed, std::ptrdiff_t(with.size()));
    // The readings are compared part by part, so a mismatch names the part that differs.
    QCOMPARE(again.tags, whole.tags);
    QCOMPARE(again.attributes, whole.attributes);
    QCOMPARE(again.variables, whole.variables);
    QCOMPARE(again.keys, whole.keys);
    QCOMPARE(again.ignores, whole.ignores);
  }

  // The same over a page of many tags changed at many places, with the
  // line index following each change.
  void rereadOverManyChanges() {
    std::string piece;
    for (const char* part :
         {"{loop table=\"article\" limit=\"10\"}\r\n", "<a href=\"{$v['url']}\">{$v['title']}</a>\r\n",
          "{if($v['n']==1)}<b>{fun newstr($v['title'],10)}</b>{else}x{/if}\n", "{/loop}\r",
          ".a{color:#f60;} {include=\"head.html\"}\r\n", "{foreach $lists as $s}{$s['body']}{/foreach}\n"})
      piece += part;
    std::string text;
    for (int i = 0; i < 20; ++i) text += piece;
    const Strings insertions = {"{", "}", "\n", "\r", "$", "\"", "{$v['x']}", "{/loop}", "ab", ""};
    // A fixed linear congruential generator gives the same 400 edits on each run. The shift drops
    // its low bits, whose cycles are short.
    quint32 seed = 7;
    auto next = [&seed](quint32 bound) {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) % bound;
    };
    tpl::Reading current = tpl::read(text);
    LineIndex lines(text);
    for (int i = 0; i < 400; ++i) {
      // The bound is size + 1, so an edit may also start at the very end of the text.
      const auto from = std::ptrdiff_t(next(quint32(text.size() + 1)));
      // Removal is clipped to the bytes left after from, so the replace stays inside the text.
      const std::ptrdiff_t removed = std::min<std::ptrdiff_t>(next(6), std::ptrdiff_t(text.size()) - from);
      const std::string& added = insertions[next(quint32(insertions.size()))];
      std::string after = text;
      after.replace(size_t(from), size_t(removed), added);
      current = tpl::reread(std::move(current), after, from, removed, std::ptrdiff_t(added.size()));
      text = after;  // current refers to text's bytes from here on
      // The reading was built over after, which is local to this pass; pointing it at text keeps
      // it valid for the next reread.
      current.text = text;
      // The line index is updated by the same edit and must match one built from scratch, line by
      // line.
      lines.update(text, from, removed, std::ptrdiff_t(added.size()));
      const LineIndex counted(text);
      QCOMPARE(lines.lineCount(), counted.lineCount());
      for (int l = 0; l < counted.lineCount(); ++l)
        QVERIFY2(lines.lineStart(l) == counted.lineStart(l) && lines.lineEnd(l) == counted.lineEnd(l),
                 qPrintable(QStringLiteral("change %1, line %2").arg(i).arg(l)));
      const tpl::Reading whole = tpl::read(text);
      QVERIFY2(
          current.tags == whole.tags && current.attributes == whole.attributes &&
              current.variables == whole.variables && current.keys == whole.keys && current.ignores == whole.ignores,
          qPrintable(
              QStringLiteral("change %1: %2 removed at %3, %4 added").arg(i).arg(removed).arg(from).arg(qs(added))));
    }
  }

  void lineIndex() {
    const std::string text = "a\r\nb\rc\r\r\nd\n";
    const LineIndex lines(text);
    // Lines: "a", "b", "c", an empty line ended by the CR LF of the CR CR LF, "d", and the empty
    // line after the last LF.
    QCOMPARE(lines.lineCount(), 6);
    QCOMPARE(lines.lineStart(1), 3);
    QCOMPARE(lines.lineStart(2), 5);
    QCOMPARE(lines.lineStart(3), 7);  // the CR of CR CR LF ends line 2, its CR LF line 3
    QCOMPARE(lines.lineEnd(3), 7);
    QCOMPARE(lines.lineOf(9), 4);
    // An offset past the text falls on the last line.
    QCOMPARE(lines.lineOf(100), 5);
  }

  void vocabularyNamesComeFromTheWindow() {
    const tpl::Vocabulary& v = tpl::vocabulary();
    QCOMPARE(qs(tpl::naming(*v.table("article")->field("title")).chinese), "文章标题");
    QCOMPARE(qs(tpl::naming(*v.table("article")->attribute("limit")).chinese), "调用条数");
    QCOMPARE(qs(tpl::naming(v.table("product")->word).chinese), "商品");
    const tpl::Naming nav = tpl::naming(v.table("classtype")->word);
    QCOMPARE(qs(nav.chinese), "导航调用");
    QCOMPARE(qs(nav.page), "首页调用");
    const tpl::Naming title = tpl::naming(*v.table("message")->field("title"));
    QCOMPARE(qs(title.page + " › " + title.group), "其他调用 › 留言其他标签");
    // Every word names a control the window has, and has a Chinese name.
    auto each = [](const std::vector<tpl::Word>& words) {
      for (const tpl::Word& w : words) {
        const tpl::Naming n = tpl::naming(w);
        QVERIFY2(!n.chinese.empty(), w.name.c_str());
        // A word with a writer must also name the window page that holds it.
        QVERIFY2(w.writer.empty() || !n.page.empty(), (w.name + " " + w.writer).c_str());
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
    // For rows that decode, bad is -1 and the encoding is named; when neither encoding fits, the
    // encoding is empty and bad is a byte offset.
    QTest::addColumn<int>("bad");  // neither: the first byte that fits no encoding
    QTest::newRow("utf-8") << QByteArray("\xe4\xb8\xad{/if}") << "UTF-8" << QString("中{/if}") << -1;
    QTest::newRow("byte order mark left out") << QByteArray("\xef\xbb\xbf{/if}") << "UTF-8" << QString("{/if}") << -1;
    QTest::newRow("only the first byte order mark")
        << QByteArray("\xef\xbb\xbf\xef\xbb\xbf") << "UTF-8" << QStringLiteral("\uFEFF") << -1;
    // These two bytes are valid in both encodings, and UTF-8 is chosen.
    QTest::newRow("valid as both is UTF-8") << QByteArray("\xc3\xa9") << "UTF-8" << QString("é") << -1;
    QTest::newRow("empty") << QByteArray() << "UTF-8" << QString() << -1;
    QTest::newRow("gbk") << QByteArray("\xc4\xe3\xba\xc3{/if}") << "GBK" << QString("你好{/if}") << -1;
    QTest::newRow("gbk: a pair whose second byte is ASCII")
        << QByteArray("\x81\x40\xfe\x4f") << "GBK" << QString("丂\uFA29") << -1;
    QTest::newRow("gbk: the euro sign alone") << QByteArray("\x80\xc4\xe3") << "GBK" << QString("€你") << -1;
    QTest::newRow("neither: ff") << QByteArray("ab\xff") << "" << QString() << 2;
    QTest::newRow("neither: cut in half") << QByteArray("ab\xc4") << "" << QString() << 2;
    // 0x20 cannot follow a GBK lead byte, so the pair is broken at its first byte, offset 0.
    QTest::newRow("neither: bad second byte") << QByteArray("\xc4\x20") << "" << QString() << 0;
    QTest::newRow("neither: 7f second byte") << QByteArray("\xc4\xe3\xc4\x7f") << "" << QString() << 2;
    QTest::newRow("neither: a pair GBK has no character for") << QByteArray("ab\xaa\xa1") << "" << QString() << 2;
    // The pair at 0 has no character, but the broken pair at 4 is the one reported.
    QTest::newRow("neither: a broken pair told before one without a character")
        << QByteArray("\xaa\xa1\xc4\xe3\xc4\x20") << "" << QString() << 4;
  }
  void decoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    QFETCH(int, bad);
    const std::string in = bytesOf(bytes);
    // Decoding runs once on a named string and once on a temporary copy; both must give the same
    // encoding, text and bad offset.
    for (const tpl::Decoded& d : {tpl::decodeTemplate(in), tpl::decodeTemplate(std::string(in))}) {
      QCOMPARE(qs(d.encoding), encoding);
      QCOMPARE(QByteArray::fromStdString(d.text), text.toUtf8());  // bytes: fromUtf8 would drop a byte order mark
      QCOMPARE(d.bad, std::ptrdiff_t(bad));
    }
  }

  // Every pair the table holds decodes to its character in UTF-8: a GBK
  // file round-trips through Qt's GBK encoder wherever both know the
  // character.
  void gbkRoundTrips() {
    QString all;
    // Each code point from U+4E00 to U+9FA5, the basic CJK ideograph block, then punctuation, the
    // euro sign and ASCII.
    for (char16_t c = 0x4E00; c < 0x9FA6; ++c) all += QChar(c);
    all += QStringLiteral("，。、【】《》“”‘’…—·！？：；（）￥€ 0aZ\r\n");
    QStringEncoder gbk("GBK");
    const QByteArray bytes = gbk.encode(all);
    // Qt's encoder must know every character here, or the round trip would test nothing.
    QVERIFY(!gbk.hasError());
    const tpl::Decoded d = tpl::decodeTemplate(bytesOf(bytes));
    QCOMPARE(qs(d.encoding), "GBK");
    QCOMPARE(qs(d.text), all);
  }

  // A GBK file's places count characters, as its UTF-8 twin's do.
  void gbkPlacesCountCharacters() {
    const tpl::Decoded d = tpl::decodeTemplate(std::string("\xc4\xe3\xba\xc3\r\n\xc4\xe3{/if}"));
    QCOMPARE(found(qs(d.text)), QStringList{"unmatched-end@2:2"});
  }

  // Paths as --check shows them: separators single, . and name/.. taken out.
  void cleanPaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("clean");
    // clang-format off
    const char* const rows[][2] = {
        {"", ""}, {".", "."}, {"..", ".."}, {"/", "/"}, {"///a", "/a"}, {"a/", "a"}, {"a//b", "a/b"},
        {"./a", "a"}, {"a/./b", "a/b"}, {"a/..", "."}, {"a/../..", ".."}, {"../a", "../a"},
        {"../../a/b/..", "../../a"}, {"/..", "/.."}, {"/../a", "/../a"}, {"/a/../..", "/.."}, {"./", "."},
        {"..//x", "../x"}, {".../a", ".../a"}, {"x/..//y", "y"}, {"/a/b/c/../../d", "/a/d"},
        {"a/../b/../../c", "../c"}, {"/./", "/"}, {"/a/..", "/"}, {"site//中文//页.html", "site/中文/页.html"}};
    // clang-format on
    for (const auto& row : rows) QTest::newRow(row[0]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
  }
  void cleanPaths() {
    QFETCH(QString, path);
    QFETCH(QString, clean);
    QCOMPARE(qs(tpl::cleanPath(ss(path))), clean);
  }

  // Paths sort as their UTF-16 units do: a character past U+FFFF before
  // one of U+E000-U+FFFF, though its UTF-8 bytes are larger.
  void pathOrder() {
    // U+1F600 is stored as surrogates starting with 0xD83D, which is below 0xE000, while its UTF-8
    // lead byte 0xF0 is above 0xEE.
    const QStringList sorted = {"a",
                                "a-b",
                                "a/b",
                                "a/z",
                                "a/é",
                                "a/中",
                                QStringLiteral("a/\U0001F600"),
                                QStringLiteral("a/\U0001F600x"),
                                QStringLiteral("a/\uE000"),
                                QStringLiteral("a/\uFF01")};
    // Every ordered pair is checked, including an entry with itself, which must not be before
    // itself.
    for (int i = 0; i < sorted.size(); ++i)
      for (int j = 0; j < sorted.size(); ++j)
        QVERIFY2(tpl::pathBefore(ss(sorted[i]), ss(sorted[j])) == (i < j),
                 qPrintable(sorted[i] + (i < j ? " before " : " not before ") + sorted[j]));
  }

#ifndef Q_OS_WIN
  // Standard input may be a pipe that is not ready, or set not to block:
  // what it gives is waited for and read whole.
  void readingAPipeThatIsNotReady() {
    int ends[2];
    QCOMPARE(pipe(ends), 0);
    // With O_NONBLOCK, a read on the empty pipe returns at once with no data instead of waiting
    // for the writer.
    QVERIFY(fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK) == 0);
    std::string expected;
    // 22 bytes per line times 3000 lines gives 66000 bytes, written as 66 chunks of 1000.
    for (int i = 0; i < 3000; ++i) expected += "{$v['title']} 中文\r\n";
    signal(SIGPIPE, SIG_IGN);  // a reader that gives up ends the writer, not the test
    std::thread writer([&] {
      for (size_t at = 0; at < expected.size(); at += 1000) {
        // Every seventh chunk the writer waits 20 ms, so the reader keeps finding the pipe empty
        // in the middle of the stream.
        std::this_thread::sleep_for(std::chrono::milliseconds(at % 7000 == 0 ? 20 : 0));
        const size_t n = std::min<size_t>(1000, expected.size() - at);
        // A short or failed write ends the loop, so the thread still closes its end and join
        // returns.
        if (write(ends[1], expected.data() + at, n) != ssize_t(n)) break;
      }
      // Closing the write end gives the reader its end of file.
      close(ends[1]);
    });
    std::FILE* in = fdopen(ends[0], "rb");
    std::string bytes, why;
    const bool read = tpl::readTemplate(in, bytes, why);
    std::fclose(in);
    writer.join();
    QVERIFY2(read, why.c_str());
    QCOMPARE(bytes.size(), expected.size());
    QVERIFY(bytes == expected);
  }
#endif

  // No more than the limit and one byte is read, whatever follows.
  void readingStopsPastTheLimit() {
    QTemporaryDir dir;
    QFile big(dir.filePath("big.html"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // resize fills the file with zero bytes 4096 past the limit.
    QVERIFY(big.resize(tpl::kMaxTemplateBytes + 4096));
    big.close();
    std::FILE* in = std::fopen(QFile::encodeName(big.fileName()).constData(), "rb");
    QVERIFY(in);
    std::string bytes, why;
    QVERIFY(tpl::readTemplate(in, bytes, why));
    std::fclose(in);
    // Exactly one byte past the limit is read; the rest of the file is left unread.
    QCOMPARE(std::int64_t(bytes.size()), tpl::kMaxTemplateBytes + 1);
  }

  // Many files on all cores: the results in the order of the jobs, each
  // file's own; progress told once a file up to the total; a stop asked for
  // leaves the files not begun out, and the rest still in order.
  void checkFilesInJobOrder() {
    QTemporaryDir dir;
    std::vector<tpl::FileJob> jobs;
    for (int i = 0; i < 60; ++i) {
      // Names are numbered 59 down to 0, so sorting by name would reverse the jobs; the results
      // must follow job order instead.
      const QString name = dir.filePath(QStringLiteral("页%1.html").arg(59 - i));
      QFile f(name);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // File i holds i % 5 line breaks, then "{/if}". In odd files it is bare; in even files a
      // two-byte GBK character comes first, putting the finding at column 2.
      f.write(QByteArray(i % 5, '\n') + (i % 2 ? QByteArray("{/if}") : QByteArray("\xc4\xe3{/if}")));
      f.close();
      // The shown name is the job's index, so the results' file field tells which job each result
      // came from.
      jobs.push_back({ss(name), std::to_string(i)});
    }
    std::mutex m;
    std::vector<std::pair<int, int>> told;
    // Progress is reported from the worker threads, so the list is guarded by a mutex.
    const std::vector<tpl::FileResult> all = tpl::checkFiles(jobs, {}, {}, [&](int done, int total) {
      std::lock_guard lock(m);
      told.push_back({done, total});
    });
    QCOMPARE(all.size(), jobs.size());
    for (size_t i = 0; i < all.size(); ++i) {
      QCOMPARE(all[i].file, jobs[i].shown);
      QCOMPARE(all[i].findings.size(), size_t(1));
      QCOMPARE(all[i].findings[0].start.line, int(i % 5) + 1);
      QCOMPARE(all[i].findings[0].start.column, std::ptrdiff_t(i % 2 ? 1 : 2));
    }
    // The calls may arrive out of order. Sorted, they must be exactly 1 to 60, each once and each
    // with a total of 60.
    std::sort(told.begin(), told.end());
    QCOMPARE(told.size(), jobs.size());
    for (size_t i = 0; i < told.size(); ++i) QCOMPARE(told[i], std::make_pair(int(i) + 1, 60));

    std::atomic<bool> stop{false};
    const std::vector<tpl::FileResult> some = tpl::checkFiles(
        jobs, {}, {}, [&](int done, int) { stop = stop || done >= 10; }, &stop);
    QVERIFY(some.size() >= 10 && some.size() < jobs.size());
    // The shown names are job indexes, so increasing numbers show the results that remain are
    // still in job order.
    for (size_t i = 1; i < some.size(); ++i) QVERIFY(std::stoi(some[i - 1].file) < std::stoi(some[i].file));
  }
};

// No QApplication is created; these tests use only QtCore types and the tpl functions.
QTEST_APPLESS_MAIN(TestTemplate)
#include "tst_template.moc"
