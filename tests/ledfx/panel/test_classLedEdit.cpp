// The LED layout editor control on its own: painting into an image, zoom, picking and dragging
// frames, and editing a direct pixel map with the mouse and the keyboard.
#include "ledfx/engine/LedEditPattern.h"
#include "model/XYChannelList.h"
#include "ledfx/engine/classLedFrame.h"
#include "ledfx/panel/classLedEdit.h"
#include "model/classDevice.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A canvas with frames built by hand, each with its own fixture, under an editor at zoom 8.
struct LedEditBench {
  std::vector<std::unique_ptr<TDevice>> devices;
  TLedFrames frames;
  TLedEdit edit;

  explicit LedEditBench(int w = 20, int h = 20) : frames(w, h), edit(nullptr, w, h) { edit.LedFrames = &frames; }

  TLedFrame *add(const QString &name, int x, int y, int cols, int rows, int wizardGroup = -1, int fillMode = 0,
                 TFixtureType type = ftLEDPanel) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = name;
    d->FixType = type;
    d->WizardGroup = wizardGroup;
    auto f = std::make_unique<TLedFrame>(d.get(), frames.MaxWidth(), frames.MaxHeight());
    f->LedFrameName = name;
    f->PosX = x;
    f->PosY = y;
    f->Cols = cols;
    f->Rows = rows;
    f->FillMode = fillMode;
    devices.push_back(std::move(d));
    frames.LedFrames.push_back(std::move(f));
    return frames.LedFrames.back().get();
  }
  QPoint cell(int x, int y) const { return QPoint(x * edit.Zoom() + 2, y * edit.Zoom() + 2); }
  void drag(int fromX, int fromY, int toX, int toY, Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(&edit, Qt::LeftButton, mods, cell(fromX, fromY));
    QMouseEvent move(QEvent::MouseMove, cell(toX, toY), edit.mapToGlobal(cell(toX, toY)), Qt::NoButton,
                     Qt::LeftButton, mods);
    QApplication::sendEvent(&edit, &move);
    QTest::mouseRelease(&edit, Qt::LeftButton, mods, cell(toX, toY));
  }
  void wheel(int delta) {
    QWheelEvent e(QPointF(4, 4), edit.mapToGlobal(QPointF(4, 4)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&edit, &e);
  }
  QRgb pixel(int x, int y) {
    QImage img;
    edit.PaintBuffer(img);
    return img.pixel(x, y);
  }
};

TEST(LedEdit, ZoomClampsAndTheWheelStepsByDeltaDivHundred) {
  LedEditBench b;
  struct Case {
    int set, zoom, thickness;
  } cases[] = {{2, 2, 2}, {8, 8, 5}, {24, 24, 6}, {30, 24, 6}, {1, 2, 2}};
  for (const Case &c : cases) {
    b.edit.SetZoom(c.set);
    EXPECT_EQ(b.edit.Zoom(), c.zoom) << c.set;
    EXPECT_EQ(TLedEdit::OutlineThickness(b.edit.Zoom()), c.thickness) << c.set;
    EXPECT_EQ(b.edit.size(), QSize(20 * c.zoom, 20 * c.zoom));
  }
  b.edit.SetZoom(8);
  std::vector<QPoint> zooms;
  b.edit.OnZoomScrollBars = [&](QPoint p) { zooms.push_back(p); };
  b.wheel(120);
  b.wheel(90);
  b.wheel(-240);
  EXPECT_EQ(zooms, (std::vector<QPoint>{{8, 9}, {9, 9}, {9, 7}}));
}

TEST(LedEdit, PaintingDrawsCellsOutlinesAndPattern) {
  LedEditBench b(6, 3);
  b.add("A", 1, 1, 2, 1);
  b.edit.SetZoom(8);
  // Cells are (zoom - 1) squares with a black gap; frames get t outlines outside their cells.
  EXPECT_EQ(b.pixel(0, 0), 0xFF3F3F3Fu);
  EXPECT_EQ(b.pixel(7, 0), 0xFF000000u);
  const int t = TLedEdit::OutlineThickness(8);
  EXPECT_EQ(b.pixel(8 - t / 2, 12), 0xFF0000FFu);     // the inner line
  EXPECT_EQ(b.pixel(8 - t / 2 - 1, 12), 0xFFBFBFBFu); // the frame colour
  TLedEditPattern pattern(6, 3);
  b.edit.SetPattern(&pattern);
  pattern.DrawRGBPattern(true, true, true, true, true);
  EXPECT_EQ(b.pixel(40, 1), 0xFFFF0000u);
  EXPECT_EQ(b.pixel(40, 17), 0xFF0000FFu);
  pattern.DrawRGBPattern(false, true, true, true, true);
  EXPECT_EQ(b.pixel(40, 1), 0xFF3F3F3Fu);
}

