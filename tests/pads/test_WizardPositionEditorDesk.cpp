// Desk-level cases of the wizard position editor and the pad channel pickers: the patch window's
// "Pan/tilt positions" opens the editor on the real show, a head dragged on its pad goes out on
// the wire while the editor is open, the new position is saved with the show and a pan/tilt
// wizard plays it after reopening; the pad column's effect button chooses the channels a sine
// pad drives.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QTest>
#include <cstdio>
#include <set>

#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "common/ScreenPointer.h"
#include "engine/ShowFile.h"
#include "interfaces/ArtNetPublic.h"
#include "mainwindow/frMain.h"
#include "model/classDevices.h"
#include "pads/classPads.h"
#include "pads/componentPadView.h"
#include "pads/frPadSelectChannel.h"
#include "pads/frWizardConfigPanTiltPosition.h"
#include "setup/frShowSetUp.h"
#include "ui/frInputDialog.h"
#include "ui/sButton.h"
#include "ui/sEdit.h"
#include "ui/sListBox.h"
#include "ui/sPageControl.h"
#include "ui/sSpinEdit.h"
#include "ui/sTrackBar.h"
#include "wizards/WizardDeskTestUtil.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardController.h"
#include "engine/classWizardPosition.h"

namespace {

// Two heads in wizard group 0: pan 1, fine pan 2, tilt 3, fine tilt 4, dimmer 5, strobe 6, red,
// green, blue 7..9, focus 10 (the second from 21).
QString positionEditorDeskFixtures() {
  QString xml = QStringLiteral("<devices>");
  for (int h = 0; h < 2; ++h)
    xml += QStringLiteral("<device name=\"Head_%1\" StartChannel=\"%2\" ChannelCount=\"10\" FixtureType=\"3\" "
                          "PanAvailable=\"True\" PanChannel=\"1\" FinePanAvailable=\"True\" FinePanChannel=\"2\" "
                          "TiltAvailable=\"True\" TiltChannel=\"3\" FineTiltAvailable=\"True\" FineTiltChannel=\"4\" "
                          "DimmerAvailable=\"True\" DimmerChannel=\"5\" StrobeAvailable=\"True\" StrobeChannel=\"6\" "
                          "IsRGB=\"true\" CChannel=\"7\" MChannel=\"8\" YChannel=\"9\" FocusAvailable=\"True\" "
                          "FocusChannel=\"10\" WizardGroup=\"0\"/>")
               .arg(h + 1)
               .arg(1 + 20 * h);
  return xml + QStringLiteral("</devices>");
}

int positionEditorWord(const TDeskHarness &desk, int coarse) {
  return desk.Channel(0, coarse) * 256 + desk.Channel(0, coarse + 1);
}

// Clicks a list's row where the operator clicks it.
void clickPositionEditorRow(TsListBox &list, int row) {
  ASSERT_LT(row, list.count());
  const QRect r = list.visualItemRect(list.item(row));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, r.center());
}

void pressShowButton(TDeskHarness &desk) {
  auto *button = desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow"));
  ASSERT_NE(button, nullptr);
  button->click();
}

} // namespace

