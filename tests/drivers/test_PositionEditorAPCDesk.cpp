// The wizard position editor driven by an APC mini in the real program: while the editor is the
// window in front, the driver's position-editor mode picks the position, the group and the head
// with its buttons, and its faders move the head on the wire.
#include <gtest/gtest.h>

#include <QTest>

#include "DriversTestUtil.h"
#include "bindings/drivers/classMIDIControllerAKAIAPCMINI.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "mainwindow/frMain.h"
#include "pads/frWizardConfigPanTiltPosition.h"
#include "setup/frShowSetUp.h"
#include "ui/sBitBtn.h"
#include "ui/sButton.h"
#include "ui/sListBox.h"
#include "ui/sPageControl.h"
#include "engine/classWizardPosition.h"

namespace {

// Feeds raw controller bytes into a desk on a fake MIDI backend and follows them to three places:
// the editor's selection, the stored position and the DMX channels. The windows are nested: the
// show button opens the setup, its hook opens the editor, and the editor's hook does the driving,
// so each hook is set before the click that needs it. Injected input takes effect only while the
// desk ticks, which is why checks wait with tickPositionEditorUntil. The show has one head, with
// pan on channels 1 and 2, and one position whose x of 1000 is to be overwritten.
const char *const kAPCPositionShow =
    "<devices><device name=\"Head_1\" StartChannel=\"1\" ChannelCount=\"5\" WizardGroup=\"0\" PanAvailable=\"True\" "
    "PanChannel=\"1\" FinePanAvailable=\"True\" FinePanChannel=\"2\" TiltAvailable=\"True\" TiltChannel=\"3\" "
    "FineTiltAvailable=\"True\" FineTiltChannel=\"4\" DimmerAvailable=\"True\" DimmerChannel=\"5\"/></devices>"
    "<wizardpositions><positions name=\"Front\"><position fixtureName=\"Head_1\" x=\"1000\" y=\"2000\"/>"
    "</positions></wizardpositions>";

// The default arguments are evaluated at the call, so a wait that runs out after 30 seconds is
// reported at the line that waited and not here.
template <class F>
bool tickPositionEditorUntil(TDeskHarness &desk, F done, const char *file = __builtin_FILE(), int line = __builtin_LINE()) {
  return desk.TickUntil(done, "the controller's input", std::chrono::seconds(30), file, line);
}

} // namespace

TEST(PositionEditorAPCDesk, TheAPCMiniMovesTheSelectedHeadWhileTheEditorIsItsWindow) {
  TFakeMIDIBackend fake;
  const QStringList names{SeqPort("APC MINI", 24)};
  fake.SetInputNames(names);
  fake.SetOutputNames(names);
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("usecontrollerakaiapcmini=\"true\""));
  options.MIDIBackend = [&fake] { return std::unique_ptr<IMIDIBackend>(std::make_unique<TForwardingMIDIBackend>(fake)); };
  TDeskHarness desk(options);
  TfrmMain &main = desk.Main();
  desk.OpenShowXml(QString::fromLatin1(kAPCPositionShow));
  ASSERT_TRUE(main.MIDIControllers);
  // Runs the controller search directly, so the case does not depend on when the timer would fire.
  main.MIDIControllers->OnTimerSearch();
  ASSERT_EQ(main.MIDIControllers->Count(), 1);
  auto *apc = dynamic_cast<TMIDIControllerAKAIAPCMINI *>(main.MIDIControllers->Items(0));
  ASSERT_TRUE(apc);
  const uint32_t id = static_cast<uint32_t>(apc->IdIn());

  bool driven = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *setup) {
    setup->pcMain->setCurrentWidget(setup->tsFixtures);
    whenShown<TfrmWizardConfigPanTiltPosition>([&](TfrmWizardConfigPanTiltPosition *editor) {
      editor->activateWindow();
      // The buttons mean something else in other modes, so nothing is injected before the driver
      // has switched to the editor.
      ASSERT_TRUE(tickPositionEditorUntil(desk, [&] { return apc->Mode() == mcWizardPanTiltPosition; }));
      // Next position twice ("* All center", then "Front"), the next group, the first head.
      ASSERT_TRUE(fake.Inject(id, {{0x90, 5, 127}, {0x90, 5, 127}, {0x90, 7, 127},
                                   {0x90, uint8_t(AKAPCMGridNote(0)), 127}}));
      // The head's button is the last of the four, so once the head is selected the two position
      // steps before it have been handled too.
      ASSERT_TRUE(tickPositionEditorUntil(desk, [&] { return editor->GetSelectedFixture() == 0; }));
      EXPECT_EQ(editor->lstPositions->currentItem()->text(), QStringLiteral("Front"));
      // The faders: pan 100 x 2, fine pan 10 x 2.
      ASSERT_TRUE(fake.Inject(id, {{0xB0, 48, 100}, {0xB0, 49, 10}}));
      EXPECT_TRUE(tickPositionEditorUntil(desk, [&] { return desk.Channel(0, 1) == 200 && desk.Channel(0, 2) == 20; }))
          << desk.Channel(0, 1) << " " << desk.Channel(0, 2);
      uint16_t x = 0, y = 0;
      main.WizardFixturePositionsList->GetPositions(QStringLiteral("Front"))->GetPosition(QStringLiteral("Head_1"), x, y);
      // The stored value joins both faders, coarse in the high byte: 200 * 256 + 20 = 51220. No
      // tilt fader moved, so y keeps its 2000.
      EXPECT_EQ(x, 200 * 256 + 20);
      EXPECT_EQ(y, 2000);
      driven = true;
      // Closing the editor lets the click that opened it return, after which the setup is closed
      // in turn.
      QTest::mouseClick(editor->btOk, Qt::LeftButton);
    });
    QTest::mouseClick(setup->btMovingPosition, Qt::LeftButton);
    setup->btOk->click();
  });
  auto *show = main.findChild<QAbstractButton *>(QStringLiteral("btShow"));
  ASSERT_NE(show, nullptr);
  show->click();
  // A failed ASSERT inside a hook leaves only that hook, and a hook that never runs fails nothing.
  // This flag, set near the end of the innermost one, catches both.
  EXPECT_TRUE(driven);
}
