#include "gui/exacttextedit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace zt {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Calls onBreak(position, length) for each line break of text, in order:
// CR CR LF, CR LF, a bare CR and LF are one break each, as everywhere in
// the program.
template <class F>
void scanBreaks(QStringView text, F&& onBreak) {
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    qsizetype len = 0;
    if (text[i] == u'\n') len = 1;
    else if (text[i] != u'\r') continue;
    else if (i + 1 < n && text[i + 1] == u'\n') len = 2;
    else if (i + 2 < n && text[i + 1] == u'\r' && text[i + 2] == u'\n') len = 3;
    else len = 1;
    onBreak(i, len);
    i += len - 1;
  }
}

// Character format property of a block's separator: the break it stands
// for, set only when that is not CR LF. QTextBlock::charFormat() is the
// format of the separator before the block. A separator is removed exactly
// when the user removes that break, and formats are part of the document,
// so undo and redo bring the break back together with the text.
constexpr int kBreakBefore = QTextFormat::UserProperty + 1;

// A QTextDocument takes U+2029 and U+FDD0/U+FDD1 as paragraph and frame
// boundaries, never as text. Such a character is kept as a stand-in
// character whose format carries the character's code (kStandsFor); only
// stand-ins carry one, so a character typed next to it (which takes over
// its format) reads back as itself.
constexpr int kStandsFor = QTextFormat::UserProperty + 2;
constexpr QChar kStandIn = QChar::ReplacementCharacter;

bool isBoundary(QChar c) { return c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1); }

// Text the base class would not keep as it is: a boundary character would
// become a paragraph, a character that looks like a stand-in could take over
// a neighbour's format, and (in pasted or committed text) a line break would
// take over the break of the line it splits.
bool needsOwnInsert(QStringView text, bool breaksToo) {
  for (QChar c : text)
    if (isBoundary(c) || c == kStandIn || (breaksToo && (c == u'\r' || c == u'\n'))) return true;
  return false;
}

// Inserts what the user typed or pasted at c, replacing its selection, as
// one undo step: every break starts a line that reads back as typedBreak,
// every boundary character becomes a stand-in. Nothing inserted takes over
// the remembered break or the stand-in code of the text around it.
void insertUserText(QTextCursor& c, QStringView text, const QString& typedBreak) {
  c.beginEditBlock();
  c.removeSelectedText();
  QTextCharFormat plain = c.charFormat();
  plain.clearProperty(kStandsFor);
  plain.clearProperty(kBreakBefore);
  const QTextBlockFormat block = c.blockFormat();
  QTextCharFormat separator = plain;
  if (typedBreak != kCrLf) separator.setProperty(kBreakBefore, typedBreak);
  auto insertLine = [&](QStringView line) {
    qsizetype run = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
      if (!isBoundary(line[i])) continue;
      if (i > run) c.insertText(line.sliced(run, i - run).toString(), plain);
      QTextCharFormat mark = plain;
      mark.setProperty(kStandsFor, int(line[i].unicode()));
      c.insertText(QString(kStandIn), mark);
      run = i + 1;
    }
    if (run < line.size()) c.insertText(line.sliced(run).toString(), plain);
  };
  qsizetype start = 0;
  scanBreaks(text, [&](qsizetype at, qsizetype len) {
    insertLine(text.sliced(start, at - start));
    c.insertBlock(block, separator);
    start = at + len;
  });
  insertLine(text.sliced(start));
  c.endEditBlock();
}

// The part [from, to) of block b's text, stand-ins read back.
QString blockText(const QTextBlock& b, int from, int to) {
  const int at = b.position();
  QString t = b.text().mid(from - at, to - from);
  if (!t.contains(kStandIn)) return t;
  for (auto it = b.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    const QVariant code = f.charFormat().property(kStandsFor);
    if (!code.isValid()) continue;
    const int s = qMax(from, f.position()), e = qMin(to, f.position() + f.length());
    for (int p = s; p < e; ++p)
      if (t.at(p - from) == kStandIn) t[p - from] = QChar(char16_t(code.toInt()));
  }
  return t;
}

}  // namespace

ExactTextEdit::ExactTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTabChangesFocus(false);
  // Any change to the document (typing, undo, a format) ends what was written.
  connect(document(), &QTextDocument::contentsChange, this, [this] { writtenHeld_ = false; });
}

void ExactTextEdit::setExactText(const QString& text) {
  writeExact(text);
  written_ = text;
  writtenHeld_ = true;  // set after the writing, whose own changes clear it
}

