// The MIDI binding window in the real program (offscreen, tests/common/DeskHarness.h) with a fake
// MIDI system: the Options item opens it, a note played on the controller is taught and given a
// scene code, and once the window is closed the same note recalls the scene on the Art-Net wire.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QThread>

#include "bindings/MIDIBackendFake.h"
#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "bindings/frInputMidi.h"
#include "bindings/frInputMidiLearn.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/ShowFile.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "ui/language1.h"
#include "common/WaitUntil.h"

namespace {

// One dimmer; scene A (page 0, scene 0) sets it to 40, scene B (page 0, scene 1) to 200.
QString OneSceneShow() { return DeskShowXml(DeskDimmerScenes({{"A", 0, 0, 40}, {"B", 0, 1, 200}})); }

// Lets the user-interface thread run (the input's drain timer) until done.
template <class F> bool WaitFor(F done, const char *file = __builtin_FILE(), int line = __builtin_LINE()) {
  return WaitUntil(done, std::chrono::seconds(30), "the input's drain", TWaitBy::RunningEvents, file, line);
}

struct TBindingDesk {
  TBindingDesk() {
    Fake.SetInputNames({QStringLiteral("Controller")});
    Fake.SetOutputNames({QStringLiteral("Controller")});
    TDeskOptions options;
    options.Config = QuietDeskConfig();
    options.MIDIBackend = [this] { return std::unique_ptr<IMIDIBackend>(std::make_unique<TFakeMIDIBackendLink>(Fake)); };
    Desk = std::make_unique<TDeskHarness>(options);
  }
  TFakeMIDIBackend Fake;
  std::unique_ptr<TDeskHarness> Desk;
};

TEST(BindingWindowsDesk, ANoteTaughtInTheWindowRecallsASceneOnTheWire) {
  TBindingDesk d;
  TDeskHarness &desk = *d.Desk;
  TfrmMain &main = desk.Main();
  desk.OpenShowXml(OneSceneShow());
  desk.Tick(2);
  ASSERT_NE(desk.Channel(0, 1), 200);
  const QString sceneCode = ActionGetDescription(QStringLiteral("MX02"));
  ASSERT_FALSE(sceneCode.isEmpty());

  bool shown = false;
  whenShown<TfrmInputMidi>([&](TfrmInputMidi *w) {
    shown = true;
    EXPECT_EQ(w->tabMIDI->currentIndex(), 0);
    EXPECT_EQ(w->GetActiveActionsList(), main.wpMIDIActionsList1.get());
    w->cbInput->setCurrentIndex(1);
    ASSERT_NE(w->MidiInput1, nullptr);
    whenShown<TfrmInputMidiLearn>([&](TfrmInputMidiLearn *learn) {
      EXPECT_TRUE(d.Fake.Inject(0, {{0x90, 60, 127}}));
      EXPECT_TRUE(WaitFor([learn] { return learn->btOk->isEnabled(); }));
      learn->btOk->click();
    });
    w->btnAddMidiClick();
    w->addAction(sceneCode);
    w->btOk->click();
  });
  main.findChild<QAction *>(QStringLiteral("mnuMIDI"))->trigger();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(main.ShowFile->Modified);
  EXPECT_EQ(wpMIDIInput1, 1);
  const TActions *binding = main.wpMIDIActionsList1->GetMIDIActions(0x90, 60, 127, false);
  ASSERT_NE(binding, nullptr);
  EXPECT_TRUE(binding->HasActionCode(QStringLiteral("MX02")));
  EXPECT_EQ(d.Fake.OpenInputs(0), 1) << "the main window's own input is open again";

  // The same note, now through the main window's ports, recalls the scene.
  ASSERT_TRUE(d.Fake.Inject(0, {{0x90, 60, 127}}));
  desk.TickUntil([&] { return desk.Channel(0, 1) == 200; }, "the note to recall the scene");
  EXPECT_EQ(desk.Channel(0, 1), 200);

  // The binding is part of the show.
  ASSERT_TRUE(desk.Save());
  EXPECT_TRUE(DeskSection(DeskReadFile(main.ShowFile->FileName), "midiinputactions").contains("MX02"));
}

TEST(BindingWindowsDesk, TheSecondMappingItemOpensTheSecondDevice) {
  TBindingDesk d;
  TDeskHarness &desk = *d.Desk;
  TfrmMain &main = desk.Main();
  desk.NewShow();
  int tab = -1;
  TActionsList *active = nullptr;
  whenShown<TfrmInputMidi>([&](TfrmInputMidi *w) {
    tab = w->tabMIDI->currentIndex();
    active = w->GetActiveActionsList();
    w->btOk->click();
  });
  main.findChild<QAction *>(QStringLiteral("mnuMIDI2"))->trigger();
  EXPECT_EQ(tab, 1);
  EXPECT_EQ(active, main.wpMIDIActionsList2.get());
  EXPECT_TRUE(main.findChild<QAction *>(QStringLiteral("mnuActionMIDI"))->isEnabled());
}

}  // namespace
