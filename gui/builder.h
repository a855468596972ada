#pragma once
// Turns page tables into widgets, and reads those widgets back for the
// handlers.
#include <QHash>
#include <QString>
#include <string>
#include <vector>

#include "core/pagetable.h"

class QWidget;
class QTabWidget;

namespace zt {

// A page's inputs as the widgets hold them at the moment of the click.
class WidgetValues final : public InputValues {
 public:
  explicit WidgetValues(const QHash<QString, QWidget*>& controls) : controls_(controls) {}
  std::string text(const std::string& name) const override;
  int choice(const std::string& name) const override;
  bool checked(const std::string& name) const override;

 private:
  const QHash<QString, QWidget*>& controls_;
};

// Builds rows into parent and registers every named control; an edit box or
// drop-down list takes the caption of the label before it as its accessible
// name.
void buildRows(QWidget* parent, const std::vector<Row>& rows, QHash<QString, QWidget*>& controls, Output& out,
               WindowCommands& window);
// Builds a tab page; its children's places count from the tab control's
// top-left corner, tab strip included, as the window description gives them.
QWidget* buildTabPage(QTabWidget* tabs, const Row& pageRow, QHash<QString, QWidget*>& controls, Output& out,
                      WindowCommands& window);
// The same in steps: an empty page now, its controls later (also while the
// page is on screen), and last what is not drawn: finishTabPage sets the
// page's Tab order to its reading order and gives each button that
// publishes its preview as tooltip (as accessible description for a radio
// button), kept current as its inputs change.
QWidget* addTabPage(QTabWidget* tabs, const QString& caption);
void fillTabPage(QWidget* page, const std::vector<Row>& rows, QHash<QString, QWidget*>& controls, Output& out,
                 WindowCommands& window);
void finishTabPage(const std::vector<Row>& rows, const QHash<QString, QWidget*>& controls);

// Gives every radio button and button of rows that publishes a tooltip with
// what it would publish now, kept up to date as its inputs change. Reads
// only: no box, clipboard, status bar or message box is touched.
void attachPreviews(const std::vector<Row>& rows, const QHash<QString, QWidget*>& controls);
// The tooltip of a preview: the first 12 lines, then "…", breaks as breaks;
// a line longer than 100 characters is cut and ends in "…".
QString previewTooltip(const QString& text);

}  // namespace zt
