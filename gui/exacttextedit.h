#pragma once
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

namespace zt {

// An edit box that gives back exactly the text written into it: the output
// box, and the multi-line input boxes. A QPlainTextEdit keeps paragraphs, not break characters,
// so each paragraph separator remembers the break it stands for, in its
// format, where undo and redo find it; a break the user types or pastes
// reads back as the typed break, CR LF unless set otherwise. The
// characters a text document takes as boundaries (U+2029, U+FDD0, U+FDD1)
// are kept as text. exactText() gives back exactly what setExactText()
// wrote, plus the user's edits; copying a selection gives its exact text.
class ExactTextEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit ExactTextEdit(QWidget* parent = nullptr);
  void setExactText(const QString& text);
  QString exactText() const;
  // The exact text between two document positions.
  QString exactText(int from, int to) const;
  // What a break the user types reads back as: "\r\n" (the default) or
  // "\n". The text already in the box keeps its breaks.
  void setTypedBreak(const QString& brk);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  void insertOwn(const QString& text);
  void writeExact(const QString& text);

  QString typedBreak_ = QStringLiteral("\r\n");
  // The text last written, while the document still holds exactly it: a
  // publish reads the box back at once, and need not rebuild the text.
  QString written_;
  bool writtenHeld_ = false;
};

}  // namespace zt
