/*
 * Builds a Qt style on top of Fusion that draws the skin's parts as boxes through paintBox: push
 * buttons, radio and check indicators, tabs, menus, group boxes, drop-down lists, edit boxes and
 * vertical scroll bars. Anything it does not handle falls through to Fusion. The size and
 * rectangle overrides (sizeFromContents, subElementRect, subControlRect) return the geometry that
 * the drawing overrides read back, so the two must be changed together. applySkin looks up a theme
 * by number, installs a SkinStyle built from it, sets the application and per-class palettes, and
 * records the number for appliedSkin. The style builds its brushes and loads its pictures once, in
 * its constructor.
 */
#include "gui/skin/style.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QIconEngine>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

#include "gui/pictures.h"
#include "gui/skin/boxpainter.h"
#include "gui/skin/theme.h"

namespace zt {
namespace {

using namespace skin;

// Number of the last theme applySkin installed; it stays 0 until a call succeeds, and a failing
// call leaves it unchanged.
int gApplied = 0;

// ---- the style --------------------------------------------------------------

// The menu bar's overflow button: a double chevron drawn when needed, so
// that making the menu bar loads no picture file (and with it no image
// plugin).
class ChevronIcon final : public QIconEngine {
 public:
  // Horizontal gives chevrons pointing right, Vertical chevrons pointing down; paint gets there by
  // swapping x and y.
  explicit ChevronIcon(Qt::Orientation o) : o_(o) {}
  // Draws two open V shapes, each 2s tall and s wide, shifted s/1.5 either side of the centre. For
  // a 16×16 rect, s is 4, so each V is 8 pixels tall and the shifts are about ±2.67. The shift is
  // applied before the swap, so for Vertical it moves the V's along the vertical axis as well.
  void paint(QPainter* p, const QRect& r, QIcon::Mode mode, QIcon::State) override {
    // The save and restore leave the caller's pen and antialiasing as they were.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(mode == QIcon::Disabled ? QColor(Qt::gray) : QColor(Qt::black), 1.2));
    const QPointF c = QRectF(r).center();
    const qreal s = qMin(r.width(), r.height()) / 4.0;
    for (qreal shift : {-s / 1.5, s / 1.5}) {
      QPolygonF v{QPointF(-s / 2, -s), QPointF(s / 2, 0), QPointF(-s / 2, s)};
      for (QPointF& pt : v) {
        pt += QPointF(shift, 0);
        if (o_ == Qt::Vertical) pt = QPointF(pt.y(), pt.x());
        pt += c;
      }
      p->drawPolyline(v);
    }
    p->restore();
  }
  // QIcon copies its engine through clone, so each copy keeps the same orientation.
  QIconEngine* clone() const override { return new ChevronIcon(o_); }

 private:
  Qt::Orientation o_;
};

// Sizes the skin gives its parts, in pixels.
constexpr int kIndicator = 13;  // radio and check box indicators, border included
// Gap between an indicator and its label; both the size hint and the contents rect add it, so they
// agree.
constexpr int kIndicatorSpacing = 4;
constexpr int kGroupTitleTop = 7;   // a group's frame starts this far below its top
constexpr int kGroupTitleLeft = 6;  // where a group's title starts, its padding included
constexpr int kGroupTitlePadding = 2;
constexpr int kDropDown = 13;    // a drop-down list's button, its left border included
constexpr int kScrollLine = 14;  // a scroll bar's arrow buttons
constexpr QMargins kButtonPadding{4, 0, 4, 0};
constexpr QMargins kEditPadding{2, 0, 2, 0};
constexpr QMargins kTabPadding{7, 2, 7, 2};
constexpr QMargins kMenuItemPadding{20, 3, 20, 3};
constexpr QMargins kMenuBarItemPadding{8, 2, 8, 2};
constexpr QSize kMessageButton{64, 20};  // least contents of a message box's buttons

// True for any widget inside a message box's window; a null widget gives false.
bool inMessageBox(const QWidget* w) { return w && qobject_cast<const QMessageBox*>(w->window()); }

class SkinStyle final : public QProxyStyle {
 public:
  // The Gloss finish gets gradients for buttons and tabs; the other finishes get flat theme
  // colours. The Soft finish gets a radius of 4 and the others 2. Pictures are loaded once here
  // and shared by every paint call; drawing code skips a null picture.
  explicit SkinStyle(const Theme& t) : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), t_(t) {
    setObjectName(QStringLiteral("skin"));
    const bool gloss = t.finish == Theme::Finish::Gloss;
    radius_ = t.finish == Theme::Finish::Soft ? 4 : 2;
    button_ = gloss ? gradient(t.faceLight, t.accentLight) : QBrush(t.face);
    buttonHover_ = gloss ? gradient(t.accentLight, t.face) : QBrush(t.accentLight);
    tab_ = gloss ? gradient(t.faceLight, t.face) : QBrush(t.face);
    tabSelected_ = gloss ? gradient(t.accentLight, t.faceLight) : QBrush(t.faceLight);
    background_ = embeddedPicture(QStringLiteral("background.jpg"));
    arrowDown_ = embeddedPicture(QStringLiteral("skin/arrow-down.png"));
    arrowUp_ = embeddedPicture(QStringLiteral("skin/arrow-up.png"));
    check_ = embeddedPicture(QStringLiteral("skin/check.png"));
  }

