// The scene buttons of the main window: recall, store and clear through the real window (desk
// harness), the order of the steps, the marks and names of the buttons, and the show lock.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QRadioButton>

#include "common/SceneBindingTestUtil.h"
#include "bindings/MIDIBackendFake.h"
#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "model/ChannelProcessing.h"
#include "engine/EditDMXSource.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "model/classProcessOutput.h"
#include "ledfx/engine/LEDSceneHandOver.h"
#include "scenes/SceneLEDApply.h"
#include "mainwindow/MainScenes.h"
#include "ui/DMXMainWindowButtons.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/frMain.h"
#include "mainwindow/frPassword.h"
#include "mainwindow/frSaveScene.h"
#include "model/DMXPublic.h"
#include "platform/MainMessages.h"
#include "scenes/SceneListsShowSection.h"
#include "scenes/classState.h"
#include "ui/sEdit.h"
#include "ui/sPanel.h"

namespace {

// Two dimmers on channels 1 and 2, and scenes A (0, 0) and S (0, 1) with their own levels.
QString TwoScenesShow(const QString &rootAttributes = {}) {
  // Values are tied to a fixture by its device name, so an item takes effect only when that name
  // is also in the patch below.
  const auto item = [](const char *device, int level) {
    return QStringLiteral("<item deviceName=\"%1\" paramId=\"-1\" active=\"1\" value=\"%2\"/>")
        .arg(QLatin1String(device))
        .arg(level);
  };
  // S also holds a level of a fixture that was removed from the patch: it is skipped.
  const auto scene = [&](const char *name, int index, int level1, int level2) {
    // Every scene lies on page 0, and the index alone picks its button. The last call fills %3 to
    // %5 together; for A the third item is an empty string, so only S (index 1) carries the extra
    // "Gone" value.
    return QStringLiteral("<state name=\"%1\" stageIndex=\"0\" stateIndex=\"%2\"><valuesManualDeviceKeyValueList>"
                          "<values>%3%4%5</values></valuesManualDeviceKeyValueList></state>")
        .arg(QLatin1String(name))
        .arg(index)
        .arg(item("Dim_1", level1), item("Dim_2", level2), index == 1 ? item("Gone", 77) : QString());
  };
  // The root attributes are handed through so that the lock tests can add a lock to an otherwise
  // identical show. A holds 40 and 0, S holds 200 and 90, so the two scenes differ on both
  // channels.
  return DeskShowXml(
      QStringLiteral("<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                     "DimmerChannel=\"1\"/><device name=\"Dim_2\" StartChannel=\"2\" ChannelCount=\"1\" "
                     "DimmerAvailable=\"True\" DimmerChannel=\"1\"/></devices><states>") +
          scene("A", 0, 40, 0) + scene("S", 1, 200, 90) + QStringLiteral("</states>"),
      rootAttributes);
}

// Records every step of the recall and the store, then runs it.
class TRecordingSteps final : public TMainSceneSteps {
public:
  // The log is held by reference because the window takes ownership of the steps, while the test
  // still reads and clears the list afterwards.
  TRecordingSteps(TfrmMain &main, QStringList &log) : TMainSceneSteps(main), FLog(log) {}
  // From here to RecorderAddScene the overrides only log and do not call the base step, so a test
  // sees the order without the scheduler, constructor, lists or recorder being touched.
  void SchedulerPause() override { FLog << "scheduler pause"; }
  void SchedulerResume() override { FLog << "scheduler resume"; }
  void DeActivateWizardConstructorAssign() override { FLog << "constructor assign off"; }
  // Answers from the flag the test sets, and is not logged, so the question itself does not appear
  // in the expected step lists.
  bool WizardConstructorHasActiveParameter() override { return ConstructorActive; }
  void WizardConstructorCancel() override { FLog << "constructor cancel"; }
  void WizardConstructorApply() override { FLog << "constructor apply"; }
  void SceneListMarkTime(int32_t page, int32_t index) override { FLog << QStringLiteral("mark %1,%2").arg(page).arg(index); }
  void SceneListRefreshAll() override { FLog << "scene list refresh"; }
  void SceneListStopEditingScene() override { FLog << "scene list stop editing"; }
  void PlaybackRefreshAll() override { FLog << "playback refresh"; }
  void PlaybackReleaseScenes() override { FLog << "playback release"; }
  void RecorderAddScene(int32_t page, int32_t index) override { FLog << QStringLiteral("record %1,%2").arg(page).arg(index); }
  // From here on a step is logged before it is forwarded, so the list shows the order in which
  // steps begin. TriggerMIDIFeedback is the exception: it is logged and goes no further.
  void SendSceneNote(int32_t note) override {
    FLog << QStringLiteral("note %1").arg(note);
    TMainSceneSteps::SendSceneNote(note);
  }
  void TriggerMIDIFeedback(int32_t sequence, int32_t baseTime) override {
    FLog << QStringLiteral("feedback %1,%2").arg(sequence).arg(baseTime);
  }
  void SetPendingSceneLed(int32_t page, int32_t index) override {
    FLog << QStringLiteral("led %1,%2").arg(page).arg(index);
    TMainSceneSteps::SetPendingSceneLed(page, index);
  }
  void ResetSelectionGrid() override {
    FLog << "reset selection";
    TMainSceneSteps::ResetSelectionGrid();
  }
  void LoadPads(const TState &s) override {
    FLog << "load pads";
    TMainSceneSteps::LoadPads(s);
  }
  void LoadExtraFunctions(const TState &s) override {
    FLog << "load extra functions";
    TMainSceneSteps::LoadExtraFunctions(s);
  }
  void LoadWizards(const TState &s) override {
    FLog << "load wizards";
    TMainSceneSteps::LoadWizards(s);
  }
  void RefreshPanels() override {
    FLog << "refresh panels";
    TMainSceneSteps::RefreshPanels();
  }
  void LoadManualValues(const TState &s) override {
    FLog << "load manual values";
    TMainSceneSteps::LoadManualValues(s);
  }
  void ExecutePads() override {
    FLog << "execute pads";
    TMainSceneSteps::ExecutePads();
  }
  void StoreManualValues(TState &s) override {
    FLog << "store manual values";
    TMainSceneSteps::StoreManualValues(s);
  }
  void StorePadsAndWizards(TState &s) override {
    FLog << "store pads and wizards";
    TMainSceneSteps::StorePadsAndWizards(s);
  }
  void StoreExtraFunctions(TState &s) override {
    FLog << "store extra functions";
    TMainSceneSteps::StoreExtraFunctions(s);
  }
  void StoreLED(TState &s) override {
    FLog << "store led";
    TMainSceneSteps::StoreLED(s);
  }
  void RefreshButtons() override {
    FLog << "refresh buttons";
    TMainSceneSteps::RefreshButtons();
  }
  // Public so that a test can switch between the two paths: true makes a recall cancel the
  // constructor and a store apply it.
  bool ConstructorActive = false;

private:
  QStringList &FLog;
};

// The lookup needs both the object name and the type to match; findChild gives null otherwise, and
// the callers click the result directly.
QAbstractButton *NamedButton(TfrmMain &main, const char *name) {
  return main.findChild<QAbstractButton *>(QLatin1String(name));
}

// Events are processed before returning, so a test can check the effect of the message on its very
// next line.
void PostMessage(TDeskHarness &desk, int message, int64_t wParam, int64_t lParam) {
  PostMainMessage(message, wParam, lParam);
  desk.ProcessEvents();
}

// The page sits above the low 16 bits and the index within them: page 5, index 2 gives 5 * 65536 +
// 2 = 327682. The page is widened first, so the product is computed in 64 bits.
int64_t SceneParam(int page, int index) { return int64_t(page) * 65536 + index; }

// Answers the save-scene dialog with a name (and Cancel when name is unset).
void AnswerSaveScene(std::optional<QString> name, std::function<void(TfrmSaveScene *)> look = {}) {
  // Must be called before the action that opens the dialog, as the tests do. The name and the
  // callback are captured by value because the handler runs after this function has returned.
  whenShown<TfrmSaveScene>([name, look](TfrmSaveScene *d) {
    // The look callback runs before the name is typed, so it sees the dialog as the window
    // prepared it and may still change choices before it is accepted.
    if (look)
      look(d);
    // Only an unset name cancels; an empty string would still be typed and accepted.
    if (!name) {
      d->reject();
      return;
    }
    d->edValueText->setText(*name);
    d->accept();
  });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rules of the buttons

TEST(SceneRules, NoteOnIsTheProductOfPageAndIndexBelow128) {
  // The cases fit (page + 1) * (index + 1) - 1, with -1 for results above 127. Page 7, index 15
  // gives 8 * 16 - 1 = 127, the last usable note; page 8 gives 143 and so -1. Different buttons
  // can share a note: (1, 0) and (0, 1) both give 1.
  const struct {
    int page, index, note;
  } cases[] = {{0, 0, 0}, {7, 15, 127}, {8, 15, -1}, {1, 0, 1}, {0, 1, 1}, {99, 15, -1}, {15, 7, 127}};
  for (const auto &c : cases)
    EXPECT_EQ(SceneNoteOn(c.page, c.index), c.note) << c.page << "," << c.index;
}

// Button 7 is bound on page 0 by the DMX set and the first MIDI set, and on page 2 by the second
// MIDI set alone. Page 1 has no binding and so gets the bare letter, without brackets.
TEST(SceneRules, KeyCaptionsCarryTheBindingMarks) {
  TActionsList dmx, midi1, midi2;
  BindScene(dmx, 0, 7, amdSceneMainDMX);
  BindScene(midi1, 0, 7, amdSceneMainMIDI);
  BindScene(midi2, 2, 7, amdSceneMainMIDI);
  EXPECT_EQ(SceneKeyCaption(7, SceneBindingMarks(&dmx, &midi1, &midi2, 0, 7)), QStringLiteral("K[DM]"));
  EXPECT_EQ(SceneKeyCaption(7, SceneBindingMarks(&dmx, &midi1, &midi2, 2, 7)), QStringLiteral("K[M]"));
  EXPECT_EQ(SceneKeyCaption(7, SceneBindingMarks(&dmx, &midi1, &midi2, 1, 7)), QStringLiteral("K"));
  // The first MIDI set's shift layer is the one every test looks at.
  midi1.SetShiftActive(true);
  // With the shift layer on, the plain bindings no longer count, and the DMX mark vanishes along
  // with the MIDI one although only the first MIDI set was shifted.
  EXPECT_EQ(SceneBindingMarks(&dmx, &midi1, &midi2, 0, 7), QString());
}

TEST(SceneRules, ANamelessSceneSavedFromABindingIsNamedAfterItsButton) {
  TDeskHarness desk;  // the English texts
  // The page part follows the page's own label: page 12 reads S3, while pages 0 and 45 read one
  // higher than their index. The button caption is appended as it is, so binding marks such as [M]
  // end up in the name.
  EXPECT_EQ(SceneDefaultName(12, QStringLiteral("F")), QStringLiteral("Scene S3F"));
  EXPECT_EQ(SceneDefaultName(0, QStringLiteral("A")), QStringLiteral("Scene 1A"));
  EXPECT_EQ(SceneDefaultName(45, QStringLiteral("K[M]")), QStringLiteral("Scene 46K[M]"));
}

// ---------------------------------------------------------------------------------------------
// Recall

TEST(SceneRecall, TheStepsRunInOrderWithTheOutputPaused) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  QStringList log;
  auto steps = std::make_unique<TRecordingSteps>(main, log);
  // The raw pointer stays usable after the move because the window then owns the same object; it
  // is needed to change ConstructorActive between the two recalls.
  TRecordingSteps *recording = steps.get();
  main.SceneSteps = std::move(steps);
  // The LED step is part of a recall only while this panel is shown, so it has to be on for "led
  // 3,4" to be expected below.
  main.SetShowSuperLEDPanel(true);
  wpMIDISendNoteOn1 = true;
  recording->ConstructorActive = true;
  main.ChangeState(3, 4, false);
  // This setting lives outside the test, so it is put back before the checks and does not leak
  // into later tests.
  wpMIDISendNoteOn1 = false;
  // The scheduler stays paused from before the recorder step until the buttons are refreshed, and
  // feedback is sent only after it resumes. Manual values are loaded after the pads, functions and
  // wizards, and the pads are executed after that. Note 19 is 4 * 5 - 1 for page 3, index 4.
  EXPECT_EQ(log, (QStringList{"constructor assign off", "constructor cancel", "mark 3,4", "scheduler pause",
                              "record 3,4", "led 3,4", "note 19", "reset selection", "load pads",
                              "load extra functions", "load wizards", "refresh panels", "load manual values",
                              "execute pads", "refresh buttons", "scheduler resume", "feedback 1,0"}));
  // After the recall the output may process again, and the changed flag is left set for the output
  // side to pick up.
  EXPECT_TRUE(main.OutputCycle->FCanProcessDMX.load());
  EXPECT_TRUE(main.EditDMXSource->SceneChanged.load());
  EXPECT_EQ(ActiveEditScenePage, 3);
  EXPECT_EQ(ActiveEditSceneIndex, 4);
  ASSERT_NE(main.wSelectedState, nullptr);
  // No show was opened and nothing was stored at (3, 4), so finding a scene there shows that a
  // recall creates the one it is asked for.
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(3, 4));  // created empty
  EXPECT_TRUE(main.wSelectedState->FEmpty);
  // A time-code recall does not mark the scene list's time; the LED area hidden hands nothing.
  log.clear();
  main.SetShowSuperLEDPanel(false);
  recording->ConstructorActive = false;
  main.ChangeState(3, 5, true);
  EXPECT_FALSE(log.contains("mark 3,5"));
  EXPECT_FALSE(log.contains("led 3,5"));
  EXPECT_FALSE(log.contains("constructor cancel"));
}

