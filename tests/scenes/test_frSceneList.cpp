// The scene-list window: the lists box, the steps grid with its drawn scene bands, the deck
// captions and status column, the mode refresh, the Stop button, the options, and the player's
// events raised off the user-interface thread.
#include <gtest/gtest.h>

#include "common/WaitUntil.h"
#include "scenes/SceneTestUtil.h"
#include "model/DMXPublic.h"
#include "scenes/classSceneListConfig.h"
#include "ui/ActionPopupMenu.h"
#include "scenes/classSceneListController.h"
#include "scenes/classSceneLists.h"
#include "scenes/frSceneList.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <map>
#include <thread>

namespace {

struct TStepSpec {
  TStepSpec(std::vector<std::pair<int, int>> s, int32_t in = 0, int32_t outTime = 0, int32_t type = 1,
            int32_t time = -1, const char *text = "")
      : scenes(std::move(s)), fadeIn(in), fadeOut(outTime), fadeType(type), tc(time), notes(QLatin1String(text)) {}
  std::vector<std::pair<int, int>> scenes;  // page, index
  int32_t fadeIn, fadeOut, fadeType, tc;
  QString notes;
};

bool waitFor(const std::function<bool()> &done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 5000)
    QTest::qWait(5);
  return done();
}

// The time-code reader as the window sees it: the test delivers positions and track changes.
struct TFakeSceneListTimeCode final : ISceneListTimeCode {
  std::function<void(int32_t)> NewFrame;
  std::function<void(int32_t, int32_t)> ChangeTrack;
  void SetOnMTCSceneListNewFrame(std::function<void(int32_t)> handler) override { NewFrame = std::move(handler); }
  void SetOnMTCSceneListChangeTrack(std::function<void(int32_t, int32_t)> handler) override {
    ChangeTrack = std::move(handler);
  }
};

struct TSceneListWindowFixture {
  TSceneShow show;
  TFakeSceneListTimeCode mtc;
  TFakePartsFactory factory;
  TStates states{factory};
  TSceneLists lists;
  TSceneListController *player = nullptr;
  std::unique_ptr<TfrmSceneList> window;
  TProcessOutput out;

  explicit TSceneListWindowFixture(int fixtures = 4) : show(fixtures, 1) {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    SetScreenPixelsPerInchOverride(96);
    factory.log.wizardLevel = -1;
    AddScene(states, 0, 0, {}, QStringLiteral("Red"))->SetUIColor(0x0000FF);
    AddScene(states, 0, 1, {}, QStringLiteral("Blue"))->SetUIColor(0xFF0000);
    AddScene(states, 0, 2, {}, QStringLiteral("Green"))->SetUIColor(0x00FF00);
    for (TState *s : {states.Locate(0, 0), states.Locate(0, 1), states.Locate(0, 2)})
      s->setEmpty(false);
    TSceneListControllerSettings settings;
    settings.Playback.Devices = &show.devices;
    settings.Playback.Scenes = &states;
    settings.Factory = &factory;
    auto owned = std::make_unique<TSceneListController>(settings);
    player = owned.get();
    TSceneListWindowRefs refs;
    refs.SceneLists = &lists;
    refs.Scenes = &states;
    refs.Devices = &show.devices;
    refs.MTCController = &mtc;
    window = std::make_unique<TfrmSceneList>(nullptr, std::move(owned), refs);
  }
  ~TSceneListWindowFixture() {
    window.reset();
    SetScreenPixelsPerInchOverride(0);
  }

  TSceneListPtr AddList(const QString &name, const std::vector<TStepSpec> &steps, int midiId = 0, int data1 = 0) {
    auto list = std::make_shared<TSceneList>();
    list->FName = name;
    list->FMidiId = midiId;
    list->FMidiData1 = data1;
    for (const TStepSpec &s : steps) {
      auto step = std::make_shared<TSceneListItem>();
      for (auto [page, index] : s.scenes)
        step->AddOneScene(page, index);
      step->FFadeIn = s.fadeIn;
      step->FFadeOut = s.fadeOut;
      step->SetFadeType(s.fadeType);
      step->FTimeForTC = s.tc;
      step->FNotes = s.notes;
      list->AddItem(step);
    }
    list->RefreshTCArray();
    lists.Add(list);
    return list;
  }
  void Select(const QString &name) {
    window->RefreshSceneLists(name);
    window->lstListsClick();
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i)
      player->Execute(out, false, false);
  }
};

}  // namespace

TEST(SceneListWindow, NoListOrAnEmptyListShowsTheHeadingAndOneEmptyRow) {
  TSceneListWindowFixture f;
  f.AddList(QStringLiteral("Empty"), {});
  for (const QString &select : {QStringLiteral("nothing of that name"), QStringLiteral("Empty")}) {
    f.Select(select);
    EXPECT_EQ(f.window->RowCount(), 2) << select.toStdString();
    EXPECT_EQ(f.window->Cell(0, 0), QStringLiteral("#"));
    EXPECT_EQ(f.window->Cell(4, 0), QStringLiteral("Scene"));
    EXPECT_EQ(f.window->RowStep(1), nullptr);
    for (int c = 0; c < 11; ++c)
      EXPECT_TRUE(f.window->Cell(c, 1).isEmpty()) << c;
  }
}

