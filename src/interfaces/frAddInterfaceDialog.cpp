/*
 * Asks for the addresses and universes of a new interface in a modal dialog that serves servers
 * and nodes alike. Each Execute method first prepares the form for its kind, then Run shows it and
 * copies the entries into the result fields if the user confirms. FNode carries the chosen kind
 * from preparation to StoreResult. Edits to the text fields trigger CheckAddresses, which enables
 * OK only for valid addresses.
 */
#include "interfaces/frAddInterfaceDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "model/DMXPublic.h"
#include "ui/DialogRoutines.h"
#include "ui/DMXUtils.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"
#include "ui/sSpinEdit.h"

namespace {
constexpr int NOTE_MAX_LENGTH = 30;
// Universes are numbered from 0, so the highest start is 511.
constexpr int UNIVERSES = 512;
}  // namespace

TfrmAddInterfaceDialog::TfrmAddInterfaceDialog(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setWindowTitle(lfrAddInterfaceCaption);
  auto *layout = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  layout->addLayout(grid);
  auto label = [this](const QString &text) {
    auto *l = new TsLabel(this);
    l->setText(text);
    return l;
  };
  lbBindIP = label(lfrAddInterfacelbBindIP);
  edBindIP = new TsEdit(this);
  lbDestinationIP = label(lfrAddInterfacelbDestinationIP);
  edDestinationIP = new TsEdit(this);
  lbQtd = label(lNodeTunerUniverseCount);
  edQtd = new TsSpinEdit(this);
  lbStartUniverse = label(lHardwareSetupGridUniverseDMX);
  edStartUniverse = new TsSpinEdit(this);
  ckFullSpeed = new TsCheckBox(this);
  ckFullSpeed->setText(lHardwareSetupckFullSpeed);
  ckFullSpeed->setChecked(true);
  lbNote = label(lNote);
  edNote = new TsEdit(this);
  edNote->setMaxLength(NOTE_MAX_LENGTH);
  int row = 0;
  // Fills the grid row by row. The check box carries its own text, so its label is null and column
  // 0 stays empty in that row.
  for (auto [l, w] : {std::pair<QWidget *, QWidget *>{lbBindIP, edBindIP}, {lbDestinationIP, edDestinationIP},
                      {lbQtd, edQtd}, {lbStartUniverse, edStartUniverse}, {nullptr, ckFullSpeed},
                      {lbNote, edNote}}) {
    if (l)
      grid->addWidget(l, row, 0);
    grid->addWidget(w, row, 1);
    ++row;
  }
  lbBindIPInfo = label(lfrAddInterfacelbBindIPInfo);
  lbBindIPInfo->setWordWrap(true);
  lbDestinationIPInfo = label(lfrAddInterfacelbDestinationIPInfo);
  lbDestinationIPInfo->setWordWrap(true);
  layout->addWidget(lbBindIPInfo);
  layout->addWidget(lbDestinationIPInfo);
  auto *buttons = new QHBoxLayout;
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk")); // the controller's confirm finds it by name
  btOk->setText(lOk);
  btOk->setDefault(true);
  btCancel = new TsBitBtn(this);
  btCancel->setText(lCancel);
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  layout->addLayout(buttons);
  setFixedWidth(ScaleToScreen(460));

  connect(edBindIP, &QLineEdit::textChanged, this, &TfrmAddInterfaceDialog::CheckAddresses);
  connect(edDestinationIP, &QLineEdit::textChanged, this, &TfrmAddInterfaceDialog::CheckAddresses);
  connect(edNote, &QLineEdit::textChanged, this, &TfrmAddInterfaceDialog::CheckAddresses);
  // Keeps the whole block inside the universe range: a quantity of 4 limits the start to 508,
  // making 511 the last universe used. Each change of quantity also sets the start back to 0.
  connect(edQtd, &QSpinBox::valueChanged, this, [this](int quantity) {
    edStartUniverse->setMaximum(UNIVERSES - quantity);
    edStartUniverse->setValue(0);
  });
  connect(btOk, &QPushButton::clicked, this, [this] {
    if (btOk->isEnabled())
      done(mrOk);
  });
  connect(btCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TfrmAddInterfaceDialog::CheckAddresses() {
  bool ok = validateIP(edBindIP->text());
  // isHidden() rather than isVisible(): this runs before the dialog is shown, when no child is
  // visible yet. A node's hidden destination field must not block OK.
  if (!edDestinationIP->isHidden())
    ok = ok && validateIP(edDestinationIP->text());
  btOk->setEnabled(ok);
}

// Resets the form on every run, since the same dialog object can be executed repeatedly and would
// otherwise keep earlier entries and the node layout.
void TfrmAddInterfaceDialog::PrepareServer() {
  FNode = false;
  edBindIP->setText(QStringLiteral("0.0.0.0"));
  edDestinationIP->setText(QStringLiteral("255.255.255.255"));
  for (QWidget *w : {static_cast<QWidget *>(lbDestinationIP), static_cast<QWidget *>(edDestinationIP),
                     static_cast<QWidget *>(lbDestinationIPInfo), static_cast<QWidget *>(lbQtd),
                     static_cast<QWidget *>(edQtd), static_cast<QWidget *>(ckFullSpeed),
                     static_cast<QWidget *>(lbNote), static_cast<QWidget *>(edNote)})
    w->setHidden(false);
  lbBindIPInfo->setText(lfrAddInterfacelbBindIPInfo);
  edQtd->setRange(1, UNIVERSES - 1);
  edQtd->setValue(1);
  // Set explicitly because the quantity's signal fires only on a change; if it was already 1, the
  // handler would not reset the start universe.
  edStartUniverse->setMaximum(UNIVERSES - edQtd->value());
  edStartUniverse->setValue(0);
  // textChanged stays silent when the same text is set again, and the destination field has only
  // now been shown, so OK is evaluated once more here.
  CheckAddresses();
}

// A node needs only a bind address and a start universe, so the other fields are hidden and the
// height is reduced to match.
void TfrmAddInterfaceDialog::PrepareNode() {
  FNode = true;
  edBindIP->setText(QStringLiteral("0.0.0.0"));
  for (QWidget *w : {static_cast<QWidget *>(lbDestinationIP), static_cast<QWidget *>(edDestinationIP),
                     static_cast<QWidget *>(lbDestinationIPInfo), static_cast<QWidget *>(lbQtd),
                     static_cast<QWidget *>(edQtd), static_cast<QWidget *>(ckFullSpeed),
                     static_cast<QWidget *>(lbNote), static_cast<QWidget *>(edNote)})
    w->setHidden(true);
  lbBindIPInfo->setText(lfrAddInterfacelbBindIPInfoInput);
  // A node has no quantity, so the full range 0..511 is restored after a server run that may have
  // lowered the maximum.
  edStartUniverse->setRange(0, UNIVERSES - 1);
  edStartUniverse->setValue(0);
  setFixedHeight(ScaleToScreen(265));
  CheckAddresses();
}

void TfrmAddInterfaceDialog::StoreResult() {
  bindIP = edBindIP->text();
  startUniverse = edStartUniverse->value();
  // For a node the destination is emptied, while count and notes keep their previous values.
  if (FNode) {
    destinationIP.clear();
    return;
  }
  destinationIP = edDestinationIP->text();
  count = edQtd->value();
  notes = clear(edNote->text());
}

// Blocks until the dialog closes. After a cancel the result fields stay untouched, so they are
// meaningful only when this returns true.
bool TfrmAddInterfaceDialog::Run() {
  if (exec() != mrOk)
    return false;
  StoreResult();
  return true;
}

bool TfrmAddInterfaceDialog::ExecuteArtNetServer() {
  PrepareServer();
  return Run();
}

// Uses the same form and defaults as the Art-Net server; the caller knows the protocol from the
// method it called.
bool TfrmAddInterfaceDialog::ExecuteKiNETServer() {
  PrepareServer();
  return Run();
}

bool TfrmAddInterfaceDialog::ExecuteArtNetNode() {
  PrepareNode();
  return Run();
}
