// Desk-level cases of the main window's pad panel: the column that chooses the centre's view, the
// pad commands, faders and menu, the point moves of the dispatcher and the bindings' pad
// operations, through the real main window offscreen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QLabel>
#include <QTest>
#include <functional>
#include <set>

#include "common/DeskHarness.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "pads/classPads.h"
#include "ui/sTrackBar.h"
#include "wizards/classWizardController.h"

namespace {

QString PadHeadShow() {
  return DeskShowXml(QStringLiteral(
      "<devices><device name=\"Head\" StartChannel=\"1\" ChannelCount=\"4\" PanAvailable=\"True\" PanChannel=\"1\" "
      "FinePanAvailable=\"True\" FinePanChannel=\"2\" TiltAvailable=\"True\" TiltChannel=\"3\" "
      "DimmerAvailable=\"True\" DimmerChannel=\"4\"/></devices>"));
}

QAbstractButton *PadButton(TfrmMain &m, const char *name) { return m.findChild<QAbstractButton *>(QLatin1String(name)); }
TsTrackBar *PadFader(TfrmMain &m, const char *name) { return m.findChild<TsTrackBar *>(QLatin1String(name)); }

// Clicks a control of the pad panel where the operator clicks it.
void ClickPadControl(TfrmMain &m, const char *name) {
  QAbstractButton *b = PadButton(m, name);
  ASSERT_NE(b, nullptr) << name;
  ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name;
  QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
}

// Opens the pad menu as the pad view's right click does and reads it, then closes it.
void PreparePadMenu(TfrmMain &m) {
  auto *menu = m.findChild<QMenu *>(QStringLiteral("pmPads"));
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  emit menu->aboutToHide();
}

// The pads offered, as the options' "showPADs" has it.
TDeskOptions PadsOffered() {
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("showPADs=\"true\""));
  return options;
}

struct TPadDesk : ::testing::Test {
  TDeskHarness desk{PadsOffered()};
  TfrmMain *main = nullptr;
  void SetUp() override {
    desk.OpenShowXml(PadHeadShow());
    main = &desk.Main();
    main->resize(1400, 900);
    main->show();
    desk.ProcessEvents();
  }
};

// A new show chooses the editor; P2 makes pad 1 the active pad and shows the pad view; the pad
// plays its points with the head's pan on the wire.
TEST_F(TPadDesk, P2ChoosesPadOneAndThePlayingPadMovesThePanOnTheWire) {
  EXPECT_TRUE(PadButton(*main, "btPadEdit")->isChecked());
  EXPECT_TRUE(main->Pads->Editing);
  EXPECT_EQ(main->PADGetActive(), -1);
  EXPECT_FALSE(main->findChild<QWidget *>(QStringLiteral("pnlPadRight"))->isVisible());

  ClickPadControl(*main, "btPad2");
  desk.ProcessEvents();
  EXPECT_FALSE(main->Pads->Editing);
  EXPECT_EQ(main->Pads->GetActivePadIndex(), 1);
  EXPECT_EQ(main->PADGetActive(), 1);
  EXPECT_TRUE(PadButton(*main, "btPad2")->isChecked());
  EXPECT_FALSE(PadButton(*main, "btPadEdit")->isChecked());
  EXPECT_TRUE(main->findChild<QWidget *>(QStringLiteral("pnlPadRight"))->isVisible());

  // Two points far apart; the pad plays them one step per tick.
  main->Pads->SetActivePadSelectedDevices({QStringLiteral("Head")});
  main->Pads->NewPosition(0x1000, 0x8000, false);
  main->Pads->ActivePadAddCurrentPoint();
  main->Pads->NewPosition(0xF000, 0x8000, false);
  main->Pads->ActivePadAddCurrentPoint();
  main->PADSetInterval(0);
  ClickPadControl(*main, "btPlayPad");
  EXPECT_TRUE(main->Pads->Get(1)->GetEnabled());
  EXPECT_TRUE(PadButton(*main, "btPlayPad")->isChecked());
  EXPECT_EQ(PadButton(*main, "btPad2")->text(), QStringLiteral("P2*"));
  std::set<int> pans;
  for (int i = 0; i < 40; ++i) {
    desk.Tick();
    pans.insert(desk.Channel(0, 1));
  }
  EXPECT_GE(pans.size(), 3u) << "the pan did not move";
  EXPECT_TRUE(pans.count(0x10) || pans.count(0xF0));
  // Stopped, the column's caption loses its mark.
  ClickPadControl(*main, "btPlayPad");
  EXPECT_FALSE(main->Pads->Get(1)->GetEnabled());
  EXPECT_EQ(PadButton(*main, "btPad2")->text(), QStringLiteral("P2"));
}