namespace {

// A new position "Front" made in the editor, the first head dragged on its pad, the heads sent
// while the editor is open, saved with the show and played by a wizard after reopening; the ArtDmx
// sent while the editor was open and the data it must begin with (the edited head's bytes).
void runNewPositionDragged(TDeskHarness &desk, std::vector<uint8_t> &datagram, QString &want) {
  const QString file = desk.OpenShowXml(positionEditorDeskFixtures(), QStringLiteral("positions.show"));
  desk.Tick();
  const int showPan = desk.Channel(0, 1);

  int draggedX = -1, draggedY = -1;
  bool edited = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *setup) {
    setup->pcMain->setCurrentWidget(setup->tsFixtures);
    whenShown<TfrmWizardConfigPanTiltPosition>([&](TfrmWizardConfigPanTiltPosition *editor) {
      whenShown<TfrmInputDialog>([](TfrmInputDialog *d) {
        d->edValueText->setText(QStringLiteral("Front"));
        QTest::mouseClick(d->btOk, Qt::LeftButton);
      });
      QTest::mouseClick(editor->btNewPosition, Qt::LeftButton);
      ASSERT_EQ(editor->lstPositions->count(), 2);
      clickPositionEditorRow(*editor->lstPositions, 1);
      ASSERT_EQ(editor->lstGroups->count(), 1);
      clickPositionEditorRow(*editor->lstGroups, 0);
      ASSERT_EQ(editor->lstFixtures->count(), 2);
      TPadView &pad = *editor->PadView;
      ASSERT_TRUE(pad.isVisible());
      // Both heads stand on the centre; the press takes the first, the drag moves it.
      const QPoint centre(TPadView::ValueToPixel(POSITION_CENTER, pad.width()),
                          TPadView::ValueToPixel(POSITION_CENTER, pad.height()));
      const QPoint to(pad.width() / 4, pad.height() * 3 / 4);
      SendMouseEvent(pad, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
      SendMouseEvent(pad, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
      SendMouseEvent(pad, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
      draggedX = TPadView::PixelToValue(to.x(), pad.width());
      draggedY = TPadView::PixelToValue(to.y(), pad.height());
      EXPECT_EQ(editor->GetSelectedFixture(), 0);

      // While the editor is open the heads stand where it puts them, focused and lit.
      desk.Tick(2);
      EXPECT_EQ(positionEditorWord(desk, 1), draggedX);
      EXPECT_EQ(desk.Channel(0, 3) * 256 + desk.Channel(0, 4), draggedY);
      EXPECT_EQ(positionEditorWord(desk, 21), POSITION_CENTER);
      EXPECT_EQ(desk.Channel(0, 10), 127) << "focus";
      EXPECT_EQ(desk.Channel(0, 5), 255) << "dimmer";
      EXPECT_EQ(desk.Channel(0, 6), 255) << "strobe";
      const TDevice *head = desk.Main().Devices->GetDevice(QStringLiteral("Head_1"));
      const TDeviceWizardColor &colour = head->WizardColors[0];
      EXPECT_EQ((std::vector<int>{desk.Channel(0, 7), desk.Channel(0, 8), desk.Channel(0, 9)}),
                (std::vector<int>{colour.r, colour.g, colour.b}))
          << "the selected head in the highlight colour";

      // The edited head's bytes in the datagram sent.
      const auto sent = desk.Pool().SentTo(QStringLiteral("127.0.0.1"), ArtUDPPort);
      for (auto it = sent.rbegin(); it != sent.rend(); ++it)
        if (it->bytes.size() > 22 && it->bytes[14] == 0 && it->bytes[15] == 0) {
          datagram = it->bytes;
          break;
        }
      char hex[32];
      std::snprintf(hex, sizeof hex, "%02x%02x%02x%02xff", draggedX / 256, draggedX % 256, draggedY / 256,
                    draggedY % 256);
      want = QString::fromLatin1(hex);
      ExpectArtDmxDataBegins(datagram, want);
      edited = true;
      QTest::mouseClick(editor->btOk, Qt::LeftButton);
    });
    ASSERT_TRUE(setup->btMovingPosition->isEnabled());
    QTest::mouseClick(setup->btMovingPosition, Qt::LeftButton);
    setup->btOk->click();
  });
  pressShowButton(desk);
  ASSERT_TRUE(edited);
  EXPECT_TRUE(desk.Main().ShowFile->Modified);

  // Closed, the show's output is back.
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), showPan);

  ASSERT_TRUE(desk.SaveAs(file));
  const QByteArray saved = DeskReadFile(file);
  EXPECT_TRUE(saved.contains(QByteArrayLiteral("<positions name=\"Front\">"))) << saved.toStdString();
  EXPECT_TRUE(saved.contains(QByteArrayLiteral("fixtureName=\"Head_1\" x=\"") + QByteArray::number(draggedX)))
      << saved.toStdString();

