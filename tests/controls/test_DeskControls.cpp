// Desk-level cases of the main window's drawn controls: the real program (tests/common) with its
// scene and function-key grids, the fixture map on a show, the background in the show file and
// the shared fine mode of the parameter faders.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "common/ChildProcesses.h"
#include "common/ScreenPointer.h"
#include "common/DeskHarness.h"
#include "common/QStringPrinter.h"
#include "wizards/ui/frameWizardSimpleParameter.h"
#include "wizards/ui/frameWizardSimpleMain.h"
#include "common/DeskWizardPresets.h"
#include "model/classDevice.h"
#include "engine/ConfigFile.h"
#include "engine/ShowFile.h"
#include "mainwindow/controls/ParameterShiftController.h"
#include "ui/UIBlinker.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "mainwindow/controls/classParameterFader.h"
#include "ui/classWizardConstructorAssignToControls.h"
#include "mainwindow/controls/frDeviceSelectorBackgroundImage.h"
#include "mainwindow/frMain.h"
#include "model/ChannelDefinition.h"
#include "model/classDevices.h"

namespace {

// Builds the devices section from name, column and row. Every fixture is a one-channel dimmer, and
// channels run 1, 2, 3 in list order, so none overlap. Names go in unescaped and through chained
// arg() calls, so keep markup characters and % markers out of them.
QString devicesAt(const std::vector<std::tuple<QString, int, int>> &fixtures) {
  QString xml = QStringLiteral("<devices>");
  int channel = 1;
  for (const auto &[name, x, y] : fixtures)
    xml += QStringLiteral("<device name=\"%1\" StartChannel=\"%2\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                          "DimmerChannel=\"1\" gridx=\"%3\" gridy=\"%4\"/>")
               .arg(name)
               .arg(channel++)
               .arg(x)
               .arg(y);
  return xml + QStringLiteral("</devices>");
}

// Encodes a plain w by h picture in memory. The buffer writes straight into bytes, which holds a
// whole PNG file once save() returns.
QByteArray png(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::darkYellow);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Returns the first attribute of this name anywhere in the file. The leading space in the pattern
// keeps a short name from matching the tail of a longer one, and an absent attribute gives a
// marker that no caller expects, so the comparison fails visibly.
QString attribute(const QByteArray &file, const char *name) {
  const QRegularExpression re(QStringLiteral(" %1=\"([^\"]*)\"").arg(QLatin1String(name)));
  const auto m = re.match(QString::fromUtf8(file));
  return m.hasMatch() ? m.captured(1) : QStringLiteral("<missing>");
}

// Records what the selection handling hands the edited wizard.
class TRecordingWizard : public IEditDMXWizardSelection {
public:
  // Every hand-over is appended, so a test can check how often the selection was passed on as well
  // as its contents.
  void ApplyDeviceSelection(const QString &commaText) override { Selections << commaText; }
  void SelectGroup(const QString &, bool) override {}
  QStringList Selections;
};

// A Qt message handler is a plain function without user data, so the list to fill is reached
// through this global. It does not own the list; while it is null the handler drops the text.
QStringList *gControlLines = nullptr;

// While installed, this takes the place of the previous handler and passes nothing on: messages of
// other categories are swallowed. The category pointer is tested before it is compared, as it may
// be null.
void CaptureControlLines(QtMsgType, const QMessageLogContext &context, const QString &text) {
  if (gControlLines && context.category && QLatin1String(context.category) == QLatin1String("veltrano.controls"))
    gControlLines->append(text);
}

// A show of many fixtures outside the map and on taken cells: they are placed on the free cells
// in reading order, and opening the show logs the placement in one line.
TEST(DeskControls, FixturesPlacedOnFreeCellsAreLoggedInOneLinePerShow) {
  TDeskHarness desk;
  // "Kept" comes first and so holds (5, 5) before "Taken" asks for the same cell at the end of the
  // list.
  std::vector<std::tuple<QString, int, int>> fixtures{{QStringLiteral("Kept"), 5, 5}};
  // Column 200 and up and row -1 are both off the map, so all 300 need a new cell. With "Taken"
  // that makes the 301 of the logged line.
  for (int i = 0; i < 300; ++i)
    fixtures.emplace_back(QStringLiteral("Off_%1").arg(i), 200 + i, -1);
  fixtures.emplace_back(QStringLiteral("Taken"), 5, 5);
  QStringList lines;
  gControlLines = &lines;
  const QtMessageHandler previous = qInstallMessageHandler(CaptureControlLines);
  desk.OpenShowXml(devicesAt(fixtures));
  desk.Tick(2);
  // The handler goes back before the pointer is cleared and before the first ASSERT: a failing
  // ASSERT returns from the test, and a handler still installed would then write to a list that is
  // gone.
  qInstallMessageHandler(previous);
  gControlLines = nullptr;
  const QStringList placement = lines.filter(QStringLiteral("placed on free cells"));
  ASSERT_EQ(placement.size(), 1) << lines.join(u'\n').toStdString();
  // The text is compared only up to the target cell, which this case leaves open.
  EXPECT_TRUE(placement[0].startsWith(QStringLiteral(
      "301 fixture(s) outside the map or on a taken cell placed on free cells (the first: \"Off_0\" from cell 200 -1 to ")))
      << placement[0].toStdString();
  // The wider filter catches a line per fixture that is worded differently. The substr keeps a
  // failure with hundreds of lines readable.
  EXPECT_EQ(lines.filter(QStringLiteral("fixture")).size(), 1) << lines.join(u'\n').toStdString().substr(0, 2000);
  const TDevices &devices = *desk.Main().Devices;
  // The show holds 1 + 300 + 1 = 302 fixtures at the end of the device list. Counting from the end
  // keeps the indexes right when other devices stand in front of them.
  const TDevice &kept = *devices.Get(devices.Count() - 302), &taken = *devices.Get(devices.Count() - 1);
  EXPECT_EQ(kept.DeviceName, QStringLiteral("Kept"));
  EXPECT_EQ(std::pair(kept.gridx, kept.gridy), std::pair(5, 5));
  EXPECT_EQ(taken.DeviceName, QStringLiteral("Taken"));
  EXPECT_NE(std::pair(taken.gridx, taken.gridy), std::pair(5, 5));
}

TEST(DeskControls, BothRowsShowTheirKeys) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.wButtonContainerScenes);
  ASSERT_TRUE(main.wButtonContainerExtraFunction);
  // The grid must also be found by its object name in the widget tree, and be the very object the
  // member owns.
  EXPECT_EQ(main.findChild<TButtonContainer *>("wButtonContainerScenes"), main.wButtonContainerScenes.get());
  QStringList scenes, functions;
  // The loops run over the real column count, so a missing or extra column changes the joined text
  // and fails below: 16 letters for the scenes, 12 keys for the functions.
  for (int i = 0; i < main.wButtonContainerScenes->Cols(); ++i)
    scenes << main.wButtonContainerScenes->GetButtons(i, 0)->FKeyCaption;
  for (int i = 0; i < main.wButtonContainerExtraFunction->Cols(); ++i)
    functions << main.wButtonContainerExtraFunction->GetButtons(i, 0)->FKeyCaption;
  EXPECT_EQ(scenes.join(""), "ASDFGHJKLZXCVBNM");
  EXPECT_EQ(functions.join(","), "F1,F2,F3,F4,F5,F6,F7,F8,F9,F10,F11,F12");
  EXPECT_EQ(main.wButtonContainerScenes->Rows(), 1);
  EXPECT_TRUE(main.wButtonContainerScenes->isVisible());
  // Both grids take part in the blink clock while the window lives.
  EXPECT_GE(UIBlinker().Count(), 2);
}