// A store applies an active constructor where a recall cancels it, and does so before any values
// are collected. The scheduler steps would be logged too, so their absence shows that a store does
// not pause it.
TEST(SceneRecall, TheStoreStepsRunInOrder) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  QStringList log;
  auto steps = std::make_unique<TRecordingSteps>(main, log);
  steps->ConstructorActive = true;
  main.SceneSteps = std::move(steps);
  TState *scene = main.wStates->LocateCreate(0, 3);
  // Marked empty by hand so that the last check can only pass if storing clears the flag.
  scene->setEmpty(true);
  main.pSaveState(*scene);
  EXPECT_EQ(log, (QStringList{"constructor apply", "store manual values", "store pads and wizards",
                              "store extra functions", "store led", "playback refresh", "scene list refresh"}));
  EXPECT_FALSE(scene->FEmpty);
}

TEST(SceneRecall, AClickOnSceneSPutsItsLevelsOnTheWire) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  // The opened show recalls its scene (A).
  ASSERT_NE(main.wSelectedState, nullptr);
  EXPECT_EQ(main.wSelectedState->StateName, QStringLiteral("A"));
  desk.Tick(40);
  EXPECT_EQ(desk.Channel(0, 1), 40);
  EXPECT_EQ(desk.Channel(0, 2), 0);
  main.ClickStateId(1);
  // The click itself fills the manual levels, with no tick in between; the wire is checked only
  // after the output has run.
  EXPECT_EQ(POEditDMXManual.channels[1], 200);
  desk.Tick(40);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  EXPECT_EQ(desk.Channel(0, 2), 90);
  // S also carries a value of 77 for a fixture outside the patch. Channel 3 staying at 0, and the
  // empty error list below, show that it is dropped silently.
  EXPECT_EQ(desk.Channel(0, 3), 0);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

