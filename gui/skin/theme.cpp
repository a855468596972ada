#include "gui/skin/theme.h"

namespace zt {
namespace {

// Every theme comes from one accent hue and one of three finishes; the
// table of hues runs round the colour wheel so that neighbours differ.
constexpr int kHues = 29;

Theme themeOf(int number) {
  const int i = (number - 1) % kHues;
  const auto finish = Theme::Finish((number - 1) / kHues);
  const int hue = (98 + i * 360 / kHues) % 360;
  const int sat = finish == Theme::Finish::Soft ? 90 : 150;
  Theme t;
  t.finish = finish;
  t.accent = QColor::fromHsv(hue, sat, finish == Theme::Finish::Flat ? 175 : 195);
  t.accentDark = QColor::fromHsv(hue, qMin(255, sat + 40), 120);
  t.accentLight = QColor::fromHsv(hue, sat / 3, 250);
  t.face = QColor::fromHsv(hue, 18, 246);
  t.faceLight = QColor::fromHsv(hue, 6, 254);
  t.border = QColor::fromHsv(hue, 60, 165);
  t.text = QColor::fromHsv(hue, 60, 40);
  t.titleText = QColor::fromHsv(hue, 200, 95);
  return t;
}

}  // namespace

std::optional<Theme> theme(int number) {
  if (number < 1 || number > kThemeCount) return std::nullopt;
  return themeOf(number);
}

}  // namespace zt
