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