TEST(SceneRecall, APendingPageIsCommittedByTheNextButton) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  // Setting the new page only marks it as pending, and RefreshStage brings the label and the
  // buttons up to date. The label counts from one, so page 3 reads "4".
  main.wScenePageNew = 3;
  main.RefreshStage();
  auto *pending = main.findChild<QLabel *>(QStringLiteral("lbStateStageNew"));
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->text(), QStringLiteral("4"));
  // While page 3 is pending every button shows the preview band.
  EXPECT_EQ(main.wButtonContainerScenes->GetButtons(5, 0)->FCaption2nd, QStringLiteral(" "));
  // The click first makes the pending page current and then recalls on it, so the scene selected
  // is (3, 5) and not (0, 5).
  main.ClickStateId(5);
  EXPECT_EQ(main.wScenePage, 3);
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(3, 5));
  EXPECT_TRUE(pending->text().isEmpty());
  EXPECT_TRUE(main.wButtonContainerScenes->GetButtons(5, 0)->FCaption2nd.isEmpty());
}

TEST(SceneRecall, Messages1025And1050ChooseScenesByTheirRules) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  const int before = main.ChangeStateCount;
  // Page 100 is out of range and leaves the recall counter alone, whereas (5, 2) below is recalled
  // although the show has no such scene, and takes the current page along.
  PostMessage(desk, 1025, 0, SceneParam(100, 2));
  EXPECT_EQ(main.ChangeStateCount, before);
  PostMessage(desk, 1025, 0, SceneParam(5, 2));
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(5, 2));
  EXPECT_EQ(main.wScenePage, 5);
  // Time code: a stored scene, the first of a page, or the one after a stored scene.
  const struct {
    int page, index;
    bool recalled;
  } timecode[] = {{0, 1, true}, {0, 2, true}, {0, 4, false}, {9, 0, true}, {9, 3, false}, {100, 0, false}};
  for (const auto &c : timecode) {
    // Read anew for each case, because the accepted recalls before it have already raised the
    // counter.
    const int count = main.ChangeStateCount;
    PostMessage(desk, 1050, 0, SceneParam(c.page, c.index));
    EXPECT_EQ(main.ChangeStateCount != count, c.recalled) << c.page << "," << c.index;
  }
}

