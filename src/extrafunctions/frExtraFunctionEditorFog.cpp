/*
 * Edits the levels and the pulse timer of a fog function. RefreshFrame rebuilds the channel list,
 * fills the controls while FFilling mutes their handlers, and lets showModes hide what the mode
 * does not use. An operator's change of a channel is stored in the kind's value list first, and
 * refreshOutput then rebuilds the channel lists under the structural guard. Rows are sorted for
 * display, so a row finds its entry by the fixture name and parameter id in its first two columns,
 * not by its position.
 */
#include "extrafunctions/frExtraFunctionEditorFog.h"

#include "extrafunctions/ExtraFunctionEditorValueList.h"
#include "extrafunctions/classExtraFunction.h"
#include "ui/TextOr.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "ui/language.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>
#include "ui/sCheckBox.h"

namespace {
// Upper limit of both timer boxes; a longer stored time is shown as this value.
constexpr int FOG_TIMER_MAX_SECONDS = 600;

}  // namespace

TfrmExtraFunctionEditorFog::TfrmExtraFunctionEditorFog(QWidget *parent, TDevices *devices)
    : TfrmExtraFunctionEditorFrame(parent), Devices(devices) {
  setObjectName(QStringLiteral("frmExtraFunctionEditorFog"));
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  auto *top = new QHBoxLayout;
  root->addLayout(top);
  ckAdvanced = new TsCheckBox(lAdvanced, this);
  ckAdvanced->setObjectName(QStringLiteral("ckAdvanced"));
  lbSimpleValue = NewLabel("lbSimpleValue", lSimpleValue);
  edSimpleValue = NewSpin("edSimpleValue", 0, 255);
  lbValue = NewLabel("lbValue", lValue);
  edValue = NewSpin("edValue", 0, 255);
  btSetValueAll = NewButton("btSetValueAll", lExtraFunctionSetValueAll);
  top->addWidget(ckAdvanced);
  top->addWidget(lbSimpleValue);
  top->addWidget(edSimpleValue);
  top->addWidget(lbValue);
  top->addWidget(edValue);
  top->addWidget(btSetValueAll);
  top->addStretch();

  lstChannels = NewExtraFunctionValueList(this, {lFixtures, lChannel, lChannelDescription, lValue});
  lstChannels->setColumnWidth(0, 160);
  root->addWidget(lstChannels, 1);

  auto *timer = new QGridLayout;
  root->addLayout(timer);
  ckTimer = new TsCheckBox(TextOr(lExtraFunctionsFogTimerEnabled, "Timer enabled"), this);
  ckTimer->setObjectName(QStringLiteral("ckTimer"));
  lbTimerOn = NewLabel("lbTimerOn", lEFFogTimerOnSeconds);
  edTimerOn = NewSpin("edTimerOn", 1, FOG_TIMER_MAX_SECONDS);
  lbTimerOnSec = NewLabel("lbTimerOnSec", TextOr(lExtraFunctionsSeconds, "sec"));
  lbTimerOff = NewLabel("lbTimerOff", lEFFogTimerOffMinutes);
  edTimerOff = NewSpin("edTimerOff", 1, FOG_TIMER_MAX_SECONDS);
  lbTimerOffSec = NewLabel("lbTimerOffSec", TextOr(lExtraFunctionsSeconds, "sec"));
  timer->addWidget(ckTimer, 0, 0, 1, 3);
  timer->addWidget(lbTimerOn, 1, 0);
  timer->addWidget(edTimerOn, 1, 1);
  timer->addWidget(lbTimerOnSec, 1, 2);
  timer->addWidget(lbTimerOff, 2, 0);
  timer->addWidget(edTimerOff, 2, 1);
  timer->addWidget(lbTimerOffSec, 2, 2);
  timer->setColumnStretch(3, 1);

  // setChecked and setValue emit these signals for the program as well as for the operator.
  // Without the FFilling test, showing a function would write the displayed values back into it.
  connect(ckAdvanced, &QCheckBox::toggled, this, [this] {
    if (!FFilling)
      advancedMode();
  });
  connect(edSimpleValue, &QSpinBox::valueChanged, this, [this](int v) {
    if (!FFilling && FExtraFunction)
      Structural([&] { FExtraFunction->FExtraFunctionFog.SetSimpleValue(static_cast<uint32_t>(v)); });
  });
  connect(lstChannels, &QTreeWidget::itemSelectionChanged, this, [this] { rowSelected(); });
  connect(lstChannels, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *row) { rowChecked(row); });
  connect(edValue, &QSpinBox::valueChanged, this, [this](int v) { setValue(v); });
  connect(btSetValueAll, &QPushButton::clicked, this, [this] { setValueAll(); });
  connect(ckTimer, &QCheckBox::toggled, this, [this] {
    if (!FFilling)
      timerMode();
  });
  // Both timer boxes share this handler and differ in the setter passed as a member pointer. The
  // cycles per second are read at each edit: with an output period of 25 ms, 10 seconds are stored
  // as 10 x 40 = 400 cycles.
  const auto onInterval = [this](QSpinBox *box, void (TExtraFunctionFog::*setter)(int32_t)) {
    connect(box, &QSpinBox::valueChanged, this, [this, setter](int seconds) {
      if (!FFilling && FExtraFunction)
        Store([&] { (FExtraFunction->FExtraFunctionFog.*setter)(seconds * CyclesPerSecond()); });
    });
  };
  onInterval(edTimerOn, &TExtraFunctionFog::SetTimerOn);
  onInterval(edTimerOff, &TExtraFunctionFog::SetTimerOff);
}

