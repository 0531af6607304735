// The output bar graph: manual against final values, the shown range, fixture name strips and
// the mouse drag that sets and releases manual values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <memory>

#include "model/classProcessOutput.h"
#include "model/classProcessOutputExt.h"
#include "model/PublishedOutput.h"
#include "interfaces/VandrelOutputInterface.h"
#include "model/classDevices.h"
#include "ui/ScreenDPI.h"
#include "common/WaitUntil.h"

namespace {

constexpr int COLUMNS = 10;
// A bar area of exactly 255 pixels: value v has its top at 255 - v.
constexpr int OUT_HEIGHT = 255 + TVandrelBarGraph::LABEL_HEIGHT;
constexpr TColor BACK = RGBColor(0, 0, 0);
constexpr TColor BAR1 = RGBColor(0, 200, 0);
constexpr TColor TEXT = RGBColor(255, 255, 0);

struct OutputGraph {
  std::unique_ptr<TProcessOutput> manual = std::make_unique<TProcessOutput>();
  std::unique_ptr<TProcessOutputExt> master = std::make_unique<TProcessOutputExt>();
  // The graph reads the output as the cycle hands it to the windows.
  std::unique_ptr<TPublishedOutput> published = std::make_unique<TPublishedOutput>();
  TDevices devices;
  std::unique_ptr<TVandrelOutputInterface> graph;

  explicit OutputGraph(int columns = COLUMNS) {
    SetScreenPixelsPerInchOverride(96);
    graph = std::make_unique<TVandrelOutputInterface>(nullptr, manual.get(), published.get(), &devices);
    graph->resize(columns * TVandrelBarGraph::COLUMN_WIDTH, OUT_HEIGHT);
    graph->SetColor(BACK);
    graph->SetBar1Color(BAR1);
    graph->SetTextColor(TEXT);
  }
  void Set(int channel, int manualValue, int outputValue) {
    manual->channels[static_cast<size_t>(channel)] = manualValue;
    master->channels[static_cast<size_t>(channel)] = outputValue;
    // The graph draws both columns from what the cycle published.
    published->Publish(manual->channels, master->channels, master->channels, CHANNEL_COUNT_CONST, CHANNEL_COUNT_CONST,
                       nullptr, false, &manual->channels);
  }
  QImage Picture() { return graph->grab().toImage(); }
  void Mouse(QEvent::Type type, int x, int y, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
    const QPointF local(x, y);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, graph->mapToGlobal(local), button, buttons, modifiers);
    QApplication::sendEvent(graph.get(), &event);
  }
  int ManualValue(int channel) const { return manual->channels[static_cast<size_t>(channel)]; }
};

QColor Pixel(const QImage &image, int x, int y) { return QColor(image.pixel(x, y)); }

TEST(VandrelOutputInterface, BarsShowManualAgainstFinalValues) {
  const QColor bar1 = ColorToQColor(BAR1);
  const QColor grey = VandrelColors::Grey, blue = VandrelColors::Blue, navy = VandrelColors::Navy,
               red = VandrelColors::Red;
  // Per column: the manual and output values, whether the mouse is over it, and the colour of
  // the left half (x + 3) and the right half (x + 18) at two heights of the bar area.
  struct Case {
    int manual, output;
    bool highlighted;
    int y;
    QColor left, right;
  } cases[] = {
      {100, 100, false, 10, bar1, bar1},   // equal: one bar over the whole column
      {100, 100, false, 200, navy, navy},
      {100, 100, true, 200, blue, blue},   // the channel under the mouse
      {200, 50, false, 60, blue, bar1},    // manual higher than the output
      {200, 50, false, 250, blue, red},
      {200, 50, true, 250, navy, red},
      {0, 255, false, 1, bar1, red},       // output higher than the manual value
      {0, 255, false, 254, bar1, red},
      {-1, 0, false, 100, grey, grey},     // released, output 0: grey column, empty red bar
      {-1, 0, false, 254, grey, grey},
      {-1, 120, false, 100, grey, grey},   // released, another source sets 120
      {-1, 120, false, 200, grey, red},
      {-1, -1, false, 254, grey, grey},    // nothing sets the channel
      {255, 255, false, 0, navy, navy},
  };
  for (const Case &c : cases) {
    OutputGraph g;
    const int column = 4;
    g.Set(column + 1, c.manual, c.output);
    if (c.highlighted)
      g.Mouse(QEvent::MouseMove, column * 24 + 5, 5, Qt::NoButton);
    const QImage image = g.Picture();
    const int x = column * 24;
    SCOPED_TRACE(testing::Message() << "manual " << c.manual << " output " << c.output << " y " << c.y);
    EXPECT_EQ(Pixel(image, x + 3, c.y), c.left);
    EXPECT_EQ(Pixel(image, x + 18, c.y), c.right);
    // The last pixel of each column stays background; the label strip takes Bar1Color.
    EXPECT_EQ(Pixel(image, x + 23, c.y), ColorToQColor(BACK));
    EXPECT_EQ(Pixel(image, x + 1, OUT_HEIGHT - 30), bar1);
  }
}

