/*
 * Edits a list of items, each applying levels to one channel type, with a tab per item and either
 * one simple level or a level per fixture row. Tab, add and remove change which item is edited and
 * then reload everything through RefreshFrame; the other handlers look the item up again through
 * item(). Value edits are stored in the item first and then passed on by refreshOutput, which
 * rebuilds the function's channel and value list. FFilling marks the times when code, not the
 * operator, is changing the controls, and the storing handlers do nothing while it is set.
 */
#include "extrafunctions/frExtraFunctionEditorApplyParameters.h"

#include "extrafunctions/ExtraFunctionEditorValueList.h"
#include "extrafunctions/classExtraFunction.h"
#include "model/ChannelDefinition.h"
#include "model/classDevices.h"
#include "ui/language.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"

namespace {
// Channel types offered: dimmer, beam effects, control, colour, pan/tilt, gobo.
constexpr std::initializer_list<int> APPLY_PARAMETERS_CATEGORIES = {1, 5, 6, 2, 3, 4};

// The bounds test comes first so that a type number beyond the table never indexes it; a negative
// Fine means the type has no fine partner.
bool applyParametersHasFine(uint32_t type) {
  return type < static_cast<uint32_t>(CHANNEL_TYPE_COUNT) && GlobalChannelDefinition[type].Fine >= 0;
}

// A type beyond the table is captioned with its bare number, so its tab can still be told apart.
QString applyParametersTypeName(uint32_t type) {
  return type < static_cast<uint32_t>(CHANNEL_TYPE_COUNT) ? ExtraFunctionChannelTypeName(static_cast<int>(type))
                                                           : QString::number(type);
}
}  // namespace

TfrmExtraFunctionEditorApplyParameters::TfrmExtraFunctionEditorApplyParameters(QWidget *parent, TDevices *devices)
    : TfrmExtraFunctionEditorFrame(parent), Devices(devices) {
  setObjectName(QStringLiteral("frmExtraFunctionEditorApplyParameters"));
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  const auto spin = [this](const char *name) { return NewSpin(name, 0, 255); };
  auto *top = new QHBoxLayout;
  root->addLayout(top);
  tabs = new QTabBar(this);
  tabs->setObjectName(QStringLiteral("tabs"));
  tabs->setExpanding(false);
  btAdd = NewButton("btAdd", lAdd);
  btRemove = NewButton("btRemove", lRemove);
  top->addWidget(tabs, 1);
  top->addWidget(btAdd);
  top->addWidget(btRemove);

  auto *settings = new QGridLayout;
  root->addLayout(settings);
  lbParameter = NewLabel("lbParameter", lParameters);
  cbParameter = new TsComboBox(this);
  cbParameter->setObjectName(QStringLiteral("cbParameter"));
  // Each entry carries its type number as data, since its position in the list is not the type.
  // RefreshFrame finds the entry by that data and parameterPicked reads it back.
  for (int type : ExtraFunctionChannelTypesByCategory(APPLY_PARAMETERS_CATEGORIES))
    cbParameter->addItem(ExtraFunctionChannelTypeName(type), type);
  ckAdvanced = new TsCheckBox(lAdvanced, this);
  ckAdvanced->setObjectName(QStringLiteral("ckAdvanced"));
  lbSimpleValue = NewLabel("lbSimpleValue", lSimpleValue);
  edSimpleValue = spin("edSimpleValue");
  edSimpleValueFine = spin("edSimpleValueFine");
  settings->addWidget(lbParameter, 0, 0);
  settings->addWidget(cbParameter, 0, 1);
  settings->addWidget(ckAdvanced, 0, 2);
  settings->addWidget(lbSimpleValue, 1, 0);
  settings->addWidget(edSimpleValue, 1, 1);
  settings->addWidget(edSimpleValueFine, 1, 2);
  settings->setColumnStretch(3, 1);

  lstChannels = NewExtraFunctionValueList(this, {lFixtures, lChannelDescription, lValue, lValueFine});
  lstChannels->setColumnWidth(0, 160);
  lstChannels->setColumnWidth(1, 200);
  root->addWidget(lstChannels, 1);

  auto *rowBoxes = new QHBoxLayout;
  root->addLayout(rowBoxes);
  lbValue = NewLabel("lbValue", lValue);
  edValue = spin("edValue");
  edValueFine = spin("edValueFine");
  btSetValueAll = NewButton("btSetValueAll", lExtraFunctionSetValueAll);
  btToggle = NewButton("btToggle", lbtSelectToggle);
  rowBoxes->addWidget(lbValue);
  rowBoxes->addWidget(edValue);
  rowBoxes->addWidget(edValueFine);
  rowBoxes->addWidget(btSetValueAll);
  rowBoxes->addWidget(btToggle);
  rowBoxes->addStretch();

  // Adding and removing tabs in refreshTabs also emits this signal, hence the flag test; index is
  // -1 when the last tab goes.
  connect(tabs, &QTabBar::currentChanged, this, [this](int index) {
    if (FFilling || !FExtraFunction || index < 0)
      return;
    Store([&] { FExtraFunction->FExtraFunctionApplyParameters.SetEditingIndex(index); });
    RefreshFrame(FOptions);
  });
  connect(btAdd, &QPushButton::clicked, this, [this] {
    if (!FExtraFunction)
      return;
    Structural([this] { FExtraFunction->FExtraFunctionApplyParameters.InsertEditingItem(); });
    RefreshFrame(FOptions);
  });
  connect(btRemove, &QPushButton::clicked, this, [this] {
    if (!FExtraFunction)
      return;
    Structural([this] { FExtraFunction->FExtraFunctionApplyParameters.RemoveEditingItem(); });
    RefreshFrame(FOptions);
  });
  // The activated signal comes only from the operator's choice, not from setCurrentIndex. That
  // matters when RefreshFrame shows the first entry for a type the list lacks: showing it must not
  // store it.
  connect(cbParameter, &QComboBox::activated, this, [this] { parameterPicked(); });
  // The visible controls follow the box even while the frame is being filled; only the storing is
  // held back then.
  connect(ckAdvanced, &QCheckBox::toggled, this, [this](bool on) {
    showModes();
    if (FFilling || !item())
      return;
    Store([&] { item()->SetAdvancedMode(on); });
    refreshOutput();
  });
  // Wires a simple-value box to its setter on the item. The item is looked up at each change, not
  // captured, because another tab may be the edited one by then.
  const auto onSimple = [this](QSpinBox *box, void (TExtraFunctionApplyParametersItem::*setter)(uint32_t)) {
    connect(box, &QSpinBox::valueChanged, this, [this, setter](int v) {
      if (FFilling || !item())
        return;
      Store([&] { (item()->*setter)(static_cast<uint32_t>(v)); });
      refreshOutput();
    });
  };
  onSimple(edSimpleValue, &TExtraFunctionApplyParametersItem::SetSimpleValue);
  onSimple(edSimpleValueFine, &TExtraFunctionApplyParametersItem::SetSimpleValueFine);
  connect(lstChannels, &QTreeWidget::itemSelectionChanged, this, [this] { rowSelected(); });
  connect(lstChannels, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *row) { rowChecked(row); });
  connect(edValue, &QSpinBox::valueChanged, this, [this](int v) { setRowValue(false, v); });
  connect(edValueFine, &QSpinBox::valueChanged, this, [this](int v) { setRowValue(true, v); });
  connect(btSetValueAll, &QPushButton::clicked, this, [this] { setValueAll(); });
  connect(btToggle, &QPushButton::clicked, this, [this] { toggleAll(); });
}