TEST(DeskControls, TheMapShowsEachFixtureAtItsCellAndABandReachesTheSelectionInOrder) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  // Without the LED panel the map shows no LED-panel cell at (0, 0), where the band starts.
  main.SetShowSuperLEDPanel(false);
  // "Back" is listed first but is expected last in the selection, so the order checked below
  // cannot be that of the show. "Far" lies outside the band and must stay out.
  desk.OpenShowXml(devicesAt({{"Back", 4, 3}, {"Front", 1, 1}, {"Left", 2, 1}, {"Far", 40, 40}}));
  TDeviceSelector &map = *main.DeviceSelector;
  EXPECT_EQ(main.TextsLinks.Selector, static_cast<IFixtureSelector *>(&map));
  for (auto [name, x, y] : {std::tuple{"Back", 4, 3}, {"Front", 1, 1}, {"Left", 2, 1}, {"Far", 40, 40}}) {
    ASSERT_NE(map.Model().DeviceAt(x, y), nullptr) << name;
    EXPECT_EQ(map.Model().DeviceAt(x, y)->DeviceName, name);
  }
  // Widget and model get the same size, 12 by 8 cells of 50 px. The buffer is then painted
  // directly, so the pixel can be read without waiting for a paint event.
  map.resize(600, 400);
  map.Model().SetSize(600, 400);
  map.DoPaintBuffer();
  // The point (200, 175) is on the left edge of cell (4, 3), halfway down.
  EXPECT_EQ(QColor(map.Buffer().pixel(4 * 50, 3 * 50 + 25)), QColor(0x7F, 0x7F, 0x7F));  // a fixture's frame

  TRecordingWizard wizard;
  main.TextsLinks.EditWizard = &wizard;
  // A band from the empty cell (0, 0) to (4, 3), drawn in two moves: the top row first.
  SendMouseEvent(map, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
  // (140, 90) lies in cell (2, 1), so the band covers "Front" and "Left". The next move to (240,
  // 190) reaches cell (4, 3) and adds "Back".
  SendMouseEvent(map, QEvent::MouseMove, QPoint(140, 90), Qt::NoButton, Qt::LeftButton);
  SendMouseEvent(map, QEvent::MouseMove, QPoint(240, 190), Qt::NoButton, Qt::LeftButton);
  SendMouseEvent(map, QEvent::MouseButtonRelease, QPoint(240, 190), Qt::LeftButton, Qt::NoButton);
  // The wizard is a local object, so the link is cut before it goes out of scope.
  main.TextsLinks.EditWizard = nullptr;
  // One entry for each move that changed the selection; the press on the empty cell and the
  // release hand over nothing.
  EXPECT_EQ(wizard.Selections, (QStringList{"Front,Left", "Front,Left,Back"}));
  EXPECT_EQ(map.GetSelectedAsCommaText(), "Front,Left,Back");
  EXPECT_EQ(map.SelectedCount(), 3);
}