TEST(SceneRecall, TheSceneNoteGoesToTheOutputsTheSettingsName) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  auto backend = std::make_unique<TFakeMIDIBackend>();
  // The controller takes over the backend, so the plain pointer is kept for reading what was sent.
  TFakeMIDIBackend *fake = backend.get();
  fake->SetOutputNames({QStringLiteral("A"), QStringLiteral("B")});
  TMMMIDIController controller(std::move(backend));
  MIDIOutput1 = controller.GetNewMidiOut(0);
  MIDIOutput2 = controller.GetNewMidiOut(1);
  wpMIDISendNoteOn1 = true;
  // A short MIDI message packed low byte first: note-on status for the first channel, then the
  // note, then velocity 127. Note 127 becomes 0x7F7F90.
  const auto note = [](uint32_t n) { return uint32_t(0x90) | (n << 8) | (127u << 16); };
  for (auto [page, index] : {std::pair{0, 0}, {7, 15}, {8, 15}, {1, 0}})
    main.ChangeState(page, index, false);
  // Four recalls give three messages: (0, 0) sends 0, (7, 15) sends 127 and (1, 0) sends 1, while
  // (8, 15) has no valid note and sends nothing.
  EXPECT_EQ(fake->SentShort(0), (std::vector<uint32_t>{note(0), note(127), note(1)}));
  // The second output is open as well, so its silence comes from the setting and not from a
  // missing port.
  EXPECT_TRUE(fake->SentShort(1).empty());
  wpMIDISendNoteOn1 = false;
  wpMIDISendNoteOn2 = true;
  main.ChangeState(0, 1, false);
  EXPECT_EQ(fake->SentShort(1), std::vector<uint32_t>{note(1)});
  wpMIDISendNoteOn2 = false;
  // Both outputs are global and came from this local controller, so they are given back while it
  // still exists.
  controller.FreeAndNilOut(MIDIOutput1);
  controller.FreeAndNilOut(MIDIOutput2);
}

