/*
 * Shows one position's path as a figure and lets the operator move points, load a built-in shape
 * or ask for points to be added and removed. The figure's list, with pan and tilt numbers in turn,
 * is the working copy, and both loaders rewrite it in place. Changes travel outwards through
 * optional callbacks: moves and selections are first mirrored into the public fields, a preset
 * raises the sync event, and adding and removing are left to the owner. The callbacks must be set
 * before EditPattern, which blocks until the dialog closes.
 */
#include "wizards/ui/frWizardConfigParameterPanTiltPatternEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/UIGlobalColors.h"
#include "ui/sBitBtn.h"
#include "wizards/classWizardParameterPanTiltPatternPresets.h"
#include "wizards/ui/WizardConfigControls.h"
#include "wizards/ui/componentPanTiltEdit.h"
#include "wizards/ui/frWizardConfigParameterPanTiltPattern.h"
#include "ui/DialogRoutines.h"
#include "ui/TextOr.h"
#include "ui/language.h"

namespace {
using namespace wizardui;
}  // namespace

TfrmWizardConfigParameterPanTiltPatternEdit::TfrmWizardConfigParameterPanTiltPatternEdit(QWidget *owner)
    : QDialog(owner) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmWizardConfigParameterPanTiltPatternEdit"));
  setWindowTitle(TextOr(lWizardPanTiltPatternEditor, "Pattern editor"));
  setFixedSize(S(781), S(522));
  pnlEdit = place(new QWidget(this), "pnlEdit", 0, 0, 781, 480);
  FPanTiltEdit = new TPanTiltEdit(pnlEdit);
  FPanTiltEdit->setObjectName(QStringLiteral("FPanTiltEdit"));
  auto *box = new QVBoxLayout(pnlEdit);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(FPanTiltEdit);
  btAdd = place(new TsBitBtn(TextOr(lAdd, "Add"), this), "btAdd", 8, 488, 90, 26);
  btRemove = place(new TsBitBtn(TextOr(lRemove, "Remove"), this), "btRemove", 102, 488, 90, 26);
  btPreset = place(new TsBitBtn(TextOr(lWizardConfiglbPresets, "Presets"), this), "btPreset", 196, 488, 90, 26);
  btOK = place(new TsBitBtn(this), "btOK", 683, 488, 90, 26);
  btOK->setText(TextOr(lOk, "&OK"));
  mnuPreset = new QMenu(this);
  mnuPreset->setObjectName(QStringLiteral("mnuPreset"));
  for (int i = 0; i < WizardParameterPanTiltPatternPresets.Count(); ++i) {
    QAction *a = mnuPreset->addAction(WizardParameterPanTiltPatternPresets.Names(i));
    a->setData(i);
    // The index is captured by value, as the loop variable is gone by the time an entry is chosen.
    connect(a, &QAction::triggered, this, [this, i] { LoadPreset(i); });
  }
  // The field is set before the owner is told, because the callback hands over only this dialog
  // and not the figure.
  FPanTiltEdit->SetOnChangePanTiltIndex([this](TPanTiltEdit *edit) {
    PanTiltIndex = edit->PanTiltIndex;
    if (FOnChangePanTiltIndex)
      FOnChangePanTiltIndex(this);
  });
  FPanTiltEdit->SetOnUpdatePanTilt([this](TPanTiltEdit *edit) {
    Pan = edit->Pan;
    Tilt = edit->Tilt;
    if (FOnUpdatePanTilt)
      FOnUpdatePanTilt(this);
  });
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btAdd, &QPushButton::clicked, this, [this] { btAddClick(); });
  connect(btRemove, &QPushButton::clicked, this, [this] { btRemoveClick(); });
  connect(btPreset, &QPushButton::clicked, this, [this] { btPresetClick(); });
  ApplySkinColors();
}

TfrmWizardConfigParameterPanTiltPatternEdit::~TfrmWizardConfigParameterPanTiltPatternEdit() = default;

void TfrmWizardConfigParameterPanTiltPatternEdit::EditPattern() { exec(); }

TIntList &TfrmWizardConfigParameterPanTiltPatternEdit::GetPanTiltList() { return FPanTiltEdit->PanTiltList(); }

void TfrmWizardConfigParameterPanTiltPatternEdit::LoadPattern(const QString &text) {
  TIntList &list = FPanTiltEdit->PanTiltList();
  list.Clear();
  const std::vector<int> values = TfrmWizardConfigParameterPanTiltPattern::StepValues(text);
  // Only whole pairs are taken: three values give one point and the third is dropped. With k + 1
  // on the left an empty result skips the loop, where size() - 1 would wrap round.
  for (size_t k = 0; k + 1 < values.size(); k += 2) {
    list.Add(values[k]);
    list.Add(values[k + 1]);
  }
  // The count is of numbers, not points, so 2 means that one point is left to remove.
  btRemove->setEnabled(list.Count() >= 2);
  FPanTiltEdit->update();
}

void TfrmWizardConfigParameterPanTiltPatternEdit::LoadPreset(int index) {
  TIntList &list = FPanTiltEdit->PanTiltList();
  list.Clear();
  for (const TXYPos &p : WizardParameterPanTiltPatternPresets.Points(index)) {
    list.Add(p.x);
    list.Add(p.y);
  }
  FPanTiltEdit->update();
  // Told last, so that the owner finds the whole shape in the list.
  if (FOnSyncWithEditor)
    FOnSyncWithEditor(this);
}

void TfrmWizardConfigParameterPanTiltPatternEdit::ApplySkinColors() {
  FPanTiltEdit->SetColor(UIBackColor);
  FPanTiltEdit->SetForeColor(UITextColor);
  FPanTiltEdit->SetHighlightColor(UIFocusColor);
  FPanTiltEdit->SetGridColor(UIDisableColor);
  FPanTiltEdit->SetPointColor(UITextColor);
  FPanTiltEdit->update();
}

void TfrmWizardConfigParameterPanTiltPatternEdit::btAddClick() {
  // The list is not changed here: the owner's handler does that, and the repaint after it shows
  // the result.
  if (FOnAdd)
    FOnAdd(this);
  FPanTiltEdit->update();
}

void TfrmWizardConfigParameterPanTiltPatternEdit::btRemoveClick() {
  if (FOnRemove)
    FOnRemove(this);
  FPanTiltEdit->update();
  // Tested after the handler, which may have taken away the last point.
  btRemove->setEnabled(FPanTiltEdit->PanTiltList().Count() >= 2);
}

// The popup does not wait for a choice; that arrives later through the action's connection to
// LoadPreset.
void TfrmWizardConfigParameterPanTiltPatternEdit::btPresetClick() { mnuPreset->popup(QCursor::pos()); }

void TfrmWizardConfigParameterPanTiltPatternEdit::CopyStepTable() {
  QApplication::clipboard()->setText(FPanTiltEdit->GetStepTableAsString(720));
}

void TfrmWizardConfigParameterPanTiltPatternEdit::keyPressEvent(QKeyEvent *event) {
  // The modifiers must be Ctrl alone; other keys go on to QDialog, which closes on Escape.
  if (event->key() == Qt::Key_C && event->modifiers() == Qt::ControlModifier) {
    CopyStepTable();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmWizardConfigParameterPanTiltPatternEdit::changeEvent(QEvent *event) {
  QDialog::changeEvent(event);
  // The event comes on losing activation too; the colours are read again only on gaining it, which
  // picks up a skin changed meanwhile.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    ApplySkinColors();
}
