/*
 * Edits the lower and upper output limit of a fixture channel in the live tables channelMinTable
 * and channelMaxTable. The base class shows the fixtures and channels, loadRow brings a channel's
 * limits into the two editors, and writeLimit takes an edit back through change() into the table
 * and the cell. Load, the modal run and Finish follow in that order, and Finish saves the limits
 * by fixture.
 */
#include "setup/frMinMax.h"

#include "model/classProcessOutput.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "model/classMinMax.h"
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

// These follow the order {lMin, lMax} given to createTable; a change there must be made here too.
constexpr int MINMAX_MIN_COLUMN = 2;
constexpr int MINMAX_MAX_COLUMN = 3;

int32_t minMaxAt(const TProcessOutput &table, int32_t channel) { return table.channels[static_cast<size_t>(channel)]; }

TsLabel *minMaxLabel(QWidget *parent, const char *name, const QString &caption) {
  auto *l = new TsLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->setText(caption);
  return l;
}

} // namespace

TfrmMinMax::TfrmMinMax(QWidget *parent) : TChannelTableEditor(parent) {
  setObjectName(QStringLiteral("frmMinMax"));
  setWindowTitle(lMinMaxTables);
  createTable("lstMinmax", {lMin, lMax});
  auto *limits = new QHBoxLayout;
  FRight->addLayout(limits);
  lbMin = minMaxLabel(this, "lbMin", lMin);
  edMin = NewPatchSpin(this, "edMin", 0, 255, 0);
  lbMax = minMaxLabel(this, "lbMax", lMax);
  edMax = NewPatchSpin(this, "edMax", 0, 255, 255);
  btChange = NewPatchButton(this, "btChange", QStringLiteral("<->"));
  for (QWidget *w : std::initializer_list<QWidget *>{lbMin, edMin, btChange, lbMax, edMax})
    limits->addWidget(w);
  limits->addStretch();
  btReset = NewPatchButton(this, "btReset", lResetAll);
  btOk = NewPatchButton(this, "btOk", lOk);
  btOk->setDefault(true);
  FButtons->addWidget(btReset);
  FButtons->addStretch();
  FButtons->addWidget(btOk);
  connect(edMin, &QSpinBox::valueChanged, this, &TfrmMinMax::edMinChange);
  connect(edMax, &QSpinBox::valueChanged, this, &TfrmMinMax::edMaxChange);
  connect(btChange, &QPushButton::clicked, this, &TfrmMinMax::btChangeClick);
  connect(btReset, &QPushButton::clicked, this, &TfrmMinMax::btResetClick);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmMinMax::Load(TMinMaxTable *pMinMaxTable, TDevices *pDevices) {
  FTable = pMinMaxTable;
  wCanChange = false;
  fillFixtures(pDevices);
}

// Does nothing without a table or a fixture list, so it may follow a Load that was given neither.
void TfrmMinMax::Finish() {
  if (FTable && FDevices)
    FTable->saveMinMaxTable(*FDevices);
}

void TfrmMinMax::EditMinMaxtables(TMinMaxTable *pMinMaxTable, TDevices *pDevices) {
  Load(pMinMaxTable, pDevices);
  exec();
  Finish();
}

QStringList TfrmMinMax::valueCells(int32_t channel) const {
  return {QString::number(minMaxAt(channelMinTable, channel)), QString::number(minMaxAt(channelMaxTable, channel))};
}

// A setValue that changes an editor also fires its change handler; wCanChange in writeLimit
// decides whether that counts as an edit.
void TfrmMinMax::loadRow(const QTreeWidgetItem &row) {
  const int32_t c = row.data(0, Qt::UserRole).toInt();
  edMin->setValue(minMaxAt(channelMinTable, c));
  edMax->setValue(minMaxAt(channelMaxTable, c));
}

// The two limits are not compared, since a minimum above the maximum is a legal setting that
// inverts the channel.
void TfrmMinMax::writeLimit(TsSpinEdit *editor, bool maximum) {
  const int32_t c = SelectedChannel();
  const int v = editor->value();
  if (!wCanChange || c < 1 || c > CHANNEL_COUNT_CONST || v < 0 || v > 255)
    return;
  // The lambda holds references to locals, so RunPaused must run it before it returns.
  change([&] { (maximum ? channelMaxTable : channelMinTable).channels[static_cast<size_t>(c)] = v; });
  lstTable->currentItem()->setText(maximum ? MINMAX_MAX_COLUMN : MINMAX_MIN_COLUMN, QString::number(v));
}

void TfrmMinMax::edMinChange() { writeLimit(edMin, false); }

void TfrmMinMax::edMaxChange() { writeLimit(edMax, true); }

// Both values are read before either editor changes. With 10 and 200, the editors become 200 and
// 10, and their change signals carry the new limits into the tables through writeLimit.
void TfrmMinMax::btChangeClick() {
  const int min = edMin->value(), max = edMax->value();
  edMin->setValue(max);
  edMax->setValue(min);
}

// Closing through accept leads back to EditMinMaxtables, whose Finish then saves the reset limits.
void TfrmMinMax::btResetClick() {
  if (FTable)
    change([this] { FTable->resetMinMax(); });
  RefreshTable();
  accept();
}

// Runs the edit inside the pause when there is one; an empty std::function would throw if called.
void TfrmMinMax::change(const std::function<void()> &edit) {
  if (RunPaused)
    RunPaused(edit);
  else
    edit();
}
