// The scene picker, the scene-list picker and the text-list picker, offscreen, clicked and keyed
// where the operator clicks and types.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include "common/ModalDialogs.h"
#include "ui/ButtonContainerDefinition.h"
#include "ui/classButtonContainer.h"
#include "scenes/classSceneLists.h"
#include "scenes/classState.h"
#include "ui/DMXUtils.h"
#include "scenes/frChoosePage.h"
#include "ui/frChooseStringList.h"
#include "scenes/frSceneChoose.h"
#include "scenes/frSceneListChoose.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sEdit.h"
#include "ui/sListBox.h"
#include "ui/sRadioButton.h"
#include "ui/sSpeedButton.h"

namespace {

void AddScene(TStates &states, int page, int index, const QString &name, bool empty = false) {
  auto s = std::make_unique<TState>();
  s->pageIndex = page;
  s->stateIndex = index;
  s->StateName = name;
  s->FEmpty = empty;
  states.AddState(std::move(s));
}

// The centre of position p's button, in the grid's own coordinates.
QPoint PositionCentre(const TButtonContainer &grid, int p) {
  const int w = grid.width() / grid.Cols(), h = grid.height() / grid.Rows();
  return {(p % grid.Cols()) * w + w / 2, (p / grid.Cols()) * h + h / 2};
}

void ClickPosition(TfrmSceneChoose *w, int p) {
  QTest::mouseClick(w->wButtonContainerScenes, Qt::LeftButton, {}, PositionCentre(*w->wButtonContainerScenes, p));
}

bool PositionEnabled(const TfrmSceneChoose &w, int p) {
  return w.wButtonContainerScenes->GetButtons(p % 8, p / 8)->FEnabled;
}

}  // namespace

TEST(SceneChoose, TheGridKeepsItsProportionsAndKeyCaptions) {
  TStates states;
  AddScene(states, 0, 3, QStringLiteral("Blue"));
  TfrmSceneChoose w;
  w.States = &states;
  w.RefreshButtons();
  const QRect g = w.wButtonContainerScenes->geometry();
  EXPECT_EQ(g, QRect(int(0.13 * w.width()), int(0.08 * w.height()), int(0.85 * w.width()), int(0.6 * w.height())));
  EXPECT_EQ(w.wButtonContainerScenes->Cols(), 8);
  EXPECT_EQ(w.wButtonContainerScenes->Rows(), 2);
  for (int p = 0; p < 16; ++p)
    EXPECT_EQ(w.wButtonContainerScenes->GetButtons(p % 8, p / 8)->FKeyCaption, sceneKeys.mid(p, 1));
  EXPECT_EQ(w.wButtonContainerScenes->GetButtons(3, 0)->FCaption, QStringLiteral("Blue"));
}

// Choose: only the positions with scenes, the first of them selected; an empty page disables
// every position and OK, and cancelling gives no scene.
TEST(SceneChoose, ChooseOffersTheScenesOfThePage) {
  TStates states;
  AddScene(states, 0, 2, QStringLiteral("C"));
  AddScene(states, 0, 9, QStringLiteral("Ten"));
  AddScene(states, 0, 5, QStringLiteral("placeholder"), true);
  TfrmSceneChoose w;
  w.States = &states;

  struct TCase {
    int page;
    int clicked;  // -1: none
    bool ok;
    const char *expected;
    bool okEnabled;
  } cases[] = {{0, -1, true, "C", true},      {0, 9, true, "Ten", true}, {0, 5, true, "C", true},
               {0, 9, false, nullptr, true},  {1, -1, false, nullptr, false}};
  for (const TCase &c : cases) {
    w.CurrentPage = c.page;
    bool okEnabled = false;
    std::vector<bool> enabled;
    whenShown<TfrmSceneChoose>([&](TfrmSceneChoose *d) {
      for (int p = 0; p < 16; ++p)
        enabled.push_back(PositionEnabled(*d, p));
      if (c.clicked >= 0)
        ClickPosition(d, c.clicked);
      okEnabled = d->btOk->isEnabled();
      QTest::mouseClick(c.ok && okEnabled ? d->btOk : d->btCancel, Qt::LeftButton);
    });
    const TState *chosen = w.Choose();
    EXPECT_EQ(okEnabled, c.okEnabled) << c.page << "," << c.clicked;
    EXPECT_EQ(chosen ? chosen->StateName.toStdString() : std::string(), c.expected ? c.expected : "")
        << c.page << "," << c.clicked;
    for (int p = 0; p < 16; ++p)
      EXPECT_EQ(enabled[p], c.page == 0 && (p == 2 || p == 9)) << p;
    EXPECT_EQ(w.btOk->text(), QStringLiteral("OK"));
    EXPECT_FALSE(w.btCancel->text().contains(u'&'));
    EXPECT_FALSE(w.ckPreview->text().contains(u'&'));
  }
}