// A part of the canvas painted alone has exactly the pixels the whole canvas has there, whether
// it cuts through cells, outlines, names or pixels of a direct map: at the smallest, the first and
// the largest zoom, in frame mode (a frame picked, the pattern on) and in direct-map mode (a
// selection, a map's pixels with their numbers).
TEST(LedEdit, APartPaintsAsTheWholeCanvasDoesThere) {
  LedEditBench b(20, 20);
  b.add("Alpha panel with a long name", 2, 3, 5, 4);
  b.add("Beta", 9, 1, 6, 6);
  TLedFrame *direct = b.add("Direct", 0, 12, 8, 6, -1, 5);
  for (int i = 0; i < 24; ++i)
    direct->Device()->LedFrameXYChannelList->AddXYChannel(static_cast<uint16_t>(i % 8), static_cast<uint16_t>(12 + i / 8),
                                                          500 + i);
  TLedEditPattern pattern(20, 20);
  pattern.DrawRGBPattern(true, false, true, true, true);
  b.edit.SetPattern(&pattern);
  for (const int zoom : {2, 8, 24}) {
    b.edit.SetZoom(zoom);
    const int z = zoom, side = 20 * z;
    const QRect parts[] = {
        {0, 0, side / 3, side / 3},
        {2 * z - 3, 3 * z - 2, 5 * z + 7, 4 * z + 5},  // across the first frame's outline and name
        {z + 1, 12 * z + z / 2, 6 * z, 3 * z},          // across the direct map's pixels
        {side - 37, side - 23, 37, 23},                 // the bottom right corner
        {9 * z - 2, z - 2, 1, 1},
        {0, 0, side, side},
    };
    for (const bool directMode : {false, true}) {
      b.edit.SetEditDirectMapIndex(directMode ? 2 : -1);
      if (directMode) {
        b.edit.SetCursorX(1);
        b.edit.SetCursorY(13);
        b.edit.SetSelectionX(4);
        b.edit.SetSelectionY(14);
        b.edit.SelectDirectMapPixels();
      } else {
        QTest::mousePress(&b.edit, Qt::LeftButton, Qt::ControlModifier, b.cell(10, 2));
        QTest::mouseRelease(&b.edit, Qt::LeftButton, Qt::ControlModifier, b.cell(10, 2));
        ASSERT_EQ(b.edit.SelectedLedFrameList().size(), 1u);
      }
      QImage whole;
      b.edit.PaintBuffer(whole);
      ASSERT_EQ(whole.size(), QSize(side, side));
      for (const QRect &part : parts) {
        QImage alone;
        b.edit.PaintBuffer(alone, part);
        EXPECT_EQ(alone, whole.copy(part)) << "zoom " << zoom << (directMode ? ", direct map" : ", frames") << ", part "
                                           << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
      }
    }
  }
}

// In its scroll box the editor shows the part of the canvas the box has scrolled to.
TEST(LedEdit, TheScrollBoxShowsTheCanvasPartItScrolledTo) {
  LedEditBench b(400, 400);
  b.add("Far", 150, 290, 12, 6);
  QScrollArea box;
  box.resize(300, 200);
  box.setWidget(&b.edit);
  // The editor is the bench's: the box gives it back rather than deleting it.
  const auto giveBack = qScopeGuard([&box] { box.takeWidget(); });
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  box.horizontalScrollBar()->setValue(1234);
  box.verticalScrollBar()->setValue(2345);
  const QSize shown = box.viewport()->size();
  const QImage screen = box.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage part;
  b.edit.PaintBuffer(part, QRect(QPoint(1234, 2345), shown));
  EXPECT_EQ(screen, part.convertToFormat(QImage::Format_RGB32));
}

// Every left press tells the owner what is picked now: a frame, or nothing on empty canvas.
TEST(LedEdit, PressPicksTheTopmostPickableFrame) {
  LedEditBench b;
  TLedFrame *lower = b.add("Lower", 0, 0, 4, 4);
  TLedFrame *upper = b.add("Upper", 0, 0, 4, 4, 3, 0, ftLEDRGBRect); // a wizard group not shown: not pickable
  std::vector<std::vector<TLedFrame *>> heard;
  b.edit.OnSelectLedFrame = [&](QObject *) { heard.push_back(b.edit.SelectedLedFrameList()); };
  QTest::mousePress(&b.edit, Qt::LeftButton, {}, b.cell(1, 1));
  EXPECT_EQ(b.edit.LatestSelectedLedFrame(), lower);
  QTest::mouseRelease(&b.edit, Qt::LeftButton, {}, b.cell(1, 1));
  b.edit.SetWizardActive(3, true);
  QTest::mousePress(&b.edit, Qt::LeftButton, {}, b.cell(1, 1));
  EXPECT_EQ(b.edit.LatestSelectedLedFrame(), upper);
  QTest::mouseRelease(&b.edit, Qt::LeftButton, {}, b.cell(1, 1));
  QTest::mousePress(&b.edit, Qt::LeftButton, {}, b.cell(10, 10));
  EXPECT_EQ(b.edit.LatestSelectedLedFrame(), nullptr);
  EXPECT_TRUE(b.edit.SelectedLedFrameList().empty());
  EXPECT_EQ(heard, (std::vector<std::vector<TLedFrame *>>{{lower}, {upper}, {}}));
}