void ExactTextEdit::writeExact(const QString& text) {
  // One pass: every break becomes the document's paragraph break and every
  // boundary character a stand-in; the breaks other than CR LF are
  // remembered by line number, the stand-ins by position.
  QString plain;
  plain.reserve(text.size());
  std::vector<std::pair<int, QString>> odd;
  std::vector<std::pair<int, QChar>> standIns;
  int line = 0;
  qsizetype start = 0;
  auto addLine = [&](QStringView part) {
    for (qsizetype i = 0; i < part.size(); ++i)
      if (isBoundary(part[i])) standIns.emplace_back(int(plain.size() + i), part[i]);
    plain += part;
  };
  scanBreaks(text, [&](qsizetype at, qsizetype len) {
    addLine(QStringView(text).sliced(start, at - start));
    plain += u'\n';
    ++line;
    if (len != 2) odd.emplace_back(line, text.mid(at, len));  // not CR LF
    start = at + len;
  });
  addLine(QStringView(text).sliced(start));
  for (auto& [pos, c] : standIns) plain[pos] = kStandIn;
  setPlainText(plain);
  if (odd.empty() && standIns.empty()) return;

  // The formats belong to the text as written: no undo step of their own.
  QTextDocument* doc = document();
  const bool undo = doc->isUndoRedoEnabled();
  doc->setUndoRedoEnabled(false);
  QTextCursor c(doc);
  c.beginEditBlock();
  QTextBlock block = doc->firstBlock();
  int number = 0;
  for (auto& [wanted, brk] : odd) {
    for (; number < wanted && block.isValid(); ++number) block = block.next();
    if (!block.isValid()) break;
    c.setPosition(block.position());
    QTextCharFormat f;
    f.setProperty(kBreakBefore, brk);
    c.mergeBlockCharFormat(f);
  }
  for (auto& [pos, ch] : standIns) {
    c.setPosition(pos);
    c.setPosition(pos + 1, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setProperty(kStandsFor, int(ch.unicode()));
    c.mergeCharFormat(f);
  }
  c.endEditBlock();
  doc->setUndoRedoEnabled(undo);
}

void ExactTextEdit::setTypedBreak(const QString& brk) {
  // Every separator the user makes carries its break, so the lines already
  // there keep theirs.
  typedBreak_ = brk;
}

QString ExactTextEdit::exactText() const {
  return writtenHeld_ ? written_ : exactText(0, document()->characterCount());
}

QString ExactTextEdit::exactText(int from, int to) const {
  QString out;
  out.reserve(qMax(0, to - from) * 2);
  // A block starting at to still counts: the break before it (the separator
  // at to - 1) is the selection's last character.
  for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
    const int at = b.position();
    // The break before b is the separator at at - 1.
    if (at > from) {
      const QVariant brk = b.charFormat().property(kBreakBefore);
      out += brk.isValid() ? brk.toString() : kCrLf;
    }
    const int s = qMax(from, at), e = qMin(to, at + b.length() - 1);
    if (e > s) out += blockText(b, s, e);
  }
  return out;
}

void ExactTextEdit::keyPressEvent(QKeyEvent* e) {
  // Tab types a tab, which templates need; Ctrl+Tab and Ctrl+Shift+Tab
  // leave the box for the next or previous control.
  if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && (e->modifiers() & Qt::ControlModifier)) {
    QAbstractScrollArea::focusNextPrevChild(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
    e->accept();
    return;
  }
  if (!isReadOnly()) {
    QString typed;
    // Shift+Enter would make Qt insert a line separator (U+2028) inside the
    // line; in this box every break key types a break.
    if (e->matches(QKeySequence::InsertParagraphSeparator) || e->matches(QKeySequence::InsertLineSeparator))
      typed = QStringLiteral("\n");
    else if (!(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && needsOwnInsert(e->text(), false))
      typed = e->text();
    if (!typed.isEmpty()) {
      insertOwn(typed);
      e->accept();
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(e);
}

void ExactTextEdit::inputMethodEvent(QInputMethodEvent* e) {
  if (isReadOnly() || !needsOwnInsert(e->commitString(), true)) {
    QPlainTextEdit::inputMethodEvent(e);
    return;
  }
  // The base class replaces what the event replaces and shows the preedit
  // text; the committed text goes in here, in between.
  QInputMethodEvent replace;
  replace.setCommitString(QString(), e->replacementStart(), e->replacementLength());
  QPlainTextEdit::inputMethodEvent(&replace);
  insertOwn(e->commitString());
  QInputMethodEvent preedit(e->preeditString(), e->attributes());
  QPlainTextEdit::inputMethodEvent(&preedit);
  e->accept();
}

void ExactTextEdit::insertFromMimeData(const QMimeData* source) {
  if (isReadOnly() || !source || !source->hasText()) return;
  insertOwn(source->text());
}

QMimeData* ExactTextEdit::createMimeDataFromSelection() const {
  const QTextCursor c = textCursor();
  auto* mime = new QMimeData;
  mime->setText(exactText(c.selectionStart(), c.selectionEnd()));
  return mime;
}

void ExactTextEdit::insertOwn(const QString& text) {
  QTextCursor c = textCursor();
  insertUserText(c, text, typedBreak_);
  setTextCursor(c);
  ensureCursorVisible();
}

}  // namespace zt
