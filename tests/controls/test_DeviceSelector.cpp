// The fixture map: placement on the grid, selection by click, band, keyboard and names, the group
// drag, zoom and pan, and the background picture with its file bytes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "ui/DeviceSelectorModel.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "model/classDevices.h"

namespace {

// The devices are declared before the model because the model keeps a pointer to them: they are
// built first and destroyed last. The change callback captures this, so a TMap must not be copied
// or moved.
struct TMap {
  TDevices devices;
  TDeviceSelectorModel model{&devices};
  int changes = 0;
  TMap() {
    model.OnChange = [this] { ++changes; };
    // At zoom 100 this view shows 20 by 10 cells; the pixel sums in the cases below rest on it.
    model.SetSize(1000, 500);
  }
  // Ownership goes to the device list, and the returned pointer is good as long as the TMap lives.
  // The model does not place the fixture until its grid is rebuilt, so flags can still be set
  // through the pointer before UpdateGrid().
  TDevice *add(const QString &name, int x, int y, TFixtureType type = ftDimmer) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = name;
    d->gridx = x;
    d->gridy = y;
    d->FixType = type;
    return devices.AddDevice(std::move(d));
  }
  // A press and release at a cell's centre (zoom 100, no pan: 50 px cells).
  static QPoint at(int x, int y) { return QPoint(x * 50 + 25, y * 50 + 25); }
  // Press and release share one point, so this can never become a drag or a band. The result of
  // the release is handed out only when the caller passes a pointer.
  void click(int x, int y, bool right = false, bool ctrl = false, TSelectorMouseUpAction *action = nullptr) {
    const QPoint p = at(x, y);
    model.MouseDown(!right, right, p.x(), p.y());
    const TSelectorMouseUpAction a = model.MouseUp(p.x(), p.y(), ctrl);
    if (action)
      *action = a;
  }
  // Keeps the order of the grid list, which is the order of adding and not of the cells: a moved
  // fixture stays at its place in the list.
  QStringList cells() const {
    QStringList out;
    for (const TDevice *d : model.DeviceGridList())
      out << QStringLiteral("%1@%2,%3").arg(d->DeviceName).arg(d->gridx).arg(d->gridy);
    return out;
  }
};

QByteArray picture(int w, int h, const char *format) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

TEST(DeviceSelector, CellOfAPointFollowsZoomAndPan) {
  TMap m;
  int x, y;
  // 149 / 50 gives column 2, and 49 / 50 is still row 0.
  EXPECT_TRUE(m.model.GetGridPosition(149, 49, x, y));
  EXPECT_EQ(QPoint(x, y), QPoint(2, 0));
  m.model.SetZoom(25);
  // A quarter of 50 px is 12.5, cut down to whole pixels.
  EXPECT_EQ(m.model.CellSize(), 12);
  m.model.SetZoom(10);
  EXPECT_EQ(m.model.Zoom(), 25);
  m.model.SetZoom(1000);
  EXPECT_EQ(m.model.Zoom(), 400);
  m.model.SetZoom(100);
  m.model.SetInitX(-120);
  // With the map moved 120 px to the left, the view's left edge shows map pixel 120, and 120 / 50
  // is column 2.
  EXPECT_TRUE(m.model.GetGridPosition(0, 0, x, y));
  EXPECT_EQ(x, 2);
  m.model.SetInitX(30);
  EXPECT_FALSE(m.model.GetGridPosition(10, 10, x, y));  // left of the grid
  EXPECT_EQ(x, 0);                                       // clamped
}

