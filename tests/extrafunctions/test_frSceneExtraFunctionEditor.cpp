// The scene's extra-function list window over a controller of its own: lines, removal, reorder
// and "Remove all" from the button and from the pop-up menu.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "common/ModalDialogs.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "extrafunctions/frSceneExtraFunctionEditor.h"

namespace {

// A single-column list of three named functions, as a scene holds them.
void FillSceneListOfThree(TExtraFunctionController &c) {
  c.SetColCount(1);
  c.SetRowCount(3);
  ASSERT_TRUE(c.UpdateSize());
  int k = 0;
  for (const char *name : {"One", "Two", "Three"}) {
    TExtraFunction *f = c.GetExtraFunction(0, k++);
    ASSERT_NE(f, nullptr);
    f->SetFunctionType(tefFog);
    f->SetName(QLatin1String(name));
  }
}

QStringList SceneListLines(const TfrmSceneExtraFunctionEditor &editor) {
  QStringList lines;
  for (int i = 0; i < editor.lstExtraFunction->count(); ++i)
    lines << editor.lstExtraFunction->item(i)->text();
  return lines;
}

// Opens the window on the controller, runs `act` in it, and closes it with OK.
void InSceneList(TExtraFunctionController &c, const std::function<void(TfrmSceneExtraFunctionEditor &)> &act) {
  TfrmSceneExtraFunctionEditor editor;
  bool ran = false;
  whenShown<TfrmSceneExtraFunctionEditor>([&](TfrmSceneExtraFunctionEditor *shown) {
    ran = true;
    act(*shown);
    QTest::mouseClick(shown->btOk, Qt::LeftButton);
  });
  editor.EditSceneExtraFunction(c);
  EXPECT_TRUE(ran);
}

}  // namespace

TEST(SceneExtraFunctionEditor, RemovingTheMiddleOfThreeKeepsTheOrderAndTwoRows) {
  TExtraFunctionController c;
  FillSceneListOfThree(c);
  InSceneList(c, [&](TfrmSceneExtraFunctionEditor &e) {
    EXPECT_EQ(SceneListLines(e), QStringList({"One", "Two", "Three"}));
    EXPECT_FALSE(e.btRemove->isEnabled());  // nothing selected
    e.lstExtraFunction->setCurrentRow(1);
    QTest::mouseClick(e.btRemove, Qt::LeftButton);
    EXPECT_EQ(SceneListLines(e), QStringList({"One", "Three"}));
  });
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(c.RowCount(), 2);
  EXPECT_EQ(c.GetName(0, 1), QStringLiteral("Three"));
}

TEST(SceneExtraFunctionEditor, TheEndsCannotMoveOutAndTheMiddleMoves) {
  TExtraFunctionController c;
  FillSceneListOfThree(c);
  InSceneList(c, [&](TfrmSceneExtraFunctionEditor &e) {
    e.lstExtraFunction->setCurrentRow(0);
    EXPECT_FALSE(e.btUp->isEnabled());
    e.lstExtraFunction->setCurrentRow(2);
    EXPECT_FALSE(e.btDown->isEnabled());
    e.lstExtraFunction->setCurrentRow(1);
    QTest::mouseClick(e.btDown, Qt::LeftButton);
    EXPECT_EQ(SceneListLines(e), QStringList({"One", "Three", "Two"}));
    EXPECT_EQ(e.lstExtraFunction->currentRow(), 2);
  });
}

TEST(SceneExtraFunctionEditor, RemoveAllFromTheButtonAndFromTheMenuLeavesOnePage) {
  for (bool fromMenu : {false, true}) {
    SCOPED_TRACE(fromMenu ? "menu" : "button");
    TExtraFunctionController c;
    FillSceneListOfThree(c);
    InSceneList(c, [&](TfrmSceneExtraFunctionEditor &e) {
      if (fromMenu)
        e.mnuSceneExtraFunctionRemoveAll->trigger();
      else
        QTest::mouseClick(e.btRemoveAll, Qt::LeftButton);
      EXPECT_EQ(e.lstExtraFunction->count(), 0);
      EXPECT_FALSE(e.btRemoveAll->isEnabled());
      EXPECT_FALSE(e.mnuSceneExtraFunctionRemoveAll->isEnabled());
    });
    EXPECT_EQ(c.Count(), 0);
    ASSERT_EQ(c.GetPageCount(), 1);
    EXPECT_EQ(c.PageGetName(0), QStringLiteral("Page 1"));
    EXPECT_FALSE(c.PageGetIsOnlyOne(0));
  }
}

// The list box is drawn in two columns: each line is half the box wide, the lines run down the
// first column and go on at the top of the second once the first is full.
TEST(SceneExtraFunctionEditor, TheListIsDrawnInTwoColumns) {
  for (int functions : {3, 40}) {
    SCOPED_TRACE(functions);
    TExtraFunctionController c;
    c.SetColCount(1);
    c.SetRowCount(functions);
    ASSERT_TRUE(c.UpdateSize());
    for (int k = 0; k < functions; ++k) {
      TExtraFunction *f = c.GetExtraFunction(0, k);
      ASSERT_NE(f, nullptr);
      f->SetFunctionType(tefFog);
      f->SetName(QStringLiteral("Function %1").arg(k + 1));
    }
    InSceneList(c, [&](TfrmSceneExtraFunctionEditor &e) {
      QListWidget *list = e.lstExtraFunction;
      ASSERT_EQ(list->count(), functions);
      const int half = list->viewport()->width() / 2;
      ASSERT_GT(half, 0);
      const QRect first = list->visualItemRect(list->item(0));
      EXPECT_EQ(first.left(), 0);
      EXPECT_EQ(first.width(), half);
      EXPECT_EQ(list->visualItemRect(list->item(1)).left(), 0) << "the second line under the first";
      EXPECT_GT(list->visualItemRect(list->item(1)).top(), first.top());
      // Where the first column ends, the next line starts the second at the top.
      int k = 1;
      while (k < functions && list->visualItemRect(list->item(k)).left() == 0)
        ++k;
      if (functions == 40) {
        ASSERT_LT(k, functions);
        EXPECT_EQ(list->visualItemRect(list->item(k)).left(), half);
        EXPECT_EQ(list->visualItemRect(list->item(k)).top(), first.top());
      } else {
        EXPECT_EQ(k, functions) << "three lines fit in the first column";
      }
    });
  }
}
