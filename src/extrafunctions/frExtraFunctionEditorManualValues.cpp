/*
 * Edits a function's list of fixed channel levels, one row per entry. Single adds and copies from
 * fixtures or channel groups both end in appendEntries, which extends the function's macro;
 * refreshChannelList then rebuilds the rows from it. The rows in turn tell which channels are held
 * and which entry an edit concerns, so they have to be rebuilt whenever entries come or go. Those
 * changes go through Structural, a new level for an existing entry through Store. FFilling keeps
 * rowSelected and valueChanged quiet while code, not the operator, sets the selection or the
 * boxes.
 */
#include "extrafunctions/frExtraFunctionEditorManualValues.h"

#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "ui/TextOr.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"
#include "ui/sListView.h"

#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace {
constexpr int MANUAL_VALUES_FIXTURES_PER_LEVEL = 25;

// A menu caption that shows the name as it is: an "&" in it is no accelerator mark. The item
// copies by the name itself, so a name with "&" is found too.
QString manualValuesMenuCaption(const QString &name) {
  QString caption = name;
  caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return caption;
}

}  // namespace

TfrmExtraFunctionEditorManualValues::TfrmExtraFunctionEditorManualValues(QWidget *parent, TDevices *devices,
                                                                         TExtraFunctionEditLevels editLevels)
    : TfrmExtraFunctionEditorFrame(parent), FDevices(devices), FEditLevels(std::move(editLevels)) {
  setObjectName(QStringLiteral("frmExtraFunctionEditorManualValues"));
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  auto *boxes = new QGridLayout;
  root->addLayout(boxes);
  lbUniverse = NewLabel("lbUniverse", lUniverse);
  edUniverse = NewSpin("edUniverse", 0, CHANNEL_COUNT_CONST / 512 - 1);
  lbChannel = NewLabel("lbChannel", lChannel);
  edChannel = NewSpin("edChannel", 1, 512);
  lbValue = NewLabel("lbValue", lValue);
  edValue = NewSpin("edValue", 0, 255);
  lbChannelDescription = NewLabel("lbChannelDescription", lChannelDescription);
  edChannelDescription = new QLineEdit(this);
  edChannelDescription->setObjectName(QStringLiteral("edChannelDescription"));
  edChannelDescription->setReadOnly(true);
  boxes->addWidget(lbUniverse, 0, 0);
  boxes->addWidget(edUniverse, 1, 0);
  boxes->addWidget(lbChannel, 0, 1);
  boxes->addWidget(edChannel, 1, 1);
  boxes->addWidget(lbValue, 0, 2);
  boxes->addWidget(edValue, 1, 2);
  boxes->addWidget(lbChannelDescription, 0, 3);
  boxes->addWidget(edChannelDescription, 1, 3);
  boxes->setColumnStretch(3, 1);

  auto *buttons = new QHBoxLayout;
  root->addLayout(buttons);
  btAdd = NewButton("btAdd", lAdd, buttons);
  btRemove = NewButton("btRemove", lRemove, buttons);
  btRemoveAll = NewButton("btRemoveAll", lRemoveAll, buttons);
  btCopy = NewButton("btCopy", lCopyValues, buttons);
  buttons->addStretch();

  mnuCopy = new QMenu(this);
  mnuCopy->setObjectName(QStringLiteral("mnuCopy"));
  mnuFixtures = mnuCopy->addMenu(lFixtures);
  mnuFixtures->setObjectName(QStringLiteral("mnuFixtures"));
  mnuGroups = mnuCopy->addMenu(TextOr(lExtraFunctionsChannelGroup, "Channel group"));
  mnuGroups->setObjectName(QStringLiteral("mnuGroups"));
  connect(mnuCopy, &QMenu::aboutToShow, this, [this] { FillCopyMenu(); });

  lstMacro = new TsListView(this);
  lstMacro->setObjectName(QStringLiteral("lstMacro"));
  lstMacro->setColumnCount(5);
  lstMacro->setHeaderLabels({QString(), lUniverse, lChannel, lValue, lChannelDescription});
  lstMacro->setUniformRowHeights(true);
  lstMacro->setSelectionMode(QAbstractItemView::SingleSelection);
  lstMacro->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstMacro->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstMacro->setSortingEnabled(false);
  // The minimum goes down first; the header would otherwise hold the key column at its usual
  // minimum width instead of 1 pixel.
  lstMacro->header()->setMinimumSectionSize(1);
  lstMacro->setColumnWidth(0, 1);
  root->addWidget(lstMacro, 1);

  connect(edUniverse, &QSpinBox::valueChanged, this, [this] { refreshDescription(); });
  connect(edChannel, &QSpinBox::valueChanged, this, [this] { refreshDescription(); });
  connect(edValue, &QSpinBox::valueChanged, this, [this](int v) { valueChanged(v); });
  connect(lstMacro, &QTreeWidget::itemSelectionChanged, this, [this] { rowSelected(); });
  connect(btAdd, &QPushButton::clicked, this, [this] { Add(true); });
  connect(btRemove, &QPushButton::clicked, this, [this] { remove(); });
  connect(btRemoveAll, &QPushButton::clicked, this, [this] { removeAll(); });
  connect(btCopy, &QPushButton::clicked, this, [this] { mnuCopy->popup(QCursor::pos()); });
  refreshDescription();
}