TEST(DeviceSelector, FixturesOffTheGridOrOnATakenCellGoToTheFirstFreeCell) {
  TMap m;
  m.add("A", 0, 0);
  m.add("B", 5, 5);
  m.add("C", 5, 5);     // same cell as B: the later one moves
  m.add("D", 120, 3);   // outside
  m.add("E", -1, 0);
  // A fixture meant only for 3D gets no cell at all, so "F" is missing from the list below.
  m.add("F", 9, 9)->OnlyFor3D = true;
  TDevice *led = m.add("G", 7, 7);
  led->IsForSuperColor = true;
  m.model.UpdateGrid();
  // Free cells are searched row by row from the top left. (0, 0) belongs to "A", so "C", "D" and
  // "E" take (1, 0), (2, 0) and (3, 0) in turn.
  EXPECT_EQ(m.cells(), (QStringList{"A@0,0", "B@5,5", "C@1,0", "D@2,0", "E@3,0"}));
  // Switching this on rebuilds the grid by itself; "G" appears without another UpdateGrid().
  m.model.SetShowDevice0(true);
  EXPECT_TRUE(m.cells().contains("G@7,7"));
}

TEST(DeviceSelector, ClicksToggleAndAnEmptyCellUnselectsAll) {
  TMap m;
  m.add("A", 0, 0);
  m.add("B", 1, 0);
  m.model.UpdateGrid();
  m.click(1, 0);
  m.click(0, 0);
  EXPECT_EQ(m.model.GetSelectedAsCommaText(), "B,A");  // the order of selection
  m.click(1, 0);
  EXPECT_EQ(m.model.GetSelectedAsCommaText(), "A");
  m.click(4, 4);
  EXPECT_EQ(m.model.GetSelectedAsCommaText(), "");
  // Three toggles and one clearing click, each reported once.
  EXPECT_EQ(m.changes, 4);
}

TEST(DeviceSelector, RubberBandReplacesTheSelection) {
  TMap m;
  // Fills a 2 by 2 block: In0 (2, 2), In1 (3, 2), In2 (2, 3), In3 (3, 3).
  for (int i = 0; i < 4; ++i)
    m.add(QStringLiteral("In%1").arg(i), 2 + i % 2, 2 + i / 2);
  m.add("Out", 8, 8);
  m.model.UpdateGrid();
  // Something outside the band is selected first, to show that the band drops it instead of adding
  // to it.
  m.click(8, 8);
  ASSERT_EQ(m.model.GetSelectedAsCommaText(), "Out");
  // The band has to start on an empty cell, as a press on a fixture begins a drag instead.
  const QPoint from = TMap::at(1, 1), to = TMap::at(3, 3);
  m.model.MouseDown(true, false, from.x(), from.y());
  EXPECT_TRUE(m.model.ShowSelectRect());
  m.model.MouseMove(to.x(), to.y());
  m.model.MouseUp(to.x(), to.y(), false);
  EXPECT_EQ(m.model.GetSelectedAsCommaText(), "In0,In1,In2,In3");
  EXPECT_FALSE(m.model.ShowSelectRect());
}

TEST(DeviceSelector, GroupDragMovesTogetherOrNotAtAll) {
  TMap m;
  TDevice *a = m.add("A", 97, 5);
  TDevice *b = m.add("B", 98, 5);
  TDevice *c = m.add("C", 99, 5);
  m.model.UpdateGrid();
  // Column 97 now lies 7 cells from the left edge of the view, which is where the start point
  // below comes from.
  m.model.SetInitX(-90 * 50);  // cells 90.. on screen
  m.model.SetSelectedAsCommaText("A,B,C");
  // Two cells to the right would put all three on (99, 5) after clamping.
  const QPoint start(7 * 50 + 25, 5 * 50 + 25);
  m.model.MouseDown(true, false, start.x(), start.y());
  // 100 px is two columns. "A" would fit on 99, but "B" and "C" would need 100 and 101, past the
  // last column, so the whole group stays.
  m.model.MouseMove(start.x() + 100, start.y());
  m.model.MouseUp(start.x() + 100, start.y(), false);
  EXPECT_EQ(QList<int>({a->gridx, b->gridx, c->gridx}), QList<int>({97, 98, 99}));
  EXPECT_EQ(m.model.GetSelectedAsCommaText(), "A,B,C");  // a drag is no click
  // One row down moves all three.
  m.model.MouseDown(true, false, start.x(), start.y());
  m.model.MouseMove(start.x(), start.y() + 50);
  m.model.MouseUp(start.x(), start.y() + 50, false);
  EXPECT_EQ(QList<int>({a->gridy, b->gridy, c->gridy}), QList<int>({6, 6, 6}));
  // The lookup by cell has to follow the move at once: the new cell finds the fixture and the old
  // one is empty.
  EXPECT_EQ(m.model.DeviceAt(97, 6), a);
  EXPECT_EQ(m.model.DeviceAt(97, 5), nullptr);
  // Locked fixtures stay.
  m.model.FLock = true;
  // The group now sits in row 6, so the press is 50 px lower than before. The move is two rows
  // down, which would fit if the map were not locked.
  m.model.MouseDown(true, false, start.x(), start.y() + 50);
  m.model.MouseMove(start.x(), start.y() + 150);
  m.model.MouseUp(start.x(), start.y() + 150, false);
  EXPECT_EQ(a->gridy, 6);
}

