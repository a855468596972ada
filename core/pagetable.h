#pragma once
// A page of the window as data: one row per control, with what its radio
// buttons and buttons publish. Plain Qt Core: the same tables drive the
// widgets, the command line and the tests.
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zt {

class Output;

// The inputs of a page, read by objectName at the moment of the click.
class Inputs {
 public:
  virtual ~Inputs() = default;
  virtual QString text(const QString& name) const = 0;  // edit box text
  virtual int choice(const QString& name) const = 0;    // drop-down list index
  virtual bool checked(const QString& name) const = 0;  // check box state
};

// Everything a handler may use: the inputs it declared and the output.
class Ctx {
 public:
  Ctx(const Inputs& in, Output& out, const QStringList& reads) : out(out), in_(in), reads_(reads) {}
  QString text(const QString& name) const;
  int choice(const QString& name) const;
  bool checked(const QString& name) const;

  Output& out;

 private:
  // A read of an input the handler did not declare is a fault in the
  // tables: it stops the program in every build type.
  void mayRead(const QString& name) const;
  const Inputs& in_;
  const QStringList& reads_;
};

// What a radio button or button gives.
enum class Publishes { Nothing, Fixed, Stored, Field, Composer };

// A tab control a handler turns, and the page it turns it to.
struct TabTurn {
  QString tabs;
  int index = -1;
  bool operator==(const TabTurn&) const = default;
};

struct Handler {
  Publishes kind = Publishes::Nothing;
  QStringList reads;    // the inputs it reads, by objectName
  QString storage;      // stored texts: the storage box the text stands in
  std::function<void(Ctx&)> run;
  QStringList focus;    // the inputs its warnings send the user to
  TabTurn turn;         // the tab control it turns, if any
  explicit operator bool() const { return bool(run); }
  void operator()(Ctx& c) const { run(c); }
};

// Input behaviours of edit boxes and flags of other controls.
enum Flag : unsigned {
  kPlain = 0,
  kInteger = 1u << 0,    // only digits and '-' can be typed
  kLower = 1u << 1,      // letters turn lower case
  kEnglish = 1u << 2,    // left press shows the English-only hint
  kReadOnly = 1u << 3,
  kHidden = 1u << 4,
  kMultiLine = 1u << 5,  // multi-line edit box (with vertical scroll bar)
  kWordWrap = 1u << 6,   // labels: wrap long captions
};

// A one-line edit box holds IDs, counts and names: at most this many
// characters, in the window and on the command line alike.
inline constexpr int kFieldLimit = 4096;

enum class Kind { Group, Label, Edit, Radio, Check, Combo, Button, Tabs, TabPage, Picture };

// One control of a page: the window description, one row per control.
struct Row {
  Kind kind;
  QString name;
  QString caption;          // caption; initial text of an edit box; resource of a picture
  QRect place;              // x, y, w, h relative to the parent
  unsigned flags = kPlain;
  QStringList items;        // drop-down list items
  int initial = 0;          // list index, check state (0/1), current tab page
  Handler onClick;          // radio buttons and buttons
  std::vector<Row> children;
};

// Row makers, in the order of the window description's columns.
Row group(QString name, QString caption, QRect place, std::vector<Row> children);
Row label(QString name, QString caption, QRect place, unsigned flags = kPlain);
Row edit(QString name, QRect place, unsigned flags = kPlain, QString text = {});
Row radio(QString name, QString caption, QRect place, Handler onClick);
Row check(QString name, QString caption, QRect place, bool ticked = false);
Row combo(QString name, QRect place, QStringList items, int initial = 0);
Row button(QString name, QString caption, QRect place, Handler onClick);
Row tabs(QString name, QRect place, std::vector<Row> pages, int initial = 0);
Row tabPage(QString caption, std::vector<Row> children);
Row picture(QString name, QRect place, QString resource);

// What a radio button or button does.
Handler fixed(QString text);                        // publishes a constant text
Handler stored(QString storageBox, QString text);   // publishes a storage box's stored text
Handler wrapped(QString varBox, QString before, QString after);  // publishes loopField of varBox
Handler field(QString varBox, QString tail);        // wrapped(varBox, "{$", tail)
// A composer: reads the named inputs and publishes what it makes of them;
// a warning of its sends the user to one of the focus inputs.
Handler composer(QStringList reads, std::function<void(Ctx&)> run, QStringList focus = {});
// Does what h does, then turns the tab control tabs to page index.
Handler thenTurn(Handler h, QString tabs, int index);
// A button that does something other than publish (opens a window, writes a file).
Handler action(std::function<void(Ctx&)> run);

// The text of an embedded file, e.g. asset(":/assets/snippets/x.txt"), decoded
// as UTF-8 with every byte (line breaks, tabs, trailing blanks) kept.
QString asset(const QString& path);

// A tab page of the main tab control.
struct PageSpec {
  QString caption;
  std::vector<Row> rows;
};

}  // namespace zt