// SelectFreePosition: the free positions (an empty placeholder counts as free), counted from 1;
// a full page offers nothing and cancelling gives -1 with the page unchanged.
TEST(SceneChoose, SelectFreePositionOffersTheFreePositions) {
  TStates states;
  for (int p = 0; p < 16; ++p)
    AddScene(states, 4, p, QStringLiteral("Full %1").arg(p));
  AddScene(states, 0, 0, QStringLiteral("A"));
  AddScene(states, 0, 1, QStringLiteral("placeholder"), true);
  TfrmSceneChoose w;
  w.States = &states;

  int32_t page = 4;
  bool anyEnabled = true, okEnabled = true;
  whenShown<TfrmSceneChoose>([&](TfrmSceneChoose *d) {
    anyEnabled = false;
    for (int p = 0; p < 16; ++p)
      anyEnabled = anyEnabled || PositionEnabled(*d, p);
    okEnabled = d->btOk->isEnabled();
    EXPECT_TRUE(d->ckPreview->isHidden());
    QTest::mouseClick(d->btCancel, Qt::LeftButton);
  });
  EXPECT_EQ(w.SelectFreePosition(page), -1);
  EXPECT_EQ(page, 4);
  EXPECT_FALSE(anyEnabled);
  EXPECT_FALSE(okEnabled);

  // From the full page to page 1 with the keyboard, then position "D" (4).
  whenShown<TfrmSceneChoose>([&](TfrmSceneChoose *d) {
    QTest::keyClick(d, Qt::Key_1);
    EXPECT_EQ(d->CurrentPage, 0);
    EXPECT_FALSE(PositionEnabled(*d, 0));
    EXPECT_TRUE(PositionEnabled(*d, 1));
    EXPECT_EQ(d->SelectedPosition(), 1);
    QTest::keyClick(d, Qt::Key_A);  // a taken position: nothing changes
    EXPECT_EQ(d->SelectedPosition(), 1);
    QTest::keyClick(d, Qt::Key_F);
    QTest::mouseClick(d->btOk, Qt::LeftButton);
  });
  EXPECT_EQ(w.SelectFreePosition(page), 4);
  EXPECT_EQ(page, 0);
}

TEST(SceneChoose, DigitKeysAndPageButtonsChooseThePage) {
  TStates states;
  TfrmSceneChoose w;
  w.States = &states;
  struct TKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int page;
  } keys[] = {{Qt::Key_3, Qt::NoModifier, 2},
              {Qt::Key_3, Qt::ShiftModifier, 12},
              {Qt::Key_0, Qt::ControlModifier, 29},
              {Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier, 30},
              {Qt::Key_3, Qt::AltModifier, 2},
              {Qt::Key_3, Qt::AltModifier | Qt::ShiftModifier, 2},
              {Qt::Key_NumberSign, Qt::ShiftModifier, 12}};
  for (const TKey &k : keys) {
    w.SetPage(50);
    QTest::keyClick(&w, k.key, k.modifiers);
    EXPECT_EQ(w.CurrentPage, k.page) << k.key << " " << int(k.modifiers);
    EXPECT_EQ(w.lbPage->text(), GetScenePageDescription(k.page, false));
  }
  EXPECT_EQ(GetScenePageDescription(12, false), QStringLiteral("S3"));

  struct TButton {
    TsSpeedButton *TfrmSceneChoose::*button;
    int from, to;
  } buttons[] = {{&TfrmSceneChoose::btNext10, 95, 99}, {&TfrmSceneChoose::btNext10, 89, 99},
                 {&TfrmSceneChoose::btNext10, 80, 90}, {&TfrmSceneChoose::btPrior10, 5, 0},
                 {&TfrmSceneChoose::btPrior10, 15, 5}, {&TfrmSceneChoose::btPgNext, 99, 99},
                 {&TfrmSceneChoose::btPgNext, 98, 99}, {&TfrmSceneChoose::btPgPrior, 0, 0},
                 {&TfrmSceneChoose::btPgPrior, 40, 39}};
  for (const TButton &b : buttons) {
    w.SetPage(b.from);
    QTest::mouseClick(w.*b.button, Qt::LeftButton);
    EXPECT_EQ(w.CurrentPage, b.to) << (w.*b.button)->objectName().toStdString() << " from " << b.from;
  }
}

