// The scene-list window: the lists box, the steps grid with its drawn scene bands, the deck
// captions and status column, the mode refresh, the Stop button, the options, and the player's
// events raised off the user-interface thread.
#include <gtest/gtest.h>

#include "scenes/SceneTestUtil.h"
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

struct TSceneListWindowFixture {
  TSceneShow show{4, 1};
  TFakePartsFactory factory;
  TStates states{factory};
  TSceneLists lists;
  TSceneListController *player = nullptr;
  std::unique_ptr<TfrmSceneList> window;
  TProcessOutput out;

  TSceneListWindowFixture() {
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