TEST(DeskControls, ZoomPanAndBackgroundGoThroughTheShowFile) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  const QByteArray picture = png(320, 240);
  const QString base64 = QString::fromLatin1(picture.toBase64());
  const QString path = desk.OpenShowXml(
      DeskShowXml(devicesAt({{"A", 3, 3}}),
                  QStringLiteral("backgroundimage=\"%1\" backgroundwidth=\"640\" backgroundheight=\"480\" "
                                 "backgroundresize=\"true\" deviceSelectorX=\"-40\" deviceSelectorY=\"12\" "
                                 "deviceSelectorZoom=\"150\"")
                      .arg(base64)));
  // This reference is read again after the save and after the new show, so the model has to
  // outlive the show it displays.
  const TDeviceSelectorModel &m = main.DeviceSelector->Model();
  EXPECT_TRUE(m.HasBackground());
  // The 320 x 240 picture is stretched to the width and height of the show file because
  // backgroundresize is true.
  EXPECT_EQ(m.BackgroundResized().size(), QSize(640, 480));
  EXPECT_EQ(QList<int>({m.Zoom(), m.InitX(), m.InitY()}), QList<int>({150, -40, 12}));

  // One step takes 150 to 175. Zooming also shifts the pan to hold the centre, so the saved X and
  // Y need not be the loaded ones.
  main.DeviceSelector->ZoomIn();
  ASSERT_TRUE(desk.Save());
  const QByteArray saved = DeskReadFile(path);
  EXPECT_EQ(attribute(saved, "backgroundimage"), base64);  // the file's bytes, unchanged
  EXPECT_EQ(attribute(saved, "deviceSelectorZoom"), "175");
  EXPECT_EQ(attribute(saved, "backgroundwidth"), "640");
  EXPECT_EQ(attribute(saved, "backgroundresize"), "true");

  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  // The saved text decodes to the PNG that was loaded, as the file tool sees it.
  const QString fileTool = QStandardPaths::findExecutable(QStringLiteral("file"));
  // Where the tool is not installed, this check is left out and the case goes on.
  if (!fileTool.isEmpty()) {
    QTemporaryDir dir;
    QFile out(dir.filePath("background"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromBase64(attribute(saved, "backgroundimage").toLatin1()));
    // Closing flushes the bytes to disk before another process reads them.
    out.close();
    QProcess p;
    // With -b the tool leaves the file name out of its answer, so the text can be compared from
    // its start.
    p.start(fileTool, {QStringLiteral("-b"), out.fileName()});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_TRUE(p.readAllStandardOutput().startsWith("PNG image data, 320 x 240"));
  }

  // A new show has no background and the default view.
  desk.NewShow();
  EXPECT_FALSE(m.HasBackground());
  EXPECT_EQ(m.Zoom(), 100);
}