TEST(VandrelOutputInterface, ShownRangeFollowsUniverseAndPosition) {
  struct Case {
    int universe, position, columns;
    int first, last;
  } cases[] = {
      {0, 0, 10, 1, 12},            // width div 24 + 2 columns
      {1, 0, 10, 513, 524},         // universe 1 starts at 513 (labelled 1)
      {0, 505, 10, 506, 512},       // never past the universe
      {47, 511, 10, 24576, 24576},  // the last channel of the output space
      {60, 900, 10, 24576, 24576},  // out-of-range settings are limited
      {-1, -5, 1, 1, 3},
  };
  for (const Case &c : cases) {
    OutputGraph g(c.columns);
    g.graph->SetUniverse(c.universe);
    g.graph->SetChPosition(c.position);
    EXPECT_EQ(g.graph->FirstChannel(), c.first) << c.universe << "/" << c.position;
    EXPECT_EQ(g.graph->LastChannel(), c.last) << c.universe << "/" << c.position;
  }
  // Painting the last column of the space reads nothing beyond the buffers.
  OutputGraph g;
  g.graph->SetUniverse(47);
  g.graph->SetChPosition(511);
  g.Set(24576, 255, 255);
  EXPECT_EQ(Pixel(g.Picture(), 3, 100), VandrelColors::Navy);
}

TEST(VandrelOutputInterface, FixtureNameStripsCoverTheirChannels) {
  // View of 40 columns from channel 481 (position 480): channels 481..512.
  struct Case {
    int start, end;
    int stripFrom;  // first column of the strip, -1 when the fixture gets none
  } cases[] = {
      {500, 530, 500 - 481},  // starts in the view, ends past the universe
      {470, 490, 0},          // ends in the view
      {400, 600, -1},         // covers the view from outside on both sides
      {20, 40, -1},           // elsewhere
  };
  for (const Case &c : cases) {
    OutputGraph g(40);
    auto fixture = std::make_unique<TDevice>();
    fixture->DeviceName = QStringLiteral("MH");
    fixture->StartChannel = c.start;
    fixture->ChannelCount = c.end - c.start + 1;
    g.devices.AddDevice(std::move(fixture));
    g.graph->SetChPosition(480);
    const QImage image = g.Picture();
    const int y = OUT_HEIGHT - 1;
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
    if (c.stripFrom < 0) {
      EXPECT_EQ(Pixel(image, 30 * 24 + 10, y), ColorToQColor(BACK));
      continue;
    }
    if (c.stripFrom > 0) {
      EXPECT_EQ(Pixel(image, c.stripFrom * 24 - 1, y), ColorToQColor(BACK));
    }
    // Right of the name text, and at the strip's last column within the view.
    EXPECT_EQ(Pixel(image, c.stripFrom * 24 + 20, y), ColorToQColor(BAR1));
    const int lastColumn = qMin(c.end, 512) - 481;
    EXPECT_EQ(Pixel(image, lastColumn * 24 + 20, y), ColorToQColor(BAR1));
  }
}

TEST(VandrelOutputInterface, DragValueOverTheBarArea) {
  struct Case {
    int y, value;
  } cases[] = {{-40, 255}, {0, 255}, {1, 254}, {155, 100}, {254, 1}, {255, 0},
               {270, 0},   {275, 0}, {276, -1}, {400, -1}};
  for (const Case &c : cases) EXPECT_EQ(TVandrelOutputInterface::DragValue(c.y, 255), c.value) << c.y;
  // Scaled: 20 value steps of a 510-pixel bar area are 40 pixels.
  EXPECT_EQ(TVandrelOutputInterface::DragValue(550, 510), 0);
  EXPECT_EQ(TVandrelOutputInterface::DragValue(552, 510), -1);
  EXPECT_EQ(TVandrelOutputInterface::DragValue(10, 0), -1);
}

