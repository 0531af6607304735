// Lists worked from a controller in the desk's windows, and the controller kept on the window in
// front while windows open over others and close, in the real main window offscreen: the codes go
// through the action queue into the dispatcher, as a MIDI or DMX binding hands them over.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "bindings/frCues.h"
#include "bindings/frInputMidi.h"
#include "bindings/frInputScenePlaybackCUEMap.h"
#include "common/DeskBarMenu.h"
#include "common/DeskHarness.h"
#include "clocks/frScheduler.h"
#include "common/ModalDialogs.h"
#include "cues/FramesDeskUtil.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "extrafunctions/frExtraFunctionEditorManualValues.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublicGui.h"
#include "remote/RemoteTestUtil.h"
#include "scenes/frSceneList.h"
#include "remote/frCloudRemote.h"
#include "setup/frDMXMap.h"
#include "setup/frShowSetUp.h"
#include "ui/FormExternalNavigation.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sListView.h"
#include "ui/sTreeView.h"
#include "ui/sPageControl.h"
#include "ui/touchOptions.h"
#include "vis3d/DeskLocationList.h"
#include "vis3d/Library3dTestUtil.h"
#include "vis3d/editor/fr3dLocation.h"
#include "vis3d/editor/fr3dLocationEditor.h"
#include "vis3d/editor/fr3dObjectEditor.h"

namespace {

// Runs a navigation code as a binding hands it over and waits until the dispatcher ran it.
void listsDeskCode(TfrmMain &main, const char *code) {
  const qsizetype before = main.ExternalCommandLog.size();
  main.OnActionEvent(QLatin1String(code), 255);
  EXPECT_TRUE(ProcessUntil([&] { return main.ExternalCommandLog.size() > before; })) << code;
  ProcessFor(20);
}

// Steps the highlight with NB02 until it rests on the control; false after a whole round without it.
bool listsDeskHighlight(TfrmMain &main, QWidget *control) {
  for (int i = 0; i < 60 && ExNavTopControl() != control; ++i)
    listsDeskCode(main, "NB02");
  return ExNavTopControl() == control;
}

void listsDeskClick(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }

// A show whose first MIDI set holds n bindings, each a message of its own running its own scene
// code (MX01, MX02, ... in turn).
QString listsDeskBindings(int n) {
  QString actions;
  actions.reserve(n * 260);
  for (int i = 0; i < n; ++i)
    actions += QStringLiteral("<actions channel=\"0\" data1=\"%1\" data2=\"0\" midimessage=\"%2\" shift=\"false\" "
                              "usedata2=\"false\"><action destinationChannel=\"0\" action=\"MX%3\" inverse=\"false\" "
                              "useFixedValue=\"false\" fixedValue=\"0\" useMaxValue=\"false\" noFeedback=\"false\"/>"
                              "</actions>")
                   .arg(i % 128)
                   .arg(0x80 + i / 128)
                   .arg(i % 9 + 1, 2, 10, QLatin1Char('0'));
  return DeskShowXml(QStringLiteral("<midiinputactions name=\"nav\">") + actions +
                     QStringLiteral("</midiinputactions>"));
}

// The rows of the list that are selected.
std::vector<int> listsDeskSelectedRows(const QTreeWidget *view) {
  std::vector<int> rows;
  for (int i = 0; i < view->topLevelItemCount(); ++i)
    if (view->topLevelItem(i)->isSelected())
      rows.push_back(i);
  return rows;
}

// The action the MIDI window shows for the selected binding (its description), or nothing.
QString listsDeskShownAction(const TfrmInputMidi &w) {
  return w.lstAction->topLevelItemCount() > 0 ? w.lstAction->topLevelItem(0)->text(0) : QString();
}

// What the binding in the row runs, read from the row's message as the window shows it.
QString listsDeskBoundAction(const TfrmInputMidi &w, int row) {
  const QTreeWidgetItem *item = w.lstMidi->topLevelItem(row);
  const int index = (item->text(0).toInt(nullptr, 16) - 0x80) * 128 + item->text(2).toInt(nullptr, 16);
  return ActionGetDescription(QStringLiteral("MX%1").arg(index % 9 + 1, 2, 10, QLatin1Char('0')));
}

// The touch settings of a case, given back when it ends.
struct TListsDeskTouch {
  TListsDeskTouch(bool active, int32_t size) : FActive(touchLevel1Active), FSize(touchListFontSize) {
    touchLevel1Active = active;
    touchListFontSize = size;
  }
  ~TListsDeskTouch() {
    touchLevel1Active = FActive;
    touchListFontSize = FSize;
  }
  bool FActive;
  int32_t FSize;
};

// Opens the MIDI input window from the Options menu and runs `act` in it once it is the window in
// front; the window is closed with its OK button afterwards.
void listsDeskInMIDIWindow(TfrmMain &main, const std::function<void(TfrmInputMidi *)> &act) {
  bool shown = false;
  whenShown<TfrmInputMidi>([&](TfrmInputMidi *w) {
    shown = true;
    EXPECT_TRUE(ProcessUntil([&] { return GetTopWindow() == w && ExNavTopForm() == w; }, 10000));
    act(w);
    if (w->isVisible())
      listsDeskClick(w->btOk);
  });
  EXPECT_TRUE(DeskChooseFromBar(main, "mnuMIDI"));
  EXPECT_TRUE(shown);
}

} // namespace