TEST(SceneListWindow, StepRowsShowTimesFadeTypeTimeCodeNotesAndScaledHeights) {
  TSceneListWindowFixture f;
  CLOCK_TIME = 40;
  f.AddList(QStringLiteral("Show"), {{{{0, 0}}, 25, 50, 1, -1, "first"},
                                     {{{0, 0}, {0, 1}, {0, 2}}, 0, 0, 2, 25},
                                     {{}, 0, 0, 3}});
  f.Select(QStringLiteral("Show"));
  ASSERT_EQ(f.window->RowCount(), 4);
  EXPECT_EQ(f.window->Cell(0, 1), QStringLiteral("1"));
  EXPECT_EQ(f.window->Cell(5, 1), formatTime(1000));
  EXPECT_EQ(f.window->Cell(6, 1), formatTime(2000));
  EXPECT_EQ(f.window->Cell(9, 1), QString());
  EXPECT_EQ(f.window->Cell(10, 1), QStringLiteral("first"));
  EXPECT_EQ(f.window->Cell(9, 2), QStringLiteral("00:00:01.000"));
  for (int row = 1; row <= 3; ++row)
    EXPECT_EQ(f.window->Cell(8, row), QString::number(row));
  EXPECT_EQ(f.window->RowHeight(1), 36);
  EXPECT_EQ(f.window->RowHeight(2), 108);
  EXPECT_EQ(f.window->RowHeight(3), 36);  // a step without scenes keeps one band
  SetScreenPixelsPerInchOverride(192);
  f.window->RefreshSceneList();
  EXPECT_EQ(f.window->RowHeight(2), 216);
}

TEST(SceneListWindow, BandsShowSceneColoursAndAMissingSceneIsBlackWithoutTexts) {
  TSceneListWindowFixture f;
  f.AddList(QStringLiteral("Show"), {{{{0, 0}, {5, 9}, {0, 1}}}});
  f.Select(QStringLiteral("Show"));
  f.window->show();
  QTableWidget &grid = *f.window->grid;
  grid.setColumnWidth(3, 120);
  const QImage image = grid.viewport()->grab().toImage();
  const int top = grid.rowViewportPosition(0);
  const auto pixel = [&](int column, int band, int dx, int dy) {
    return QColor(image.pixel(grid.columnViewportPosition(column) + dx, top + band * 36 + dy));
  };
  EXPECT_EQ(pixel(2, 0, 30, 30), QColor(Qt::red));
  EXPECT_EQ(pixel(2, 1, 30, 30), QColor(Qt::black));
  EXPECT_EQ(pixel(2, 2, 30, 30), QColor(Qt::blue));
  // Columns 3 and 4: text in the bands of existing scenes, nothing in the missing scene's band.
  const auto uniform = [&](int column, int band) {
    const QRgb first = image.pixel(grid.columnViewportPosition(column) + 4, top + band * 36 + 4);
    for (int y = 4; y < 32; ++y)
      for (int x = 4; x < grid.columnWidth(column) - 4; ++x)
        if (image.pixel(grid.columnViewportPosition(column) + x, top + band * 36 + y) != first)
          return false;
    return true;
  };
  for (int column : {3, 4}) {
    EXPECT_FALSE(uniform(column, 0)) << column;
    EXPECT_TRUE(uniform(column, 1)) << column;
    EXPECT_FALSE(uniform(column, 2)) << column;
  }
}

TEST(SceneListWindow, ListsBoxShowsMidiSuffixAndSelectsByExactName) {
  TSceneListWindowFixture f;
  f.AddList(QStringLiteral("Act 1"), {}, 5, 2);
  f.AddList(QStringLiteral("Plain"), {}, 0, 7);
  f.AddList(QStringLiteral("Twin"), {});
  f.AddList(QStringLiteral("twin"), {});
  f.AddList(QStringLiteral("Twin"), {});
  f.window->RefreshSceneLists();
  EXPECT_EQ(f.window->lstLists->item(0)->text(), QStringLiteral("Act 1 [2/5]"));
  EXPECT_EQ(f.window->lstLists->item(1)->text(), QStringLiteral("Plain"));
  f.window->RefreshSceneLists(QStringLiteral("Twin"));
  EXPECT_EQ(f.window->SelectedList(), f.lists.Get(4));
  // Without a name the selected index stays; an unknown name selects nothing.
  f.window->RefreshSceneLists();
  EXPECT_EQ(f.window->SelectedList(), f.lists.Get(4));
  f.window->RefreshSceneLists(QStringLiteral("TWIN 2"));
  EXPECT_EQ(f.window->SelectedList(), nullptr);
}