TEST(LedEdit, FrameDragsStopAtTheCanvasEdges) {
  struct Case {
    const char *what;
    int startX, grabX, toX, endX;
  } cases[] = {
      {"three right from 15 stops against the right edge", 15, 15, 18, 16},
      {"left past 0 keeps its column", 2, 5, 1, 2},
      {"two right moves freely", 3, 3, 5, 5},
  };
  for (const Case &c : cases) {
    LedEditBench b;
    TLedFrame *f = b.add("Four", c.startX, 5, 4, 1);
    b.drag(c.grabX, 5, c.toX, 5);
    EXPECT_EQ(f->PosX, c.endX) << c.what;
    EXPECT_EQ(f->PosY, 5) << c.what;
  }
}

TEST(LedEdit, ShiftDragMovesAllShownFramesAndStopsPerAxis) {
  LedEditBench b;
  TLedFrame *a = b.add("A", 1, 5, 2, 2);
  TLedFrame *c = b.add("C", 10, 10, 2, 2);
  // Grabbed at its right column, A would go to column -1: dx stops at 0 for every frame, dy goes on.
  b.drag(2, 5, 0, 7, Qt::ShiftModifier);
  EXPECT_EQ(a->PosX, 1);
  EXPECT_EQ(c->PosX, 10);
  EXPECT_EQ(a->PosY, 7);
  EXPECT_EQ(c->PosY, 12);
  b.drag(1, 7, 4, 7, Qt::ShiftModifier);
  EXPECT_EQ(a->PosX, 4);
  EXPECT_EQ(c->PosX, 13);
}

TEST(LedEdit, AFrameRemovedFromTheListIsNeverMoved) {
  LedEditBench b;
  b.add("Gone", 2, 2, 2, 2);
  QTest::mousePress(&b.edit, Qt::LeftButton, Qt::ControlModifier, b.cell(2, 2));
  ASSERT_NE(b.edit.LatestSelectedLedFrame(), nullptr);
  // A patch edit rebuilds the frames while the frame is still picked.
  b.frames.LedFrames.clear();
  b.add("New", 2, 2, 2, 2);
  const TLedFrame *fresh = b.frames.LedFrames.back().get();
  QMouseEvent move(QEvent::MouseMove, b.cell(5, 2), b.edit.mapToGlobal(b.cell(5, 2)), Qt::NoButton, Qt::LeftButton,
                   Qt::ControlModifier);
  QApplication::sendEvent(&b.edit, &move);
  // Either the new frame happens to share the old address and moves as picked, or nothing moves:
  // the freed frame is never written.
  if (fresh != b.edit.LatestSelectedLedFrame()) {
    EXPECT_EQ(fresh->PosX, 2);
  }
  b.edit.ClearSelections();
  EXPECT_EQ(b.edit.LatestSelectedLedFrame(), nullptr);
}

TEST(LedEdit, DirectMapPixelsAreGivenMovedAndDeleted) {
  LedEditBench b;
  b.add("Frame", 0, 0, 2, 2);
  TLedFrame *direct = b.add("Direct", 0, 0, 1, 1, -1, 5);
  TXYChannelList &map = *direct->Device()->LedFrameXYChannelList;
  int increments = 0;
  b.edit.OnIncrementChannelNumer = [&](QObject *) {
    ++increments;
    b.edit.SetPixelEditChannel(b.edit.PixelEditChannel() + 3);
  };
  b.edit.SetEditDirectMapIndex(1);
  b.edit.SetPixelEditChannel(10);
  QTest::mouseDClick(&b.edit, Qt::LeftButton, {}, b.cell(2, 3));
  QTest::mouseDClick(&b.edit, Qt::LeftButton, {}, b.cell(3, 3));
  ASSERT_EQ(map.Count(), 2);
  EXPECT_EQ(map.Get(0)->Channel, 10);
  EXPECT_EQ(map.Get(1)->Channel, 13);
  // A double click on an existing pixel changes its channel, no new pixel.
  QTest::mouseDClick(&b.edit, Qt::LeftButton, {}, b.cell(2, 3));
  EXPECT_EQ(map.Count(), 2);
  EXPECT_EQ(map.Get(0)->Channel, 16);
  EXPECT_EQ(increments, 3);

  // Dragging the selected pixel onto the unselected one is refused whole.
  QTest::mouseClick(&b.edit, Qt::LeftButton, {}, b.cell(10, 10));
  QTest::mousePress(&b.edit, Qt::LeftButton, {}, b.cell(2, 3));
  QTest::mouseRelease(&b.edit, Qt::LeftButton, {}, b.cell(2, 3));
  ASSERT_TRUE(map.Get(0)->Selected);
  b.drag(2, 3, 3, 3);
  EXPECT_EQ(map.Get(0)->X, 2);
  b.drag(2, 3, 2, 6);
  EXPECT_EQ(map.Get(0)->Y, 6);
  EXPECT_EQ(b.edit.CursorY(), 6);

  QTest::keyClick(&b.edit, Qt::Key_Delete);
  ASSERT_EQ(map.Count(), 1);
  EXPECT_EQ(map.Get(0)->X, 3);
}