// ChooseAndSelectOrder: the order buttons name the step; before 0, inside 1, after 2, and 2
// also when cancelled with neither of the first two checked. The choice is kept for the next use.
TEST(SceneChoose, ChooseAndSelectOrderTellsWhereTheSceneGoes) {
  TStates states;
  AddScene(states, 0, 0, QStringLiteral("A"));
  TfrmSceneChoose w;
  w.States = &states;
  struct TCase {
    TsRadioButton *TfrmSceneChoose::*radio;
    bool ok;
    int order;
  } cases[] = {{&TfrmSceneChoose::rbBefore, true, 0},
               {&TfrmSceneChoose::rbInside, true, 1},
               {&TfrmSceneChoose::rbInside, false, 1},
               {&TfrmSceneChoose::rbAfter, false, 2},
               {&TfrmSceneChoose::rbAfter, true, 2}};
  for (const TCase &c : cases) {
    QString before;
    whenShown<TfrmSceneChoose>([&](TfrmSceneChoose *d) {
      before = d->rbBefore->text();
      EXPECT_FALSE(d->rbInside->isHidden());
      QTest::mouseClick(d->*c.radio, Qt::LeftButton, {}, QPoint(6, (d->*c.radio)->height() / 2));
      QTest::mouseClick(c.ok ? d->btOk : d->btCancel, Qt::LeftButton);
    });
    int32_t order = -1;
    const TState *s = w.ChooseAndSelectOrder(7, order);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(s != nullptr, c.ok);
    EXPECT_EQ(before, QStringLiteral("Before step #7"));
  }
  // The plain choice hides the order buttons again.
  whenShown<TfrmSceneChoose>([&](TfrmSceneChoose *d) {
    EXPECT_TRUE(d->rbBefore->isHidden());
    QTest::mouseClick(d->btCancel, Qt::LeftButton);
  });
  EXPECT_EQ(w.Choose(), nullptr);
}

// The preview follows the selection while the box is ticked and ends when it is unticked or the
// window closes; no call while the box is off.
TEST(SceneChoose, PreviewFollowsTheSelection) {
  TStates states;
  AddScene(states, 0, 0, QStringLiteral("A"));
  AddScene(states, 0, 1, QStringLiteral("B"));
  TfrmSceneChoose w;
  w.States = &states;
  QStringList calls;
  w.OnPreviewScene = [&](int32_t page, int32_t index) { calls << QStringLiteral("arm %1,%2").arg(page).arg(index); };
  w.OnPreviewEnd = [&] { calls << QStringLiteral("end"); };
  whenShown<TfrmSceneChoose>([&](TfrmSceneChoose *d) {
    ClickPosition(d, 1);
    QTest::mouseClick(d->ckPreview, Qt::LeftButton, {}, QPoint(6, d->ckPreview->height() / 2));
    ClickPosition(d, 0);
    QTest::mouseClick(d->ckPreview, Qt::LeftButton, {}, QPoint(6, d->ckPreview->height() / 2));
    ClickPosition(d, 1);
    QTest::mouseClick(d->ckPreview, Qt::LeftButton, {}, QPoint(6, d->ckPreview->height() / 2));
    QTest::mouseClick(d->btCancel, Qt::LeftButton);
  });
  w.Choose();
  EXPECT_EQ(calls, QStringList({QStringLiteral("arm 0,1"), QStringLiteral("arm 0,0"), QStringLiteral("end"),
                                QStringLiteral("arm 0,1"), QStringLiteral("end")}));
}