TEST(SceneListWindow, DeckStatusAndCaptionsFollowThePlayer) {
  TSceneListWindowFixture f;
  const TSceneListPtr list =
      f.AddList(QStringLiteral("Show"), {{{{0, 0}}, 0, 100, 1}, {{{0, 1}, {0, 2}}, 100, 0, 2}, {{{0, 2}}}});
  f.Select(QStringLiteral("Show"));
  // Start: the step stands on deck B beside the empty step, both at level 0.
  f.player->StartSceneList(f.lists, QStringLiteral("show"), 0);
  // The player's events reach the window through its 10 ms flag timer.
  EXPECT_TRUE(waitFor([&] { return f.window->lbDeckB->text() == QStringLiteral("Red"); }));
  EXPECT_EQ(f.window->Cell(1, 1), QStringLiteral("NEXT"));
  EXPECT_EQ(f.window->lbDeckA->text(), lEmpty);
  EXPECT_EQ(f.window->lbDeckB->text(), QStringLiteral("Red"));
  // GO onto it: deck B live, the second step waits on deck A; the crossfader is now reversed,
  // so deck A's scenes show under deck B's caption.
  f.player->GoForward(false, 0);
  f.Tick(3);
  EXPECT_TRUE(waitFor([&] { return f.window->lbDeckB->text() == QStringLiteral("Blue\nGreen"); }));
  ASSERT_TRUE(f.player->ReverseCrossfader());
  EXPECT_EQ(f.window->Cell(1, 1), QStringLiteral("100%"));
  EXPECT_EQ(f.window->Cell(1, 2), QStringLiteral("NEXT"));
  EXPECT_EQ(f.window->lbDeckB->text(), QStringLiteral("Blue\nGreen"));
  EXPECT_EQ(f.window->lbDeckA->text(), QStringLiteral("Red"));
  // Out, then in: a third of the way the outgoing deck stands at 35, the incoming one at 0.
  f.player->GoForward(false, 0);
  f.Tick(66);
  EXPECT_EQ(f.window->GetSceneStatus(list->Get(0).get()), QStringLiteral("35%"));
  EXPECT_EQ(f.window->GetSceneStatus(list->Get(1).get()), QStringLiteral("NEXT"));
  f.window->RefreshSceneListCaptionOnly();
  EXPECT_EQ(f.window->Cell(1, 1), QStringLiteral("35%"));
  EXPECT_EQ(f.window->Cell(1, 3), QString());
  // Another list selected: the decks' steps are not its steps.
  f.AddList(QStringLiteral("Other"), {{{{0, 0}}}});
  f.Select(QStringLiteral("Other"));
  EXPECT_EQ(f.window->GetSceneStatus(list->Get(0).get()), QString());
  EXPECT_EQ(f.window->Cell(1, 1), QString());
}

TEST(SceneListWindow, StatusAndControlsFollowEveryListMode) {
  TSceneListWindowFixture f;
  f.AddList(QStringLiteral("Show"), {{{{0, 0}}}, {{{0, 1}}}});
  f.Select(QStringLiteral("Show"));
  f.player->StartSceneList(f.lists, QStringLiteral("Show"), 0);
  struct Case {
    TListMode mode;
    const QString *status;
    bool go, direction, captions;
  };
  for (const Case &k : {Case{lmCountToGoForward, &lSceneListStatuslmCountToGoForward, true, true, false},
                        Case{lmGoForward, &lSceneListStatuslmGoForward, true, false, true},
                        Case{lmGoBack, &lSceneListStatuslmGoBack, true, false, true},
                        Case{lmManual, &lSceneListStatuslmManual, false, false, false},
                        Case{lmNoChange, &lSceneListStatuslmNoChange, true, true, false}}) {
    f.player->SetListMode(k.mode);
    ASSERT_TRUE(waitFor([&] { return f.window->lbStatus->text() == *k.status && !f.window->tmrUpdate->isActive(); }))
        << int(k.mode);
    EXPECT_EQ(f.window->btGoF->isEnabled(), k.go) << int(k.mode);
    EXPECT_EQ(f.window->btGoB->isEnabled(), k.go) << int(k.mode);
    EXPECT_EQ(f.window->btDirBack->isEnabled(), k.direction) << int(k.mode);
    EXPECT_EQ(f.window->tmrUpdateCaptions->isActive(), k.captions) << int(k.mode);
  }
}

TEST(SceneListWindow, StopClearsDecksSelectionAndCrossfader) {
  TSceneListWindowFixture f;
  f.AddList(QStringLiteral("Show"), {{{{0, 0}}}, {{{0, 1}}}});
  f.Select(QStringLiteral("Show"));
  f.window->btGoF->click();
  f.Tick(3);
  QCoreApplication::processEvents();
  ASSERT_NE(f.player->DeckBSceneListItem(), nullptr);
  f.window->faderCross->SetPosition(40);
  f.window->btStop->click();
  EXPECT_EQ(f.player->DeckASceneListItem(), nullptr);
  EXPECT_EQ(f.player->DeckBSceneListItem(), nullptr);
  EXPECT_EQ(f.window->faderCross->Position(), 0);
  EXPECT_FALSE(f.window->faderCross->isEnabled());
  EXPECT_EQ(f.window->SelectedList(), nullptr);
  EXPECT_EQ(f.window->pnlPlayerTime->text(), QStringLiteral("STOPPED"));
  EXPECT_EQ(f.window->RowCount(), 2);
}