  void polish(QWidget* w) override {
    // Fusion polishes first so the skin's attributes below are set on top of its settings.
    QProxyStyle::polish(w);
    // The windows' face, the menu bar and the window's picture are drawn as
    // their background.
    if (qobject_cast<QMainWindow*>(w) || qobject_cast<QDialog*>(w) || qobject_cast<QMenuBar*>(w) ||
        w->objectName() == u"clientArea")
      w->setAttribute(Qt::WA_StyledBackground);
    // A drop-down list's open list: white, the chosen item in the accent.
    if (w->inherits("QComboBoxListView")) {
      // The widget's own palette is copied, changed and set back, so only that list view is
      // affected.
      QPalette pal = w->palette();
      for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) pal.setColor(role, Qt::white);
      pal.setColor(QPalette::Highlight, t_.accent);
      pal.setColor(QPalette::HighlightedText, Qt::white);
      w->setPalette(pal);
    }
    // Buttons, tabs and indicators light up under the mouse.
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QTabBar*>(w)) w->setAttribute(Qt::WA_Hover);
  }

  // The toolbar extension buttons get a drawn ChevronIcon; every other icon is Fusion's.
  QIcon standardIcon(StandardPixmap sp, const QStyleOption* opt, const QWidget* w) const override {
    if (sp == SP_ToolBarHorizontalExtensionButton) return QIcon(new ChevronIcon(Qt::Horizontal));
    if (sp == SP_ToolBarVerticalExtensionButton) return QIcon(new ChevronIcon(Qt::Vertical));
    return QProxyStyle::standardIcon(sp, opt, w);
  }

  // Tab spacing and shifts are zeroed, so a tab's size comes only from the padding and borders
  // added in sizeFromContents. The push button metrics are zeroed only for QPushButton; other
  // buttons keep Fusion's.
  int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override {
    switch (m) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight: return kIndicator;
      case PM_RadioButtonLabelSpacing:
      case PM_CheckBoxLabelSpacing: return kIndicatorSpacing;
      case PM_TabBarTabHSpace:
      case PM_TabBarTabVSpace:
      case PM_TabBarTabShiftHorizontal:
      case PM_TabBarTabShiftVertical:
      case PM_TabBarBaseOverlap: return 0;
      case PM_MenuPanelWidth: return 1;
      case PM_MenuBarPanelWidth: return 0;
      case PM_ButtonShiftHorizontal:
      case PM_ButtonShiftVertical:
      case PM_ButtonMargin:
      case PM_ButtonDefaultIndicator:
        if (qobject_cast<const QPushButton*>(w)) return 0;
        break;
      // 14 is the 12-pixel slider plus its 1-pixel top and bottom border.
      case PM_ScrollBarSliderMin:
        // The slider of a vertical bar is at least 12 pixels and its border;
        // a horizontal bar's, left as Fusion draws it, has no least length.
        return isVertical(opt, w) ? 14 : 0;
      default: break;
    }
    return QProxyStyle::pixelMetric(m, opt, w);
  }

  // Adds each part's 1-pixel border and padding to its contents. Example: a 50×16 push button
  // becomes 60×18. Inside a message box, the contents first grow to at least 64×20, which gives
  // 74×22.
  QSize sizeFromContents(ContentsType ct, const QStyleOption* opt, const QSize& csz, const QWidget* w) const override {
    switch (ct) {
      case CT_PushButton: {
        QSize s = inMessageBox(w) ? csz.expandedTo(kMessageButton) : csz;
        return s + QSize(2 + kButtonPadding.left() + kButtonPadding.right(), 2);
      }
      case CT_ScrollBar: return isVertical(opt, w) ? csz + QSize(0, 2) : csz;
      case CT_GroupBox: return csz + QSize(2, kGroupTitleTop + 2);
      case CT_LineEdit: return csz + QSize(2 + kEditPadding.left() + kEditPadding.right(), 2);
      // Adds the 13-pixel drop-down button and 6 pixels more to the width, and the top and bottom
      // border to the height. Contents 80 wide give a 99-pixel box.
      case CT_ComboBox: return csz + QSize(kDropDown + 2 + 2 + 2, 2);
      case CT_RadioButton:
      // Example: a 30×10 label gives 47×13, because the height never drops below the indicator.
      case CT_CheckBox: return QSize(csz.width() + kIndicator + kIndicatorSpacing, qMax(csz.height(), kIndicator));
      // Example: 40×14 text gives a selected tab of 57×20 and another tab of 57×21. Both leave
      // 40×14 inside tabContents: the unselected tab's border box starts 2 pixels lower, and its
      // top border is 1 pixel instead of 2.
      case CT_TabBarTab: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(opt);
        const bool selected = tab && (tab->state & State_Selected);
        // borders and margins: selected 2 + 0 on top, others 1 + 2
        return csz + QSize(kTabPadding.left() + kTabPadding.right() + 2 + 1,
                           kTabPadding.top() + kTabPadding.bottom() + (selected ? 2 : 3));
      }
      case CT_MenuBarItem:
        return csz + QSize(kMenuBarItemPadding.left() + kMenuBarItemPadding.right(),
                           kMenuBarItemPadding.top() + kMenuBarItemPadding.bottom());
      case CT_MenuItem:
        // Only real items of a QMenu are sized here; separators and the items of drop-down lists
        // get Fusion's size.
        if (const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
            mi && mi->menuItemType != QStyleOptionMenuItem::Separator && qobject_cast<const QMenu*>(w)) {
          QSize s = csz;
          // A tab character separates the label from its shortcut text; 12 pixels keep the two
          // apart.
          if (mi->text.contains(u'\t')) s.rwidth() += 12;
          // Checkable menus reserve the wider of the icon column and Fusion's check mark, plus 4
          // pixels.
          if (mi->menuHasCheckableItems) s.rwidth() += qMax(mi->maxIconWidth, checkMarkWidth(w)) + 4;
          else s.rwidth() += mi->maxIconWidth;
          return s + QSize(kMenuItemPadding.left() + kMenuItemPadding.right(),
                           kMenuItemPadding.top() + kMenuItemPadding.bottom());
        }
        break;
      default: break;
    }
    return QProxyStyle::sizeFromContents(ct, opt, csz, w);
  }

  QRect subElementRect(SubElement se, const QStyleOption* opt, const QWidget* w) const override {
    switch (se) {
      case SE_PushButtonContents:
      // The inverse of the CT_PushButton size: a 60×18 button leaves 50×16 for its label.
      case SE_PushButtonFocusRect: return opt->rect.marginsRemoved(kButtonPadding + QMargins(1, 1, 1, 1));
      case SE_PushButtonBevel: return opt->rect;
      case SE_LineEditContents: return opt->rect.marginsRemoved(kEditPadding + QMargins(1, 1, 1, 1));
      case SE_RadioButtonIndicator:
      case SE_CheckBoxIndicator:
        // alignedRect mirrors the 13×13 indicator to the right edge for right-to-left layouts.
        return alignedRect(opt->direction, Qt::AlignLeft | Qt::AlignVCenter, QSize(kIndicator, kIndicator), opt->rect);
      case SE_RadioButtonContents:
      case SE_CheckBoxContents: {
        const int skip = kIndicator + kIndicatorSpacing;
        // The label takes what is left after the indicator and the gap; visualRect mirrors it for
        // right-to-left layouts.
        return visualRect(opt->direction, opt->rect,
                          QRect(opt->rect.x() + skip, opt->rect.y(), opt->rect.width() - skip, opt->rect.height()));
      }
      case SE_RadioButtonFocusRect:
      case SE_RadioButtonClickRect: return opt->rect;
      case SE_CheckBoxFocusRect:
        if (const auto* b = qstyleoption_cast<const QStyleOptionButton*>(opt)) {
          // A check box without text gets its focus frame just inside the indicator's border.
          if (b->text.isEmpty()) return subElementRect(SE_CheckBoxIndicator, opt, w).adjusted(1, 1, -1, -1);
          const QRect text =
              itemTextRect(b->fontMetrics, subElementRect(SE_CheckBoxContents, opt, w),
                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, b->state & State_Enabled, b->text);
          // The focus frame is the text's own rect grown by 3 by 2 pixels and clipped to the
          // widget.
          return text.adjusted(-3, -2, 3, 2).intersected(opt->rect);
        }
        break;
      case SE_TabWidgetTabPane:
      case SE_TabWidgetTabContents:
        if (const auto* f = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(opt)) {
          // The pane reaches one pixel under the tab strip, so that the
          // strip's bottom line is the pane's top border.
          const int strip = f->tabBarSize.height();
          // Coordinates are relative to the tab widget. Example: a 24-pixel strip on a 200×150
          // widget gives a pane of (0,23,200,127) and contents of (1,24,198,125).
          const QRect pane(0, strip - 1, f->rect.width(), f->rect.height() - strip + 1);
          return se == SE_TabWidgetTabPane ? pane : pane.adjusted(1, 1, -1, -1);
        }
        break;
      case SE_TabBarTabText:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(opt)) {
          const auto* bar = qobject_cast<const QTabBar*>(w);
          // Uses the bar's rect for the tab when there is a bar and a tab index; index -1 falls
          // back to the option's rect.
          const QRect r = bar && tab->tabIndex != -1 ? bar->tabRect(tab->tabIndex) : opt->rect;
          return tabContents(r, tab->state & State_Selected);
        }
        break;
      default: break;
    }
    return QProxyStyle::subElementRect(se, opt, w);
  }

  QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                       const QWidget* w) const override {
    const QRect r = opt->rect;
    switch (cc) {
      case CC_GroupBox:
        if (const auto* gb = qstyleoption_cast<const QStyleOptionGroupBox*>(opt)) {
          switch (sc) {
            // The frame starts below the top so that the title text can sit across its top line.
            case SC_GroupBoxFrame: return r.adjusted(0, kGroupTitleTop, 0, 0);
            case SC_GroupBoxContents: return r.adjusted(1, kGroupTitleTop + 1, -1, -1);
            case SC_GroupBoxLabel: {
              const QSize text(gb->fontMetrics.horizontalAdvance(gb->text), gb->fontMetrics.height());
              // The text starts 8 pixels in: the title box's 6 pixels and its 2-pixel padding. The
              // rect is exactly the text's width and line height; drawGroupBox widens it.
              return QRect(r.x() + kGroupTitleLeft + kGroupTitlePadding, r.y(), text.width(), text.height());
            }
            default: break;
          }
        }
        break;
      case CC_ComboBox:
        switch (sc) {
          case SC_ComboBoxFrame: return r;
          // The button's right edge is the box's right edge. For a box at x 0 that is 100 wide,
          // the button covers x 87 to 99.
          case SC_ComboBoxArrow: return QRect(r.right() - kDropDown + 1, r.y(), kDropDown, r.height());
          // In the same 100-wide box, the field covers x 3 to 85, which leaves x 86 clear before
          // the button's left border at 87.
          case SC_ComboBoxEditField: return QRect(r.x() + 3, r.y() + 1, r.width() - 4 - kDropDown, r.height() - 2);
          default: break;
        }
        break;
      case CC_ScrollBar:
        // Only vertical bars are laid out here; horizontal bars keep Fusion's layout and drawing.
        if (const auto* sb = qstyleoption_cast<const QStyleOptionSlider*>(opt); sb && isVertical(opt, w)) {
          // Arrow buttons at both ends, the slider's groove between them
          // right of the bar's left border.
          const QRect groove(r.x() + 1, r.y() + kScrollLine, r.width() - 1, r.height() - 2 * kScrollLine);
          switch (sc) {
            case SC_ScrollBarSubLine: return QRect(r.x(), r.y(), r.width(), kScrollLine);
            case SC_ScrollBarAddLine: return QRect(r.x(), r.bottom() - kScrollLine + 1, r.width(), kScrollLine);
            case SC_ScrollBarGroove: return groove;
            case SC_ScrollBarSlider:
            case SC_ScrollBarSubPage:
            case SC_ScrollBarAddPage: {
              const int space = groove.height();
              int length = space;
              // When minimum equals maximum, the slider fills the whole groove.
              if (sb->maximum != sb->minimum) {
                const qint64 range = qint64(sb->maximum) - sb->minimum;
                // The slider's share of the groove is the page's share of range plus page,
                // computed in 64 bits so the product cannot overflow int. Example: a groove of
                // 100, a range of 0 to 900 and a page step of 100 give 10 pixels, which the
                // minimum raises to 14.
                length = int(qint64(sb->pageStep) * space / (range + sb->pageStep));
                const int least = pixelMetric(PM_ScrollBarSliderMin, opt, w);
                // Very large ranges take the minimum length directly.
                if (length < least || range > INT_MAX / 2) length = least;
                length = qMin(length, space);
              }
              // sliderPositionFromValue maps the value onto the groove space the slider does not
              // fill, so at maximum the slider ends at the groove's bottom.
              const int start = groove.top() + sliderPositionFromValue(sb->minimum, sb->maximum, sb->sliderPosition,
                                                                       space - length, sb->upsideDown);
              const QRect slider(groove.left(), start, groove.width(), length);
              if (sc == SC_ScrollBarSlider) return slider;
              // The page areas run from the groove's ends to one pixel short of the slider on each
              // side.
              if (sc == SC_ScrollBarSubPage) return QRect(groove.topLeft(), slider.topRight() - QPoint(0, 1));
              return QRect(slider.bottomLeft() + QPoint(0, 1), groove.bottomRight());
            }
            default: break;
          }
        }
        break;
      default: break;
    }
    return QProxyStyle::subControlRect(cc, opt, sc, w);
  }

  void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
    switch (pe) {
      // These backgrounds are painted because polish gave these widgets WA_StyledBackground.
      case PE_Widget:
        if (qobject_cast<const QMainWindow*>(w) || qobject_cast<const QDialog*>(w)) {
          p->fillRect(opt->rect, t_.face);
          return;
        }
        if (qobject_cast<const QMenuBar*>(w)) {
          paintBox(p, opt->rect, edged(tab_, Bottom, t_.border));
          return;
        }
        if (w && w->objectName() == u"clientArea") {
          // Tiled from the widget's corner, straight from the embedded pixels.
          if (!background_.isNull()) p->fillRect(opt->rect, QBrush(background_));
          return;
        }
        break;
      case PE_PanelMenuBar:
      case PE_FrameMenu:
      case PE_FrameStatusBarItem:
      case PE_FrameLineEdit:
      case PE_FrameGroupBox:
      // These frames draw nothing; where the skin shows a border, another call draws it, such as
      // PE_PanelLineEdit, PE_PanelMenu or drawGroupBox.
      case PE_FrameDefaultButton: return;
      case PE_PanelMenu: paintBox(p, opt->rect, framed(t_.faceLight, t_.border, 0)); return;
      case PE_PanelStatusBar: paintBox(p, opt->rect, edged(tab_, Top, t_.border)); return;
      case PE_PanelLineEdit: paintBox(p, opt->rect, edit(opt, opt->state & State_ReadOnly)); return;
      // White at alpha 110 lets the window's background show through the pane.
      case PE_FrameTabWidget: paintBox(p, opt->rect, framed(QColor(255, 255, 255, 110), t_.border, 0)); return;
      case PE_IndicatorRadioButton:
      case PE_IndicatorCheckBox: {
        const bool radio = pe == PE_IndicatorRadioButton;
        const bool hover = opt->state & State_MouseOver;
        const bool on = opt->state & State_On;
        QBrush fill = hover ? QBrush(t_.accentLight) : QBrush(Qt::white);
        if (on && radio) {
          // In object mode the gradient scales to the indicator. The inner 45 percent is the
          // accent dot, darker at its centre, and it steps to white by 55 percent.
          QRadialGradient g(0.5, 0.5, 0.5, 0.5, 0.5);
          g.setCoordinateMode(QGradient::ObjectMode);
          g.setColorAt(0, t_.accentDark);
          g.setColorAt(0.45, t_.accent);
          g.setColorAt(0.55, Qt::white);
          g.setColorAt(1, Qt::white);
          fill = g;
        } else if (on) {
          fill = t_.accent;
        }
        // A radius of 6 on the 13-pixel radio indicator makes it round. A hovered indicator takes
        // the accent as its border colour.
        paintBox(p, opt->rect, framed(fill, hover ? t_.accent : t_.accentDark, radio ? 6 : 2));
        // The check picture is centred inside the 1-pixel border.
        if (on && !radio) drawCentred(p, opt->rect.adjusted(1, 1, -1, -1), check_);
        return;
      }
      default: break;
    }
    QProxyStyle::drawPrimitive(pe, opt, p, w);
  }

  void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
    switch (ce) {
      case CE_PushButton:
        if (const auto* b = qstyleoption_cast<const QStyleOptionButton*>(opt)) {
          // Draws the bevel, then the label inside the padded contents rect, then the focus frame;
          // the label is drawn over the bevel.
          drawControl(CE_PushButtonBevel, b, p, w);
          QStyleOptionButton label = *b;
          label.rect = subElementRect(SE_PushButtonContents, b, w);
          drawControl(CE_PushButtonLabel, &label, p, w);
          focusRect(b, subElementRect(SE_PushButtonFocusRect, b, w), p, w);
          return;
        }
        break;
      case CE_PushButtonBevel: {
        const bool pressed = opt->state & (State_Sunken | State_On);
        const bool hover = opt->state & State_MouseOver;
        // A pressed or checked button takes the accent. Keyboard focus takes precedence over hover
        // for the border colour.
        QBrush fill = pressed ? QBrush(t_.accent) : hover ? buttonHover_ : button_;
        QColor line = opt->state & State_HasFocus ? t_.accentDark : hover ? t_.accent : t_.border;
        paintBox(p, opt->rect, framed(fill, line, radius_));
        return;
      }
      case CE_PushButtonLabel:
        if (const auto* b = qstyleoption_cast<const QStyleOptionButton*>(opt)) {
          QPalette pal = b->palette;
          // White text on the pressed button's accent fill.
          if (b->state & (State_Sunken | State_On)) pal.setColor(QPalette::ButtonText, Qt::white);
          drawItemText(p, b->rect, Qt::AlignCenter | mnemonic(opt, w), pal, b->state & State_Enabled, b->text,
                       QPalette::ButtonText);
          return;
        }
        break;
      case CE_RadioButton:
      case CE_CheckBox:
        if (const auto* b = qstyleoption_cast<const QStyleOptionButton*>(opt)) {
          const bool radio = ce == CE_RadioButton;
          QStyleOptionButton part = *b;
          part.rect = subElementRect(radio ? SE_RadioButtonIndicator : SE_CheckBoxIndicator, b, w);
          // The indicator and the text each get their own sub-element rect, taken from
          // subElementRect, on a copy of the option.
          drawPrimitive(radio ? PE_IndicatorRadioButton : PE_IndicatorCheckBox, &part, p, w);
          part.rect = subElementRect(radio ? SE_RadioButtonContents : SE_CheckBoxContents, b, w);
          drawItemText(p, part.rect, Qt::AlignLeft | Qt::AlignVCenter | mnemonic(opt, w), b->palette,
                       b->state & State_Enabled, b->text, QPalette::WindowText);
          focusRect(b, subElementRect(radio ? SE_RadioButtonFocusRect : SE_CheckBoxFocusRect, b, w), p, w);
          return;
        }
        break;
      case CE_TabBarTab:
        drawControl(CE_TabBarTabShape, opt, p, w);
        drawControl(CE_TabBarTabLabel, opt, p, w);
        return;
      case CE_TabBarTabShape: {
        const bool selected = opt->state & State_Selected;
        Box b;
        b.fill = selected ? tabSelected_ : (opt->state & State_MouseOver) ? QBrush(t_.accentLight) : tab_;
        // A selected tab has a 2-pixel accent top border. No tab has a bottom border, and only the
        // top corners are rounded.
        b.width = {selected ? 2 : 1, 1, 0, 1};
        b.color = {selected ? t_.accent : t_.border, t_.border, t_.border, t_.border};
        b.radius = {radius_, radius_, 0, 0};
        paintBox(p, tabBorderRect(opt->rect, selected), b);
        return;
      }
      case CE_TabBarTabLabel:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(opt)) {
          const QRect text = subElementRect(SE_TabBarTabText, opt, w);
          drawItemText(p, text, Qt::AlignCenter | mnemonic(opt, w), tab->palette, tab->state & State_Enabled, tab->text,
                       w ? w->foregroundRole() : QPalette::WindowText);
          if (tab->state & State_HasFocus) {
            const QRect c = tabContents(opt->rect, tab->state & State_Selected);
            // The focus frame sits inside the tab's contents, inset by one pixel plus the default
            // frame width, with one more pixel on the left.
            const int inset = 1 + pixelMetric(PM_DefaultFrameWidth, opt, w);
            focusRect(tab,
                      QRect(c.left() + 1 + inset, c.top() + inset, c.width() - 1 - 2 * inset, c.height() - 2 * inset),
                      p, w);
          }
          return;
        }
        break;
      case CE_MenuBarItem:
        if (const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt)) {
          const bool selected = opt->state & State_Selected;
          // Only the selected item is filled; the others show the menu bar's own box beneath.
          if (selected) paintBox(p, opt->rect, Box{t_.accent, {}, {}, {}});
          QPalette pal = mi->palette;
          if (selected) pal.setColor(QPalette::ButtonText, Qt::white);
          drawItemText(p, opt->rect.marginsRemoved(kMenuBarItemPadding),
                       Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine | mnemonic(opt, w), pal,
                       opt->state & State_Enabled, mi->text, QPalette::ButtonText);
          return;
        }
        break;
      case CE_MenuBarEmptyArea:
      case CE_MenuEmptyArea: return;
      case CE_MenuItem:
        if (const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt)) {
          // Items of a drop-down list's open list keep Fusion's look; menus get the skin's.
          if (qobject_cast<const QComboBox*>(w)) drawListItem(*mi, p, w);
          else drawMenuItem(*mi, p, w);
          return;
        }
        break;
      case CE_ComboBoxLabel:
        if (const auto* cb = qstyleoption_cast<const QStyleOptionComboBox*>(opt)) {
          const QRect field = subControlRect(CC_ComboBox, cb, SC_ComboBoxEditField, w);
          p->save();
          p->setClipRect(field);
          // An editable drop-down list shows its text in its own line edit, so the label is drawn
          // only for non-editable lists. The clip keeps long text off the button.
          if (!cb->currentText.isEmpty() && !cb->editable)
            drawItemText(p, field, cb->textAlignment, cb->palette, cb->state & State_Enabled, cb->currentText,
                         QPalette::Text);
          p->restore();
          return;
        }
        break;
      case CE_ShapedFrame:
        // Only plain text edits get the edit box; other shaped frames stay Fusion's.
        if (qobject_cast<const QPlainTextEdit*>(w)) {
          paintBox(p, opt->rect, edit(opt, false));
          return;
        }
        break;
      default: break;
    }
    QProxyStyle::drawControl(ce, opt, p, w);
  }

  void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                          const QWidget* w) const override {
    switch (cc) {
      case CC_GroupBox:
        if (const auto* gb = qstyleoption_cast<const QStyleOptionGroupBox*>(opt)) {
          drawGroupBox(*gb, p, w);
          return;
        }
        break;
      case CC_ComboBox:
        if (const auto* cb = qstyleoption_cast<const QStyleOptionComboBox*>(opt)) {
          // The edit box covers the whole control; the button box with its left border is painted
          // over its right end, and the arrow is centred right of that border.
          paintBox(p, opt->rect, edit(opt, false));
          const QRect button = subControlRect(CC_ComboBox, cb, SC_ComboBoxArrow, w);
          paintBox(p, button, edged(button_, Left, t_.border));
          drawCentred(p, button.adjusted(1, 0, 0, 0), arrowDown_);
          return;
        }
        break;
      case CC_ScrollBar:
        if (const auto* sb = qstyleoption_cast<const QStyleOptionSlider*>(opt); sb && isVertical(opt, w)) {
          const QRect r = opt->rect;
          // One box covers the groove, including both page areas; the pages are not drawn
          // separately.
          paintBox(p, r.adjusted(0, kScrollLine, 0, -kScrollLine), edged(t_.face, Left, t_.border));
          for (auto [sc, arrow] :
               {std::pair{SC_ScrollBarSubLine, &arrowUp_}, std::pair{SC_ScrollBarAddLine, &arrowDown_}}) {
            // An arrow button is drawn only if the option's subControls includes it.
            if (!(sb->subControls & sc)) continue;
            const QRect line = subControlRect(CC_ScrollBar, sb, sc, w);
            paintBox(p, line, edged(t_.face, Left, t_.border));
            drawCentred(p, line.adjusted(1, 0, 0, 0), *arrow);
          }
          if (sb->subControls & SC_ScrollBarSlider)
            paintBox(p, subControlRect(CC_ScrollBar, sb, SC_ScrollBarSlider, w), framed(button_, t_.border, 2));
          return;
        }
        break;
      default: break;
    }
    QProxyStyle::drawComplexControl(cc, opt, p, w);
  }

 private:
  // The widget is not consulted; an option that is not a slider counts as not vertical.
  static bool isVertical(const QStyleOption* opt, const QWidget*) {
    const auto* sb = qstyleoption_cast<const QStyleOptionSlider*>(opt);
    return sb && sb->orientation == Qt::Vertical;
  }

  int mnemonic(const QStyleOption* opt, const QWidget* w) const {
    // Mnemonics are always processed; Qt::TextHideMnemonic is added when the style hint says
    // shortcuts are not to be underlined.
    return Qt::TextShowMnemonic | (styleHint(SH_UnderlineShortcut, opt, w) ? 0 : Qt::TextHideMnemonic);
  }

  // Fusion's keyboard focus frame, where the skin puts it.
  void focusRect(const QStyleOption* opt, const QRect& r, QPainter* p, const QWidget* w) const {
    // Nothing is drawn unless the option has keyboard focus.
    if (!(opt->state & State_HasFocus)) return;
    QStyleOptionFocusRect f;
    // Copies the base option's state, palette and direction into the focus option, then moves it
    // to the skin's rect.
    f.QStyleOption::operator=(*opt);
    f.rect = r;
    // PE_FrameFocusRect is not overridden here, so Fusion draws it.
    drawPrimitive(PE_FrameFocusRect, &f, p, w);
  }

  void drawCentred(QPainter* p, const QRect& r, const QImage& image) const {
    // Left-to-right is enough because centring looks the same mirrored; a null image draws
    // nothing.
    if (!image.isNull()) p->drawImage(alignedRect(Qt::LeftToRight, Qt::AlignCenter, image.size(), r), image);
  }

  Box edit(const QStyleOption* opt, bool readOnly) const {
    // Read-only boxes take the light face colour and writable ones white; focus turns the border
    // to the accent.
    return framed(readOnly ? t_.faceLight : QColor(Qt::white), opt->state & State_HasFocus ? t_.accent : t_.border, 1);
  }

  // A tab's border box: it keeps one pixel free on its right, and a tab
  // not selected stands two pixels lower.
  static QRect tabBorderRect(const QRect& tab, bool selected) { return tab.adjusted(0, selected ? 0 : 2, -1, 0); }
  // Strips the borders and then the tab padding; see the CT_TabBarTab example.
  static QRect tabContents(const QRect& tab, bool selected) {
    return tabBorderRect(tab, selected).adjusted(1, selected ? 2 : 1, -1, 0).marginsRemoved(kTabPadding);
  }

  // Asks Fusion directly, because this style's own PM_IndicatorWidth returns 13 for radio and
  // check indicators, not for menu check marks.
  int checkMarkWidth(const QWidget* w) const { return baseStyle()->pixelMetric(PM_IndicatorWidth, nullptr, w); }

  void drawGroupBox(const QStyleOptionGroupBox& gb, QPainter* p, const QWidget* w) const {
    const QRect frame = subControlRect(CC_GroupBox, &gb, SC_GroupBoxFrame, w);
    QRect label, title;
    if (!gb.text.isEmpty()) {
      // The title's box leaves room for a blank after the text, which
      // stands centred in it; the frame is left open behind the title.
      label = subControlRect(CC_GroupBox, &gb, SC_GroupBoxLabel, w);
      // The title needs room for the text plus one blank at the font's height; the label rect
      // grows to fit it but never shrinks.
      const QSize room(gb.fontMetrics.size(Qt::TextShowMnemonic, gb.text + u' ').width(), gb.fontMetrics.height());
      label.setSize(label.size().expandedTo(room));
      title = label.adjusted(-kGroupTitlePadding, 0, kGroupTitlePadding, 0);
    }
    p->save();
    // The clip cuts the title's box out of the frame. With no text the title rect stays invalid
    // and the frame is drawn whole.
    if (title.isValid()) p->setClipRegion(QRegion(gb.rect) - title);
    paintBox(p, frame, framed(Qt::NoBrush, t_.border, radius_));
    p->restore();
    if (title.isValid()) {
      QPalette pal = gb.palette;
      pal.setColor(QPalette::WindowText, t_.titleText);
      drawItemText(p, label, Qt::AlignCenter | mnemonic(&gb, w), pal, gb.state & State_Enabled, gb.text,
                   QPalette::WindowText);
    }
  }

  void drawMenuItem(const QStyleOptionMenuItem& m, QPainter* p, const QWidget* w) const {
    QStyleOptionMenuItem mi = m;
    if (mi.menuItemType == QStyleOptionMenuItem::Separator) {
      // A sunken line: dark, with a light one under it.
      const QRect& r = m.rect;
      // Example: a 10-pixel separator at y 0 draws its dark line at y 4 and the light one at y 5.
      const int y = r.y() - 1 + r.height() / 2;
      p->save();
      p->setPen(t_.faceLight.darker(150));
      p->drawLine(r.x() + 2, y, r.x() + r.width() - 4, y);
      p->setPen(t_.faceLight.lighter(115));
      p->drawLine(r.x() + 2, y + 1, r.x() + r.width() - 4, y + 1);
      p->restore();
      return;
    }
    const bool selected = mi.state & State_Selected;
    if (selected) paintBox(p, m.rect, Box{t_.accent, {}, {}, {}});
    const QColor ink = selected ? QColor(Qt::white) : mi.palette.color(QPalette::ButtonText);
    // Every text role takes the ink colour, so the Fusion primitives drawn from mi below, the
    // check mark and the submenu arrow, draw in it too.
    for (auto role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text, QPalette::HighlightedText})
      mi.palette.setColor(role, ink);
    // The highlight brush is replaced by the button brush in the option handed to those Fusion
    // primitives.
    mi.palette.setBrush(QPalette::Highlight, mi.palette.brush(QPalette::Button));
    const QRect contents = m.rect.marginsRemoved(kMenuItemPadding);
    int offset = m.maxIconWidth;
    if (m.menuHasCheckableItems) {
      const int size = checkMarkWidth(w);
      // The check mark is placed at the left of the whole item rect, outside the padding.
      const QRect mark = alignedRect(m.direction, Qt::AlignLeft | Qt::AlignVCenter, QSize(size, size), m.rect);
      if (m.checkType != QStyleOptionMenuItem::NotCheckable && m.checked) {
        QStyleOptionMenuItem on = mi;
        on.rect = mark;
        on.state |= State_On;
        QProxyStyle::drawPrimitive(PE_IndicatorMenuCheckMark, &on, p, w);
      }
      // The text starts after the wider of the icon column and the check mark.
      offset = qMax(m.maxIconWidth, mark.width());
    }
    QRect text = contents;
    text.setLeft(text.left() + offset);
    // The text rect gives up the width the menu reserves for shortcuts.
    text.setWidth(text.width() - m.reservedShortcutWidth);
    p->save();
    p->setPen(ink);
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine | mnemonic(&m, w);
    QString s = m.text;
    if (const qsizetype tab = s.indexOf(u'\t'); tab >= 0) {
      // The shortcut fills the area from the text rect's right edge to the contents' right edge;
      // visualRect mirrors both areas for right-to-left menus.
      const QRect shortcut(text.topRight(), QPoint(contents.right(), text.bottom()));
      p->drawText(visualRect(m.direction, contents, shortcut), flags, s.mid(tab + 1));
      s.truncate(tab);
    }
    if (!s.isEmpty()) p->drawText(visualRect(m.direction, contents, text), flags, s);
    p->restore();
    if (m.menuItemType == QStyleOptionMenuItem::SubMenu) {
      mi.rect = alignedRect(m.direction, Qt::AlignRight | Qt::AlignVCenter, QSize(13, 13), m.rect);
      QProxyStyle::drawPrimitive(m.direction == Qt::RightToLeft ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight, &mi,
                                 p, w);
    }
  }

  // An item of a drop-down list's open list: Fusion's, on the list's white
  // (see polish), the chosen one in the accent.
  void drawListItem(const QStyleOptionMenuItem& m, QPainter* p, const QWidget* w) const {
    QStyleOptionMenuItem mi = m;
    // Unselected items get transparent backgrounds so the list's white from polish shows; a
    // selected item keeps the accent highlight.
    if (!(m.state & State_Selected)) {
      mi.palette.setColor(QPalette::Button, Qt::transparent);
      mi.palette.setColor(QPalette::Window, Qt::transparent);
    }
    QProxyStyle::drawControl(CE_MenuItem, &mi, p, w);
  }

  Theme t_;
  // Always replaced in the constructor by 4 or 2, depending on the theme's finish.
  int radius_ = 2;
  QBrush button_, buttonHover_, tab_, tabSelected_;
  QImage background_, arrowDown_, arrowUp_, check_;
};

}  // namespace

