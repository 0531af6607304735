/*
 * Edits the live table PODefaultChannelValues one fixture channel at a time, on top of the fixture
 * list and channel table of TChannelTableEditor. Load hands the fixtures to the base class, for
 * which valueCells supplies the text of a row and loadRow fills the editor. Edits go the other
 * way, from the spin box or a button through change() into the table, and then into the row's
 * cell. The channel number is itself the index into the table, and a negative entry means off,
 * which is not the same as level 0.
 */
#include "setup/frDefaultChannelValues.h"

#include "model/ChannelProcessing.h"
#include "model/classProcessOutput.h"
#include "setup/DefaultChannelValues.h"
#include "setup/PatchDialogControls.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sLabel.h"
#include "ui/sListView.h"
#include "ui/sSpinEdit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Off and zero stay distinct: -1 gives the "Off" caption, 0 gives "0".
QString defaultValueCell(int32_t value) { return value < 0 ? lWizardParametersOff : QString::number(value); }

} // namespace

TfrmDefaultChannelValues::TfrmDefaultChannelValues(QWidget *parent) : TChannelTableEditor(parent) {
  setObjectName(QStringLiteral("frmDefaultChannelValues"));
  setWindowTitle(lDefaultChannelValues);
  createTable("lstDefaultValues", {lValue});
  auto *value = new QHBoxLayout;
  FRight->addLayout(value);
  lbValue = new TsLabel(this);
  lbValue->setObjectName(QStringLiteral("lbValue"));
  lbValue->setText(lValue);
  edValue = NewPatchSpin(this, "edValue", 0, 255, 0);
  btOff = NewPatchButton(this, "btOff", lWizardParametersOff);
  value->addWidget(lbValue);
  value->addWidget(edValue);
  value->addWidget(btOff);
  value->addStretch();
  btAllOff = NewPatchButton(this, "btAllOff", lAllOff);
  btAuto = NewPatchButton(this, "btAuto", lAuto);
  btOk = NewPatchButton(this, "btOk", lOk);
  btOk->setDefault(true);
  FButtons->addWidget(btAllOff);
  FButtons->addWidget(btAuto);
  FButtons->addStretch();
  FButtons->addWidget(btOk);
  connect(edValue, &QSpinBox::valueChanged, this, &TfrmDefaultChannelValues::edValueChange);
  connect(btOff, &QPushButton::clicked, this, &TfrmDefaultChannelValues::btOffClick);
  connect(btAllOff, &QPushButton::clicked, this, &TfrmDefaultChannelValues::btAllOffClick);
  connect(btAuto, &QPushButton::clicked, this, &TfrmDefaultChannelValues::btAutoClick);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmDefaultChannelValues::Load(TDevices *pDevices, TWizardFixturePositionsList *pWizardFixturePositionsList) {
  FPositions = pWizardFixturePositionsList;
  // Cleared before the list is filled, so that a signal from an editor meanwhile is not taken for
  // an edit and written to the live table.
  wCanChange = false;
  fillFixtures(pDevices);
}

void TfrmDefaultChannelValues::EditDefaultChannelValuesTable(TDevices *pDevices,
                                                             TWizardFixturePositionsList *pWizardFixturePositionsList) {
  Load(pDevices, pWizardFixturePositionsList);
  exec();
}

QStringList TfrmDefaultChannelValues::valueCells(int32_t channel) const {
  return {defaultValueCell(PODefaultChannelValues.channels[static_cast<size_t>(channel)])};
}

// The spin box starts at 0 and cannot show off, so an off channel loads as 0 and its cell alone
// tells the two apart. A changed value also fires edValueChange, where wCanChange decides whether
// it is written.
void TfrmDefaultChannelValues::loadRow(const QTreeWidgetItem &row) {
  const int32_t value = PODefaultChannelValues.channels[static_cast<size_t>(row.data(0, Qt::UserRole).toInt())];
  edValue->setValue(value < 0 ? 0 : value);
}

void TfrmDefaultChannelValues::edValueChange() {
  const int32_t c = SelectedChannel();
  const int v = edValue->value();
  // The channel is checked before it indexes the table and before currentItem() is dereferenced
  // below.
  if (!wCanChange || c < 1 || c > CHANNEL_COUNT_CONST || v < 0 || v > 255)
    return;
  change([c, v] { PODefaultChannelValues.channels[static_cast<size_t>(c)] = v; });
  lstTable->currentItem()->setText(VALUE_COLUMN, defaultValueCell(v));
}

void TfrmDefaultChannelValues::btOffClick() {
  const int32_t c = SelectedChannel();
  if (!wCanChange || c < 1 || c > CHANNEL_COUNT_CONST)
    return;
  change([c] { PODefaultChannelValues.channels[static_cast<size_t>(c)] = -1; });
  lstTable->currentItem()->setText(VALUE_COLUMN, defaultValueCell(-1));
}

void TfrmDefaultChannelValues::btAllOffClick() {
  change([] { PODefaultChannelValues.ResetChannels(); });
  RefreshTable();
}

// The builder receives RunPaused itself, so this call is not wrapped in change() as the other
// edits are.
void TfrmDefaultChannelValues::btAutoClick() {
  if (FDevices)
    DoAutoDefaultChannelValuesTable(*FDevices, FPositions, RunPaused);
  RefreshTable();
}

// Tested first because calling an empty std::function throws.
void TfrmDefaultChannelValues::change(const std::function<void()> &edit) {
  if (RunPaused)
    RunPaused(edit);
  else
    edit();
}