// Resets the edited item but touches no control, so the old contents stay on screen until
// RefreshFrame runs.
void TfrmExtraFunctionEditorApplyParameters::SetExtraFunction(TExtraFunction *function) {
  FExtraFunction = function;
  if (function)
    Store([function] { function->FExtraFunctionApplyParameters.SetEditingIndex(0); });
}

// Falls back to the first item when the editing index yields none, and returns null without a
// function or without items, so callers test the result before using it.
TExtraFunctionApplyParametersItem *TfrmExtraFunctionEditorApplyParameters::item() const {
  // Looked up without GetEditingItem, which would add an item to a kind that has none.
  if (!FExtraFunction)
    return nullptr;
  const TExtraFunctionApplyParameters &kind = FExtraFunction->FExtraFunctionApplyParameters;
  TExtraFunctionApplyParametersItem *editing = kind.GetItem(kind.EditingIndex());
  return editing ? editing : kind.GetItem(0);
}

// Matches the tab bar to the items by reusing tabs: with 4 tabs and 2 items, the last two tabs are
// removed and the first two get new captions. The earlier FFilling is restored rather than
// cleared, because RefreshFrame calls this in the middle of its own filling while parameterPicked
// calls it with the flag off.
void TfrmExtraFunctionEditorApplyParameters::refreshTabs() {
  const bool filling = FFilling;
  FFilling = true;
  const TExtraFunctionApplyParameters *kind = FExtraFunction ? &FExtraFunction->FExtraFunctionApplyParameters : nullptr;
  const int count = kind ? kind->Count() : 0;
  while (tabs->count() > count)
    tabs->removeTab(tabs->count() - 1);
  for (int i = 0; i < count; ++i) {
    const QString caption = applyParametersTypeName(kind->GetItem(i)->FApplyParametersChannelType);
    if (i < tabs->count())
      tabs->setTabText(i, caption);
    else
      tabs->addTab(caption);
  }
  if (kind)
    tabs->setCurrentIndex(kind->EditingIndex());
  // The last remaining item cannot be removed from here, as the button shows only from two items
  // up.
  btRemove->setVisible(count > 1);
  FFilling = filling;
}