TEST(SceneListWindow, MasterFaderAndOptionsReachTheirTargets) {
  TSceneListWindowFixture f;
  f.window->fadeSceneListMaster->SetPosition(30);
  EXPECT_EQ(f.player->DimmerMaster(), 70);
  EXPECT_EQ(f.window->lbFadeSceneListMaster->text(), QStringLiteral("70"));
  bool ran = false;
  f.window->RunOptionsDialog = [&](TSceneListConfig &config, const TDevices &devices) {
    ran = &config == &f.window->SceneListConfig() && &devices == &f.show.devices;
  };
  f.window->btOptions->click();
  EXPECT_TRUE(ran);
  EXPECT_EQ(SceneListWindowCaption(QStringLiteral("Scene list"), true, false, true),
            QStringLiteral("Scene list [blackout/offline]"));
  EXPECT_EQ(SceneListWindowCaption(QStringLiteral("Scene list"), false, false, false), QStringLiteral("Scene list"));
  f.window->SetCaptionStates(false, true, false);
  EXPECT_EQ(f.window->windowTitle(), lSceneList + QStringLiteral(" [freeze]"));
}

TEST(SceneListWindow, PlayerEventsFromAnotherThreadTouchNoWidgetThere) {
  TSceneListWindowFixture f;
  f.AddList(QStringLiteral("Show"), {{{{0, 0}}}, {{{0, 1}}}});
  f.Select(QStringLiteral("Show"));
  f.window->show();
  ASSERT_TRUE(waitFor([&] { return !f.window->tmrUpdate->isActive(); }));
  static std::atomic<int> threadWarnings{0};
  threadWarnings = 0;
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
    if (m.contains(QLatin1String("thread")))
      ++threadWarnings;
  });
  const QString deckBefore = f.window->lbDeckB->text();
  std::thread output([&] {
    // What a tick does at the end of a transition: a new mode and new scenes on the decks.
    f.player->StartSceneList(f.lists, QStringLiteral("Show"), 0);
    f.player->SetListMode(lmGoForward);
  });
  output.join();
  // Nothing ran yet: the refreshes wait for this thread's event loop.
  EXPECT_EQ(f.window->lbDeckB->text(), deckBefore);
  EXPECT_FALSE(f.window->tmrUpdate->isActive());
  EXPECT_TRUE(waitFor([&] { return f.window->lbStatus->text() == lSceneListStatuslmGoForward; }));
  EXPECT_EQ(f.window->lbDeckB->text(), QStringLiteral("Red"));
  EXPECT_EQ(f.window->Cell(1, 1), QStringLiteral("NEXT"));
  qInstallMessageHandler(previous);
  EXPECT_EQ(threadWarnings.load(), 0);
}

// ---------------------------------------------------------------------------------------------
// Playback commands, time code and theater mode

namespace {

// The window's first list "Show" of three steps (scenes 0, 1, 2), time-code positions per step
// (-1: none), selected.
TSceneListPtr AddTimedShow(TSceneListWindowFixture &f, std::vector<int32_t> positions = {-1, -1, -1}) {
  std::vector<TStepSpec> steps;
  for (int i = 0; i < int(positions.size()); ++i)
    steps.push_back(TStepSpec({{0, i % 3}}, 0, 0, 1, positions[size_t(i)]));
  TSceneListPtr list = f.AddList(QStringLiteral("Show"), steps);
  f.Select(QStringLiteral("Show"));
  return list;
}

// Lets the window's timers run until done (with a deadline).
bool waitForWindow(const std::function<bool()> &done, const char *file = __builtin_FILE(), int line = __builtin_LINE()) {
  return WaitUntil(done, std::chrono::seconds(30), "the scene list window's timers", TWaitBy::RunningEvents, file, line);
}

// Theater mode over fixtures Dim_1..Dim_n with `perPage` faders a page, and edit events that read
// and write `levels` (by channel).
void StartTheater(TSceneListWindowFixture &f, int fixtures, int perPage, std::map<int32_t, int> &levels) {
  TSceneListConfig &config = f.window->SceneListConfig();
  config.TheaterMode = true;
  config.FadersInPage = perPage;
  config.FixtureList.clear();
  for (int i = 1; i <= fixtures; ++i)
    config.FixtureList << QStringLiteral("Dim_%1").arg(i);
  f.window->SetOnGetChannelValue([&levels](int32_t channel, uint8_t &value) { value = uint8_t(levels[channel]); });
  f.window->SetOnSetChannelValue([&levels](int32_t channel, uint8_t &value) { levels[channel] = value; });
  f.window->RefreshAll();
}

int ShownSlots(const TfrmSceneList &w) {
  return int(std::count_if(w.FDimmerFader.begin(), w.FDimmerFader.end(), [](const QWidget *x) { return !x->isHidden(); }));
}

}  // namespace