// ---------------------------------------------------------------------------------------------
// Store and clear

TEST(SceneStore, TheSavedLookIsRecalledAfterReopeningTheShow) {
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  // Hand-set levels stored into D (button 2) through the save dialog, with a name the scene
  // names cannot hold.
  POEditDMXManual.channels[1] = 123;
  POEditDMXManual.channels[2] = 7;
  // The menu actions work on the button held in this index, which a click on the grid would
  // normally set; here it is set by hand.
  main.wPopUpMenuStateIndex = 2;
  AnswerSaveScene(QStringLiteral("F\u00eate (1)!"));
  main.mnuSaveStateClick();
  TState *d = main.wStates->Locate(0, 2);
  ASSERT_NE(d, nullptr);
  // The accented letter and the exclamation mark each become an underscore, while letters, digits,
  // the space and the round brackets are kept.
  EXPECT_EQ(d->StateName, QStringLiteral("F_te (1)_"));
  EXPECT_FALSE(d->FEmpty);
  EXPECT_EQ(main.wButtonContainerScenes->GetButtons(2, 0)->FCaption, QStringLiteral("F_te (1)_"));
  // Selects D before saving, since the saved show remembers the selected scene and returns to it
  // on opening.
  main.ClickStateId(2);
  ASSERT_TRUE(desk.Save());
  // Another show is opened in between, under its own file name so that the saved one is not
  // overwritten. Its level of 40 on channel 1 shows that the 123 read later comes from the file
  // and not from leftover levels.
  desk.OpenShowXml(TwoScenesShow(), QStringLiteral("other.show"));
  desk.Tick(40);
  EXPECT_EQ(desk.Channel(0, 1), 40);
  ASSERT_TRUE(desk.OpenShow(file));
  // The show reopens on D, its selected scene.
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(0, 2));
  // Opening a show recalls a scene, and that recall must not count as an edit.
  EXPECT_FALSE(main.ShowFile->Modified);
  desk.Tick(40);
  EXPECT_EQ(desk.Channel(0, 1), 123);
  EXPECT_EQ(desk.Channel(0, 2), 7);
}

TEST(SceneStore, CancelStoresNothingButKeepsTheEmptySceneCreated) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  // The show has no scene at index 9, so the one found afterwards can only have been created by
  // the save action before the dialog was answered.
  main.wPopUpMenuStateIndex = 9;
  AnswerSaveScene(std::nullopt);
  main.mnuSaveStateClick();
  const TState *scene = main.wStates->Locate(0, 9);
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->FEmpty);
  EXPECT_TRUE(scene->StateName.isEmpty());
}

TEST(SceneStore, ClearAndSaveBothActOnThePendingPage) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  POEditDMXManual.channels[1] = 55;
  main.wScenePageNew = 2;
  main.RefreshStage();
  // Index 1 is also S on the current page, so a save or clear that used the wrong page would
  // damage S and be caught below.
  main.wPopUpMenuStateIndex = 1;
  AnswerSaveScene(QStringLiteral("On two"));
  main.mnuSaveStateClick();
  ASSERT_NE(main.wStates->Locate(2, 1), nullptr);
  EXPECT_EQ(main.wStates->Locate(2, 1)->StateName, QStringLiteral("On two"));
  // The current page's scene S stays; the pending page's scene is emptied.
  main.mnuClearStateClick();
  ASSERT_NE(main.wStates->Locate(0, 1), nullptr);
  EXPECT_EQ(main.wStates->Locate(0, 1)->StateName, QStringLiteral("S"));
  ASSERT_NE(main.wStates->Locate(2, 1), nullptr);
  EXPECT_TRUE(main.wStates->Locate(2, 1)->FEmpty);
  EXPECT_TRUE(main.wStates->Locate(2, 1)->StateName.isEmpty());
}