void TfrmExtraFunctionEditorApplyParameters::RefreshFrame(TEFEditorOptions options) {
  FOptions = options;
  TExtraFunctionApplyParametersItem *editing = item();
  FFilling = true;
  refreshTabs();
  if (editing) {
    // An item whose type the list does not offer shows the first entry and keeps its type until
    // the operator picks one.
    const int entry = cbParameter->findData(static_cast<int>(editing->FApplyParametersChannelType));
    cbParameter->setCurrentIndex(entry >= 0 ? entry : 0);
    // Limited while still unsigned, so that a large stored value shows as 255 instead of turning
    // negative in the cast to int.
    edSimpleValue->setValue(static_cast<int>(std::min<uint32_t>(editing->FSimpleValue, 255)));
    edSimpleValueFine->setValue(static_cast<int>(std::min<uint32_t>(editing->FSimpleValueFine, 255)));
    ckAdvanced->setChecked(editing->FAdvancedMode);
    // Set after ckAdvanced, whose toggled handler may already have run showModes with the previous
    // item's FShowFine; the showModes call below corrects that.
    FShowFine = applyParametersHasFine(editing->FApplyParametersChannelType);
  }
  FFilling = false;
  showModes();
  rebuildList();
}

// Picks the visible controls from two switches, the advanced box and FShowFine. For a type with a
// fine partner in simple mode both simple boxes show and the list is hidden; without one in
// advanced mode the list and edValue show, but neither fine box does.
void TfrmExtraFunctionEditorApplyParameters::showModes() {
  const bool advanced = ckAdvanced->isChecked();
  lbSimpleValue->setVisible(!advanced);
  edSimpleValue->setVisible(!advanced);
  for (QWidget *w : std::initializer_list<QWidget *>{lbValue, edValue, btSetValueAll, btToggle, lstChannels})
    w->setVisible(advanced);
  edSimpleValueFine->setVisible(FShowFine && !advanced);
  edValueFine->setVisible(FShowFine && advanced);
}

// Refills the fixture rows from the edited item and keeps the selected row number across the
// refill. It reads FShowFine, so callers that change the type must update that first.
void TfrmExtraFunctionEditorApplyParameters::rebuildList() {
  showModes();
  const int was = ExtraFunctionValueListSelected(lstChannels);
  FFilling = true;
  lstChannels->clear();
  if (FExtraFunction) {
    TExtraFunctionApplyParameters &kind = FExtraFunction->FExtraFunctionApplyParameters;
    // The items' entries follow the patch (the tick reads only the published output list).
    Store([&] { kind.RefreshValuesList(); });
    if (const TExtraFunctionApplyParametersItem *editing = item()) {
      const TDeviceKeyValueList &values = editing->FValues;
      QList<QTreeWidgetItem *> rows;
      rows.reserve(values.GetCount());
      for (int i = 0; i < values.GetCount(); ++i) {
        // A fixture without a positive channel number keeps its row but gets an empty description.
        const int32_t channel = editing->GetDMXChannel(i);
        auto *row = new QTreeWidgetItem(QStringList{
            values.GetDeviceName(i), Devices && channel > 0 ? Devices->GetFullChannelDescription(channel) : QString(),
            values.GetValueAsString(i), FShowFine ? values.GetValueFineAsString(i) : QString()});
        row->setCheckState(0, values.GetActive(i) ? Qt::Checked : Qt::Unchecked);
        rows << row;
      }
      lstChannels->addTopLevelItems(rows);
    }
  }
  // The fine column is narrowed to one pixel and left untitled instead of being removed, so the
  // column numbers used by the other methods stay the same.
  lstChannels->headerItem()->setText(3, FShowFine ? lValueFine : QString());
  lstChannels->setColumnWidth(3, FShowFine ? 50 : 1);
  ExtraFunctionValueListReselect(lstChannels, was);
  FFilling = false;
  // The reselection above happened with FFilling set, when rowSelected returns at once, so it is
  // called again here to load the value boxes.
  rowSelected();
}

// Gives the edited item another channel type. The type and the list derived from it change inside
// one Structural call, so they are not split over two. FShowFine is then updated before
// rebuildList, which needs it for the fine column, and refreshTabs runs because the tab's caption
// is the type's name.
void TfrmExtraFunctionEditorApplyParameters::parameterPicked() {
  if (!item() || cbParameter->currentIndex() < 0)
    return;
  const auto type = static_cast<uint32_t>(cbParameter->currentData().toInt());
  Structural([&] {
    item()->SetApplyParametersChannelType(type);
    FExtraFunction->FExtraFunctionApplyParameters.RefreshChannelAndValuesList();
  });
  FShowFine = applyParametersHasFine(type);
  rebuildList();
  refreshTabs();
}