// Action codes from a controller: the faders follow values, the buttons act on 255 only and only
// while they could be pressed, the theater codes only while a scene is being edited; values
// outside 0..255 are clamped and codes the window does not know do nothing.
TEST(SceneListWindowCommands, ActionCodesFollowTheirRules) {
  TSceneListWindowFixture f;
  AddTimedShow(f);
  std::map<int32_t, int> levels;
  StartTheater(f, 4, 8, levels);
  TfrmSceneList &w = *f.window;
  struct TCodeCase {
    const char *what;
    const char *code;
    int value;
    bool controlChange;
    int master;           // the master level afterwards
    bool deckLoaded;      // a GO loaded the list
  } cases[] = {
      {"IB01 at 100 is no press", "IB01", 100, false, 100, false},
      {"IB01 released", "IB01", 0, false, 100, false},
      {"IF02 at 0 puts the master at 0", "IF02", 0, true, 0, false},
      {"IF02 above 255 is 255", "IF02", 300, true, 100, false},
      {"IF02 below 0 is 0", "IF02", -7, true, 0, false},
      {"IF02 at 128", "IF02", 128, true, 50, false},
      {"an unknown code", "IZ99", 255, false, 50, false},
      {"TF03 outside editing", "TF03", 200, true, 50, false},
      {"TB02 outside editing", "TB02", 255, false, 50, false},
      {"IB01 pressed", "IB01", 255, false, 50, true},
  };
  for (const TCodeCase &c : cases) {
    w.ExternalCommand(QLatin1String(c.code), c.value, c.controlChange);
    EXPECT_EQ(f.player->DimmerMaster(), c.master) << c.what;
    EXPECT_EQ(f.player->DeckBSceneListItem() != nullptr, c.deckLoaded) << c.what;
    EXPECT_TRUE(levels.empty()) << c.what;
    EXPECT_FALSE(w.EditingScene()) << c.what;
  }

  // Manual mode disables the GO buttons: a press reaches nothing.
  w.btStop->click();
  f.Select(QStringLiteral("Show"));
  f.player->SetListMode(lmManual);
  ASSERT_TRUE(waitForWindow([&] { return !w.btGoF->isEnabled(); }));
  w.ExternalCommand(QStringLiteral("IB01"), 255, false);
  EXPECT_EQ(f.player->DeckBSceneListItem(), nullptr);
  f.player->SetListMode(lmNoChange);
  ASSERT_TRUE(waitForWindow([&] { return w.btGoF->isEnabled(); }));

  // While a scene is edited, the fader codes move the slots of the shown page: TF02 is Dim_2
  // (channel 2); with 8 slots TF09 is none, and TF2 or TFx2 is no slot number.
  bool edited = false;
  w.SetOnEditScene([&](int32_t, int32_t) { edited = true; });
  w.grid->setCurrentCell(0, 0);
  w.ExternalCommand(QStringLiteral("TB01"), 255, false);
  ASSERT_TRUE(edited && w.EditingScene());
  const std::map<int32_t, int> shown = levels;
  for (const char *ignored : {"TF09", "TF00", "TF2", "TFx2", "TF05"}) {
    w.ExternalCommand(QLatin1String(ignored), 255, true);
    EXPECT_EQ(levels, shown) << ignored << " (slot 5 has no fixture of the four)";
  }
  w.ExternalCommand(QStringLiteral("TF02"), 255, true);
  EXPECT_EQ(levels[2], 255);
  w.ExternalCommand(QStringLiteral("TF02"), 128, true);
  EXPECT_EQ(levels[2], 128);
  EXPECT_EQ(w.FDimmerFader[1]->Position(), 255 - 128);
  // TB02 saves and ends the editing.
  bool saved = false;
  w.SetOnSaveScene([&](QObject *) { saved = true; });
  w.ExternalCommand(QStringLiteral("TB02"), 255, false);
  EXPECT_TRUE(saved);
  EXPECT_FALSE(w.EditingScene());
  EXPECT_FALSE(w.btSaveScene->isEnabled());
}

TEST(SceneListWindowCommands, SelectListAndSceneStayWithinTheirRanges) {
  TSceneListWindowFixture f;
  TfrmSceneList &w = *f.window;
  w.SelectList(1);  // no lists: nothing
  EXPECT_EQ(w.SelectedList(), nullptr);
  f.AddList(QStringLiteral("One"), {{{{0, 0}}}});
  TSceneListPtr two = f.AddList(QStringLiteral("Two"), {{{{0, 0}}}, {{{0, 1}}}});
  w.RefreshSceneLists();
  w.SelectList(-1);  // none selected: the first
  EXPECT_EQ(w.SelectedList()->FName, QStringLiteral("One"));
  w.SelectList(1);
  EXPECT_EQ(w.SelectedList(), two);
  w.SelectList(1);  // the last list: nothing changes
  EXPECT_EQ(w.SelectedList(), two);

  // Steps: the next row is loaded at once; beyond the last row nothing happens.
  w.grid->setCurrentCell(0, 0);
  w.SelectScene(1);
  EXPECT_EQ(w.grid->currentRow(), 1);
  EXPECT_EQ(f.player->DeckBSceneListItem(), two->Get(1));
  w.SelectScene(1);
  EXPECT_EQ(w.grid->currentRow(), 1);
  w.SelectScene(-1);
  EXPECT_EQ(w.grid->currentRow(), 0);

  // By name: the list's own name counts, not the caption with its MIDI suffix.
  two->FMidiId = 3;
  two->FMidiData1 = 1;
  w.RefreshSceneLists();
  w.btStop->click();
  w.SelectListByName(QStringLiteral("TWO"));
  EXPECT_EQ(w.SelectedList(), two);
  w.SelectListByName(QStringLiteral("NONE"));
  EXPECT_EQ(w.SelectedList(), two);
}