  // Reopened, a pan/tilt wizard standing on "Front" puts the head there.
  ASSERT_TRUE(desk.NewShow());
  ASSERT_TRUE(desk.OpenShow(file));
  TWizardConfigs scene;
  scene.Get(0).WizardParameterPanTilt = QStringLiteral(
      "Solo=1,Off=0,EffectId=0,Speed=3,Smooth=0,Zoom=100,Patterns=$0|0$,BasePositionName=Front");
  desk.Main().WizardController->LoadConfigurations(scene, TWizardConfig());
  desk.Tick(2);
  EXPECT_EQ(positionEditorWord(desk, 1), draggedX);
  EXPECT_EQ(positionEditorWord(desk, 3), draggedY);
  EXPECT_EQ(positionEditorWord(desk, 21), POSITION_CENTER);
}

}  // namespace

TEST(WizardPositionEditorDesk, ANewPositionDraggedOnThePadIsSentSavedAndPlayed) {
  TDeskHarness desk;
  std::vector<uint8_t> datagram;
  QString want;
  runNewPositionDragged(desk, datagram, want);
}

// tshark on the loopback decodes the head's bytes sent while the editor was open (skipped where
// it cannot capture there).
TEST(WizardPositionEditorDesk, TsharkDecodesTheDraggedHead) {
  TDeskHarness desk;
  std::vector<uint8_t> datagram;
  QString want;
  runNewPositionDragged(desk, datagram, want);
  ASSERT_FALSE(want.isEmpty());
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  ExpectTsharkDecodesArtDmx(datagram, want);
}

// The pad column's effect button on a sine pad: channels 5 and 6 chosen in the picker; the
// playing sine reaches them and only them.
TEST(WizardPositionEditorDesk, TheEffectButtonGivesASinePadItsChannels) {
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("showPADs=\"true\""));
  TDeskHarness desk{options};
  desk.OpenShowXml(positionEditorDeskFixtures());
  TfrmMain &main = desk.Main();
  main.resize(1400, 900);
  main.show();
  desk.ProcessEvents();
  const auto click = [&](const char *name) {
    auto *b = main.findChild<QAbstractButton *>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name;
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
  };
  click("btPad6");
  ASSERT_EQ(main.Pads->GetActivePadIndex(), 5);
  main.findChild<QAction *>(QStringLiteral("mnuPSine"))->trigger();
  ASSERT_EQ(main.Pads->ActivePad()->GetPadKind(), pkPSine);

  bool picked = false;
  whenShown<TfrmPadSelectChannel>([&](TfrmPadSelectChannel *picker) {
    for (int channel : {5, 6}) {
      const int row = channel - 1 - (channel == 6 ? 1 : 0); // channel 5 left the list
      picker->lst->setCurrentRow(row);
      QTest::mouseClick(picker->Columns[0].btAdd, Qt::LeftButton);
    }
    picker->edBasePoint->setValue(127);
    picker->edAmplitude->setValue(100);
    picked = true;
    QTest::mouseClick(picker->btOk, Qt::LeftButton);
  });
  click("btPadEf");
  ASSERT_TRUE(picked);
  EXPECT_EQ(main.Pads->ActivePad()->SelectedChannels.Items(), (std::vector<int32_t>{5, 6}));
  EXPECT_EQ(main.findChild<TsTrackBar *>(QStringLiteral("fadePadAmplitude"))->Position(), 100);

  main.PADSetInterval(0);
  click("btPlayPad");
  std::set<int> dimmer, strobe, other;
  for (int i = 0; i < 60; ++i) {
    desk.Tick();
    dimmer.insert(desk.Channel(0, 5));
    strobe.insert(desk.Channel(0, 6));
    other.insert(desk.Channel(0, 25));
  }
  EXPECT_GE(dimmer.size(), 5u) << "the sine moves channel 5";
  EXPECT_GE(strobe.size(), 5u) << "and channel 6";
  EXPECT_LE(*dimmer.rbegin(), 227);
  EXPECT_GE(*dimmer.begin(), 27);
  EXPECT_EQ(other.size(), 1u) << "the other head's dimmer is not driven";
}