int TfrmExtraFunctionEditorFog::CyclesPerSecond() {
  // Whole-number division: 30 ms gives 33 cycles. A period of 0 counts as 1 ms, and one above 1000
  // ms still gives 1, so RefreshFrame can divide by the result.
  return std::max(1, 1000 / std::max(1, static_cast<int>(CLOCK_TIME.load())));
}

void TfrmExtraFunctionEditorFog::RefreshFrame(TEFEditorOptions) {
  // Runs before the null test so that the list is emptied when there is no function.
  rebuildList();
  if (!FExtraFunction)
    return;
  const TExtraFunctionFog &fog = FExtraFunction->FExtraFunctionFog;
  const int perSecond = CyclesPerSecond();
  FFilling = true;
  ckAdvanced->setChecked(fog.FAdvancedMode);
  // The stored value is unsigned; limiting it before the cast keeps a huge number from turning
  // negative.
  edSimpleValue->setValue(static_cast<int>(std::min<uint32_t>(fog.FSimpleValue, 255)));
  ckTimer->setChecked(fog.FTimerActive);
  // Shown in whole seconds within the boxes' range; the stored count stays as it is until the
  // operator edits the box.
  edTimerOn->setValue(std::clamp(fog.FTimerOn / perSecond, 1, FOG_TIMER_MAX_SECONDS));
  // The division drops the remainder: at 40 cycles per second, 100 cycles show as 2, and 20 cycles
  // give 0, which the clamp lifts to 1.
  edTimerOff->setValue(std::clamp(fog.FTimerOff / perSecond, 1, FOG_TIMER_MAX_SECONDS));
  FFilling = false;
  showModes();
}

// Takes the modes from the check boxes and not from the function, so it works without a function
// but has to run after the boxes are filled.
void TfrmExtraFunctionEditorFog::showModes() {
  const bool advanced = ckAdvanced->isChecked();
  lbSimpleValue->setVisible(!advanced);
  edSimpleValue->setVisible(!advanced);
  for (QWidget *w : std::initializer_list<QWidget *>{lbValue, edValue, btSetValueAll, lstChannels})
    w->setVisible(advanced);
  for (QWidget *w : std::initializer_list<QWidget *>{lbTimerOn, edTimerOn, lbTimerOnSec, lbTimerOff, edTimerOff,
                                                     lbTimerOffSec})
    w->setVisible(ckTimer->isChecked());
}