// Without the pads offered, the column holds the constructor and the editor only (and the wizard
// button when the wizards are offered), each a half or a third of the column.
TEST_F(TPadDesk, WithoutPadsTheColumnShowsOnlyTheViewButtons) {
  const bool saved = wpShowPADs;
  wpShowPADs = false;
  main->pnlPadLeftResize();
  QWidget *column = main->findChild<QWidget *>(QStringLiteral("pnlPadLeft"));
  const bool wizard = main->WizardController->ShowWizard();
  const int slot = column->height() / (wizard ? 3 : 2);
  for (const char *name : {"btPad1", "btPad8", "btEf1", "btEf2"})
    EXPECT_TRUE(PadButton(*main, name)->isHidden()) << name;
  EXPECT_EQ(PadButton(*main, "btWizard")->isHidden(), !wizard);
  EXPECT_EQ(PadButton(*main, "btWizC")->height(), slot);
  EXPECT_EQ(PadButton(*main, "btPadEdit")->height(), slot);
  EXPECT_EQ(PadButton(*main, "btPadEdit")->y(), (wizard ? 2 : 1) * slot);
  wpShowPADs = saved;
  main->pnlPadLeftResize();
  EXPECT_FALSE(PadButton(*main, "btEf2")->isHidden());
  EXPECT_EQ(PadButton(*main, "btEf2")->geometry().bottom(), column->height() - 1);
}

// E1's menu offers the position kind and the effect kinds; an effect kind disables the points
// items, shows amplitude and base point, and changing the kind keeps the pad's fader values.
TEST_F(TPadDesk, TheEffectPadsMenuOffersTheEffectKindsAndAKindChangeKeepsTheFaders) {
  ClickPadControl(*main, "btEf1");
  ASSERT_EQ(main->Pads->GetActivePadIndex(), 8);
  PreparePadMenu(*main);
  const auto item = [&](const char *name) { return main->findChild<QAction *>(QLatin1String(name)); };
  for (const char *hidden : {"mnuPadKindPT", "mnuPadKindLed1", "mnuPadKindLed2", "mnuPXY", "mnuPXYColorIGoboI"})
    EXPECT_FALSE(item(hidden)->isVisible()) << hidden;
  for (const char *shown : {"mnuPadKindPTPosition", "mnuPSine", "mnuPRamp1", "mnuPRamp2", "mnuPOnOff"})
    EXPECT_TRUE(item(shown)->isVisible()) << shown;

  PadFader(*main, "fadePadInterval")->SetPosition(40);
  EXPECT_EQ(main->Pads->GetActivePadInterval(), 40);
  item("mnuPRamp1")->trigger();
  EXPECT_EQ(main->Pads->ActivePad()->GetPadKind(), pkPRamp1);
  EXPECT_EQ(PadFader(*main, "fadePadInterval")->Position(), 40);
  EXPECT_EQ(main->Pads->GetActivePadInterval(), 40);
  EXPECT_TRUE(PadFader(*main, "fadePadAmplitude")->isVisible());
  EXPECT_FALSE(PadFader(*main, "fadeLens")->isVisible());
  PreparePadMenu(*main);
  EXPECT_TRUE(item("mnuPRamp1")->isChecked());
  for (const char *points : {"mnuClearPad", "mnuDeletePad", "mnuLoadPoints", "mnuSavePoints"})
    EXPECT_FALSE(item(points)->isEnabled()) << points;

  // On a main pad the point kinds come back, with their points items.
  ClickPadControl(*main, "btPad1");
  PreparePadMenu(*main);
  EXPECT_TRUE(item("mnuPadKindPT")->isVisible());
  EXPECT_TRUE(item("mnuClearPad")->isEnabled());
  // The colour checks invert the pad's flag.
  const bool white = main->Pads->ActivePad()->GetUseWhiteChannel();
  EXPECT_EQ(item("mnuPADUseWhite")->isChecked(), white);
  item("mnuPADUseWhite")->trigger();
  EXPECT_EQ(main->Pads->ActivePad()->GetUseWhiteChannel(), !white);
  EXPECT_EQ(item("mnuPADUseWhite")->isChecked(), !white);
}

// Setting the loop of a step-effect pad moves the buffer fader to 1 % at once.
TEST_F(TPadDesk, TheStepPadsLoopSetsTheBufferToOnePercent) {
  ClickPadControl(*main, "btEf2");
  main->findChild<QAction *>(QStringLiteral("mnuPOnOff"))->trigger();
  main->Pads->SetActivePadLoop(false);
  main->RefreshPad(false);
  PadFader(*main, "fadePadBuffer")->SetPosition(30);
  ASSERT_TRUE(PadButton(*main, "btPadLoop")->isEnabled());
  ClickPadControl(*main, "btPadLoop");
  EXPECT_TRUE(main->Pads->GetActivePadLoop());
  EXPECT_EQ(PadFader(*main, "fadePadBuffer")->Position(), 1);
  EXPECT_EQ(main->Pads->GetActivePadBuffer(), 1);
  EXPECT_EQ(main->findChild<QLabel *>(QStringLiteral("lbFadePadBuffer"))->text(), QStringLiteral("1%"));
}