// Called after each stored value, tick or mode change, because storing into the item does not by
// itself rebuild the list derived from it. It uses Structural, as the other calls that rebuild or
// reshape the kind's lists do.
void TfrmExtraFunctionEditorApplyParameters::refreshOutput() {
  if (FExtraFunction)
    Structural([this] { FExtraFunction->FExtraFunctionApplyParameters.RefreshChannelAndValuesList(); });
}

// Copies the selected row's texts into the value boxes. Without the flag, setValue would come
// straight back through setRowValue and store what was only being shown.
void TfrmExtraFunctionEditorApplyParameters::rowSelected() {
  const int r = ExtraFunctionValueListSelected(lstChannels);
  if (FFilling || r < 0)
    return;
  const QTreeWidgetItem *row = lstChannels->topLevelItem(r);
  FFilling = true;
  edValue->setValue(row->text(2).toInt());  // a text that is no number reads as 0
  if (FShowFine)
    edValueFine->setValue(row->text(3).toInt());
  FFilling = false;
}

// The signal reports a change to any cell, not just the tick. The entry is addressed by the
// fixture name in column 0 together with the channel type, not by row number.
void TfrmExtraFunctionEditorApplyParameters::rowChecked(QTreeWidgetItem *row) {
  TExtraFunctionApplyParametersItem *editing = item();
  if (FFilling || !editing || !row)
    return;
  const bool active = row->checkState(0) == Qt::Checked;
  Store([&] {
    editing->FValues.SetActive(row->text(0), static_cast<int32_t>(editing->FApplyParametersChannelType), active);
  });
  refreshOutput();
}

// Writes one box's value to the selected row and to the item; fine chooses text column 3 and
// SetValueFine, otherwise column 2 and SetValue. Nothing happens without a selected row.
void TfrmExtraFunctionEditorApplyParameters::setRowValue(bool fine, int value) {
  TExtraFunctionApplyParametersItem *editing = item();
  const int r = ExtraFunctionValueListSelected(lstChannels);
  if (FFilling || !editing || r < 0 || (fine && !FShowFine))
    return;
  QTreeWidgetItem *row = lstChannels->topLevelItem(r);
  // Changing the text emits itemChanged, which would otherwise run rowChecked and store the tick
  // again.
  FFilling = true;
  row->setText(fine ? 3 : 2, QString::number(value));
  FFilling = false;
  const auto type = static_cast<int32_t>(editing->FApplyParametersChannelType);
  Store([&] {
    if (fine)
      editing->FValues.SetValueFine(row->text(0), type, value);
    else
      editing->FValues.SetValue(row->text(0), type, value);
  });
  refreshOutput();
}

// Copies the selected row's levels to every listed fixture of the same manufacturer and model,
// whether ticked or not. If the selected row reads 128, its identical fixtures get 128 and the
// rest keep their levels. A selected fixture that Devices no longer finds ends it without a
// change.
void TfrmExtraFunctionEditorApplyParameters::setValueAll() {
  TExtraFunctionApplyParametersItem *editing = item();
  const int r = ExtraFunctionValueListSelected(lstChannels);
  if (!editing || !Devices || r < 0)
    return;
  const QTreeWidgetItem *selected = lstChannels->topLevelItem(r);
  const TDevice *model = Devices->GetDevice(selected->text(0));
  if (!model)
    return;
  // The texts are read before rebuildList, which deletes the row that selected points to.
  const int value = selected->text(2).toInt();
  const int fineValue = FShowFine ? selected->text(3).toInt() : 0;
  const auto type = static_cast<int32_t>(editing->FApplyParametersChannelType);
  Store([&] {
    for (int i = 0; i < lstChannels->topLevelItemCount(); ++i) {
      const QString name = lstChannels->topLevelItem(i)->text(0);
      const TDevice *device = Devices->GetDevice(name);
      if (!device || device->Manufacturer != model->Manufacturer || device->Model != model->Model)
        continue;
      editing->FValues.SetValue(name, type, value);
      if (FShowFine)
        editing->FValues.SetValueFine(name, type, fineValue);
    }
  });
  rebuildList();
  refreshOutput();
}

void TfrmExtraFunctionEditorApplyParameters::toggleAll() {
  TExtraFunctionApplyParametersItem *editing = item();
  if (!editing)
    return;
  // The ticks on screen are drawn from the item's entries, so the list has to be rebuilt after
  // they change.
  Store([&] { editing->FValues.ToggleActive(); });
  rebuildList();
  refreshOutput();
}
