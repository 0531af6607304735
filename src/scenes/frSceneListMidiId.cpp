/*
 * Asks for two MIDI data bytes in a small form; the caller puts them in with SetValues and reads
 * them back with GetValues.
 */
#include "scenes/frSceneListMidiId.h"

#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/sSpinEdit.h"
#include "ui/sBitBtn.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

TfrmSceneListMidiId::TfrmSceneListMidiId(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSceneListMidiId"));
  setWindowTitle(QStringLiteral("MIDI Id"));
  auto *layout = new QFormLayout(this);
  edMIDIData1 = new TsSpinEdit(this);
  edMIDIData1->setObjectName(QStringLiteral("edMIDIData1"));
  edMIDIData1->setRange(0, 127);
  edMIDIData1->setToolTip(QStringLiteral("0-127"));
  edMIDIId = new TsSpinEdit(this);
  edMIDIId->setObjectName(QStringLiteral("edMIDIId"));
  edMIDIId->setRange(0, 127);
  // Zero can be entered although the hint starts at 1, since it stands for no identity.
  edMIDIId->setToolTip(QStringLiteral("1-127"));
  layout->addRow(lMIDIId + QStringLiteral(" (Data1)"), edMIDIData1);
  layout->addRow(lMIDIId + QStringLiteral(" (Data2)"), edMIDIId);
  btOk = new TsBitBtn(QStringLiteral("&OK"), this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  layout->addRow(btOk);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  RegisterDialogRoutines(this);
}

// The spin boxes clamp to their range, so 200 would come back as 127.
void TfrmSceneListMidiId::SetValues(int32_t data1, int32_t id) {
  edMIDIData1->setValue(data1);
  edMIDIId->setValue(id);
}

// Reads the boxes however the dialog was closed; whether OK was pressed shows only in the dialog's
// result.
void TfrmSceneListMidiId::GetValues(int32_t &data1, int32_t &id) const {
  data1 = edMIDIData1->value();
  id = edMIDIId->value();
}
