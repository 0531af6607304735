// Desk-level cases of the scene picker and the picture editor: the real main window offscreen
// (tests/common/DeskHarness.h), its menus and windows clicked where the operator clicks, the
// result on the wire and in the saved show.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "mainwindow/MainClocks.h"
#include "clocks/classMTCController.h"
#include "clocks/frTimeCode.h"
#include "common/DeskHarness.h"
#include "common/DeskSceneMenu.h"
#include "common/ModalDialogs.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/frMain.h"
#include "mainwindow/frSaveScene.h"
#include "model/DMXPublic.h"
#include "scenes/classState.h"
#include "ui/ScreenDPI.h"
#include "ui/frImageEditor.h"
#include "scenes/frSceneChoose.h"
#include "ui/sBitBtn.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sEdit.h"
#include "ui/sSpeedButton.h"

namespace {

const QString kSample = QStringLiteral(VELTRANO_TEST_DATA "/shows/scenes.show");
// The sample's scenes on page 1 ("1"): "Warm" at B and "Scene 2" at D, with their levels on the
// first four channels.
const std::vector<int> kWarm{30, 0, 0, 40};
const std::vector<int> kScene2{200, 100, 255, 0};
const std::vector<int> kDark{0, 0, 0, 0};

// Right-clicks scene button `index` of the shown page and chooses the menu's item.
void ChooseFromSceneMenu(TfrmMain &main, int index, const char *item) { DeskChooseFromSceneMenu(main, index, item); }

QPoint DeskPositionCentre(const TButtonContainer &grid, int p) {
  const int w = grid.width() / grid.Cols(), h = grid.height() / grid.Rows();
  return {(p % grid.Cols()) * w + w / 2, (p / grid.Cols()) * h + h / 2};
}

void DeskClickPosition(TfrmSceneChoose *d, int p) {
  QTest::mouseClick(d->wButtonContainerScenes, Qt::LeftButton, {}, DeskPositionCentre(*d->wButtonContainerScenes, p));
}

void Toggle(QAbstractButton *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

}  // namespace

// "Move to another position": the picker offers the free positions, the operator takes page 2,
// position H; the scene is there in the window, in the saved show and on the wire when recalled.
TEST(PickersDesk, MoveToAnotherPositionTakesThePickedPlace) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(kSample));
  TfrmMain &main = desk.Main();
  std::vector<bool> freeOnFirstPage;
  whenShown<TfrmSceneChoose>([&](TfrmSceneChoose *d) {
    for (int p = 0; p < 16; ++p)
      freeOnFirstPage.push_back(d->wButtonContainerScenes->GetButtons(p % 8, p / 8)->FEnabled);
    QTest::keyClick(d, Qt::Key_2);
    DeskClickPosition(d, 6);
    QTest::mouseClick(d->btOk, Qt::LeftButton);
  });
  ChooseFromSceneMenu(main, 2, "mnuMoveToOtherPosition");
  ASSERT_EQ(freeOnFirstPage.size(), 16u);
  for (int p = 0; p < 16; ++p)
    EXPECT_EQ(freeOnFirstPage[p], p != 1 && p != 2) << p;  // A holds only an empty placeholder
  EXPECT_EQ(main.wStates->Locate(0, 2), nullptr);
  const TState *moved = main.wStates->Locate(1, 6);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->StateName, QStringLiteral("Scene 2"));
  EXPECT_EQ(main.wScenePage, 1);

  // Another scene first, then the moved one, each recalled from its button.
  main.ClickStateId(0);
  desk.Tick(3);
  DeskClickScene(main, 6);
  desk.Tick(3);
  EXPECT_EQ(desk.Channels(0, 4), kScene2);

  const QString saved = desk.Path(QStringLiteral("moved.show"));
  ASSERT_TRUE(desk.SaveAs(saved));
  const QByteArray states = DeskSection(DeskReadFile(saved), "states");
  EXPECT_TRUE(states.contains("name=\"Scene 2\" stageIndex=\"1\" stateIndex=\"6\"")) << states.toStdString();
  ASSERT_TRUE(desk.OpenShow(saved));
  EXPECT_EQ(desk.Main().wStates->Locate(1, 6)->StateName, QStringLiteral("Scene 2"));
}

