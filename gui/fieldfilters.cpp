#include "gui/fieldfilters.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QValidator>
#include <limits>

#include "core/output.h"
#include "core/text.h"
#include "gui/qtext.h"

namespace zt {

const QString kEnglishHint = QStringLiteral("          本框中只能输入英文");

namespace {

// Whether every character of text may stand in an integer field, by the
// rule values given on the command line follow too.
bool integerText(const QString& text) { return isIntegerText(ss(text)); }

// The text with its letters in lower case, by the engine's rule. A lone
// surrogate, which has no case and which UTF-8 cannot carry, is kept as it
// is rather than turned into a question mark.
QString lowered(QStringView text) {
  QString out;
  out.reserve(text.size());
  qsizetype run = 0;
  auto flush = [&](qsizetype end) {
    if (end > run) out += qs(lowerCase(ss(text.sliced(run, end - run))));
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!c.isSurrogate()) continue;
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    flush(i);
    out += c;
    run = i + 1;
  }
  flush(text.size());
  return out;
}

class IntegerFilter final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(ev);
      // Shortcuts (Ctrl+V and the like) and keys without a printable
      // character are left alone.
      if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
      const QString t = key->text();
      if (t.isEmpty() || !t.at(0).isPrint()) return false;
      if (!integerText(t)) return true;
    } else if (ev->type() == QEvent::InputMethod) {
      auto* im = static_cast<QInputMethodEvent*>(ev);
      QString kept;
      for (QChar c : im->commitString())
        if (integerText(QString(c))) kept += c;
      if (kept != im->commitString()) {
        QInputMethodEvent filtered(im->preeditString(), im->attributes());
        filtered.setCommitString(kept, im->replacementStart(), im->replacementLength());
        QCoreApplication::sendEvent(obj, &filtered);
        return true;
      }
    }
    return false;
  }
};

// The validator of a field: letters to lower case when asked, and no more
// than kFieldLimit characters when limited. An edit that would go past the
// limit is Invalid, which QLineEdit undoes whole; text set by the program
// is kept as it is.
class FieldValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  bool lowerCase = false;
  bool limited = false;

  // The text as the field would hold it.
  QString shaped(const QString& s) const { return lowerCase ? lowered(s) : s; }

  State validate(QString& input, int& pos) const override {
    if (lowerCase) {
      // Lower case can change the length (İ becomes i and a combining dot
      // above): the cursor stays right after the text before it.
      pos = qBound(0, pos, int(input.size()));
      const QString before = lowered(QStringView(input).first(pos));
      input = before + lowered(QStringView(input).sliced(pos));
      pos = int(before.size());
    }
    return limited && !fitsField(characterCount(input)) ? Invalid : Acceptable;
  }
};

FieldValidator* fieldValidator(QLineEdit* edit) {
  if (auto* v = dynamic_cast<const FieldValidator*>(edit->validator())) return const_cast<FieldValidator*>(v);
  auto* v = new FieldValidator(edit);
  edit->setValidator(v);
  return v;
}

// Pastes and drops into a limited field: one that would take the field
// past kFieldLimit characters is refused whole, with a message box naming
// the limit, before the field sees it.
class PasteLimit final : public QObject {
 public:
  PasteLimit(QLineEdit* edit, Output* out) : QObject(edit), edit_(edit), out_(out) {}

  bool eventFilter(QObject*, QEvent* ev) override {
    if (edit_->isReadOnly()) return false;
    switch (ev->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(ev)->matches(QKeySequence::Paste))
          return !fits(QGuiApplication::clipboard()->text(), true);
        break;
      case QEvent::MouseButtonRelease:  // X11's middle-button paste of the selection
        if (static_cast<QMouseEvent*>(ev)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection())
          return !fits(QGuiApplication::clipboard()->text(QClipboard::Selection), false);
        break;
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(ev);
        if (drop->mimeData()->hasText() && !fits(drop->mimeData()->text(), false)) {
          drop->ignore();
          return true;
        }
        break;
      }
      case QEvent::ContextMenu: {
        // The standard menu, its Paste checked like the key.
        QMenu* menu = edit_->createStandardContextMenu();
        for (QAction* a : menu->actions())
          if (QObject::disconnect(a, &QAction::triggered, edit_, &QLineEdit::paste) ||
              QObject::disconnect(a, SIGNAL(triggered()), edit_, SLOT(paste())))
            QObject::connect(a, &QAction::triggered, edit_, [this] {
              if (fits(QGuiApplication::clipboard()->text(), true)) edit_->paste();
            });
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(ev)->globalPos());
        return true;
      }
      default: break;
    }
    return false;
  }

 private:
  // Whether inserting text leaves the field within the limit; says why not
  // when it does not. A paste replaces the selection, a drop or the
  // middle button does not.
  bool fits(const QString& text, bool replacesSelection) {
    const auto* v = dynamic_cast<const FieldValidator*>(edit_->validator());
    QString kept = edit_->text();
    if (replacesSelection && edit_->hasSelectedText())
      kept.remove(edit_->selectionStart(), edit_->selectedText().size());
    const qsizetype after = v ? characterCount(v->shaped(kept)) + characterCount(v->shaped(text))
                              : characterCount(kept) + characterCount(text);
    if (fitsField(after)) return true;
    out_->warn(ss(edit_->objectName()),
               ss(QStringLiteral("粘贴的文字太长：本框最多 %1 个字符，粘贴后会有 %2 个字符。没有粘贴。")
                      .arg(kFieldLimit)
                      .arg(after)));
    return false;
  }

  QLineEdit* edit_;
  Output* out_;
};

class EnglishHintFilter final : public QObject {
 public:
  EnglishHintFilter(QObject* parent, Output* out) : QObject(parent), out_(out) {}
  bool eventFilter(QObject*, QEvent* ev) override {
    if (ev->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(ev)->button() == Qt::LeftButton)
      out_->setStatus(ss(kEnglishHint));
    return false;
  }

 private:
  Output* out_;
};

}  // namespace

void makeIntegerInput(QLineEdit* edit) { edit->installEventFilter(new IntegerFilter(edit)); }

void makeLowerCaseInput(QLineEdit* edit) { fieldValidator(edit)->lowerCase = true; }

void limitSmallField(QLineEdit* edit, Output* out) {
  // The limit is the validator's, which refuses an edit whole; QLineEdit's
  // own maximum length would cut text silently.
  edit->setMaxLength(std::numeric_limits<int>::max());
  fieldValidator(edit)->limited = true;
  edit->installEventFilter(new PasteLimit(edit, out));
}

void makeEnglishHint(QLineEdit* edit, Output* out) { edit->installEventFilter(new EnglishHintFilter(edit, out)); }

}  // namespace zt