// Enter is Go+, and a double click on a step row loads that step.
TEST(SceneListWindowCommands, EnterAndDoubleClickDriveThePlayer) {
  TSceneListWindowFixture f;
  TSceneListPtr list = AddTimedShow(f);
  TfrmSceneList &w = *f.window;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::keyClick(w.grid, Qt::Key_Return);
  EXPECT_EQ(f.player->ListMode(), lmGoForward);
  w.btStop->click();
  f.Select(QStringLiteral("Show"));
  const QRect row2 = w.grid->visualRect(w.grid->model()->index(1, 0));
  // The window system's double click: a click, then the second press as a double click.
  QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, row2.center());
  QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, {}, row2.center());
  EXPECT_EQ(w.grid->currentRow(), 1);
  EXPECT_EQ(f.player->DeckBSceneListItem(), list->Get(1));
  int resets = 0;
  w.OnResetWindows = [&] { ++resets; };
  QTest::keyClick(w.lstLists, Qt::Key_W, Qt::ControlModifier);
  QTest::keyClick(w.lstLists, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(resets, 1);
}

// Stop with the crossfader at 60: the player stops, then receives the crossfader's move to 0.
TEST(SceneListWindowCommands, StopWithTheCrossfaderUpMovesItToZeroAfterStopping) {
  TSceneListWindowFixture f;
  AddTimedShow(f);
  TfrmSceneList &w = *f.window;
  w.btGoF->click();
  f.Tick(3);
  ASSERT_TRUE(waitForWindow([&] { return w.faderCross->isEnabled() || f.player->DeckASceneListItem(); }));
  w.faderCross->setEnabled(true);
  w.faderCross->SetPosition(60);
  w.btStop->click();
  EXPECT_EQ(w.faderCross->Position(), 0);
  EXPECT_EQ(f.player->DeckASceneListItem(), nullptr);
  EXPECT_EQ(f.player->DeckBSceneListItem(), nullptr);
  // The move to 0 after the stop left the decks as a stop leaves them.
  EXPECT_EQ(f.player->DeckADimmer(), 100);
  EXPECT_EQ(f.player->DeckBDimmer(), 0);
}

// Following time code: a position before the first timed step triggers nothing, two positions of
// one step trigger it once, the next step's position triggers that one; a position beyond a day
// is clamped; with Time Code up nothing follows.
TEST(SceneListWindowCommands, TimeCodeTriggersEachStepOnce) {
  TSceneListWindowFixture f;
  TSceneListPtr list = AddTimedShow(f, {10, 20, -1});
  TfrmSceneList &w = *f.window;
  w.show();
  int loads = 0;
  f.player->RunPaused = [&](const std::function<void()> &change) {
    ++loads;
    change();
  };
  f.mtc.NewFrame(15);
  EXPECT_EQ(w.pnlPlayerTime->text(), QStringLiteral("STOPPED")) << "Time Code is up";
  EXPECT_FALSE(w.MTCLoadPending());
  QTest::mouseClick(w.btTimecode, Qt::LeftButton);
  ASSERT_TRUE(w.btTimecode->isChecked());
  EXPECT_FALSE(w.pnlTimecode->isHidden());
  f.mtc.NewFrame(5);
  EXPECT_FALSE(w.MTCLoadPending()) << "before the first timed step";
  EXPECT_EQ(w.pnlPlayerTime->text(), formatTimeCode(5 * 40));
  f.mtc.NewFrame(10);
  EXPECT_TRUE(w.MTCLoadPending());
  ASSERT_TRUE(waitForWindow([&] { return !w.MTCLoadPending(); }));
  EXPECT_EQ(f.player->ListMode(), lmGoForward);
  const int afterFirst = loads;
  EXPECT_GT(afterFirst, 0);
  f.mtc.NewFrame(12);
  EXPECT_FALSE(w.MTCLoadPending()) << "the same step again";
  f.mtc.NewFrame(20);
  EXPECT_TRUE(w.MTCLoadPending());
  ASSERT_TRUE(waitForWindow([&] { return !w.MTCLoadPending(); }));
  EXPECT_EQ(f.player->DeckASceneListItem() == list->Get(1) || f.player->DeckBSceneListItem() == list->Get(1), true);
  f.mtc.NewFrame(100000000);
  EXPECT_EQ(w.LastMTCFrameReceived(), 24 * 90000 - 1);
  // A step removed while its load waits is not loaded.
  QTest::mouseClick(w.btTimecode, Qt::LeftButton);
  QTest::mouseClick(w.btTimecode, Qt::LeftButton);
  f.mtc.NewFrame(10);
  ASSERT_TRUE(w.MTCLoadPending());
  w.grid->setCurrentCell(0, 0);
  w.btRemoveScene->click();
  EXPECT_FALSE(w.MTCLoadPending());
  // Nor is a step of a list removed meanwhile.
  QTest::mouseClick(w.btTimecode, Qt::LeftButton);
  QTest::mouseClick(w.btTimecode, Qt::LeftButton);
  f.mtc.NewFrame(20);
  ASSERT_TRUE(w.MTCLoadPending());
  w.mnuRemoveListClick();
  EXPECT_FALSE(w.MTCLoadPending());
  EXPECT_EQ(f.lists.Count(), 0);
}