// The time-code window's "Select a scene" stores the scene chosen in the picker; cancelling the
// picker clears it.
TEST(PickersDesk, TimecodeSelectASceneStoresTheChosenScene) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(kSample));
  TfrmMain &main = desk.Main();
  struct TCase {
    int position;  // -1: cancelled
    int page, index;
  } cases[] = {{2, 0, 2}, {1, 0, 1}, {-1, -1, -1}};
  for (const TCase &c : cases) {
    bool enabled = false;
    QString shown;
    whenShown<TfrmTimeCode>([&](TfrmTimeCode *w) {
      enabled = w->btChoose1->isEnabled();
      whenShown<TfrmSceneChoose>([&](TfrmSceneChoose *d) {
        if (c.position < 0) {
          QTest::mouseClick(d->btCancel, Qt::LeftButton);
          return;
        }
        DeskClickPosition(d, c.position);
        QTest::mouseClick(d->btOk, Qt::LeftButton);
      });
      QTest::mouseClick(w->btChoose1, Qt::LeftButton);
      shown = w->lbScene1->text();
      QTest::mouseClick(w->btOk, Qt::LeftButton);
    });
    main.findChild<QAction *>(QStringLiteral("mnuTimecode"))->trigger();
    EXPECT_TRUE(enabled);
    const TTimecodeConfig &config = main.Clocks->MTC->TimecodeConfig();
    EXPECT_EQ(config.StartScenePage, c.page) << c.position;
    EXPECT_EQ(config.StartSceneIndex, c.index) << c.position;
    if (c.position == 2) {
      EXPECT_TRUE(shown.contains(QStringLiteral("Scene 2"))) << shown.toStdString();
    }
  }
}

// With "Preview" ticked the wire carries the selected scene; unticking or closing the picker
// gives the show's output back.
TEST(PickersDesk, PreviewPlaysTheSelectedSceneWhileThePickerIsOpen) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(kSample));
  TfrmMain &main = desk.Main();
  desk.Tick(3);
  const std::vector<int> show = desk.Channels(0, 4);
  EXPECT_EQ(show, kDark);
  std::vector<std::vector<int>> seen;
  whenShown<TfrmTimeCode>([&](TfrmTimeCode *w) {
    whenShown<TfrmSceneChoose>([&](TfrmSceneChoose *d) {
      desk.Tick(3);
      seen.push_back(desk.Channels(0, 4));  // not ticked: the show
      Toggle(d->ckPreview);
      desk.Tick(3);
      seen.push_back(desk.Channels(0, 4));  // the first scene, selected when shown
      DeskClickPosition(d, 2);
      desk.Tick(3);
      seen.push_back(desk.Channels(0, 4));
      Toggle(d->ckPreview);
      desk.Tick(3);
      seen.push_back(desk.Channels(0, 4));  // unticked
      Toggle(d->ckPreview);
      DeskClickPosition(d, 1);
      desk.Tick(3);
      seen.push_back(desk.Channels(0, 4));
      QTest::mouseClick(d->btCancel, Qt::LeftButton);
    });
    QTest::mouseClick(w->btChoose1, Qt::LeftButton);
    desk.Tick(3);
    seen.push_back(desk.Channels(0, 4));  // closed
    QTest::mouseClick(w->btOk, Qt::LeftButton);
  });
  main.findChild<QAction *>(QStringLiteral("mnuTimecode"))->trigger();
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{kDark, kWarm, kScene2, kDark, kWarm, kDark}));
  EXPECT_FALSE(main.PreviewArmed.load());
}

// The scene save dialog's "Change image" opens the picture editor; the drawn picture is the
// saved scene's image in the saved show.
TEST(PickersDesk, ChangeImageStoresTheDrawnPicture) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(kSample));
  TfrmMain &main = desk.Main();
  QString drawn;
  whenShown<TfrmSaveScene>([&](TfrmSaveScene *d) {
    whenShown<TfrmImageEditor>([&](TfrmImageEditor *e) {
      // Red everywhere, then one blue cell with the smallest pen.
      const int s = ScaleToScreen(20);
      QTest::mouseClick(e->imgColors, Qt::LeftButton, Qt::ControlModifier, QPoint(s + s / 2, 2 * s + s / 2));
      QTest::mouseClick(e->imgColors, Qt::LeftButton, {}, QPoint(3 * s + s / 2, 2 * s + s / 2));
      QTest::mouseClick(e->w1, Qt::LeftButton);
      QTest::mouseClick(e->img, Qt::LeftButton, {}, QPoint(ScaleToScreen(35), ScaleToScreen(5)));
      drawn = e->Model.image;
      QTest::mouseClick(e->btOK, Qt::LeftButton);
    });
    QTest::mouseClick(d->btChangeImage, Qt::LeftButton);
    d->edValueText->setText(QStringLiteral("Drawn"));
    QTest::mouseClick(d->btOk, Qt::LeftButton);
  });
  ChooseFromSceneMenu(main, 5, "mnuSaveState");
  QString expected(1024, u'G');
  expected[3] = u'O';
  EXPECT_EQ(drawn, expected);
  const TState *scene = main.wStates->Locate(0, 5);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->StateName, QStringLiteral("Drawn"));
  EXPECT_EQ(scene->Image, expected);
  const QString saved = desk.Path(QStringLiteral("drawn.show"));
  ASSERT_TRUE(desk.SaveAs(saved));
  EXPECT_TRUE(DeskSection(DeskReadFile(saved), "states").contains(("image=\"" + expected + "\" name=\"Drawn\"").toUtf8()));
}