TEST(VandrelOutputInterface, DragSetsAndReleasesChannels) {
  OutputGraph g;
  g.Mouse(QEvent::MouseButtonPress, 2 * 24 + 5, 155, Qt::LeftButton);  // channel 3 := 100
  EXPECT_EQ(g.ManualValue(3), 100);
  g.Mouse(QEvent::MouseMove, 5 * 24 + 5, 55, Qt::LeftButton);  // across to channel 6 := 200
  EXPECT_EQ(g.ManualValue(6), 200);
  EXPECT_EQ(g.ManualValue(3), 100);
  g.Mouse(QEvent::MouseMove, 5 * 24 + 5, 255, Qt::LeftButton);  // bottom edge: 0
  EXPECT_EQ(g.ManualValue(6), 0);
  g.Mouse(QEvent::MouseMove, 5 * 24 + 5, 276, Qt::LeftButton);  // 21 steps below: released
  EXPECT_EQ(g.ManualValue(6), -1);
  EXPECT_EQ(g.graph->Selected(), 6);

  // Ctrl only moves the highlight.
  g.Mouse(QEvent::MouseMove, 7 * 24 + 5, 10, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(g.ManualValue(8), -1);
  EXPECT_EQ(g.graph->Selected(), 8);

  // Without a button the highlight follows the mouse and nothing is written.
  g.Mouse(QEvent::MouseMove, 1 * 24 + 5, 10, Qt::NoButton);
  EXPECT_EQ(g.graph->Selected(), 2);
  EXPECT_EQ(g.ManualValue(2), -1);

  // Shift keeps editing the channel where the drag began.
  g.Mouse(QEvent::MouseButtonPress, 1 * 24 + 5, 205, Qt::LeftButton);  // channel 2 := 50
  g.Mouse(QEvent::MouseMove, 6 * 24 + 5, 5, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(g.ManualValue(2), 250);
  EXPECT_EQ(g.ManualValue(7), -1);
  EXPECT_EQ(g.graph->Selected(), 7);
  EXPECT_EQ(g.graph->ChannelShift(), 2);
  g.Mouse(QEvent::MouseMove, 8 * 24 + 5, 300, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(g.ManualValue(2), -1);
}

TEST(VandrelOutputInterface, DragStaysInTheShownUniverse) {
  OutputGraph g;
  g.graph->SetUniverse(1);
  g.Mouse(QEvent::MouseButtonPress, 5, 55, Qt::LeftButton);
  EXPECT_EQ(g.ManualValue(513), 200);
  EXPECT_EQ(g.ManualValue(1), -1);

  // Columns past the end of the universe take no value.
  g.graph->SetChPosition(508);
  g.Mouse(QEvent::MouseButtonPress, 6 * 24 + 5, 55, Qt::LeftButton);  // would be 1024 + 3
  EXPECT_EQ(g.ManualValue(1027), -1);
  EXPECT_EQ(g.graph->Selected(), 513);

  // A Shift drag begun before the universe changed does not edit the old, unseen channel.
  g.graph->SetChPosition(0);
  g.Mouse(QEvent::MouseMove, 3 * 24 + 5, 55, Qt::NoButton);  // remembers 516
  g.graph->SetUniverse(2);
  g.Mouse(QEvent::MouseMove, 4 * 24 + 5, 155, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(g.ManualValue(516), -1);
  EXPECT_EQ(g.ManualValue(1024 + 5), 100);
}

TEST(VandrelOutputInterface, RepaintsOnItsTimerOnlyWhileVisible) {
  OutputGraph g;
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override {
      paints += e->type() == QEvent::Paint;
      return false;
    }
  } counter;
  g.graph->installEventFilter(&counter);
  QTest::qWait(450);
  EXPECT_EQ(counter.paints, 0);
  EXPECT_TRUE(g.graph->wCanRepaint);
  g.graph->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(g.graph.get()));
  const int afterShow = counter.paints;
  // A loaded machine may run the timer late: wait (bounded) for the first timed repaint, and
  // let a few more periods pass.
  QElapsedTimer elapsed;
  elapsed.start();
  WaitUntil([&] { return counter.paints >= afterShow + 1; }, std::chrono::seconds(30), "the first repaint",
            TWaitBy::RunningEvents);
  EXPECT_GE(counter.paints, afterShow + 1);
  QTest::qWait(450);
  // One request at a time, on the timer: never more repaints than timer periods that passed
  // (load only makes them fewer).
  EXPECT_LE(counter.paints, afterShow + 2 + int(elapsed.elapsed() / TVandrelOutputInterface::REPAINT_INTERVAL_MS));
}

}  // namespace