TEST(DeviceSelector, RightClicksSelectAndAskForTheirMenu) {
  TMap m;
  m.add("A", 0, 0);
  m.model.UpdateGrid();
  TSelectorMouseUpAction action;
  m.click(0, 0, true, false, &action);
  EXPECT_EQ(action, smuFixtureMenu);
  EXPECT_EQ(m.model.GetSelectedAsCommaText(), "A");
  EXPECT_EQ(m.model.LastPopupDevice()->DeviceName, "A");
  // Ctrl turns the same right click into the request for the universe and channel.
  m.click(0, 0, true, true, &action);
  EXPECT_EQ(action, smuUniverseChannel);
  m.click(3, 3, true, false, &action);
  EXPECT_EQ(action, smuBackgroundMenu);
  EXPECT_NE(m.model.LastPopupDevice(), nullptr);  // an empty cell forgets nothing
  m.model.MouseDown(false, true, -10, -10);
  EXPECT_EQ(m.model.MouseUp(-10, -10, false), smuBackgroundMenu);
  EXPECT_EQ(m.model.LastPopupDevice(), nullptr);  // off the grid forgets it
  // A right drag pans instead.
  m.model.MouseDown(false, true, 100, 100);
  // The pan follows the mouse pixel by pixel, 60 right and 10 up, without snapping to cells.
  // Having moved, the release asks for no menu.
  m.model.MouseMove(160, 90);
  EXPECT_EQ(m.model.MouseUp(160, 90, false), smuNone);
  EXPECT_EQ(QPoint(m.model.InitX(), m.model.InitY()), QPoint(60, -10));
}

TEST(DeviceSelector, ToggleSelectionLeavesThePseudoFixtureAlone) {
  TMap m;
  m.add("A", 0, 0);
  m.add("B", 1, 0);
  m.add("LED", 2, 0)->IsForSuperColor = true;
  m.model.SetShowDevice0(true);
  // Names are matched without regard to case, so "led" finds "LED".
  m.model.ChangeSelectionByDeviceName("led", true, false);
  // Inverts "A" and "B" only; "LED" stays selected through both calls. Those two calls account for
  // the two changes counted at the end.
  m.model.ToggleSelection();
  EXPECT_EQ(m.model.GetSelectedAsCommaText(), "LED,A,B");
  m.model.ToggleSelection();
  EXPECT_EQ(m.model.GetSelectedAsCommaText(), "LED");
  EXPECT_EQ(m.changes, 2);
}