// The binding list of the MIDI input window is the program's list view: a controller highlights
// it, NB04 selects the next binding and NB03 the previous (the window shows each one's actions),
// and in touch mode it shows the touch list font.
TEST(NavigationListsDesk, TheMIDIBindingListIsSteppedFromAController) {
  TDeskHarness desk;
  desk.OpenShowXml(listsDeskBindings(2));
  TfrmMain &m = desk.Main();
  m.show();
  const TListsDeskTouch touch(true, 15);
  listsDeskInMIDIWindow(m, [&](TfrmInputMidi *w) {
    EXPECT_EQ(w->lstMidi->metaObject(), &TsListView::staticMetaObject);
    EXPECT_EQ(w->lstMidi->font().pointSize(), touchListFontSize);
    EXPECT_EQ(w->lstAction->font().pointSize(), touchListFontSize);
    ASSERT_EQ(w->lstMidi->topLevelItemCount(), 2);
    ASSERT_TRUE(listsDeskHighlight(m, w->lstMidi));
    // The operator clicks the first binding where it shows.
    const QRect first =
        w->lstMidi->visualItemRect(w->lstMidi->topLevelItem(0)).intersected(w->lstMidi->viewport()->rect());
    ASSERT_FALSE(first.isEmpty());
    QTest::mouseClick(w->lstMidi->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_EQ(listsDeskSelectedRows(w->lstMidi), std::vector<int>{0});
    EXPECT_EQ(listsDeskShownAction(*w), listsDeskBoundAction(*w, 0));
    listsDeskCode(m, "NB04");
    EXPECT_EQ(listsDeskSelectedRows(w->lstMidi), std::vector<int>{1});
    EXPECT_EQ(listsDeskShownAction(*w), listsDeskBoundAction(*w, 1));
    listsDeskCode(m, "NB03");
    EXPECT_EQ(listsDeskSelectedRows(w->lstMidi), std::vector<int>{0});
    EXPECT_EQ(listsDeskShownAction(*w), listsDeskBoundAction(*w, 0));
    EXPECT_NE(listsDeskShownAction(*w), listsDeskBoundAction(*w, 1));
  });
}

// Lists of no item and of 10,000 items stepped at both ends: nothing happens in the empty one;
// the long one wraps from its last binding to its first and back.
TEST(NavigationListsDesk, EmptyAndLongListsWrapAtBothEnds) {
  const struct {
    int count;
    std::vector<const char *> codes;
    std::vector<int> selected; // after each code
  } cases[] = {
      {0, {"NB04", "NB03"}, {-1, -1}},
      {10000, {"NB03", "NB04", "NB03", "NB03", "NB04", "NB04"}, {9999, 0, 9999, 9998, 9999, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " bindings");
    TDeskHarness desk;
    desk.OpenShowXml(listsDeskBindings(c.count));
    TfrmMain &m = desk.Main();
    m.show();
    listsDeskInMIDIWindow(m, [&](TfrmInputMidi *w) {
      ASSERT_EQ(w->lstMidi->topLevelItemCount(), c.count);
      ASSERT_TRUE(listsDeskHighlight(m, w->lstMidi));
      w->lstMidi->clearSelection();
      for (size_t i = 0; i < c.codes.size(); ++i) {
        listsDeskCode(m, c.codes[i]);
        const int expected = c.selected[i];
        EXPECT_EQ(listsDeskSelectedRows(w->lstMidi), expected < 0 ? std::vector<int>{} : std::vector<int>{expected})
            << "after " << c.codes[i] << " (" << i << ")";
        if (expected >= 0) {
          EXPECT_EQ(listsDeskShownAction(*w), listsDeskBoundAction(*w, expected));
        }
      }
    });
  }
}

// A list destroyed while it is highlighted is never used again: the codes go on in the window
// (the binding map, opened from the MIDI input window) and NB10 confirms it.
TEST(NavigationListsDesk, AListDestroyedWhileHighlightedIsNeverUsedAgain) {
  TDeskHarness desk;
  desk.OpenShowXml(listsDeskBindings(3));
  TfrmMain &m = desk.Main();
  m.show();
  bool mapped = false;
  listsDeskInMIDIWindow(m, [&](TfrmInputMidi *w) {
    whenShown<TfrmInputScenePlaybackCUEMap>([&](TfrmInputScenePlaybackCUEMap *map) {
      mapped = true;
      EXPECT_TRUE(ProcessUntil([&] { return GetTopWindow() == map && ExNavTopForm() == map; }, 10000));
      const bool highlighted = listsDeskHighlight(m, map->lstMap);
      EXPECT_TRUE(highlighted);
      if (highlighted) {
        delete map->lstMap;
        EXPECT_EQ(ExNavTopControl(), nullptr);
        for (const char *code : {"NB04", "NB03", "NB05", "NB02"})
          listsDeskCode(m, code);
        EXPECT_TRUE(ExNavTopControl() && map->isAncestorOf(ExNavTopControl()));
        listsDeskCode(m, "NB10");
      }
      if (map->isVisible()) {
        ADD_FAILURE() << "NB10 left the map open";
        map->reject();
      }
    });
    listsDeskClick(w->btScenesPlaybackCUEsMap);
  });
  EXPECT_TRUE(mapped);
}

namespace {

// One pair of the table below: a registered window A opened from the desk the operator's way,
// and a second window B opened over it from A. Each runs `act` inside the window's modal run and
// closes the window afterwards when it is still open.
struct TListsDeskPair {
  const char *name;
  std::function<bool(TDeskHarness &, const std::function<void(QWidget *)> &act)> openA;
  std::function<void(QWidget *A, const std::function<void(QWidget *)> &act)> openB;
  const char *stepInB; // a control of B that NB04 steps without opening anything
};

// Runs `act` on the modal window of type T as it shows, then closes it when it is still open.
template <class T> void listsDeskWhenShown(const std::function<void(QWidget *)> &act) {
  whenShown<T>([act](T *w) {
    act(w);
    if (w->isVisible())
      w->close();
  });
}

// Runs `act` once, in the turn in which a dialog window other than `except` is shown.
class TListsDeskOnShow final : public QObject {
public:
  TListsDeskOnShow(QWidget *except, std::function<void()> act) : FExcept(except), FAct(std::move(act)) {
    qApp->installEventFilter(this);
  }
  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *dialog = qobject_cast<QDialog *>(watched);
    if (FAct && event->type() == QEvent::Show && dialog && dialog->isWindow() && dialog != FExcept) {
      const std::function<void()> act = std::move(FAct);
      FAct = nullptr;
      act();
    }
    return false;
  }

private:
  QWidget *FExcept;
  std::function<void()> FAct;
};

// The 3D editor's library, as the program folder holds it.
void listsDesk3dLibrary(TDeskHarness &desk) {
  QDir().mkpath(desk.Path("3dlibrary/user"));
  QFile::copy(SourceLibrary3dDir() + QStringLiteral("3dlibrary.xml"), desk.Path("3dlibrary/3dlibrary.xml"));
}

// The highlights inside the window itself (not in the windows it opened).
int listsDeskHighlights(QWidget *window) {
  int n = 0;
  for (THighlightShape *shape : window->findChildren<THighlightShape *>())
    n += shape->window() == window ? 1 : 0;
  return n;
}

// The value NB04 changes in a control the table steps.
int listsDeskValue(QWidget *w) {
  if (auto *combo = qobject_cast<QComboBox *>(w))
    return combo->currentIndex();
  if (auto *spin = qobject_cast<QSpinBox *>(w))
    return spin->value();
  return -1;
}

} // namespace

// A registered window opened, a second opened over it, and the first either left open or closed in
// the very turn the second shows; the platform hands the first window's activation over late.
// The codes land in the window in front, never in the one below or a closed one; after the front
// one closes, NB02 steps the one below, and a closed window keeps no entry.
TEST(NavigationListsDesk, TheCodesFollowTheWindowInFrontAsWindowsOpenAndClose) {
  const TListsDeskPair pairs[] = {
      {"location editor + object editor",
       [](TDeskHarness &desk, const std::function<void(QWidget *)> &act) {
         listsDesk3dLibrary(desk);
         whenShown<Tfrm3DLocation>([act](Tfrm3DLocation *list) {
           listsDeskWhenShown<Tfrm3dLocationEditor>(act);
           LocationListClickRow(*list, list->wActiveLocation);
           LocationListClick(list->bTsEdit);
           LocationListClick(list->btOK);
         });
         return DeskChoose3DEditor(desk.Main());
       },
       [](QWidget *A, const std::function<void(QWidget *)> &act) {
         auto *location = static_cast<Tfrm3dLocationEditor *>(A);
         location->page->setCurrentIndex(1);
         if (location->objects->topLevelItemCount() > 0)
           location->objects->topLevelItem(0)->setSelected(true);
         listsDeskWhenShown<Tfrm3dObjectEditor>(act);
         location->mnuEditObject->trigger();
       },
       "cbLayer"},
      {"location list + object editor",
       [](TDeskHarness &desk, const std::function<void(QWidget *)> &act) {
         listsDesk3dLibrary(desk);
         listsDeskWhenShown<Tfrm3DLocation>(act);
         return DeskChoose3DEditor(desk.Main());
       },
       [](QWidget *A, const std::function<void(QWidget *)> &act) {
         listsDeskWhenShown<Tfrm3dObjectEditor>(act);
         LocationListClick(static_cast<Tfrm3DLocation *>(A)->btObjecTsEditor);
       },
       "cbLayer"},
      {"show set-up + DMX channel map",
       [](TDeskHarness &desk, const std::function<void(QWidget *)> &act) {
         listsDeskWhenShown<TfrmShowSetUp>(act);
         auto *show = desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow"));
         if (!show)
           return false;
         listsDeskClick(show);
         return true;
       },
       [](QWidget *A, const std::function<void(QWidget *)> &act) {
         listsDeskWhenShown<TfrmDMXMap>(act);
         listsDeskClick(static_cast<TfrmShowSetUp *>(A)->btChannelMap);
       },
       "edUniverse"},
  };
  for (const TListsDeskPair &pair : pairs) {
    for (const bool closeA : {false, true}) {
      SCOPED_TRACE(testing::Message() << pair.name << (closeA ? ", the first closed as the second shows" : ""));
      TDeskHarness desk;
      TfrmMain &m = desk.Main();
      m.show();
      bool front = false, below = false;
      const bool opened = pair.openA(desk, [&](QWidget *A) {
        EXPECT_TRUE(ProcessUntil([&] { return GetTopWindow() == A && ExNavTopForm() == A; }, 10000));
        QPointer<QWidget> B;
        std::unique_ptr<QObject> closer;
        if (closeA)
          closer = std::make_unique<TListsDeskOnShow>(A, [A] { A->close(); });
        pair.openB(A, [&](QWidget *b) {
          B = b;
          // The platform's activation of the first window arrives after the second showed.
          QApplication::setActiveWindow(A);
          EXPECT_TRUE(ProcessUntil([&] { return GetTopWindow() == b && ExNavStackForms().contains(b); }, 10000));
          EXPECT_EQ(ExNavStackForms().last(), b);
          EXPECT_EQ(ExNavStackForms().contains(A), !closeA);
          auto *step = b->findChild<QWidget *>(QLatin1String(pair.stepInB));
          EXPECT_NE(step, nullptr) << pair.stepInB;
          if (step && listsDeskHighlight(m, step)) {
            EXPECT_EQ(listsDeskHighlights(b), 1);
            EXPECT_EQ(listsDeskHighlights(A), 0);
            const int before = listsDeskValue(step);
            listsDeskCode(m, "NB04");
            EXPECT_NE(listsDeskValue(step), before);
            front = true;
          }
          b->close();
        });
        EXPECT_FALSE(ExNavStackForms().contains(B.data()));
        if (closeA) {
          EXPECT_FALSE(A->isVisible());
          EXPECT_FALSE(ExNavStackForms().contains(A)) << "a closed window came back on top";
          listsDeskCode(m, "NB02");
          EXPECT_EQ(listsDeskHighlights(A), 0);
          below = true;
        } else {
          // The one below is in front again: NB02 steps it.
          EXPECT_TRUE(ProcessUntil([&] { return GetTopWindow() == A && ExNavTopForm() == A; }, 10000));
          listsDeskCode(m, "NB02");
          QWidget *highlighted = ExNavTopControl();
          below = highlighted && A->isAncestorOf(highlighted) && listsDeskHighlights(A) == 1;
        }
      });
      EXPECT_TRUE(opened);
      EXPECT_TRUE(front);
      EXPECT_TRUE(below);
      EXPECT_TRUE(ProcessUntil([] { return ExNavPosition() == 0; }, 5000)) << "a closed window stayed in the stack";
    }
  }
}

// A window closed before its activation is handled never enters the stack; two registered windows
// closed in one turn of the event loop both leave it, whichever closes first.
TEST(NavigationListsDesk, WindowsClosedBeforeOrTogetherLeaveNoEntry) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(DeskDimmerScenes({{"A", 0, 0, 40}})));
  TfrmMain &m = desk.Main();
  m.show();
  QApplication::setActiveWindow(&m);
  ASSERT_TRUE(m.frmSceneList && m.frmCloudRemote);
  QWidget *sceneList = m.frmSceneList.get();
  QWidget *cloud = m.frmCloudRemote.get();

  // Shown from the Windows menu and closed in the same turn; its activation comes afterwards.
  ASSERT_TRUE(DeskChooseFromBar(m, "mnuSceneList"));
  ASSERT_TRUE(sceneList->isVisible());
  sceneList->close();
  QApplication::setActiveWindow(sceneList);
  ProcessFor(100);
  EXPECT_TRUE(ExNavStackForms().isEmpty());
  listsDeskCode(m, "NB02");
  EXPECT_EQ(listsDeskHighlights(sceneList), 0);

  for (const bool belowFirst : {true, false}) {
    SCOPED_TRACE(belowFirst ? "the one below closes first" : "the one on top closes first");
    QApplication::setActiveWindow(&m);
    for (QWidget *w : {sceneList, cloud}) {
      w->show();
      QApplication::setActiveWindow(w);
      EXPECT_TRUE(ProcessUntil([w] { return ExNavTopForm() == w; }, 5000));
    }
    EXPECT_EQ(ExNavStackForms(), (QList<QWidget *>{sceneList, cloud}));
    if (belowFirst) {
      sceneList->close();
      cloud->close();
    } else {
      cloud->close();
      sceneList->close();
    }
    EXPECT_TRUE(ExNavStackForms().isEmpty());
    ProcessFor(100);
    EXPECT_TRUE(ExNavStackForms().isEmpty());
  }
}

