// A second set of inputs for every generator, unlike the defaults in each
// kind of input: shared by the tests that compare the window with the core.
#pragma once
#include "core/catalog.h"
#include "core/headless.h"

// The value given to an input in the second set: a number for a digits-only
// box, letters with a blank for any other, the other state of a check box,
// the last item of a list.
inline QString secondValue(const zt::Row& r) {
  switch (r.kind) {
    case zt::Kind::Edit: return (r.flags & zt::kInteger) ? QStringLiteral("12") : QStringLiteral("ab c");
    case zt::Kind::Check: return r.initial ? QStringLiteral("0") : QStringLiteral("1");
    case zt::Kind::Combo: return QString::number(qsizetype(r.items.size()) - 1);
    default: return {};
  }
}

// The second set for a generator, as --set arguments would give it.
inline QList<QPair<const zt::Row*, QString>> secondSet(const zt::Generator& g) {
  QList<QPair<const zt::Row*, QString>> set;
  for (const zt::InputUse& use : g.row->onClick.reads) {
    const zt::Row* r = zt::findRow(zt::pages()[size_t(g.page)], use.name);
    set.append({r, secondValue(*r)});
  }
  return set;
}