void TfrmExtraFunctionEditorFog::rebuildList() {
  // Taken before clear drops the selection, and handed to the reselect helper after the refill.
  const int was = ExtraFunctionValueListSelected(lstChannels);
  FFilling = true;
  lstChannels->clear();
  if (FExtraFunction) {
    TExtraFunctionFog &fog = FExtraFunction->FExtraFunctionFog;
    // The entries follow the patch (the tick reads only the published output list).
    Store([&] { fog.RefreshValuesList(); });
    const TDeviceKeyValueList &values = fog.FValues;
    // Holds entry numbers, which are sorted in place of the entries. The stable sort keeps the
    // channels of one fixture in their stored order: the names B, A, B give 1, 0, 2.
    std::vector<int> order(static_cast<size_t>(values.GetCount()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&values](int a, int b) { return values.GetDeviceName(a) < values.GetDeviceName(b); });
    QList<QTreeWidgetItem *> rows;
    for (int i : order) {
      // A channel of 0 or less has no description to look up, so that column stays empty.
      const int32_t channel = fog.GetDMXChannel(i);
      auto *row = new QTreeWidgetItem(QStringList{values.GetDeviceName(i), QString::number(values.GetParamId(i)),
                                                  Devices && channel > 0 ? Devices->GetFullChannelDescription(channel)
                                                                         : QString(),
                                                  values.GetValueAsString(i)});
      row->setCheckState(0, values.GetActive(i) ? Qt::Checked : Qt::Unchecked);
      rows << row;
    }
    lstChannels->addTopLevelItems(rows);
  }
  ExtraFunctionValueListReselect(lstChannels, was);
  FFilling = false;
  // Has to follow the clearing of FFilling, since rowSelected returns at once while the flag is
  // set.
  rowSelected();
}

// Called after the operator's changes to FValues. Callers must have checked FExtraFunction, which
// is used here without a test.
void TfrmExtraFunctionEditorFog::refreshOutput() {
  Structural([this] { FExtraFunction->FExtraFunctionFog.RefreshChannelAndValuesList(); });
}

void TfrmExtraFunctionEditorFog::advancedMode() {
  const bool advanced = ckAdvanced->isChecked();
  showModes();
  if (FExtraFunction)
    Structural([&] { FExtraFunction->FExtraFunctionFog.SetAdvancedMode(advanced); });
}

void TfrmExtraFunctionEditorFog::timerMode() {
  const bool on = ckTimer->isChecked();
  showModes();
  if (FExtraFunction)
    Store([&] { FExtraFunction->FExtraFunctionFog.SetTimerActive(on); });
}

void TfrmExtraFunctionEditorFog::rowSelected() {
  const int r = ExtraFunctionValueListSelected(lstChannels);
  if (FFilling || r < 0)
    return;
  // Setting the box triggers setValue, which would store the level just read from the row; the
  // flag stops it there.
  FFilling = true;
  edValue->setValue(lstChannels->topLevelItem(r)->text(3).toInt());
  FFilling = false;
}

void TfrmExtraFunctionEditorFog::rowChecked(QTreeWidgetItem *row) {
  // itemChanged also fires when a row's text changes, so setValue sets FFilling around its setText
  // to keep from arriving here.
  if (FFilling || !FExtraFunction || !row)
    return;
  const bool active = row->checkState(0) == Qt::Checked;
  Store([&] { FExtraFunction->FExtraFunctionFog.FValues.SetActive(row->text(0), row->text(1).toInt(), active); });
  refreshOutput();
}

void TfrmExtraFunctionEditorFog::setValue(int value) {
  const int r = ExtraFunctionValueListSelected(lstChannels);
  if (FFilling || !FExtraFunction || r < 0)
    return;
  QTreeWidgetItem *row = lstChannels->topLevelItem(r);
  FFilling = true;
  row->setText(3, QString::number(value));
  FFilling = false;
  Store([&] { FExtraFunction->FExtraFunctionFog.FValues.SetValue(row->text(0), row->text(1).toInt(), value); });
  refreshOutput();
}

// Copies the selected row's level to the whole value list, unticked channels included. Does
// nothing without a selected row.
void TfrmExtraFunctionEditorFog::setValueAll() {
  const int r = ExtraFunctionValueListSelected(lstChannels);
  if (!FExtraFunction || r < 0)
    return;
  const int value = lstChannels->topLevelItem(r)->text(3).toInt();
  Store([&] {
    TDeviceKeyValueList &values = FExtraFunction->FExtraFunctionFog.FValues;
    for (int i = 0; i < values.GetCount(); ++i)
      values.ValueList.SetInteger(i, value);
  });
  // The loop wrote to the entries and not to the rows, so the rows have to be made again to show
  // the new level.
  rebuildList();
  refreshOutput();
}