TEST(DeviceSelector, IndexesAndNames) {
  TMap m;
  m.add("A", 0, 0);
  m.add("B", 1, 0);
  m.model.UpdateGrid();
  // Indexes count from 1, so 2 is "B". Asking about 3, past the end, is answered with false and
  // not an error.
  m.model.SelectByIndex(2);
  EXPECT_TRUE(m.model.IsSelected(2));
  EXPECT_FALSE(m.model.IsSelected(1));
  EXPECT_FALSE(m.model.IsSelected(3));
  m.model.SelectByIndex(0);  // out of range: nothing
  EXPECT_EQ(m.changes, 1);
  // The result tells whether the selection changed: a fixture already selected and an unknown name
  // both give false and raise no change event.
  EXPECT_FALSE(m.model.ChangeSelectionByDeviceName("b", true, true));  // already selected
  EXPECT_FALSE(m.model.ChangeSelectionByDeviceName("nobody", true, true));
  // The text is read as a quoted comma list, so "A" in quotes and a bare B are both plain names.
  m.model.SetSelectedAsCommaText("\"A\",B");
  EXPECT_EQ(m.model.GetSelectedAsCommaText(), "A,B");
  EXPECT_EQ(m.changes, 2);
}

TEST(DeviceSelector, MarkerWalksInReadingOrderAndFallsOffTheEnd) {
  TMap m;
  // Added in the opposite order to their cells: row 0 comes before row 1 whatever the column, so
  // "First" at (9, 0) leads.
  m.add("Second", 5, 1);
  m.add("First", 9, 0);
  m.model.UpdateGrid();
  m.model.MarkNext(false, false);
  EXPECT_EQ(m.model.MarkedDevice()->DeviceName, "First");
  m.model.MarkNext(true, true);
  EXPECT_EQ(m.model.MarkedDevice()->DeviceName, "Second");
  EXPECT_EQ(m.model.GetSelectedAsCommaText(), "Second");
  // A step past the last fixture leaves no marker; the next step starts again at the other end.
  // MarkPrior mirrors this, going from none to the last fixture.
  m.model.MarkNext(false, false);
  EXPECT_EQ(m.model.MarkedDevice(), nullptr);
  m.model.MarkNext(false, false);
  EXPECT_EQ(m.model.MarkedDevice()->DeviceName, "First");
  m.model.MarkPrior(false, false);
  EXPECT_EQ(m.model.MarkedDevice(), nullptr);
  m.model.MarkPrior(false, false);
  EXPECT_EQ(m.model.MarkedDevice()->DeviceName, "Second");
  m.model.MarkedToggle();
  EXPECT_EQ(m.model.GetSelectedAsCommaText(), "");
  EXPECT_EQ(m.changes, 0);  // the marker raises no change event
}

TEST(DeviceSelector, WheelAndButtonsZoomAroundAFixedCell) {
  TMap m;
  m.add("A", 0, 0);
  m.model.UpdateGrid();
  // One notch of 120 adds 2 percent. The mouse is over cell 0, so the pan stays at 0 and only the
  // zoom needs resetting afterwards.
  m.model.Wheel(120, 0, 0);
  EXPECT_EQ(m.model.Zoom(), 102);
  m.model.SetZoom(100);
  m.model.Wheel(120, 475, 0);  // cell 9 stays under the mouse: 9 x 1 px
  EXPECT_EQ(m.model.InitX(), -9);
  m.model.SetInitX(0);
  m.model.SetZoom(100);
  // At 125 percent a cell is 62.5 px, cut to 62. Column 10 therefore moves 10 x 12 = 120 px and
  // row 5 moves 60 px, which the pan takes back.
  m.model.ZoomIn();  // the centre (500, 250) is cell (10, 5); cells grow by 12 px
  EXPECT_EQ(m.model.Zoom(), 125);
  EXPECT_EQ(QPoint(m.model.InitX(), m.model.InitY()), QPoint(-120, -60));
  m.model.MouseDown(true, false, 10, 10);
  m.model.ZoomOut();  // ignored while a button is held
  EXPECT_EQ(m.model.Zoom(), 125);
  m.model.MouseUp(10, 10, false);
}

