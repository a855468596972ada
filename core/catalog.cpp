#include "core/catalog.h"

#include <QSet>
#include <iterator>
#include <memory>

#include "core/pages/pagelist.h"
#include "core/text.h"

namespace zt {

const QStringList kFrameNames = {"主窗口", "分组框1", "标签1", "编辑框1", "按钮1", "按钮2", "选择夹1", "状态条1"};

namespace {

template <class F>
void walk(const std::vector<Row>& rows, const QString& group, F&& visit) {
  for (const Row& r : rows) {
    visit(r, group);
    walk(r.children, r.kind == Kind::Group ? r.caption : group, visit);
  }
}

const Row* findIn(const std::vector<Row>& rows, const QString& name) {
  for (const Row& r : rows) {
    if (r.name == name) return &r;
    if (const Row* c = findIn(r.children, name)) return c;
  }
  return nullptr;
}

QString labelIn(const std::vector<Row>& rows, const QString& input) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].name == input) {
      if (rows[i].kind == Kind::Check) return rows[i].caption;
      return i > 0 && rows[i - 1].kind == Kind::Label ? rows[i - 1].caption : QString();
    }
    const QString inner = labelIn(rows[i].children, input);
    if (!inner.isNull()) return inner;
  }
  return QString();  // null: not found here
}

// The control that gives what a handler reads as kind.
Kind inputKindOf(InputKind kind) {
  switch (kind) {
    case InputKind::Text: return Kind::Edit;
    case InputKind::Choice: return Kind::Combo;
    case InputKind::Checked: return Kind::Check;
  }
  return Kind::Edit;
}

const char* usedAs(InputKind kind) {
  switch (kind) {
    case InputKind::Text: return "a text";
    case InputKind::Choice: return "a list choice";
    case InputKind::Checked: return "a check state";
  }
  return "";
}

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Edit: return "an edit box";
    case Kind::Combo: return "a drop-down list";
    case Kind::Check: return "a check box";
    default: return "no input";
  }
}

void stopOnFaults(const std::vector<PageSpec>& tables) {
  const QStringList faults = checkPages(tables);
  if (!faults.isEmpty()) qFatal("The page tables have faults:\n%s", qPrintable(faults.join(u'\n')));
}

}  // namespace

bool isInput(const Row& row) { return row.kind == Kind::Edit || row.kind == Kind::Check || row.kind == Kind::Combo; }

const Row* findRow(const PageSpec& page, const QString& name) { return findIn(page.rows, name); }

QString groupOf(const PageSpec& page, const QString& control) {
  QString found;
  walk(page.rows, QString(), [&](const Row& r, const QString& group) {
    if (r.name == control) found = oneLine(group).trimmed();
  });
  return found;
}

QString labelOf(const PageSpec& page, const QString& input) {
  const QString l = labelIn(page.rows, input);
  return l.isNull() ? QString("") : l;
}

QStringList checkPages(const std::vector<PageSpec>& all) {
  QStringList faults;
  QSet<QString> seen(kFrameNames.begin(), kFrameNames.end());
  auto claim = [&](const QString& name, const QString& where) {
    if (name.isEmpty()) return;
    if (seen.contains(name)) faults << QStringLiteral("%1: the name %2 is used twice").arg(where, name);
    seen.insert(name);
  };
  for (const PageSpec& page : all) {
    walk(page.rows, QString(), [&](const Row& r, const QString&) {
      claim(r.name, page.caption);
      claim(r.onClick.storage, page.caption);
      // A name the handler uses must be a control of its own page, of the
      // kind the use needs; returns that control when it is.
      auto expect = [&](const QString& uses, const QString& name, bool (*fits)(const Row&),
                        const QString& kind) -> const Row* {
        const Row* found = findRow(page, name);
        if (found && fits(*found)) return found;
        faults << (found ? QStringLiteral("%1: %2 %3 %4, which is no %5").arg(page.caption, r.name, uses, name, kind)
                         : QStringLiteral("%1: %2 %3 %4, which the page does not have")
                               .arg(page.caption, r.name, uses, name));
        return nullptr;
      };
      for (const InputUse& read : r.onClick.reads) {
        const Row* input = expect("reads", read.name, isInput, "input");
        if (input && input->kind != inputKindOf(read.kind))
          faults << QStringLiteral("%1: %2 reads %3 as %4, which is %5")
                        .arg(page.caption, r.name, read.name, usedAs(read.kind), kindName(input->kind));
      }
      if (const TabTurn& turn = r.onClick.turn; !turn.tabs.isEmpty()) {
        const Row* tabs = expect(
            "turns", turn.tabs, [](const Row& t) { return t.kind == Kind::Tabs; }, "tab control");
        if (tabs && (turn.index < 0 || turn.index >= int(tabs->children.size())))
          faults << QStringLiteral("%1: %2 turns %3 to page %4, which it does not have")
                        .arg(page.caption, r.name, turn.tabs)
                        .arg(turn.index);
      }
    });
  }
  return faults;
}

int pageCount() { return int(std::size(kPages)); }

QString pageCaption(int index) { return QString::fromUtf8(kPages[index].caption); }

const PageSpec& page(int index) {
  static std::unique_ptr<const PageSpec> made[std::size(kPages)];
  if (!made[index]) {
    auto table = std::make_unique<const PageSpec>(kPages[index].table());
    if (table->caption != pageCaption(index))
      qFatal("Page %d is captioned %s in its table", index, qPrintable(table->caption));
    stopOnFaults({*table});
    made[index] = std::move(table);
  }
  return *made[index];
}

const std::vector<PageSpec>& pages() {
  static const std::vector<PageSpec> all = [] {
    std::vector<PageSpec> tables;
    for (int i = 0; i < pageCount(); ++i) tables.push_back(page(i));
    stopOnFaults(tables);  // names twice across pages
    return tables;
  }();
  return all;
}

const std::vector<Generator>& generators() {
  static const std::vector<Generator> all = [] {
    std::vector<Generator> list;
    const auto& ps = pages();
    for (int i = 0; i < int(ps.size()); ++i) {
      walk(ps[i].rows, QString(), [&](const Row& r, const QString& group) {
        if ((r.kind == Kind::Radio || r.kind == Kind::Button) && r.onClick && r.onClick.kind != Publishes::Nothing)
          list.push_back({&r, i, group});
      });
    }
    return list;
  }();
  return all;
}

const Generator* findGenerator(const QString& name) {
  for (const Generator& g : generators())
    if (g.row->name == name) return &g;
  return nullptr;
}

}  // namespace zt