TEST(DeskControls, BadBackgroundsAndOutOfRangeValuesLeaveTheShowLoaded) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  const QString tooLarge = QString::fromLatin1(png(6000, 400).toBase64());
  // Three ways to fail: text that is not base64, base64 that holds no picture, and a real PNG
  // wider than the 5000 pixel limit. Each pass opens its show on the same desk, so nothing may
  // carry over.
  for (const QString &image : {QStringLiteral("!!not base64!!"), QStringLiteral("aGVsbG8="), tooLarge}) {
    const QString path = desk.OpenShowXml(
        DeskShowXml(devicesAt({{"A", 150, 0}, {"B", 0, 0}, {"C", 7, 99}}),
                    QStringLiteral("backgroundimage=\"%1\" backgroundwidth=\"90000\" deviceSelectorZoom=\"1000\"")
                        .arg(image)));
    const TDeviceSelectorModel &m = main.DeviceSelector->Model();
    EXPECT_NE(main.Devices->GetDevice("A"), nullptr);
    EXPECT_FALSE(m.HasBackground());
    // The numbers are clamped even though the picture is refused: zoom 1000 becomes 400 and width
    // 90000 becomes 5000.
    EXPECT_EQ(m.Zoom(), 400);
    EXPECT_EQ(m.BackgroundWidth(), 5000);
    // The fixture outside the grid took the first free cell, which the save writes back.
    EXPECT_EQ(m.DeviceAt(1, 0)->DeviceName, "A");
    // Row 99 is still inside the grid, so "C" keeps its cell.
    EXPECT_EQ(m.DeviceAt(7, 99)->DeviceName, "C");
    // A bad picture in a show raises no error message, unlike one chosen in the background dialog.
    EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
    ASSERT_TRUE(desk.Save());
    const QByteArray saved = DeskReadFile(path);
    EXPECT_EQ(attribute(saved, "backgroundimage"), "");
    EXPECT_TRUE(DeskSection(saved, "devices").contains("gridx=\"1\"")) << image.left(20).toStdString();
  }
}