TEST(SceneStore, ClearingTheSelectedSceneLeavesItsEmptySuccessorSelected) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  main.wPopUpMenuStateIndex = 0;
  main.mnuClearStateClick();
  ASSERT_NE(main.wSelectedState, nullptr);
  // Compared with a fresh lookup and not with a pointer taken earlier, because clearing replaces
  // the scene object and the selection has to move to the new one.
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(0, 0));
  EXPECT_TRUE(main.wSelectedState->FEmpty);
  desk.Tick(3);  // nothing reads the freed scene
}

TEST(SceneStore, TheLEDChoiceFollowsTheLEDPanel) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  // Hidden: the choices stay disabled and the scene stores no LED state.
  main.SetShowSuperLEDPanel(false);
  main.wPopUpMenuStateIndex = 1;
  // Old LED data is planted first, so that -1 and the empty text afterwards prove the store wiped
  // it and did not merely leave it unset.
  main.wStates->Locate(0, 1)->SuperfastLEDMode = 2;
  main.wStates->Locate(0, 1)->SuperFastLedConfig = QStringLiteral("old");
  // Starts as true so that the later check fails if the dialog never appeared. The handler may
  // hold it by reference because the dialog is answered before the save click returns.
  bool enabled = true;
  AnswerSaveScene(QStringLiteral("S"), [&](TfrmSaveScene *d) { enabled = d->pnlPIXMIX->isEnabled(); });
  main.mnuSaveStateClick();
  EXPECT_FALSE(enabled);
  EXPECT_EQ(main.wStates->Locate(0, 1)->SuperfastLEDMode, -1);
  EXPECT_TRUE(main.wStates->Locate(0, 1)->SuperFastLedConfig.isEmpty());
  // Shown: the whole generator's state is stored as the hand-over gives it, and a recall hands
  // the scene over on the next tick.
  main.SetShowSuperLEDPanel(true);
  AnswerSaveScene(QStringLiteral("S"), [](TfrmSaveScene *d) {
    EXPECT_TRUE(d->pnlPIXMIX->isEnabled());
    // The store above left the scene without an LED state, and the dialog opens with that choice
    // selected.
    EXPECT_TRUE(d->rbNoPIXMIX->isChecked());
    d->rbPIXMIX->setChecked(true);
  });
  main.mnuSaveStateClick();
  const TState *s = main.wStates->Locate(0, 1);
  EXPECT_EQ(s->SuperfastLEDMode, 0);
  EXPECT_EQ(s->SuperFastLedConfig, main.SceneLedApply->HandOver()->GetConfigForSceneMode(0));
  EXPECT_FALSE(s->SuperFastLedConfig.isEmpty());
  // The counter is compared with its earlier value because the show opened above may already have
  // handed a scene over.
  const int applied = main.SceneLedApply->Applied.load();
  main.ClickStateId(1);
  // The click only leaves the change pending; the hand-over itself happens in the tick, after
  // which the counter has risen by exactly one.
  EXPECT_TRUE(main.PendingSceneLedChange->Pending());
  desk.Tick(1);
  EXPECT_EQ(main.SceneLedApply->Applied.load(), applied + 1);
  EXPECT_EQ(main.SceneLedApply->LastIndex.load(), 1);
}

TEST(SceneStore, TheQuickSaveNamesANamelessSceneAfterItsButton) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  main.wScenePageNew = 12;
  main.RefreshStage();
  // Commits page 12 and creates a nameless scene there. The quick save then builds its name from
  // the page label S3 and the letter F of button 3, without opening the dialog.
  main.ClickStateId(3);
  POEditDMXManual.channels[2] = 66;
  NamedButton(main, "btSaveScene")->click();
  const TState *scene = main.wStates->Locate(12, 3);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->StateName, QStringLiteral("Scene S3F"));
  EXPECT_FALSE(scene->FEmpty);
}

// Only A and S hold anything, so next from S runs past the empty places and wraps to A, and prior
// from A wraps back to S. The page button only moves the pending page; the current one stays at 0.
TEST(SceneStore, NextAndPriorSkipEmptyScenesAndWrap) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  main.ClickStateId(1);
  NamedButton(main, "btStateNext")->click();
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(0, 0));
  NamedButton(main, "btStatePrior")->click();
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(0, 1));
  NamedButton(main, "btPgNext")->click();
  EXPECT_EQ(main.wScenePageNew, 1);
  EXPECT_EQ(main.wScenePage, 0);
}

// ---------------------------------------------------------------------------------------------
// The show lock

