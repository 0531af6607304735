/*
 * Shows a fixed grid of one row per wizard group and carries names and zooms between the edits and
 * the wizard controller. ChangeNames runs the three steps in order: Load fills the rows and
 * remembers the controller, the modal run lets the operator edit, and Finish writes back. Row
 * index and wizard id are the same number, while the captions and object names count from 1.
 */
#include "setup/frShowSetUpGroupNames.h"

#include "setup/PatchDialogControls.h"
#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"
#include "ui/sSpinEdit.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardController.h"

namespace {

// The rows' places at 96 dots per inch.
constexpr int GROUP_NAMES_ROW_TOP = 32;
constexpr int GROUP_NAMES_ROW_STEP = 24;

TsLabel *groupNamesLabel(QWidget *parent, const QString &text, int x, int y, int width) {
  auto *l = new TsLabel(parent);
  l->setText(text);
  l->setGeometry(x, y, width, 20);
  return l;
}

} // namespace

TfrmShowSetUpGroupNames::TfrmShowSetUpGroupNames(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmShowSetUpGroupNames"));
  setModal(true);
  setWindowTitle(lWizardGroupParametersForm);
  // With 20 rows of 24 the height is 120 + 480 = 600. The last row starts at 32 + 19 * 24 = 488
  // and the buttons at 600 - 44 = 556, so a change of the row constants must keep that gap.
  setFixedSize(560, 120 + GROUP_NAMES_ROWS * GROUP_NAMES_ROW_STEP);
  lbName = groupNamesLabel(this, lName, 46, 8, 250);
  lbZoomX = groupNamesLabel(this, lWizardGroupParametersZoomX, 306, 8, 125);
  lbZoomY = groupNamesLabel(this, lWizardGroupParametersZoomY, 431, 8, 125);
  lbName->setObjectName(QStringLiteral("lbName"));
  lbZoomX->setObjectName(QStringLiteral("lbZoomX"));
  lbZoomY->setObjectName(QStringLiteral("lbZoomY"));
  for (int id = 0; id < GROUP_NAMES_ROWS; ++id) {
    const int top = GROUP_NAMES_ROW_TOP + id * GROUP_NAMES_ROW_STEP;
    lbIds[id] = groupNamesLabel(this, QString::number(id + 1), 16, top + 3, 20);
    auto *name = new TsEdit(this);
    name->setObjectName(QStringLiteral("edName%1").arg(id + 1));
    name->setMaxLength(GROUP_NAME_MAX_LENGTH);
    name->setGeometry(46, top, 250, 21);
    edNames[id] = name;
    edZoomX[id] = NewPatchSpin(this, "edZoomX", 10, 200, 100);
    // The spin box is made under a name shared by the rows, so it gets its own numbered one here.
    edZoomX[id]->setObjectName(QStringLiteral("edZoomX%1").arg(id + 1));
    edZoomX[id]->setGeometry(356, top, 60, 21);
    edZoomY[id] = NewPatchSpin(this, "edZoomY", 10, 200, 100);
    edZoomY[id]->setObjectName(QStringLiteral("edZoomY%1").arg(id + 1));
    edZoomY[id]->setGeometry(481, top, 60, 21);
  }
  btOk = NewPatchButton(this, "btOk", lOk);
  btCancel = NewPatchButton(this, "btCancel", lCancel);
  btOk->setDefault(true);
  const int bottom = height() - 44;
  btCancel->setGeometry(width() - 110, bottom, 100, 30);
  btOk->setGeometry(width() - 220, bottom, 100, 30);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Must come before Finish, which works on the controller stored here. A null controller or a
// missing wizard gives an empty name and 100 % zooms.
void TfrmShowSetUpGroupNames::Load(TWizardController *wc) {
  FWizards = wc;
  for (int id = 0; id < GROUP_NAMES_ROWS; ++id) {
    const TWizard *w = wc ? wc->GetWizard(id) : nullptr;
    // A longer name from a show file is cut at the edit's 20 characters.
    edNames[id]->setText(w ? w->DisplayName() : QString());
    edZoomX[id]->setValue(w ? w->ZoomX() : 100);
    edZoomY[id]->setValue(w ? w->ZoomY() : 100);
  }
}

void TfrmShowSetUpGroupNames::Finish(bool confirmed) {
  // Without a controller from Load there is nothing to write to or to update.
  if (!FWizards)
    return;
  if (confirmed)
    for (int id = 0; id < GROUP_NAMES_ROWS; ++id) {
      FWizards->SetDisplayName(id, edNames[id]->text());
      if (TWizard *w = FWizards->GetWizard(id)) {
        w->SetZoomX(edZoomX[id]->value());
        w->SetZoomY(edZoomY[id]->value());
      }
    }
  // Stands outside the confirmed branch, so the fixtures' zooms are brought in line after a cancel
  // too.
  FWizards->UpdateFixturesZoom();
}

bool TfrmShowSetUpGroupNames::ChangeNames(TWizardController *wc) {
  Load(wc);
  const bool confirmed = exec() == QDialog::Accepted;
  Finish(confirmed);
  return confirmed;
}