namespace {

// Two scheduler rules and a manual-values cue of two channels on cue 0.
QString listsDeskRulesAndCue() {
  QString rules;
  for (const int hour : {8, 20})
    rules += QStringLiteral("<rule ScenePage=\"0\" SceneIndex=\"0\" CuePage=\"0\" CueIndex=\"0\" "
                            "CloudRemoteIndex=\"0\" Day=\"-1\" Hour=\"%1\" Minute=\"0\" Month=\"-1\" WeekDay=\"-1\" "
                            "RuleType=\"0\" RuleParameter=\"\"/>")
                 .arg(hour);
  return DeskShowXml(
      QStringLiteral("<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" "
                     "onlyOne=\"false\"/></pages><extraFunction functionType=\"1\" name=\"Cue\">"
                     "<extraFunctionManualValue><macro macroname=\"\"><items><item channel=\"5\" value=\"77\"/>"
                     "<item channel=\"6\" value=\"66\"/></items></macro></extraFunctionManualValue></extraFunction>"
                     "</extraFunctionsCues><scheduler>") +
      rules + QStringLiteral("</scheduler>"));
}

} // namespace

// The windows outside the dialogs' table whose lists became the program's list view, reached the
// operator's way in touch mode: every list is the program's (the touch font on each), every shown
// command button a bitmap button, and the controller steps the list both ways.
TEST(NavigationListsDesk, TheSchedulerAndTheExtraFunctionEditorAreWorkedFromAController) {
  TDeskHarness desk;
  desk.OpenShowXml(listsDeskRulesAndCue());
  TfrmMain &m = desk.Main();
  m.show();
  const TListsDeskTouch touch(true, 16);
  const struct {
    const char *name;
    std::function<void(const std::function<void(QWidget *)> &)> open;
    const char *list;
  } windows[] = {
      {"scheduler",
       [&m](const std::function<void(QWidget *)> &act) {
         listsDeskWhenShown<TfrmScheduler>(act);
         EXPECT_TRUE(DeskChooseFromBar(m, "mnuScheduler"));
       },
       "lstRules"},
      {"extra-function editor, manual values",
       [&m](const std::function<void(QWidget *)> &act) {
         m.frmCues->show();
         FramesDeskEditCue(*m.frmCues, 0, [act](TfrmExtraFunctionEditor *e) {
           act(e);
           if (e->isVisible())
             listsDeskClick(e->btOk);
         });
       },
       "lstMacro"},
  };
  for (const auto &window : windows) {
    SCOPED_TRACE(window.name);
    bool worked = false;
    window.open([&](QWidget *w) {
      EXPECT_TRUE(ProcessUntil([&] { return GetTopWindow() == w && ExNavTopForm() == w; }, 10000));
      for (QTreeWidget *tree : w->findChildren<QTreeWidget *>()) {
        const QMetaObject *kind = tree->metaObject();
        EXPECT_TRUE(kind == &TsListView::staticMetaObject || kind == &TsTreeView::staticMetaObject)
            << tree->objectName().toStdString() << " is a plain " << kind->className();
        if (kind == &TsListView::staticMetaObject) {
          EXPECT_EQ(tree->font().pointSize(), 16) << tree->objectName().toStdString();
        }
      }
      for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->isVisibleTo(w)) {
          EXPECT_TRUE(qobject_cast<TsBitBtn *>(b)) << b->objectName().toStdString() << " is a plain button";
        }
      auto *list = w->findChild<TsListView *>(QLatin1String(window.list));
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->topLevelItemCount(), 2);
      ASSERT_TRUE(listsDeskHighlight(m, list));
      list->clearSelection();
      for (const auto &[code, row] : {std::pair{"NB04", 0}, {"NB04", 1}, {"NB03", 0}, {"NB03", 1}}) {
        listsDeskCode(m, code);
        EXPECT_EQ(listsDeskSelectedRows(list), std::vector<int>{row}) << code;
      }
      worked = true;
    });
    EXPECT_TRUE(worked);
  }
}