TEST(ShowLock, TheDigestMatchesMd5OfTheCodePageText) {
  // As md5sum gives them: "secret", "é" (one byte in the code page, two in UTF-8) and a
  // character the code page cannot hold, which becomes "?".
  EXPECT_EQ(GetHash(QStringLiteral("secret")), QStringLiteral("5EF50BDFAEBA5BE9DABDC9804099A663"));
  EXPECT_EQ(GetHash(QStringLiteral("\u00e9")), QStringLiteral("66DDCD97CFDEABB2F6FB8A999B4BC76F"));
  EXPECT_EQ(GetHash(QStringLiteral("\u0416")), QStringLiteral("D1457B72C3FB323A2671125AEF3EAB5D"));
  // The show file and the password check have to agree on one digest, or a lock written by one
  // would not match the password typed into the other.
  EXPECT_EQ(TShowFile::PasswordDigest(QStringLiteral("secret")), GetHash(QStringLiteral("secret")));
}

TEST(ShowLock, ALockedShowAsksOnceForThePasswordBeforeSaving) {
  TDeskHarness desk;
  const QString lock = GetHash(QStringLiteral("secret"));
  desk.OpenShowXml(TwoScenesShow(QStringLiteral("lock=\"%1\"").arg(lock)));
  TfrmMain &main = desk.Main();
  // Wrong, then other letter case, then right.
  int asked = 0;
  // Declared before it is assigned because the handler captures it by reference to arm itself
  // again for the next dialog.
  std::function<void(TfrmPassword *)> answer;
  answer = [&](TfrmPassword *w) {
    ++asked;
    // Only the current password is asked for here; the field for a new one stays hidden when the
    // dialog merely unlocks.
    EXPECT_TRUE(w->edPassword->isVisibleTo(w));
    EXPECT_FALSE(w->edPassword1->isVisibleTo(w));
    EXPECT_EQ(w->edPassword->maxLength(), 20);
    EXPECT_EQ(w->edPassword->echoMode(), QLineEdit::Password);
    const QString typed = asked == 1 ? QStringLiteral("wrong") : asked == 2 ? QStringLiteral("Secret") : QStringLiteral("secret");
    // The next answer is armed before this one is accepted, since a wrong password brings the
    // dialog up again. The third answer is right, so nothing more is armed.
    if (asked < 3)
      whenShown<TfrmPassword>(answer);
    w->edPassword->setText(typed);
    w->accept();
  };
  whenShown<TfrmPassword>(answer);
  EXPECT_TRUE(desk.Save());
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(desk.Messages.errors.count(QStringLiteral("Wrong password, cannot continue.")), 2);
  // Unlocking lasts for the session only: the saved file still carries the same lock.
  EXPECT_TRUE(DeskReadFile(main.ShowFile->FileName).contains(QStringLiteral("lock=\"%1\"").arg(lock).toUtf8()));
  // Unlocked until the show is opened again: storing a scene asks nothing.
  main.wPopUpMenuStateIndex = 4;
  AnswerSaveScene(QStringLiteral("Free"));
  main.mnuSaveStateClick();
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(main.wStates->Locate(0, 4)->StateName, QStringLiteral("Free"));
}

TEST(ShowLock, ARefusedPasswordLeavesTheSceneUntouched) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow(QStringLiteral("lock=\"%1\"").arg(GetHash(QStringLiteral("secret")))));
  TfrmMain &main = desk.Main();
  POEditDMXManual.channels[1] = 99;
  whenShown<TfrmPassword>([](TfrmPassword *w) { w->reject(); });
  NamedButton(main, "btSaveScene")->click();
  // A was loaded with two values, as the extra "Gone" value belongs to S alone, and it still has
  // both.
  EXPECT_EQ(main.wStates->Locate(0, 0)->valuesManualDeviceKeyValueList.GetCount(), 2);
  // A refusal does not unlock anything, so saving the show asks again and needs an answer of its
  // own.
  whenShown<TfrmPassword>([](TfrmPassword *w) { w->reject(); });
  EXPECT_FALSE(desk.Save());
}

TEST(ShowLock, AMalformedLockIsReportedAndIgnored) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow(QStringLiteral("lock=\"not-a-digest\"")));
  TfrmMain &main = desk.Main();
  EXPECT_TRUE(main.ShowFile->Values.PasswordMd5.isEmpty());
  // Exactly one message for the bad lock; the show is then treated as having no password, which is
  // why the save below needs no armed answer.
  EXPECT_EQ(desk.Messages.errors.size(), 1);
  EXPECT_TRUE(desk.Save());  // no question
  // A digest in lower case is a digest.
  desk.OpenShowXml(TwoScenesShow(QStringLiteral("lock=\"5ebe2294ecd0e0f08eab7690d2a6ee69\"")), QStringLiteral("b.show"));
  // The digest is turned into upper case on loading, the form GetHash returns, so the two can be
  // compared directly.
  EXPECT_EQ(main.ShowFile->Values.PasswordMd5, QStringLiteral("5EF50BDFAEBA5BE9DABDC9804099A663"));
}

