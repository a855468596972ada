#include "gui/windowoutput.h"

#include <QLabel>
#include <QMessageBox>

#include "core/text.h"
#include "gui/clipboard.h"
#include "gui/exacttextedit.h"

namespace zt {

WindowOutput::WindowOutput(ExactTextEdit* box, QLabel* status, Clipboard* clipboard)
    : box_(box), status_(status), clipboard_(clipboard) {}

QWidget* WindowOutput::control(const QString& name) const {
  return controls_ && !name.isEmpty() ? controls_->value(name) : nullptr;
}

void WindowOutput::setUnixBreaks(bool on) {
  unixBreaks_ = on;
  box_->setTypedBreak(on ? QStringLiteral("\n") : QStringLiteral("\r\n"));
}

// The one place where a published text takes the chosen line breaks: the box,
// and through it the clipboard, get the same text.
void WindowOutput::write(const QString& text) {
  const QString shown = unixBreaks_ ? toUnixBreaks(text) : text;
  box_->setExactText(shown);
  if (written_ && !shown.isEmpty()) written_(shown);
}

bool WindowOutput::copyOut() { return clipboard_->put(box_->exactText()); }

void WindowOutput::setStatus(const QString& text) { status_->setText(text); }

void WindowOutput::warn(const QString& field, const QString& text) {
  if (QWidget* w = control(field)) w->setFocus(Qt::OtherFocusReason);
  if (answerer_) return answerer_(field, text);
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："), text, QMessageBox::Ok, box_->window());
  box.setObjectName(QStringLiteral("信息框"));
  box.exec();
}

QString WindowOutput::boxText() const { return box_->exactText(); }

QString WindowOutput::status() const { return status_->text(); }

}  // namespace zt
