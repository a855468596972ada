/*
 * Carries the engine's output into the window. Written text goes into the exact-text box, with
 * breaks turned to LF when Unix breaks are on. Copying reads the box's exact text back out to the
 * clipboard. Status text goes to a label. A warning first focuses the control it names, then goes
 * to the answerer if one is set, or otherwise to a modal box. Until setControls and onWrite are
 * called, warnings move no focus and written texts are reported to no one.
 */
#include "gui/windowoutput.h"

#include <QLabel>
#include <QMessageBox>

#include "core/text.h"
#include "gui/clipboard.h"
#include "gui/exacttextedit.h"
#include "gui/qtext.h"

namespace zt {

WindowOutput::WindowOutput(ExactTextEdit* box, QLabel* status, Clipboard* clipboard)
    : box_(box), status_(status), clipboard_(clipboard) {}

QWidget* WindowOutput::control(const QString& name) const {
  // With no controls or an empty name this gives null, and a missing name gives null through
  // QHash::value, so warn() then leaves the focus where it is.
  return controls_ && !name.isEmpty() ? controls_->value(name) : nullptr;
}

void WindowOutput::setUnixBreaks(bool on) {
  unixBreaks_ = on;
  // The typed break follows the setting, so a break typed into the box reads back the same way as
  // a written one.
  box_->setTypedBreak(on ? QStringLiteral("\n") : QStringLiteral("\r\n"));
}

// The one place where a published text takes the chosen line breaks: the box,
// and through it the clipboard, get the same text.
void WindowOutput::write(const std::string& text) {
  const std::string shown = unixBreaks_ ? toUnixBreaks(text) : text;
  box_->setExactText(qs(shown));
  // The listener sees the text after break conversion; an empty text is shown but not reported.
  if (written_ && !shown.empty()) written_(shown);
}

bool WindowOutput::copyOut() { return clipboard_->put(box_->exactText()); }

void WindowOutput::setStatus(const std::string& text) { status_->setText(qs(text)); }

void WindowOutput::warn(const std::string& field, const std::string& text) {
  const QString name = qs(field);
  if (QWidget* w = control(name)) w->setFocus(Qt::OtherFocusReason);
  // The focus has already moved, so an answerer can see which control the warning points at.
  if (answerer_) return answerer_(name, qs(text));
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："), qs(text), QMessageBox::Ok, box_->window());
  box.setObjectName(QStringLiteral("信息框"));
  box.exec();
}

QString WindowOutput::boxText() const { return box_->exactText(); }

QString WindowOutput::status() const { return status_->text(); }

}  // namespace zt
