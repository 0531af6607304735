/*
 * Runs a modal checklist of fixtures and copies positions in one of two directions: map cells
 * spread over the LED image area into the LED frames, or frame places back into the map cells.
 * Arrange fills the list, runs the dialog and then writes straight into the devices or frames it
 * was given, so a cancelled run changes nothing. The two radio buttons decide the direction.
 */
#include "setup/frShowSetUpArrangeMatrix.h"

#include "ledfx/engine/classLedFrame.h"
#include "model/classDevices.h"
#include "fixtures/PatchEditor.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sCheckListBox.h"
#include "ui/sRadioButton.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmShowSetUpArrangeMatrix::TfrmShowSetUpArrangeMatrix(QWidget *parent) : TPatchCheckListDialog(parent) {
  setObjectName(QStringLiteral("frmShowSetUpArrangeMatrix"));
  setWindowTitle(lMatrixSetPositionFixturesCaption);
  lbText->setText(lMatrixSetPositionFixturesChooseFixtures);
  rbSelectionToMatrix = new TsRadioButton(this);
  rbSelectionToMatrix->setObjectName(QStringLiteral("rbSelectionToMatrix"));
  rbSelectionToMatrix->setText(lMatrixSetPositionFixturesSelectionToMatrix);
  rbSelectionToMatrix->setChecked(true);
  rbMatrixToSelection = new TsRadioButton(this);
  rbMatrixToSelection->setObjectName(QStringLiteral("rbMatrixToSelection"));
  rbMatrixToSelection->setText(lMatrixSetPositionFixturesMatrixToSelection);
  // Slots 2 and 3 count the rows the base dialog has already put into its layout, so a change of
  // order there moves these buttons.
  if (auto *main = qobject_cast<QVBoxLayout *>(layout())) {
    main->insertWidget(2, rbSelectionToMatrix);
    main->insertWidget(3, rbMatrixToSelection);
  }
  resize(460, 420);
}

bool TfrmShowSetUpArrangeMatrix::Arrange(TDevices *pDevices, TLedFrames *pLedFrames) {
  if (!pDevices || !pLedFrames)
    return false;
  lst->clear();
  for (int i = 0; i < pDevices->Count(); ++i)
    if (ArrangeableOverMatrix(*pDevices->Get(i)))
      AddName(pDevices->Get(i)->DeviceName, true);
  if (exec() != QDialog::Accepted)
    return false;
  const std::vector<TDevice *> ticked = CheckedDevices(*pDevices);
  if (rbMatrixToSelection->isChecked()) {
    for (TDevice *d : ticked)
      if (const TLedFrame *frame = pLedFrames->GetFrame(d->DeviceName)) {
        d->gridx = frame->PosX;
        d->gridy = frame->PosY;
      }
    return true;
  }
  // ticked, cells and places run in step: places[i] is read for ticked[i], so no fixture may be
  // skipped while the cells are gathered.
  std::vector<TGridPoint> cells;
  cells.reserve(ticked.size());
  for (const TDevice *d : ticked)
    cells.push_back({d->gridx, d->gridy});
  const std::vector<TGridPoint> places = ArrangeOverMatrix(cells, pLedFrames->MaxWidth(), pLedFrames->MaxHeight());
  for (size_t i = 0; i < ticked.size(); ++i)
    if (TLedFrame *frame = pLedFrames->GetFrame(ticked[i]->DeviceName)) {
      frame->PosX = places[i].X;
      frame->PosY = places[i].Y;
    }
  return true;
}