// The padding is a minimum width, so longer numbers are not cut. toInt turns the key back into the
// channel, which keys, rowSelected, valueChanged and remove rely on.
QString TfrmExtraFunctionEditorManualValues::ChannelKey(int channel) {
  return QStringLiteral("%1").arg(channel, 4, 10, QLatin1Char('0'));
}

void TfrmExtraFunctionEditorManualValues::RefreshFrame(TEFEditorOptions) {
  refreshChannelList();
  refreshDescription();
}

void TfrmExtraFunctionEditorManualValues::refreshDescription() {
  // Universes count from 0 and channels from 1: universe 2 with channel 5 is absolute channel
  // 1029, and universe 0 with channel 512 is 512.
  const int channel = edUniverse->value() * 512 + edChannel->value();
  edChannelDescription->setText(FDevices ? FDevices->GetFullChannelDescription(channel) : QString());
}

void TfrmExtraFunctionEditorManualValues::refreshChannelList() {
  FFilling = true;
  // The selection is remembered as a position, since clear deletes the row items. A current row
  // that no longer exists afterwards is simply not restored.
  const int was = lstMacro->currentItem() ? lstMacro->indexOfTopLevelItem(lstMacro->currentItem()) : -1;
  lstMacro->clear();
  if (FExtraFunction) {
    // Channel order throughout (a plain text order would put "10001" before "2000").
    std::vector<const TMacroItem *> items;
    // Only borrowed pointers are sorted; the macro itself keeps the order in which its entries
    // were added. The pointers stay valid because nothing here changes the macro.
    for (const auto &item : FExtraFunction->FExtraFunctionManualValues.FChannelValues.MacroItems)
      items.push_back(item.get());
    std::stable_sort(items.begin(), items.end(),
                     [](const TMacroItem *a, const TMacroItem *b) { return a->Channel < b->Channel; });
    QList<QTreeWidgetItem *> rows;
    rows.reserve(static_cast<qsizetype>(items.size()));
    for (const TMacroItem *item : items) {
      const int c = item->Channel;
      // Taking 1 off before dividing keeps a universe's last channel in that universe: 512 shows
      // as universe 0, channel 512, and 513 as universe 1, channel 1.
      rows << new QTreeWidgetItem(QStringList{ChannelKey(c), QString::number((c - 1) / 512),
                                              QString::number((c - 1) % 512 + 1), QString::number(item->Value),
                                              FDevices ? FDevices->GetFullChannelDescription(c) : QString()});
    }
    lstMacro->addTopLevelItems(rows);
  }
  if (was >= 0 && was < lstMacro->topLevelItemCount())
    lstMacro->setCurrentItem(lstMacro->topLevelItem(was));
  FFilling = false;
}

// Reads the rows rather than the macro, so the answer is current only if refreshChannelList has
// run since the last change.
std::set<int> TfrmExtraFunctionEditorManualValues::keys() const {
  std::set<int> result;
  for (int r = 0; r < lstMacro->topLevelItemCount(); ++r)
    result.insert(lstMacro->topLevelItem(r)->text(0).toInt());
  return result;
}