// Returns false, and changes nothing, for an unknown theme number or when the application is not a
// QApplication.
bool applySkin(int number) {
  const std::optional<Theme> t = theme(number);
  if (!t) return false;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  auto* style = new SkinStyle(*t);
  QApplication::setStyle(style);  // the application owns it
  // Text in the theme's colour everywhere; selections in edit boxes and
  // drop-down lists in the accent. (Few class palettes: Qt looks each one
  // up for every widget it makes.)
  QPalette pal = style->standardPalette();
  // The placeholder uses the text colour at half its alpha: alpha 255 gives 128.
  const QColor placeholder(t->text.red(), t->text.green(), t->text.blue(), (t->text.alpha() + 1) / 2);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
      pal.setColor(group, role, t->text);
    pal.setColor(group, QPalette::PlaceholderText, placeholder);
  }
  // The application palette is set before the highlight colours are added below, so only the three
  // editing classes get the accent selection.
  QApplication::setPalette(pal);
  pal.setColor(QPalette::Highlight, t->accent);
  pal.setColor(QPalette::HighlightedText, Qt::white);
  // These class palettes carry the same text colours as the application palette, plus the accent
  // highlight with white selected text.
  for (const char* editing : {"QLineEdit", "QPlainTextEdit", "QComboBox"}) QApplication::setPalette(pal, editing);

  // Recorded only after everything has been applied.
  gApplied = number;
  return true;
}

// 0 until applySkin first succeeds.
int appliedSkin() { return gApplied; }

}  // namespace zt
