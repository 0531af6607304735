#pragma once
// The column of page buttons beside a scene grid (the main window's and the playback window's):
// ten decade buttons "0+" .. "9+" of which one is down, ten digit buttons "1" .. "10" and the
// steps "-10" and "+10", stacked to the column's height. A decade alone changes no page: the
// page is chosen by the next digit, decade x 10 + digit - 1.
#include <cstdint>
#include <functional>

class QWidget;

struct TScenePagePanelHandlers {
  // A digit button: position 0..9 ("1" .. "10") under the decade that is down.
  std::function<void(int32_t position, int32_t decade)> Digit;
  std::function<void()> Back10;
  std::function<void()> Forward10;
};

// Fills panel with the buttons ("bt0x" .. "bt9x", "bt1" .. "bt0", "btPgUp10", "btPgDw10") and
// lays them out again whenever the panel is resized.
void BuildScenePagePanel(QWidget *panel, TScenePagePanelHandlers handlers);
// The decade button that is down (0 when none is).
int32_t ScenePagePanelDecade(const QWidget *panel);
// Stacks the buttons: h = height div 23 each, the three groups apart by (height - 22 h) div 2.
void LayoutScenePagePanel(QWidget *panel);
// The page a digit gives under a decade.
inline int32_t ScenePagePanelPage(int32_t position, int32_t decade) {
  return (position < 0 ? 0 : position > 9 ? 9 : position) + 10 * decade;
}