// Does not look for duplicates or rebuild the rows; both are left to the callers. The casts below
// would cut an oversized number silently, so values must arrive in range: Add takes them from the
// limited boxes, copyChannels filters the channels and clamps the levels.
void TfrmExtraFunctionEditorManualValues::appendEntries(const std::vector<std::pair<int, int>> &entries) {
  if (!FExtraFunction || entries.empty())
    return;
  TMacro &macro = FExtraFunction->FExtraFunctionManualValues.FChannelValues;
  // One change for a whole copy: the tick walks the list.
  Structural([&] {
    for (const auto &[channel, value] : entries)
      macro.MacroItems.push_back(
          std::make_unique<TMacroItem>(TMacroItem{static_cast<uint16_t>(channel), static_cast<uint8_t>(value)}));
  });
}

// Also returns false, without a message, when no function is set.
bool TfrmExtraFunctionEditorManualValues::Add(bool showMessage) {
  if (!FExtraFunction)
    return false;
  const int channel = edChannel->value() + edUniverse->value() * 512;
  if (keys().count(channel) != 0) {
    if (showMessage)
      pErr(lErrExtraFunction);
    return false;
  }
  appendEntries({{channel, edValue->value()}});
  refreshChannelList();
  return true;
}

void TfrmExtraFunctionEditorManualValues::rowSelected() {
  QTreeWidgetItem *row = lstMacro->currentItem();
  // The selection signal also comes when a row is deselected, and the current row can then be one
  // that is not selected.
  if (FFilling || !row || !row->isSelected())
    return;
  const int c = row->text(0).toInt();
  // The boxes change one after another, so for a moment they name a mix of the old and the new
  // channel; the flag keeps valueChanged from acting on that.
  FFilling = true;
  edUniverse->setValue((c - 1) / 512);
  edChannel->setValue((c - 1) % 512 + 1);
  edValue->setValue(row->text(3).toInt());
  FFilling = false;
  refreshDescription();
}

void TfrmExtraFunctionEditorManualValues::valueChanged(int value) {
  QTreeWidgetItem *row = lstMacro->currentItem();
  if (FFilling || !FExtraFunction || !row || !row->isSelected() || value < 0 || value > 255)
    return;
  // Only the row the boxes name: the value box alone never adds a channel.
  if (ChannelKey(edChannel->value() + edUniverse->value() * 512) != row->text(0))
    return;
  // The cell is updated in place, so neither a rebuild nor a new selection is needed and the
  // operator can keep stepping the value.
  row->setText(3, QString::number(value));
  const int channel = row->text(0).toInt();
  Store([&] {
    for (const auto &item : FExtraFunction->FExtraFunctionManualValues.FChannelValues.MacroItems)
      if (item->Channel == channel)
        item->Value = static_cast<uint8_t>(value);
  });
}

void TfrmExtraFunctionEditorManualValues::remove() {
  QTreeWidgetItem *row = lstMacro->currentItem();
  if (!FExtraFunction || !row || !row->isSelected())
    return;
  // Position and channel are read now, because refreshChannelList deletes the row item.
  const int position = lstMacro->indexOfTopLevelItem(row);
  const int channel = row->text(0).toInt();
  auto &items = FExtraFunction->FExtraFunctionManualValues.FChannelValues.MacroItems;
  const auto it = std::find_if(items.begin(), items.end(), [channel](const auto &item) { return item->Channel == channel; });
  if (it != items.end())
    Structural([&] { items.erase(it); });
  refreshChannelList();
  // The row after the removed one has moved up to this position. With three rows, removing index 1
  // selects the former third row; removing index 2 leaves no row there to select.
  if (position < lstMacro->topLevelItemCount()) {
    lstMacro->setCurrentItem(lstMacro->topLevelItem(position));
    lstMacro->scrollToItem(lstMacro->topLevelItem(position), QAbstractItemView::PositionAtCenter);
  }
}

void TfrmExtraFunctionEditorManualValues::removeAll() {
  if (!FExtraFunction)
    return;
  Structural([this] { FExtraFunction->FExtraFunctionManualValues.FChannelValues.Clear(); });
  refreshChannelList();
}