// The bindings' pad setters: controller values onto the faders' ranges, and x and y by bytes;
// values beyond a controller's range are clamped, so a byte never reaches past its 8 bits.
TEST_F(TPadDesk, TheBindingsPadSettersScaleAndClampTheirValues) {
  ClickPadControl(*main, "btPad1");
  main->Pads->SetActivePadX(0x1234);
  struct {
    const char *what;
    std::function<void()> act;
    std::function<int()> read;
    int expected;
  } cases[] = {
      {"interval 127", [&] { main->PADSetInterval(127); }, [&] { return PadFader(*main, "fadePadInterval")->Position(); }, 100},
      {"interval 0", [&] { main->PADSetInterval(0); }, [&] { return main->Pads->GetActivePadInterval(); }, 1},
      {"amplitude 64", [&] { main->PADSetAmplitude(64); }, [&] { return int(main->Pads->GetActivePadAmplitude()); }, 128},
      {"precision 300", [&] { main->PADSetPrecision(300); }, [&] { return main->PADGetPrecision(); }, 100},
      {"fine x 10", [&] { main->PADSetXFine(10); }, [&] { return int(main->Pads->GetActivePadX()); }, 0x1200 + 20},
      {"x 127", [&] { main->PADSetX(127); }, [&] { return int(main->Pads->GetActivePadX()); }, 255 * 256 + 20},
      {"x 255", [&] { main->PADSetX(255); }, [&] { return int(main->Pads->GetActivePadX()); }, 255 * 256 + 20},
      {"x -5", [&] { main->PADSetX(-5); }, [&] { return int(main->Pads->GetActivePadX()); }, 20},
      {"y 200", [&] { main->PADSetY(200); }, [&] { return main->PADGetPointPosition(true, false); }, 255},
      {"fine y 400", [&] { main->PADSetYFine(400); }, [&] { return main->PADGetPointPosition(true, true); }, 255},
  };
  for (const auto &c : cases) {
    c.act();
    EXPECT_EQ(c.read(), c.expected) << c.what;
  }
  // The pad follows its faders; the getters read them back.
  EXPECT_EQ(main->PADGetInterval(), 1);
  EXPECT_EQ(main->PADGetPointPosition(false, false), 0);
  EXPECT_EQ(main->PADGetPointPosition(false, true), 20);
  // PADChangeTo presses the column: -2 the wizard panel when offered, any other value the editor.
  main->PADChangeTo(9);
  EXPECT_EQ(main->PADGetActive(), 9);
  main->PADChangeTo(42);
  EXPECT_EQ(main->PADGetActive(), -1);
}

// The dispatcher's point moves reach the active pad: PM01..PM04 step it, PF01..PF04 and PF09 set
// its bytes, PF08 chooses its points group.
TEST_F(TPadDesk, TheDispatchersPointCodesMoveTheActivePad) {
  ClickPadControl(*main, "btPad1");
  main->Pads->SetActivePadX(0x8000);
  main->Pads->SetActivePadY(0x8000);
  struct {
    const char *code;
    int value, channel;
    uint16_t x, y;
  } cases[] = {
      {"PF09", 200, 30, 0x1E00, 0xC800}, {"PF02", 7, 0, 0x1E07, 0xC800},  {"PF04", 9, 0, 0x1E07, 0xC809},
      {"PF01", 40, 0, 0x2807, 0xC809},   {"PF03", 100, 0, 0x2807, 0x6409},
  };
  for (const auto &c : cases) {
    main->OnExternalCommand(QLatin1String(c.code), c.value, c.channel, 3, 0);
    EXPECT_EQ(main->Pads->GetActivePadX(), c.x) << c.code;
    EXPECT_EQ(main->Pads->GetActivePadY(), c.y) << c.code;
  }
  const uint16_t x = main->Pads->GetActivePadX(), y = main->Pads->GetActivePadY();
  main->OnExternalCommand(QStringLiteral("PM02"), 255, 0, 3, 0);
  EXPECT_GT(main->Pads->GetActivePadX(), x);
  main->OnExternalCommand(QStringLiteral("PM04"), 255, 0, 3, 0);
  EXPECT_GT(main->Pads->GetActivePadY(), y);
  main->OnExternalCommand(QStringLiteral("PM01"), 255, 0, 3, 0);
  main->OnExternalCommand(QStringLiteral("PM03"), 255, 0, 3, 0);
  EXPECT_EQ(main->Pads->GetActivePadX(), x);
  EXPECT_EQ(main->Pads->GetActivePadY(), y);

  // Two points groups: PF08 with 255 chooses the second; the sequence label follows.
  ClickPadControl(*main, "btAddPad");
  ASSERT_EQ(main->Pads->ActivePad()->Count(), 2);
  main->OnExternalCommand(QStringLiteral("PF08"), 0, 0, 3, 0);
  EXPECT_EQ(main->Pads->ActivePad()->GetActivePointsIndex(), 0);
  main->OnExternalCommand(QStringLiteral("PF08"), 200, 0, 3, 0);
  EXPECT_EQ(main->Pads->ActivePad()->GetActivePointsIndex(), 1);
  EXPECT_EQ(main->findChild<QLabel *>(QStringLiteral("lbPadSequence"))->text(), QStringLiteral("2/2"));
}

}  // namespace