TEST(DeskControls, FineSwitchesEveryRegisteredFader) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  TParameterShiftController &shift = *main.parameterShiftController;
  // Both faders get the controller in their constructor and follow it from then on. Declared after
  // the desk, they are destroyed before it, while the controller still exists.
  TParameterFader pan(nullptr, CHANNEL_PAN, true, &shift);
  TParameterFader tilt(nullptr, CHANNEL_TILT, true, &shift);
  auto *fine = main.findChild<QAbstractButton *>("btParameterFine");
  ASSERT_NE(fine, nullptr);
  fine->click();
  EXPECT_TRUE(pan.Shift());
  EXPECT_TRUE(tilt.Shift());
  fine->click();
  EXPECT_FALSE(pan.Shift());
  // The Shift key switches them too and presses the button.
  shift.KeyboardShiftOn();
  EXPECT_TRUE(tilt.Shift());
  EXPECT_TRUE(fine->isChecked());
  shift.KeyboardShiftOff();
  EXPECT_FALSE(fine->isChecked());
  // This is the third way in, after the button and the key. Each has to leave the faders and the
  // checked state of the button in agreement.
  main.ToggleShift();
  EXPECT_TRUE(pan.Shift());
  EXPECT_TRUE(fine->isChecked());
}

TEST(DeskControls, TheTimecodeButtonLightsTheButtonsThatMirrorIt) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  TButtonContainerDefinition *f1 = main.wButtonContainerExtraFunction->GetButtons(0, 0);
  // Ties the F1 cell to the timecode button. From here its selected state follows that button both
  // ways, which the two clicks check.
  f1->SetMainWindowButton(mWButtonTimecode);
  auto *tc = main.findChild<QAbstractButton *>("btTC");
  ASSERT_NE(tc, nullptr);
  tc->click();
  EXPECT_TRUE(f1->IsSelected());
  tc->click();
  EXPECT_FALSE(f1->IsSelected());
}

TEST(DeskControls, MapMenusLockAndNamesFollowTheConfiguration) {
  TDeskOptions options;
  // The settings are handed over before the desk is built, because the checks right after it
  // expect them to be in force from the start.
  options.Config =
      QuietDeskConfig(QStringLiteral("lockdevices=\"true\" showfixturename=\"false\" blinkselected=\"true\""));
  TDeskHarness desk(options);
  TfrmMain &main = desk.Main();
  EXPECT_TRUE(main.DeviceSelector->Model().FLock);
  EXPECT_FALSE(main.DeviceSelector->Model().FShowFixtureName);
  EXPECT_TRUE(UIBlinker().Active());
  QAction *lock = main.findChild<QAction *>("mnuLockDevices");
  ASSERT_NE(lock, nullptr);
  EXPECT_TRUE(lock->isChecked());
  // One trigger has to reach both the lock in the map's model and the stored setting, or the next
  // start would bring back the old state.
  lock->trigger();
  EXPECT_FALSE(main.DeviceSelector->Model().FLock);
  EXPECT_FALSE(main.xml_config->Settings.LockDevices);
  // The menu entry and the tool button move the same zoom: 100 to 125 and back to 100.
  main.findChild<QAction *>("mnuDeviceZoomIn")->trigger();
  EXPECT_EQ(main.DeviceSelector->Model().Zoom(), 125);
  main.findChild<QAbstractButton *>("btZoomOut")->click();
  EXPECT_EQ(main.DeviceSelector->Model().Zoom(), 100);
  // The blinker is reached through a free function and not through the desk, so it is switched off
  // here to keep its state out of later cases.
  UIBlinker().SetActive(false);
}

} // namespace

namespace {

TEST(DeskControls, ScrollBarsPanTheMapByWholeCells) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  // "B" at (80, 60) lies far outside the view and gives both bars a range to move in.
  desk.OpenShowXml(devicesAt({{"A", 0, 0}, {"B", 80, 60}}));
  TDeviceSelector &map = *main.DeviceSelector;
  map.resize(500, 300);
  map.Model().SetSize(500, 300);
  ASSERT_NE(main.scH, nullptr);
  EXPECT_EQ(main.scH->value(), 0);
  // The 500 px wide view shows 10 cells, so the bar needs at least 80 - 10 = 70 steps to come near
  // the column of "B".
  EXPECT_GE(main.scH->maximum(), 80 - 10);
  // Seven cells of 50 px move the map 350 px to the left, hence the negative InitX. In the other
  // direction, InitY -100 puts the vertical bar at 100 / 50 = 2.
  main.scH->setValue(7);
  EXPECT_EQ(map.Model().InitX(), -350);
  EXPECT_EQ(main.scH->value(), 7);  // the bar stays where it was put
  map.Model().SetInitY(-100);       // panning the map moves the bar
  EXPECT_EQ(main.scV->value(), 2);
}