// The time-code load waits while an output tick runs (the engine pause) and then happens once,
// load and GO in one pause.
TEST(SceneListWindowCommands, TheTimeCodeLoadWaitsForARunningTickAndHappensOnce) {
  TSceneListWindowFixture f;
  TSceneListPtr list = AddTimedShow(f, {10, 20, -1});
  TfrmSceneList &w = *f.window;
  std::atomic<bool> tickRunning{true};
  std::atomic<bool> loadedDuringTick{false};
  // Pauses that loaded a deck, and whether the GO had started when such a pause ended.
  int loadingPauses = 0, depth = 0;
  bool goneWithTheLoad = false;
  f.player->RunPaused = [&](const std::function<void()> &change) {
    WaitUntil([&] { return !tickRunning.load(); }, std::chrono::seconds(30), "the running tick to end");
    const bool outer = depth++ == 0;
    const TSceneListItemPtr before = f.player->DeckBSceneListItem();
    change();
    --depth;
    if (outer && f.player->DeckBSceneListItem() != before) {
      ++loadingPauses;
      goneWithTheLoad = f.player->ListMode() == lmGoForward;
    }
  };
  std::thread tick([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    loadedDuringTick = f.player->DeckBSceneListItem() != nullptr;
    tickRunning = false;
  });
  QTest::mouseClick(w.btTimecode, Qt::LeftButton);
  f.mtc.NewFrame(10);
  ASSERT_TRUE(waitForWindow([&] { return !w.MTCLoadPending(); }));
  tick.join();
  EXPECT_FALSE(loadedDuringTick.load());
  EXPECT_EQ(loadingPauses, 1);
  EXPECT_TRUE(goneWithTheLoad);
  EXPECT_EQ(f.player->DeckBSceneListItem(), list->Get(0));
  EXPECT_EQ(f.player->ListMode(), lmGoForward);
  QTest::qWait(20);
  EXPECT_EQ(loadingPauses, 1);
}

// Marking: with Mark time and Time Code down, Go+ records the last position into the step that
// fades in, and a scene chosen in the main window becomes a new step at that position; Time Code
// cannot be left while marking.
TEST(SceneListWindowCommands, MarkTimeRecordsPositionsIntoSteps) {
  TSceneListWindowFixture f;
  TSceneListPtr list = AddTimedShow(f, {-1, -1});
  TfrmSceneList &w = *f.window;
  w.show();
  w.MarkTimeFromEditDMX(0, 2);  // toggles up: nothing
  EXPECT_EQ(list->Count(), 2);
  QTest::mouseClick(w.btTimecode, Qt::LeftButton);
  QTest::mouseClick(w.btMarkTime, Qt::LeftButton);
  ASSERT_TRUE(w.btMarkTime->isChecked());
  EXPECT_FALSE(w.btTimecode->isEnabled());
  f.mtc.NewFrame(50);
  EXPECT_FALSE(w.MTCLoadPending()) << "marking does not follow";
  w.btGoF->click();
  EXPECT_EQ(list->Get(0)->FTimeForTC, 50);
  EXPECT_EQ(w.Cell(9, 1), formatTimeCode(50 * 40));
  w.MarkTimeFromEditDMX(0, 2);
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Get(2)->FTimeForTC, 50);
  w.MarkTimeFromEditDMX(3, 9);  // no such scene
  EXPECT_EQ(list->Count(), 3);
  QTest::mouseClick(w.btMarkTime, Qt::LeftButton);
  EXPECT_TRUE(w.btTimecode->isEnabled());
  EXPECT_EQ(list->GetTCIndex(50), 2);
}

// Track changes select the list of that MIDI data 1 and id, only while Time Code is down.
TEST(SceneListWindowCommands, TrackChangeSelectsTheListByMidiId) {
  TSceneListWindowFixture f;
  f.AddList(QStringLiteral("A"), {{{{0, 0}}}}, 0, 1);
  TSceneListPtr b = f.AddList(QStringLiteral("B"), {{{{0, 0}}}}, 4, 1);
  TfrmSceneList &w = *f.window;
  w.RefreshSceneLists();
  f.mtc.ChangeTrack(1, 4);
  EXPECT_EQ(w.SelectedList(), nullptr) << "Time Code is up";
  QTest::mouseClick(w.btTimecode, Qt::LeftButton);
  f.mtc.ChangeTrack(1, 0);  // an id of 0 belongs to no list
  EXPECT_EQ(w.SelectedList(), nullptr);
  f.mtc.ChangeTrack(2, 4);
  EXPECT_EQ(w.SelectedList(), nullptr);
  f.mtc.ChangeTrack(1, 4);
  EXPECT_EQ(w.SelectedList(), b);
}

// Starting and stopping from outside are ignored while a scene is being edited.
TEST(SceneListWindowCommands, StartAndStopWaitWhileAsceneIsEdited) {
  TSceneListWindowFixture f;
  TSceneListPtr list = AddTimedShow(f);
  std::map<int32_t, int> levels;
  StartTheater(f, 2, 8, levels);
  TfrmSceneList &w = *f.window;
  EXPECT_TRUE(w.StartSceneList(QStringLiteral("show"), 1));
  EXPECT_EQ(f.player->DeckBSceneListItem(), list->Get(1));
  w.SetOnEditScene([](int32_t, int32_t) {});
  f.Select(QStringLiteral("Show"));
  w.grid->setCurrentCell(0, 0);
  w.btEditScene->click();
  ASSERT_TRUE(w.EditingScene());
  EXPECT_EQ(w.btEditScene->text(), QStringLiteral("Cancel Scene Editing"));
  EXPECT_FALSE(w.StartSceneList(QStringLiteral("Show"), 2));
  w.StopAll();
  EXPECT_EQ(f.player->DeckBSceneListItem(), list->Get(1));
  EXPECT_NE(w.SelectedList(), nullptr);
  bool previewOff = false;
  w.SetOnStopEditing([&](QObject *) { previewOff = true; });
  w.btEditScene->click();
  EXPECT_FALSE(w.EditingScene());
  EXPECT_TRUE(previewOff);
  EXPECT_EQ(w.btEditScene->text(), QStringLiteral("Edit Scene"));
  w.StopAll();
  EXPECT_EQ(f.player->DeckBSceneListItem(), nullptr);
}

