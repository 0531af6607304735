// The input bar graph: the bytes of the chosen Art-Net input slot as bars; mouse does nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "interfaces/ArtNetInput.h"
#include "interfaces/VandrelInputInterface.h"
#include "ui/ScreenDPI.h"

namespace {

constexpr int HEIGHT = 255 + TVandrelBarGraph::LABEL_HEIGHT;
constexpr TColor BAR = RGBColor(0, 200, 0);

void SetInput(int slot, int channel, uint8_t value) {
  wpInputDMX[static_cast<size_t>(slot * 512 + channel)].store(value);
}

TEST(VandrelInputInterface, BarsShowTheChosenInputSlot) {
  SetScreenPixelsPerInchOverride(96);
  TVandrelInputInterface graph;
  graph.resize(10 * 24, HEIGHT);
  graph.SetColor(clBlack);
  graph.SetBarColor(BAR);
  graph.SetTextColor(clWhite);
  SetInput(0, 3, 255);  // another slot: never shown below
  SetInput(2, 1, 0);
  SetInput(2, 2, 100);
  SetInput(2, 3, 255);
  SetInput(2, 512, 50);
  graph.SetUniverse(2);
  struct Case {
    int column, y;
    QColor colour;
  } cases[] = {
      {0, 254, ColorToQColor(BAR)},     // 0: no bar
      {1, 100, ColorToQColor(BAR)},     // 100: top at 155
      {1, 200, VandrelColors::Blue},
      {2, 0, VandrelColors::Blue},      // 255: the whole bar area
      {0, HEIGHT - 30, ColorToQColor(BAR)},  // label strip
  };
  const QImage image = graph.grab().toImage();
  for (const Case &c : cases)
    EXPECT_EQ(QColor(image.pixel(c.column * 24 + 3, c.y)), c.colour) << c.column << "," << c.y;
  EXPECT_EQ(QColor(image.pixel(23, 100)), QColor(Qt::black));

  // The last channel of the slot, and a universe beyond the 16 slots is limited to the last.
  graph.SetChPosition(511);
  EXPECT_EQ(graph.FirstChannel(), 512);
  EXPECT_EQ(graph.LastChannel(), 512);
  EXPECT_EQ(QColor(graph.grab().toImage().pixel(3, 230)), VandrelColors::Blue);
  graph.SetUniverse(99);
  EXPECT_EQ(graph.Universe(), 15);

  // Read only: a drag changes nothing.
  QTest::mousePress(&graph, Qt::LeftButton, {}, QPoint(5, 10));
  QTest::mouseRelease(&graph, Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_EQ(wpInputDMX[15 * 512 + 512].load(), 0);
  for (int slot : {0, 2})
    for (int c = 1; c <= 512; ++c) SetInput(slot, c, 0);
}

}  // namespace