TEST(DeskControls, BackgroundDialogLoadsAndRefusesOversizedPictures) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  QTemporaryDir dir;
  const QString small = dir.filePath("stage.png"), large = dir.filePath("wide.png");
  // Each QFile goes out of scope at the end of its pass, which closes it, so both pictures are
  // complete on disk before the dialog opens them.
  for (auto [file, bytes] : {std::pair{small, png(640, 360)}, {large, png(6000, 400)}}) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QString chosen = small;
  // The hook stands in for the modal dialog and its file picker, which would otherwise wait for a
  // user. It captures chosen by reference, so assigning another path later steers the second run.
  main.RunBackgroundDialog = [&](TfrmDeviceSelectorBackgroundImage &dialog) {
    dialog.ChooseOpenFile = [&] { return chosen; };
    dialog.btLoadImageClick();
  };
  main.findChild<QAction *>("mnuChangeImage")->trigger();
  EXPECT_TRUE(main.DeviceSelector->Model().HasBackground());
  EXPECT_EQ(main.DeviceSelector->Model().BackgroundWidth(), 640);
  EXPECT_TRUE(main.ShowFile->Modified);
  chosen = large;
  // The refused picture also removes the good one loaded before it: the map ends with no
  // background instead of the old one.
  main.findChild<QAction *>("mnuChangeImage")->trigger();
  EXPECT_FALSE(main.DeviceSelector->Model().HasBackground());
  // ASSERT because front() needs an entry. The message is compared by its end only, so text may
  // stand in front of it.
  ASSERT_EQ(desk.Messages.errors.size(), 1);
  EXPECT_TRUE(desk.Messages.errors.front().endsWith("Image too large, more than 5000 pixels."));
}

TEST(DeskControls, AssignButtonEntersTheModeOnlyWithAnActiveWizard) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" "
                                  "DimmerAvailable=\"True\" DimmerChannel=\"1\"/></devices>") +
                   DeskDimmerPresets());
  TfrmMain &main = desk.Main();
  auto *assign = main.findChild<QAbstractButton *>("btWizCEFDrag");
  ASSERT_NE(assign, nullptr);
  // The button waits for a selection of the wizard constructor.
  EXPECT_FALSE(assign->isEnabled());
  main.DeviceSelector->SetSelectedAsCommaText(QStringLiteral("Dim_1"));
  ASSERT_TRUE(assign->isEnabled());
  // A fixture is selected but no preset is running, so the click is refused: one error message,
  // the mode stays off and the button springs back.
  assign->click();
  EXPECT_FALSE(WizardConstructorCanAssingTo);
  EXPECT_FALSE(assign->isChecked());
  EXPECT_EQ(desk.Messages.errors.size(), 1);
  // A preset running in the constructor makes it assignable.
  main.fWizardSimple->GetFrameByFixtureResourceFilter(frfDimmer)->ButtonContainerLeftClick(0);
  assign->click();
  EXPECT_TRUE(WizardConstructorCanAssingTo);
  EXPECT_TRUE(UIBlinker().ActiveAttention());
  // Leaving the mode by this call has to release the button and stop the attention blinking too,
  // as nobody clicks the button here.
  DeActivateWizardConstructorAssingTo();  // as an assignment does
  EXPECT_FALSE(assign->isChecked());
  EXPECT_FALSE(UIBlinker().ActiveAttention());
  assign->click();
  assign->click();  // released by hand
  EXPECT_FALSE(WizardConstructorCanAssingTo);
}

} // namespace