void TfrmExtraFunctionEditorManualValues::FillCopyMenu() {
  mnuFixtures->clear();
  mnuGroups->clear();
  if (!FDevices)
    return;
  QMenu *level = mnuFixtures;
  int onLevel = 0;
  for (int i = 0; i < FDevices->Count(); ++i) {
    const TDevice *device = FDevices->Get(i);
    // The LED generator's pseudo-device and fixtures of the 3D view carry no channels to copy.
    if (device->IsForSuperColor || device->OnlyFor3D)
      continue;
    // The next level opens only when another fixture follows, so exactly 25 fixtures make no empty
    // sub-menu. With 60, the levels hold 25, 25 and 10, each nested in the one before.
    if (onLevel == MANUAL_VALUES_FIXTURES_PER_LEVEL) {
      level = level->addMenu(QStringLiteral(">>>>"));
      onLevel = 0;
    }
    const QString name = device->DeviceName;
    // The name is captured by value because the action runs long after this loop; the fixture is
    // looked up again by name at that time.
    level->addAction(manualValuesMenuCaption(name), this, [this, name] { CopyFixture(name); });
    ++onLevel;
  }
  for (const QString &group : FDevices->GroupNames())
    mnuGroups->addAction(manualValuesMenuCaption(group), this, [this, group] { CopyGroup(group); });
}

void TfrmExtraFunctionEditorManualValues::copyChannels(const std::vector<int> &channels) {
  if (!FExtraFunction)
    return;
  // A fixture patched beyond the output has no channel to copy there.
  std::vector<int32_t> copied;
  // The filter has to run before the levels are asked for: they are matched by index, levels[i]
  // belonging to copied[i].
  copied.reserve(channels.size());
  for (const int channel : channels)
    if (channel >= 1 && channel <= CHANNEL_COUNT_CONST)
      copied.push_back(channel);
  // Every level of the copy in one read of what the output published.
  const std::vector<int32_t> levels = FEditLevels ? FEditLevels(copied) : std::vector<int32_t>();
  // Starts with the channels already listed and grows with each one accepted below, so a single
  // set catches both kinds of duplicate.
  std::set<int> held = keys();
  std::vector<std::pair<int, int>> added;
  bool refused = false;
  for (size_t i = 0; i < copied.size(); ++i) {
    const int channel = copied[i];
    // A channel the edit buffer does not set (-1) comes in as 0.
    const int level = i < levels.size() ? levels[i] : 0;
    // Also a channel this copy added already is refused, so that no channel is listed twice.
    if (!held.insert(channel).second) {
      // A duplicate is skipped, not overwritten: the listed level stays and the rest of the copy
      // goes on.
      refused = true;
      continue;
    }
    added.emplace_back(channel, std::clamp(level, 0, 255));
  }
  appendEntries(added);
  if (!added.empty()) {
    // The boxes name the last channel copied.
    const auto [channel, level] = added.back();
    // Without the flag, setting the value box could reach valueChanged while an older row is still
    // selected.
    FFilling = true;
    edUniverse->setValue((channel - 1) / 512);
    edChannel->setValue((channel - 1) % 512 + 1);
    edValue->setValue(level);
    FFilling = false;
  }
  refreshChannelList();
  refreshDescription();
  // The message waits until the accepted channels are stored and shown, and comes once however
  // many were refused.
  if (refused)
    pErr(lErrExtraFunction);
}

void TfrmExtraFunctionEditorManualValues::CopyFixture(const QString &name) {
  if (!FDevices)
    return;
  // Every device of this name contributes, not just the first. One that starts at channel 10 with
  // 3 channels adds 10, 11 and 12; copyChannels drops those outside the output.
  std::vector<int> channels;
  for (int i = 0; i < FDevices->Count(); ++i) {
    const TDevice *device = FDevices->Get(i);
    if (device->DeviceName == name)
      for (int c = 0; c < device->ChannelCount; ++c)
        channels.push_back(device->StartChannel + c);
  }
  copyChannels(channels);
}

void TfrmExtraFunctionEditorManualValues::CopyGroup(const QString &group) {
  if (!FDevices)
    return;
  // make_unique zeroes the array, so entries the fill leaves alone count as unmarked. Index c - 1
  // stands for channel c, and the loop yields the channels in ascending order.
  auto marked = std::make_unique<std::array<int32_t, CHANNEL_COUNT_CONST>>();
  FDevices->FillChannelGroupArray(*marked, group);
  std::vector<int> channels;
  for (int c = 1; c <= CHANNEL_COUNT_CONST; ++c)
    if ((*marked)[static_cast<size_t>(c - 1)] != 0)
      channels.push_back(c);
  copyChannels(channels);
}