TEST(DeviceSelector, ZoomFitShowsTheSelectionOrEveryFixture) {
  TMap m;
  m.add("A", 10, 10);
  m.add("B", 19, 14);
  m.add("C", 40, 10);
  m.model.UpdateGrid();
  m.model.SetSelectedAsCommaText("A,B");
  m.model.ZoomFitSelected();  // 10 x 5 cells in 1000 x 500: min(100 x 2, 100 x 2)
  EXPECT_EQ(m.model.Zoom(), 200);
  // Cells are 100 px at zoom 200, so column 10 and row 10 come to the top left corner at 10 x 100
  // px.
  EXPECT_EQ(QPoint(m.model.InitX(), m.model.InitY()), QPoint(-1000, -1000));
  // Takes in "C" as well: columns 10 to 40 are 31 cells. The height alone would allow 200, so the
  // width decides.
  m.model.ZoomFit();  // 31 x 5 cells: 1000 div 31 = 32 -> 64
  EXPECT_EQ(m.model.Zoom(), 64);
  EXPECT_EQ(m.model.GetSelectedAsCommaText(), "A,B");
}

TEST(DeviceSelector, ScrollValuesAndPositions) {
  TMap m;
  m.add("A", 0, 0);
  m.add("B", 60, 30);
  int updates = 0;
  // Hooked up after the constructor has set the size, so just the one update from UpdateGrid() is
  // counted.
  m.model.OnMustUpdateScrollBar = [&] { ++updates; };
  m.model.UpdateGrid();
  const TSelectorScrollValues &v = m.model.ScrollValues();
  EXPECT_EQ(v.HMin, 0);
  // One more than the last used column, 60; the rows follow the same rule with 30 and 31.
  EXPECT_EQ(v.HMax, 61);
  // The position points at the middle of the view, not its left edge: half of 21 columns, rounded
  // down.
  EXPECT_EQ(v.HPosition, 10);  // 21 visible columns
  EXPECT_TRUE(v.HVisible);
  EXPECT_EQ(v.VMax, 31);
  EXPECT_TRUE(v.VVisible);
  EXPECT_EQ(updates, 1);
  // Scrolling to 4 moves the map 4 x 50 px to the left, and the middle goes from 10 to 10 + 4 =
  // 14.
  m.model.SetHScrollPos(4);
  EXPECT_EQ(m.model.InitX(), -200);
  EXPECT_EQ(m.model.ScrollValues().HPosition, 14);
}

TEST(DeviceSelector, BackgroundKeepsItsFileBytes) {
  TMap m;
  for (const char *format : {"PNG", "JPEG"}) {
    const QByteArray bytes = picture(300, 200, format);
    EXPECT_EQ(m.model.BackgroundFromBytes(bytes), "") << format;
    EXPECT_EQ(m.model.BackgroundPicture().size(), QSize(300, 200));
    const QString text = m.model.BackgroundToString();
    // JPEG loses detail on each encoding, so equal bytes show that the original file is kept and
    // not encoded anew from the picture.
    EXPECT_EQ(QByteArray::fromBase64(text.toLatin1()), bytes) << format;
    // A second model loads the text from scratch, as a show opened later would.
    TMap other;
    EXPECT_EQ(other.model.BackgroundFromString(text), "");
    EXPECT_EQ(other.model.BackgroundToString(), text) << format;
  }
  QTemporaryDir dir;
  const QString file = dir.filePath("saved.png");
  EXPECT_EQ(m.model.BackgroundSave(file), "");
  EXPECT_EQ(m.model.BackgroundOpen(file), "");
  m.model.SetBackgroundResize(true);
  m.model.SetBackgroundWidth(10);     // clamped to 200
  m.model.SetBackgroundHeight(9000);  // clamped to 5000
  EXPECT_EQ(m.model.BackgroundResized().size(), QSize(200, 5000));
  m.model.BackgroundClear();
  EXPECT_FALSE(m.model.HasBackground());
  EXPECT_EQ(m.model.BackgroundToString(), "");
}

