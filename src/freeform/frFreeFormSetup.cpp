/*
 * Edits the eight free-form panels and the show's kiosk index through a modal form. The
 * constructor builds the rows and wires the clicks; Setup copies the panels' state into the
 * widgets, waits for the dialog to end and copies the widgets back only if it was accepted. Until
 * then edits live in the widgets alone, so cancelling needs no undo. The click handlers keep the
 * rows consistent while the dialog is open.
 */
#include "freeform/frFreeFormSetup.h"

#include "engine/ShowDefinition.h"
#include "freeform/classFreeFormManager.h"
#include "freeform/frFreeForm.h"
#include "model/DMXPublic.h"
#include "ui/DialogRoutines.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "ui/language1.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "ui/sCheckBox.h"
#include "ui/sBitBtn.h"

std::function<int(TfrmFreeFormSetup &)> TfrmFreeFormSetup::RunModal;

TfrmFreeFormSetup::TfrmFreeFormSetup(QWidget *owner) : QDialog(owner) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmFreeFormSetup"));
  setWindowTitle(TextOr(lFreeFormSetup, "Custom windows"));
  auto *layout = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  layout->addLayout(grid);
  grid->addWidget(new QLabel(QStringLiteral("#"), this), 0, 0);
  auto *lbActive = new QLabel(TextOr(lFreeFormSetupActive, "Active"), this);
  lbActive->setObjectName(QStringLiteral("lbActive"));
  grid->addWidget(lbActive, 0, 1);
  auto *lbName = new QLabel(TextOr(lFreeFormSetupName, "Window name"), this);
  lbName->setObjectName(QStringLiteral("lbName"));
  grid->addWidget(lbName, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Kiosk"), this), 0, 3);
  // Grid row 0 holds the headings, so index n goes to row n + 1, and labels and object names count
  // from 1: n = 0 gives "1", ck1 and edName1.
  for (int n = 0; n < 8; ++n) {
    grid->addWidget(new QLabel(QString::number(n + 1), this), n + 1, 0);
    ck[n] = new TsCheckBox(this);
    ck[n]->setObjectName(QStringLiteral("ck%1").arg(n + 1));
    grid->addWidget(ck[n], n + 1, 1);
    edName[n] = new QLineEdit(this);
    edName[n]->setObjectName(QStringLiteral("edName%1").arg(n + 1));
    // The limit applies to setText as well, so a longer name loaded by Setup is cut to 20
    // characters.
    edName[n]->setMaxLength(20);
    grid->addWidget(edName[n], n + 1, 2);
    ckKiosk[n] = new TsCheckBox(this);
    ckKiosk[n]->setObjectName(QStringLiteral("ckKiosk%1").arg(n + 1));
    grid->addWidget(ckKiosk[n], n + 1, 3);
    // clicked fires on user action but not on setChecked, so Setup can fill the boxes without
    // running the handlers.
    connect(ck[n], &QCheckBox::clicked, this, [this, n] { ActiveClicked(n); });
  }
  attachKiosk(true);
  auto *lbKiosk = new QLabel(TextOr(lFreeFormKiosk, "\"Kiosk\": when opening the show, the Custom window will be "
                                                    "maximized and the editing buttons will be hidden."),
                             this);
  lbKiosk->setObjectName(QStringLiteral("lbKiosk"));
  lbKiosk->setWordWrap(true);
  layout->addWidget(lbKiosk);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btOk = new TsBitBtn(TextOr(lOk, "&OK"), this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  btCancel = new TsBitBtn(TextOr(lCancel, "&Cancel"), this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  layout->addLayout(buttons);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmFreeFormSetup::attachKiosk(bool on) {
  for (int n = 0; n < 8; ++n) {
    // Disconnecting first keeps a repeated call from running KioskClicked twice per click.
    disconnect(ckKiosk[n], &QCheckBox::clicked, this, nullptr);
    if (on)
      connect(ckKiosk[n], &QCheckBox::clicked, this, [this, n] { KioskClicked(n); });
  }
}

void TfrmFreeFormSetup::ActiveClicked(int row) {
  const bool active = ck[row]->isChecked();
  edName[row]->setEnabled(active);
  ckKiosk[row]->setEnabled(active);
  if (!active)
    ckKiosk[row]->setChecked(false);
}

void TfrmFreeFormSetup::KioskClicked(int row) {
  // At most one kiosk panel: the clicked box keeps its new state, every other one is cleared.
  const bool state = ckKiosk[row]->isChecked();
  // The clicked box is cleared too, hence the saved state: unticking the current kiosk leaves no
  // row ticked.
  for (QCheckBox *b : ckKiosk)
    b->setChecked(false);
  ckKiosk[row]->setChecked(state);
}

void TfrmFreeFormSetup::Setup(TFreeFormManager &manager) {
  // A missing panel, or one of another type, stays null: its row starts unticked and unnamed, and
  // OK skips its active flag and name.
  std::array<TfrmFreeForm *, 8> panels{};
  for (int n = 0; n < 8; ++n)
    panels[n] = dynamic_cast<TfrmFreeForm *>(manager.frmFreeForm[static_cast<size_t>(n)]);
  for (int n = 0; n < 8; ++n) {
    ck[n]->setChecked(panels[n] && panels[n]->FreeFormActive());
    edName[n]->setText(panels[n] ? panels[n]->FreeFormName() : QString());
  }
  // The handlers did not run while filling, so the enabled states are derived here from the ticks.
  for (int n = 0; n < 8; ++n) {
    edName[n]->setEnabled(ck[n]->isChecked());
    ckKiosk[n]->setEnabled(ck[n]->isChecked());
  }
  // A kiosk index on an inactive panel shows ticked but disabled, and OK keeps it.
  for (int n = 0; n < 8; ++n)
    ckKiosk[n]->setChecked(wpFreeFormKiosk == n);
  for (int n = 0; n < 8; ++n)
    Checked[n] = ck[n]->isChecked();
  const int result = RunModal ? RunModal(*this) : exec();
  if (result != QDialog::Accepted)
    return;
  for (int n = 0; n < 8; ++n)
    if (panels[n])
      panels[n]->SetFreeFormActive(ck[n]->isChecked());
  for (int n = 0; n < 8; ++n)
    if (panels[n])
      panels[n]->SetFreeFormName(clear(edName[n]->text()));
  // -1 remains when no box is ticked; otherwise the index is zero-based, so a tick in the row
  // labelled 3 stores 2.
  wpFreeFormKiosk = -1;
  for (int n = 0; n < 8; ++n)
    if (ckKiosk[n]->isChecked())
      wpFreeFormKiosk = n;
  // Shows only panels turned on in this run; one that was active before is left as it was.
  for (int n = 0; n < 8; ++n)
    if (panels[n] && ck[n]->isChecked() && !Checked[n])
      panels[n]->show();
}