// Pages with scenes everywhere or nowhere, a page full of empty placeholders: never a crash, the
// Part's result.
TEST(SceneChoose, StoresOfEveryShape) {
  TStates everywhere;
  for (int page = 0; page < 100; ++page)
    for (int p = 0; p < 16; ++p)
      AddScene(everywhere, page, p, QStringLiteral("%1.%2").arg(page).arg(p));
  TStates none;
  TfrmSceneChoose w;
  for (TStates *states : {&everywhere, &none}) {
    w.States = states;
    for (int page : {0, 57, 99}) {
      // Choose's mode: the first scene selected, OK only with one.
      w.SetPage(page);
      const bool full = states == &everywhere;
      EXPECT_EQ(w.SelectedPosition(), full ? 0 : -1);
      EXPECT_EQ(w.btOk->isEnabled(), full);
      EXPECT_EQ(w.SelectedState() != nullptr, full);
    }
  }
  w.States = nullptr;
  w.SetPage(3);
  EXPECT_EQ(w.SelectedState(), nullptr);
}

// The scene-list picker: the filter ignores case and blanks around it, keeps the selection
// while the name is listed, OK only with a selection, a double click confirms.
TEST(SceneListChoose, FilterKeepsTheSelection) {
  TSceneLists lists;
  for (const char *name : {"Mixed set", "Ambient", "MIX 2"}) {
    auto list = std::make_shared<TSceneList>();
    list->SetName(QLatin1String(name));
    lists.Add(list);
  }
  QStringList listed;
  bool okWhileListed = false, okWhenGone = true;
  whenShown<TfrmSceneListChoose>([&](TfrmSceneListChoose *d) {
    EXPECT_EQ(d->SelectedName(), QStringLiteral("Mixed set"));
    QTest::keyClicks(d->edFilter, QStringLiteral(" mix "));
    for (int i = 0; i < d->lstSceneLists->count(); ++i)
      listed << d->lstSceneLists->item(i)->text();
    okWhileListed = d->btOk->isEnabled() && d->SelectedName() == QStringLiteral("Mixed set");
    d->edFilter->setText(QStringLiteral("amb"));
    okWhenGone = d->btOk->isEnabled();
    d->edFilter->clear();
    QListWidgetItem *item = d->lstSceneLists->item(2);
    const QRect r = d->lstSceneLists->visualItemRect(item);
    QTest::mouseClick(d->lstSceneLists->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(d->SelectedName(), QStringLiteral("MIX 2"));
    EXPECT_TRUE(d->btOk->isEnabled());
    QTest::mouseDClick(d->lstSceneLists->viewport(), Qt::LeftButton, {}, r.center());
    if (d->isVisible()) {
      ADD_FAILURE() << "the double click did not confirm";
      d->reject();
    }
  });
  EXPECT_EQ(SceneListChooseByName(lists, QStringLiteral("Mixed set")), QStringLiteral("MIX 2"));
  EXPECT_EQ(listed, QStringList({QStringLiteral("Mixed set"), QStringLiteral("MIX 2")}));
  EXPECT_TRUE(okWhileListed);
  EXPECT_FALSE(okWhenGone);

  // Cancelled, or a name that is no list: the given name comes back.
  for (const QString &given : {QStringLiteral("Ambient"), QStringLiteral("Gone")}) {
    whenShown<TfrmSceneListChoose>([](TfrmSceneListChoose *d) { QTest::mouseClick(d->btCancel, Qt::LeftButton); });
    EXPECT_EQ(SceneListChooseByName(lists, given), given);
  }
  // Thousands of lists: filtered, and the first of them chosen.
  TSceneLists many;
  for (int i = 0; i < 3000; ++i) {
    auto list = std::make_shared<TSceneList>();
    list->SetName(QStringLiteral("List %1").arg(i));
    many.Add(list);
  }
  whenShown<TfrmSceneListChoose>([](TfrmSceneListChoose *d) {
    EXPECT_FALSE(d->btOk->isEnabled());
    d->edFilter->setText(QStringLiteral("2999"));
    EXPECT_EQ(d->lstSceneLists->count(), 1);
    d->lstSceneLists->setCurrentRow(0);
    QTest::mouseClick(d->btOk, Qt::LeftButton);
  });
  EXPECT_EQ(SceneListChooseByName(many, QString()), QStringLiteral("List 2999"));
}

// The text-list picker's layout: one column while the buttons fit 80 % of the height, the
// fewest columns otherwise with every button inside the window, and no button for items that
// find no column.
TEST(ChooseStringList, ButtonsFindColumnsInsideTheWindow) {
  struct TCase {
    int count;
    int columns;  // distinct lefts
    bool all;     // every item has a button
  } cases[] = {{1, 1, true}, {13, 1, true}, {14, 2, true}, {100, 8, true}, {3000, -1, false}};
  for (const TCase &c : cases) {
    TfrmChooseStringList w;
    QStringList items;
    for (int i = 0; i < c.count; ++i)
      items << QStringLiteral("Item %1").arg(i);
    w.BuildButtons(items);
    const QRect area = w.ButtonArea()->rect();
    QSet<int> lefts;
    for (QPushButton *b : w.Buttons()) {
      EXPECT_TRUE(area.contains(b->geometry())) << c.count << " " << b->text().toStdString();
      EXPECT_FALSE(b->geometry().intersects(w.btOk->geometry()));
      lefts.insert(b->x());
    }
    EXPECT_EQ(w.Buttons().size() == c.count, c.all) << c.count;
    if (c.columns > 0) {
      EXPECT_EQ(lefts.size(), c.columns) << c.count;
    }
    ASSERT_FALSE(w.Buttons().isEmpty());
    EXPECT_EQ(w.Buttons().first()->text(), QStringLiteral("Item 0"));
  }

  // The operator clicks the last item of a long list; the handler gets its caption.
  TfrmChooseStringList w;
  QStringList items;
  for (int i = 0; i < 60; ++i)
    items << QStringLiteral("#%1 Step").arg(i + 1);
  QString clicked;
  w.SetOnStringListClickEvent([&](const QString &text) {
    clicked = text;
    w.accept();
  });
  whenShown<TfrmChooseStringList>([&](TfrmChooseStringList *d) {
    ASSERT_EQ(d->Buttons().size(), 60);
    QTest::mouseClick(d->Buttons().last(), Qt::LeftButton);
  });
  w.ChooseStringList(QStringLiteral("Steps"), items);
  EXPECT_EQ(clicked, QStringLiteral("#60 Step"));
}

// A click on the page name opens the page picker near it; the page chosen there is shown, a
// cancelled page picker leaves the page.
TEST(SceneChoose, ThePageNameOpensThePagePicker) {
  TStates states;
  AddScene(states, 23, 4, QStringLiteral("On C4"));
  TfrmSceneChoose w;
  w.States = &states;
  w.SetPage(5);
  struct TCase {
    const char *button;  // null: cancelled
    int page;
  } cases[] = {{"bt2x", 5}, {nullptr, 5}};
  for (const TCase &c : cases) {
    whenShown<TfrmChoosePage>([&](TfrmChoosePage *d) {
      if (!c.button) {
        d->reject();
        return;
      }
      QTest::mouseClick(d->findChild<QAbstractButton *>(QLatin1String(c.button)), Qt::LeftButton);
      QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("bt4")), Qt::LeftButton);
    });
    QTest::mouseClick(w.lbPage, Qt::LeftButton);
    EXPECT_EQ(w.CurrentPage, c.button ? 23 : c.page);
    EXPECT_EQ(w.lbPage->text(), GetScenePageDescription(w.CurrentPage, false));
    EXPECT_EQ(w.SelectedState() ? w.SelectedState()->StateName : QString(), c.button ? QStringLiteral("On C4") : QString());
    w.SetPage(5);
  }
}