TEST(LedEdit, PixelsShowTheirChannelDividedBy512) {
  LedEditBench b;
  TLedFrame *direct = b.add("Direct", 0, 0, 1, 1, -1, 5);
  TXYChannelList &map = *direct->Device()->LedFrameXYChannelList;
  map.AddXYChannel(0, 0, 512);
  map.AddXYChannel(2, 0, 513);
  b.edit.SetZoom(24);
  b.edit.SetCursorY(5);
  b.edit.SetEditDirectMapIndex(0);
  QImage withNumbers;
  b.edit.PaintBuffer(withNumbers);
  // The same cells drawn with other channels differ exactly where the numbers differ: one
  // cell shows 1 over 0 (channel 512), the other 1 over 1 (channel 513): only lower halves differ.
  const auto half = [&](int cellX, bool lower) {
    return withNumbers.copy(QRect(cellX * 24, lower ? 12 : 0, 23, 11));
  };
  EXPECT_EQ(half(0, false), half(2, false));
  EXPECT_NE(half(0, true), half(2, true));
}

TEST(LedEdit, CursorSettersAcceptOnlyCanvasCells) {
  LedEditBench b(6, 4);
  int changes = 0;
  b.edit.OnChangeCursor = [&](QObject *) { ++changes; };
  b.edit.SetCursorX(-1);
  b.edit.SetCursorX(6);
  b.edit.SetCursorY(4);
  EXPECT_EQ(changes, 0);
  b.edit.SetCursorX(5);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b.edit.CursorX(), 5);
  b.edit.SetSelectionX(9);
  EXPECT_EQ(b.edit.SelectionX(), 0);
}

TEST(LedEdit, TwoMapsUnderTheCursorGiveAFiveItemMenu) {
  LedEditBench b;
  TLedFrame *one = b.add("One", 0, 0, 1, 1, -1, 5);
  TLedFrame *two = b.add("Two", 0, 0, 1, 1, -1, 5);
  one->Device()->LedFrameXYChannelList->AddXYChannel(4, 4, 1);
  two->Device()->LedFrameXYChannelList->AddXYChannel(4, 4, 100);
  b.edit.SetEditDirectMapIndex(0);
  b.edit.SetCursorX(4);
  b.edit.SetCursorY(4);
  ASSERT_EQ(b.edit.FixtureListInCursor().size(), 2u);
  b.edit.RebuildDirectEditPopUpMenu();
  const QList<QAction *> items = b.edit.PopupMenuDirectEdit()->actions();
  ASSERT_EQ(items.size(), 5);
  EXPECT_FALSE(items[0]->isEnabled()); // the map already edited
  EXPECT_TRUE(items[1]->isEnabled());
  EXPECT_TRUE(items[2]->isSeparator());
  EXPECT_TRUE(items[1]->text().endsWith(QStringLiteral("'Two'")));
  items[1]->trigger();
  EXPECT_EQ(b.edit.EditDirectMapIndex(), 1);
  items[3]->trigger(); // delete One's pixel at the cursor
  EXPECT_EQ(one->Device()->LedFrameXYChannelList->Count(), 0);
  EXPECT_EQ(two->Device()->LedFrameXYChannelList->Count(), 1);
}

TEST(LedEdit, AnEditedIndexNamingNoFrameFallsBackToFrameMode) {
  LedEditBench b;
  TLedFrame *f = b.add("A", 0, 0, 2, 2);
  b.edit.SetEditDirectMapIndex(7);
  b.drag(0, 0, 3, 0);
  EXPECT_EQ(f->PosX, 3);
}

} // namespace
