#pragma once
// The cues window's gestures of the editor desk cases: a click on a cue, "Edit..." of a cue in
// menu mode, and the choice of a kind in the opened editor.
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "common/ModalDialogs.h"
#include "bindings/frCues.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "ui/classButtonContainer.h"
#include "ui/sButton.h"

#include <QComboBox>

inline QPoint FramesDeskCueCentre(TfrmCues &w, int cell) {
  return w.wButtonContainer->mapFromGlobal(w.wButtonContainer->GetScreenCenterPosition(cell % 4, cell / 4));
}

inline void FramesDeskClickCue(TfrmCues &w, int cell) {
  const QPoint at = FramesDeskCueCentre(w, cell);
  QTest::mousePress(w.wButtonContainer, Qt::LeftButton, {}, at);
  QTest::mouseRelease(w.wButtonContainer, Qt::LeftButton, {}, at);
}

// "Menu", a click on the cell, then "Edit..." in its menu: the editor opens on the cell and
// `edit` runs in it. Menu mode has ended when it returns, so that the next click plays the cue.
inline void FramesDeskEditCue(TfrmCues &w, int cell, std::function<void(TfrmExtraFunctionEditor *)> edit) {
  whenShown<TfrmExtraFunctionEditor>(std::move(edit));
  QTest::mouseClick(w.btMenu, Qt::LeftButton);
  ASSERT_TRUE(w.btMenu->isChecked());
  FramesDeskClickCue(w, cell);
  ASSERT_TRUE(QTest::qWaitFor([&w] { return w.popUpExtraFunction->isVisible(); }, 5000));
  QTest::mouseClick(w.popUpExtraFunction, Qt::LeftButton, {},
                    w.popUpExtraFunction->actionGeometry(w.mnuEditExtraFunction).center());
  if (w.btMenu->isChecked())
    QTest::mouseClick(w.btMenu, Qt::LeftButton);
}

inline void FramesDeskChooseKind(TfrmExtraFunctionEditor *e, TExtraFunctionType kind) {
  for (int i = 0; i < e->cbFunction->count(); ++i)
    if (e->KindAt(i) == kind)
      e->cbFunction->setCurrentIndex(i);
}