TEST(DeviceSelector, OversizedOrBrokenPicturesLeaveNoBackground) {
  TMap m;
  // A good picture is loaded first, so the checks after the refusal show that it was removed too.
  ASSERT_EQ(m.model.BackgroundFromBytes(picture(300, 200, "PNG")), "");
  EXPECT_EQ(m.model.BackgroundFromBytes(picture(6000, 400, "PNG")), "Image too large, more than 5000 pixels.");
  EXPECT_FALSE(m.model.HasBackground());
  EXPECT_EQ(m.model.BackgroundToString(), "");
  QTemporaryDir dir;
  QFile big(dir.filePath("big.png"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // Here the height is over the limit, and the picture comes through a file instead of from
  // memory.
  big.write(picture(400, 6000, "PNG"));
  big.close();
  EXPECT_EQ(m.model.BackgroundOpen(big.fileName()), "Image too large, more than 5000 pixels.");
  // A header that claims a huge picture is refused before anything is decoded.
  QByteArray bomb = picture(10, 10, "PNG");
  // In a PNG the width is a big-endian number in bytes 16 to 19, after the 8-byte signature and
  // the length and type of the first chunk. Setting byte 17 to 1 adds 65536 to the 10 already
  // there.
  bomb[16] = 0x00;
  bomb[17] = 0x01;  // width 65546 in the IHDR chunk (its checksum no longer matches)
  EXPECT_FALSE(m.model.BackgroundFromBytes(bomb).isEmpty());
  EXPECT_FALSE(m.model.HasBackground());
  for (const QString &text : {QStringLiteral("not base64 at all!"), QStringLiteral("aGVsbG8="), QStringLiteral("Ä")}) {
    EXPECT_FALSE(m.model.BackgroundFromString(text).isEmpty()) << text.toStdString();
    EXPECT_FALSE(m.model.HasBackground());
  }
  EXPECT_EQ(m.model.BackgroundFromString(""), "");
}

// What the operator reads of a refused picture is in the desk's language and names the file; the
// error for the log stays English.
TEST(DeviceSelector, ARefusedPictureIsToldInTheLanguageAndLoggedInEnglish) {
  // The language is global to the process, so the old value is kept and applied again at the end;
  // pConfigLanguage() has to follow each assignment to put it into effect.
  const QString before = wpLanguage;
  wpLanguage = QStringLiteral("br");
  pConfigLanguage();
  TMap m;
  QTemporaryDir dir;
  // The name holds an ampersand, quotes and a %1 marker, characters that markup, quoting or a
  // later arg() could alter. The message must still show the path exactly as it is.
  const QString text = dir.filePath(QStringLiteral("notes & \"%1\".png"));
  QFile notPicture(text);
  ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
  notPicture.write("no picture here");
  notPicture.close();
  const QString big = dir.filePath(QStringLiteral("big.png"));
  QFile bigFile(big);
  ASSERT_TRUE(bigFile.open(QIODevice::WriteOnly));
  bigFile.write(picture(6000, 10, "PNG"));
  bigFile.close();
  const QString missing = dir.filePath(QStringLiteral("none.png"));
  const struct {
    QString file, told;
    const char *logged;
  } cases[] = {
      {text, QStringLiteral("Não é uma imagem: ") + text, "Not a picture"},
      {big, QStringLiteral("Imagem grande demais, mais de 5000 pixels."), "Image too large"},
      {missing, QStringLiteral("O arquivo \"%1\" não pode ser lido.").replace(QStringLiteral("%1"), missing), ""},
  };
  for (const auto &c : cases) {
    QString told;
    // One call yields both texts: the return value is the English error, and told receives the
    // wording for the operator.
    const QString error = m.model.BackgroundOpen(c.file, &told);
    EXPECT_EQ(told, c.told) << c.file.toStdString();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(error.startsWith(QLatin1String(c.logged))) << error.toStdString();
    EXPECT_FALSE(m.model.HasBackground());
  }
  // The checks in the loop are EXPECTs, which let the test run on, so a mismatch there still
  // reaches this restore.
  wpLanguage = before;
  pConfigLanguage();
}

} // namespace