TEST(ShowLock, SettingChangingAndRemovingThePassword) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  TShowFile &show = *main.ShowFile;
  // Builds a handler that fills all three fields and accepts. The texts are captured by value
  // because the handler may run long after this call.
  const auto type = [](const QString &current, const QString &first, const QString &second) {
    return [=](TfrmPassword *w) {
      w->edPassword->setText(current);
      w->edPassword1->setText(first);
      w->edPassword2->setText(second);
      w->accept();
    };
  };
  // Cancel re-engages the lock (there is none yet).
  show.PasswordLock = false;
  whenShown<TfrmPassword>([](TfrmPassword *w) {
    // With no password set there is nothing to confirm, so the field for the current one is
    // hidden; it is visible in the last step, once "abc" is set.
    EXPECT_FALSE(w->edPassword->isVisibleTo(w));
    EXPECT_FALSE(w->lbInfo->isVisibleTo(w));
    w->reject();
  });
  main.SetNewPassword();
  EXPECT_TRUE(show.PasswordLock);
  EXPECT_TRUE(show.Values.PasswordMd5.isEmpty());
  // Two characters are refused; then a proper one is set.
  whenShown<TfrmPassword>([&](TfrmPassword *w) {
    // The second answer is armed before the first is given: "ab" is refused, the dialog returns
    // and "abc" is taken, all within one SetNewPassword call.
    whenShown<TfrmPassword>(type(QString(), QStringLiteral("abc"), QStringLiteral("abc")));
    type(QString(), QStringLiteral("ab"), QStringLiteral("ab"))(w);
  });
  main.SetNewPassword();
  EXPECT_EQ(show.Values.PasswordMd5, QStringLiteral("90DAD17FCFF9DC007EECF3757E79146E"));
  EXPECT_EQ(desk.Messages.errors.count(QStringLiteral(
                "New passwords doesn't match or the new password is smaller than 3 characters.")),
            1);
  // Removing needs the current password; emptied new fields remove it.
  whenShown<TfrmPassword>([&](TfrmPassword *w) {
    EXPECT_TRUE(w->edPassword->isVisibleTo(w));
    whenShown<TfrmPassword>(type(QStringLiteral("abc"), QString(), QString()));
    // The current password is compared with its letter case, so "ABC" is turned down and only the
    // armed "abc" removes the lock.
    type(QStringLiteral("ABC"), QString(), QString())(w);
  });
  main.SetNewPassword();
  EXPECT_TRUE(show.Values.PasswordMd5.isEmpty());
  EXPECT_TRUE(desk.Messages.messages.contains(QStringLiteral("Password was removed.")));
}

// The grid itself: a left click recalls the button's scene; a right click (with the setting on)
// or a click while "Menu" is down opens the scene menu on that button instead.
TEST(SceneGrid, ClicksRecallAndOpenTheMenu) {
  TDeskHarness desk;
  desk.OpenShowXml(TwoScenesShow());
  TfrmMain &main = desk.Main();
  TButtonContainer *grid = main.wButtonContainerScenes.get();
  ASSERT_NE(grid, nullptr);
  // Gives the grid a minimum size, so that the buttons have room and their centres can be clicked
  // even in a small window.
  grid->resize(std::max(grid->width(), 800), std::max(grid->height(), 60));
  // The grid reports centres in screen coordinates, while QTest expects them relative to the
  // widget. The column comes first, so (1, 0) is S.
  const QPoint s = grid->mapFromGlobal(grid->GetScreenCenterPosition(1, 0));
  QTest::mouseClick(grid, Qt::LeftButton, {}, s);
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(0, 1));
  auto *menu = main.findChild<QMenu *>(QStringLiteral("popUpState"));
  ASSERT_NE(menu, nullptr);
  // The setting is shared with the rest of the program, so its value is kept here and put back
  // after the right click.
  const bool rightClickForMenu = wpRightClickForMenu;
  wpRightClickForMenu = true;
  const QPoint a = grid->mapFromGlobal(grid->GetScreenCenterPosition(0, 0));
  QTest::mouseClick(grid, Qt::RightButton, {}, a);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(main.wPopUpMenuStateIndex, 0);
  // The menu index points at A while S stays selected: the right click aimed the menu without
  // recalling the scene.
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(0, 1));
  // Hidden so that the next visibility check can only pass if the second click opens the menu
  // again.
  menu->hide();
  wpRightClickForMenu = rightClickForMenu;
  NamedButton(main, "btMenu")->setChecked(true);
  // The same left click that recalled S at the start now opens the menu on A, because "Menu" is
  // down; the setting for right clicks has already been restored.
  QTest::mouseClick(grid, Qt::LeftButton, {}, a);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(0, 1));
  menu->hide();
}