// Theater mode's pages: 20 fixtures at 8 a page give pages 0..2, page 2 shows 4 faders; faders
// per page outside 2..16 are used clamped and written back; an empty fixture list shows no panel.
TEST(SceneListWindowTheater, FaderPagesFollowTheFixtureList) {
  TSceneListWindowFixture f(20);
  AddTimedShow(f);
  TfrmSceneList &w = *f.window;
  std::map<int32_t, int> levels;
  StartTheater(f, 20, 8, levels);
  EXPECT_FALSE(w.pnlFaders->isHidden());
  EXPECT_FALSE(w.btEditScene->isHidden());
  ASSERT_EQ(w.FDimmerFader.size(), 8u);
  EXPECT_EQ(ShownSlots(w), 8);
  w.btPageUp->click();  // page 0 stays
  EXPECT_EQ(w.DimmerPage(), 0);
  for (int page : {1, 2, 2}) {
    w.btPageDown->click();
    EXPECT_EQ(w.DimmerPage(), page);
  }
  EXPECT_EQ(ShownSlots(w), 4);
  EXPECT_EQ(w.FDimmerLabelName[0]->text(), QStringLiteral("Dim_17"));
  // Outside editing a fader still sets its fixture's manual value.
  w.FDimmerFader[1]->SetPosition(255 - 77);
  EXPECT_EQ(levels[18], 77);
  EXPECT_TRUE(w.FDimmerLabelValue[1]->isHidden());
  // A fixture moved since the slots were filled: the fader sets its new channel, not its old one.
  f.show.devices.GetDevice(QStringLiteral("Dim_18"))->StartChannel = 100;
  w.FDimmerFader[1]->SetPosition(255 - 66);
  EXPECT_EQ(levels[100], 66);
  EXPECT_EQ(levels[18], 77);

  const std::pair<int, int> clamps[] = {{1, 2}, {20, 16}, {5, 5}};
  for (const auto &[stored, used] : clamps) {
    w.SceneListConfig().FadersInPage = stored;
    w.RefreshAll();
    EXPECT_EQ(int(w.FDimmerFader.size()), used) << stored;
    EXPECT_EQ(w.SceneListConfig().FadersInPage, used) << stored;
  }
  w.SceneListConfig().FixtureList.clear();
  w.RefreshAll();
  EXPECT_TRUE(w.pnlFaders->isHidden());
  EXPECT_TRUE(w.btEditScene->isHidden());
  w.ExternalCommand(QStringLiteral("TB01"), 255, false);
  EXPECT_FALSE(w.EditingScene()) << "no panel, no editing";
}

// Editing: the faders show the scene's values (as percent where the desk shows percent), a step
// without scenes cannot be edited.
TEST(SceneListWindowTheater, EditingShowsTheValuesOfTheScene) {
  TSceneListWindowFixture f;
  TSceneListPtr list = f.AddList(QStringLiteral("Show"), {TStepSpec({}), TStepSpec({{0, 1}})});
  f.Select(QStringLiteral("Show"));
  TfrmSceneList &w = *f.window;
  std::map<int32_t, int> levels{{1, 128}, {2, 255}};
  StartTheater(f, 2, 8, levels);
  std::vector<std::pair<int, int>> edits;
  w.SetOnEditScene([&](int32_t page, int32_t index) { edits.emplace_back(page, index); });
  w.grid->setCurrentCell(0, 0);
  w.btEditScene->click();
  EXPECT_FALSE(w.EditingScene()) << "a step without scenes";
  EXPECT_TRUE(edits.empty());
  const bool percent = wpShowDMXasPercent;
  for (const auto &[asPercent, shown] : {std::pair{true, "50"}, std::pair{false, "128"}}) {
    wpShowDMXasPercent = asPercent;
    w.grid->setCurrentCell(1, 0);
    w.btEditScene->click();
    ASSERT_TRUE(w.EditingScene());
    EXPECT_EQ(w.FDimmerLabelValue[0]->text(), QLatin1String(shown));
    EXPECT_FALSE(w.FDimmerLabelValue[0]->isHidden());
    EXPECT_EQ(w.FDimmerFader[0]->Position(), 255 - 128);
    EXPECT_EQ(w.FDimmerFader[1]->Position(), 0);
    EXPECT_FALSE(w.btEditGrid->isEnabled()) << "no grid editor while editing";
    w.btEditScene->click();
  }
  wpShowDMXasPercent = percent;
  EXPECT_EQ(edits, (std::vector<std::pair<int, int>>{{0, 1}, {0, 1}}));
  EXPECT_TRUE(w.FDimmerLabelValue[0]->isHidden());
}
