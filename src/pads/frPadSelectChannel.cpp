/*
 * Lets the user pick the DMX channels a pad holds and put them in order. The base class shows the
 * free channels of one universe, fixture or group beside one or two chosen lists, and its buttons
 * edit the pad's own lists at once through guarded, so there is nothing to apply on closing. A
 * list row's text is also its data: ChannelEntry writes it and EntryChannel reads the channel
 * back. A column's channels pointer must be set before setUpLists, as Load does.
 * TfrmPadSelectChannel adds a base point and an amplitude.
 */
#include "pads/frPadSelectChannel.h"

#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "model/classIntList.h"
#include "pads/classPad.h"
#include "pads/classPads.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sComboBox.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sSpinEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include "ui/DialogRoutines.h"

namespace {

// What a source entry lists; the key (universe number, fixture or group name) is kept beside it.
enum TPadChannelSource : int { pcsUniverse = 0, pcsFixture = 1, pcsGroup = 2 };
// The key is a number for a universe and a name for a fixture or group, so the kind has to be read
// first.
constexpr int kPadSourceKindRole = Qt::UserRole;
constexpr int kPadSourceKeyRole = Qt::UserRole + 1;

} // namespace

// ---------------------------------------------------------------------------------------------
// The shared part

TPadSelectChannelBase::TPadSelectChannelBase(QWidget *parent, int columns, const QString &columnSuffixX,
                                             const QString &columnSuffixY)
    : QDialog(parent) {
  RegisterDialogRoutines(this);
  setModal(true);
  setWindowTitle(lSetupEffects);
  auto *root = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  lbChannels = new TsLabel(this);
  lbChannels->setObjectName(QStringLiteral("lbChannels"));
  lbChannels->setText(lChannelsView);
  cbShowChannels = new TsComboBox(this);
  cbShowChannels->setObjectName(QStringLiteral("cbShowChannels"));
  cbShowChannels->setMaxVisibleItems(20);
  top->addWidget(lbChannels);
  top->addWidget(cbShowChannels, 1);
  root->addLayout(top);

  auto *body = new QHBoxLayout;
  root->addLayout(body, 1);
  auto *available = new QVBoxLayout;
  lbAvailableChannels = new TsLabel(this);
  lbAvailableChannels->setObjectName(QStringLiteral("lbAvailableChannels"));
  lbAvailableChannels->setText(llbAvailableChannels);
  lst = new TsListBox(this);
  lst->setObjectName(QStringLiteral("lst"));
  available->addWidget(lbAvailableChannels);
  available->addWidget(lst, 1);
  body->addLayout(available, 1);

  // There are suffixes for two columns, so columns must not exceed 2. Object names in the second
  // column end in 1, as in btAdd1.
  const QString suffixes[] = {columnSuffixX, columnSuffixY};
  for (int k = 0; k < columns; ++k) {
    const QString tail = k == 0 ? QString() : QStringLiteral("1");
    const QString &suffix = suffixes[k];
    TChosenColumn c;
    auto named = [&](auto *control, const char *name) {
      control->setObjectName(QLatin1String(name) + tail);
      return control;
    };
    auto *buttons = new QVBoxLayout;
    c.btAdd = named(new TsBitBtn(this), "btAdd");
    c.btAddAll = named(new TsBitBtn(this), "btAddAll");
    c.btRemove = named(new TsBitBtn(this), "btRemove");
    c.btRemoveAll = named(new TsBitBtn(this), "btRemoveAll");
    c.btUp = named(new TsBitBtn(this), "btUp");
    c.btDown = named(new TsBitBtn(this), "btDown");
    const std::pair<TsBitBtn *, const QString *> texts[] = {{c.btAdd, &lAdd},       {c.btAddAll, &lAddAll},
                                                            {c.btRemove, &lRemove}, {c.btRemoveAll, &lRemoveAll},
                                                            {c.btUp, &lUp},         {c.btDown, &lDown}};
    buttons->addStretch(1);
    for (const auto &[button, text] : texts) {
      button->setText(*text + suffix);
      buttons->addWidget(button);
    }
    buttons->addStretch(1);
    body->addLayout(buttons);
    auto *chosen = new QVBoxLayout;
    c.lbUsed = named(new TsLabel(this), "lbUsedChannels");
    c.lbUsed->setText(llbUsedChannels + suffix);
    c.lstPad = named(new TsListBox(this), "lstPad");
    chosen->addWidget(c.lbUsed);
    chosen->addWidget(c.lstPad, 1);
    body->addLayout(chosen, 1);
    // A copy goes into Columns, with channels left for the derived class to set. The connections
    // below capture the index k, which stays valid when the vector moves its elements.
    Columns.push_back(c);

    connect(c.btAdd, &QPushButton::clicked, this, [this, k] { btAddClick(k); });
    connect(c.btAddAll, &QPushButton::clicked, this, [this, k] { btAddAllClick(k); });
    connect(c.btRemove, &QPushButton::clicked, this, [this, k] { btRemoveClick(k); });
    connect(c.btRemoveAll, &QPushButton::clicked, this, [this, k] { btRemoveAllClick(k); });
    connect(c.btUp, &QPushButton::clicked, this, [this, k] { btMoveClick(k, -1); });
    connect(c.btDown, &QPushButton::clicked, this, [this, k] { btMoveClick(k, 1); });
    connect(c.lstPad, &QListWidget::itemDoubleClicked, this, [this, k] { btRemoveClick(k); });
    connect(c.lstPad, &QListWidget::currentRowChanged, this, [this] { refreshButtons(); });
  }

  FExtra = new QVBoxLayout;
  root->addLayout(FExtra);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch(1);
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setText(lOk);
  btOk->setDefault(true);
  bottom->addWidget(btOk);
  root->addLayout(bottom);

  connect(cbShowChannels, &QComboBox::activated, this, [this] { cbShowChannelsSelect(); });
  connect(lst, &QListWidget::currentRowChanged, this, [this] { lstClick(); });
  connect(lst, &QListWidget::itemDoubleClicked, this, [this] { btAddClick(FLastColumn); });
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  resize(columns == 1 ? 720 : 960, 520);
  HDPIResizeButtons(this);
}

// Universes count from 0 and channels within them from 1, while channel itself counts from 1
// overall: 512 becomes 0/512 and 513 becomes 1/1. The part before the first space must keep this
// form, since EntryChannel parses it.
QString TPadSelectChannelBase::ChannelEntry(const TDevices *devices, int channel) {
  QString entry = QStringLiteral("%1/%2").arg((channel - 1) / 512).arg((channel - 1) % 512 + 1);
  if (devices) {
    const QString description = devices->GetFullChannelDescription(channel);
    if (!description.trimmed().isEmpty())
      entry += QStringLiteral(" - ") + description;
  }
  return entry;
}

// Reverses ChannelEntry: 1/1 gives 1 * 512 + 1 = 513. Parsing stops at the first space after the
// slash, so a description may contain slashes and digits. Text that does not parse gives 0, which
// the add handlers reject as out of range.
int TPadSelectChannelBase::EntryChannel(const QString &entry) {
  const int slash = entry.indexOf(u'/');
  if (slash <= 0)
    return 0;
  int end = entry.indexOf(u' ', slash + 1);
  if (end < 0)
    end = entry.size();
  bool okU = false, okC = false;
  const int u = entry.left(slash).toInt(&okU);
  const int c = entry.mid(slash + 1, end - slash - 1).toInt(&okC);
  if (!okU || !okC)
    return 0;
  return u * 512 + c;
}

// Edits of a chosen list go through here, inside Pads->Guarded when there are pads. The lambdas
// capture locals by reference, so the change has to be done by the time this returns.
template <class F> void TPadSelectChannelBase::guarded(F &&change) {
  if (Pads)
    Pads->Guarded(change);
  else
    change();
}

// The channels pointers of the columns must already be set, because filling the available list
// leaves out what they contain.
void TPadSelectChannelBase::setUpLists(TPad *pad, TPads *pads, TDevices *devices) {
  Pad = pad;
  Pads = pads;
  Devices = devices;
  cbShowChannels->clear();
  for (int n = 0; n < CHANNEL_COUNT_CONST / 512; ++n) {
    cbShowChannels->addItem(lUniverse + u' ' + QString::number(n));
    cbShowChannels->setItemData(n, pcsUniverse, kPadSourceKindRole);
    cbShowChannels->setItemData(n, n, kPadSourceKeyRole);
  }
  if (devices) {
    // Entry 0 is the LED generator's own device; fixtures that exist only in 3D send nothing.
    for (int i = 1; i < devices->Count(); ++i) {
      const TDevice *d = devices->Get(i);
      if (!d || d->OnlyFor3D)
        continue;
      cbShowChannels->addItem(lFixtures + u' ' + d->DeviceName);
      cbShowChannels->setItemData(cbShowChannels->count() - 1, pcsFixture, kPadSourceKindRole);
      cbShowChannels->setItemData(cbShowChannels->count() - 1, d->DeviceName, kPadSourceKeyRole);
    }
    for (const QString &group : devices->GroupNames()) {
      cbShowChannels->addItem(lGroups + u' ' + group);
      cbShowChannels->setItemData(cbShowChannels->count() - 1, pcsGroup, kPadSourceKindRole);
      cbShowChannels->setItemData(cbShowChannels->count() - 1, group, kPadSourceKeyRole);
    }
  }
  // The handler is connected to activated, which a change from code does not emit, so it is called
  // by hand.
  cbShowChannels->setCurrentIndex(0);
  cbShowChannelsSelect();
  for (int k = 0; k < static_cast<int>(Columns.size()); ++k)
    refreshChosen(k);
}

// Looks through all columns, so a channel chosen in one is not offered for another.
bool TPadSelectChannelBase::chosenAnywhere(int channel) const {
  for (const TChosenColumn &c : Columns)
    if (c.channels && c.channels->Find(channel) >= 0)
      return true;
  return false;
}

void TPadSelectChannelBase::cbShowChannelsSelect() {
  lst->clear();
  const int index = cbShowChannels->currentIndex();
  std::vector<int> channels;
  if (index >= 0) {
    const int kind = cbShowChannels->itemData(index, kPadSourceKindRole).toInt();
    const QVariant key = cbShowChannels->itemData(index, kPadSourceKeyRole);
    if (kind == pcsUniverse) {
      const int n = key.toInt();
      for (int c = n * 512 + 1; c <= n * 512 + 512; ++c)
        channels.push_back(c);
    } else if (kind == pcsFixture && Devices) {
      // The fixture is looked up again by name and lists nothing if it is gone. The end is
      // computed in 64 bits so that a large start channel cannot overflow, and channels outside
      // the valid range are dropped.
      if (const TDevice *d = Devices->GetDevice(key.toString()))
        for (int64_t c = d->StartChannel; c < int64_t(d->StartChannel) + d->ChannelCount; ++c)
          if (c >= 1 && c <= CHANNEL_COUNT_CONST)
            channels.push_back(static_cast<int>(c));
    } else if (kind == pcsGroup && Devices) {
      // Allocated on the heap because one int per channel may be too much for the stack. Slot 0
      // stands for channel 1, hence the c - 1 below.
      auto marks = std::make_unique<std::array<int32_t, CHANNEL_COUNT_CONST>>();
      Devices->FillChannelGroupArray(*marks, key.toString());
      for (int c = 1; c <= CHANNEL_COUNT_CONST; ++c)
        if ((*marks)[static_cast<size_t>(c - 1)] != 0)
          channels.push_back(c);
    }
  }
  QStringList entries;
  for (int c : channels)
    if (!chosenAnywhere(c))
      entries << ChannelEntry(Devices, c);
  lst->addItems(entries);
  // Clearing a list without a current row emits no row change, so the buttons are refreshed
  // explicitly.
  lstClick();
}

void TPadSelectChannelBase::lstClick() { refreshButtons(); }

void TPadSelectChannelBase::refreshButtons() {
  for (const TChosenColumn &c : Columns) {
    c.btAdd->setEnabled(lst->currentRow() >= 0);
    c.btAddAll->setEnabled(lst->count() > 0);
    const int row = c.lstPad->currentRow();
    const int n = c.lstPad->count();
    c.btRemove->setEnabled(row >= 0);
    c.btRemoveAll->setEnabled(n > 0);
    // currentRow is -1 without a selection. With one entry, row 0 fails both tests and neither
    // move button is enabled.
    c.btUp->setEnabled(row > 0);
    c.btDown->setEnabled(row >= 0 && row < n - 1);
  }
}

void TPadSelectChannelBase::refreshChosen(int column) {
  const TChosenColumn &c = Columns[static_cast<size_t>(column)];
  // Read before clear, which drops the selection. The same row is chosen again below if it still
  // exists.
  const int row = c.lstPad->currentRow();
  c.lstPad->clear();
  if (c.channels) {
    QStringList entries;
    for (int32_t channel : c.channels->Items())
      entries << ChannelEntry(Devices, channel);
    c.lstPad->addItems(entries);
  }
  if (row >= 0 && row < c.lstPad->count())
    c.lstPad->setCurrentRow(row);
  refreshButtons();
}

void TPadSelectChannelBase::btAddClick(int column) {
  const TChosenColumn &c = Columns[static_cast<size_t>(column)];
  const int row = lst->currentRow();
  if (row < 0 || !c.channels)
    return;
  const int channel = EntryChannel(lst->item(row)->text());
  if (channel >= 1 && channel <= CHANNEL_COUNT_CONST && c.channels->Find(channel) < 0)
    guarded([&] { c.channels->Add(channel); });
  refreshChosen(column);
  // takeItem passes ownership to the caller, hence the delete. Choosing the same row again lands
  // on the next channel, so repeated clicks add neighbours in turn; when the list runs empty the
  // row becomes -1.
  delete lst->takeItem(row);
  lst->setCurrentRow(std::min(row, lst->count() - 1));
  refreshButtons();
}

void TPadSelectChannelBase::btAddAllClick(int column) {
  const TChosenColumn &c = Columns[static_cast<size_t>(column)];
  if (!c.channels)
    return;
  std::vector<int> channels;
  for (int i = 0; i < lst->count(); ++i)
    channels.push_back(EntryChannel(lst->item(i)->text()));
  guarded([&] {
    for (int channel : channels)
      if (channel >= 1 && channel <= CHANNEL_COUNT_CONST && c.channels->Find(channel) < 0)
        c.channels->Add(channel);
  });
  // Emptied before refreshChosen, whose button refresh then finds nothing left to add.
  lst->clear();
  refreshChosen(column);
}

void TPadSelectChannelBase::btRemoveClick(int column) {
  const TChosenColumn &c = Columns[static_cast<size_t>(column)];
  const int row = c.lstPad->currentRow();
  // A row of the list box is also the index in channels; the last test stops a row beyond the
  // stored list.
  if (row < 0 || !c.channels || row >= c.channels->Count())
    return;
  guarded([&] { c.channels->Delete(row); });
  delete c.lstPad->takeItem(row);
  c.lstPad->setCurrentRow(std::min(row, c.lstPad->count() - 1));
  // The removed channel may belong to the source on show, so the available list is rebuilt; this
  // also refreshes the buttons.
  cbShowChannelsSelect();
}

void TPadSelectChannelBase::btRemoveAllClick(int column) {
  const TChosenColumn &c = Columns[static_cast<size_t>(column)];
  if (!c.channels)
    return;
  guarded([&] { c.channels->Clear(); });
  // Comes after Clear, so the freed channels no longer count as chosen and can appear again.
  cbShowChannelsSelect();
  refreshChosen(column);
}

void TPadSelectChannelBase::btMoveClick(int column, int delta) {
  const TChosenColumn &c = Columns[static_cast<size_t>(column)];
  const int row = c.lstPad->currentRow();
  const int to = row + delta;
  if (row < 0 || !c.channels || to < 0 || to >= c.channels->Count() || row >= c.channels->Count())
    return;
  // Swaps neighbours in one guarded change, because between the two writes the same channel is in
  // the list twice. Moving row 2 up, for example, exchanges indexes 2 and 1.
  guarded([&] {
    const int32_t a = c.channels->GetInteger(row);
    c.channels->SetInteger(row, c.channels->GetInteger(to));
    c.channels->SetInteger(to, a);
  });
  // The item goes straight back into the list, so it is not deleted here. Selecting its new row
  // lets repeated clicks carry the same channel further.
  QListWidgetItem *item = c.lstPad->takeItem(row);
  c.lstPad->insertItem(to, item);
  c.lstPad->setCurrentRow(to);
  refreshButtons();
}

// ---------------------------------------------------------------------------------------------
// The one-list picker

TfrmPadSelectChannel::TfrmPadSelectChannel(QWidget *parent) : TPadSelectChannelBase(parent, 1, QString(), QString()) {
  setObjectName(QStringLiteral("frmPadSelectChannel"));
  auto *fields = new QHBoxLayout;
  lbBasePoint = new TsLabel(this);
  lbBasePoint->setObjectName(QStringLiteral("lbBasePoint"));
  lbBasePoint->setText(lBasePoint);
  edBasePoint = new TsSpinEdit(this);
  edBasePoint->setObjectName(QStringLiteral("edBasePoint"));
  lbAmplitude = new TsLabel(this);
  lbAmplitude->setObjectName(QStringLiteral("lbAmplitude"));
  lbAmplitude->setText(lAmplitude);
  edAmplitude = new TsSpinEdit(this);
  edAmplitude->setObjectName(QStringLiteral("edAmplitude"));
  // Keeps both values within the uint8_t that edChange casts them to.
  for (TsSpinEdit *e : {edBasePoint, edAmplitude})
    e->setRange(0, 255);
  lbMinMax = new TsLabel(this);
  lbMinMax->setObjectName(QStringLiteral("lbMinMax"));
  fields->addWidget(lbBasePoint);
  fields->addWidget(edBasePoint);
  fields->addWidget(lbAmplitude);
  fields->addWidget(edAmplitude);
  fields->addWidget(lbMinMax, 1);
  FExtra->addLayout(fields);
  for (TsSpinEdit *e : {edBasePoint, edAmplitude})
    connect(e, &QSpinBox::valueChanged, this, [this] { edChange(); });
}

bool TfrmPadSelectChannel::Load(TPad *pPad, TDevices *pDevices, TPads *pads) {
  if (!pPad)
    return false;
  // Points into the pad itself, so edits reach it directly and the pad must outlive this window's
  // use of it.
  Columns[0].channels = &pPad->SelectedChannels;
  setUpLists(pPad, pads, pDevices);
  // Without the flag, the first setValue could run edChange, which would store the old amplitude
  // field in the pad before GetAmplitude reads the real one.
  FLoading = true;
  edBasePoint->setValue(pPad->GetBasePoint());
  edAmplitude->setValue(pPad->GetAmplitude());
  FLoading = false;
  RefreshMinMax();
  return true;
}

void TfrmPadSelectChannel::SetUp(TPad *pPad, TDevices *pDevices, TPads *pads) {
  if (Load(pPad, pDevices, pads))
    exec();
}

// Runs for either field and writes both values; the field that did not change still holds what
// Load or an earlier edit gave it.
void TfrmPadSelectChannel::edChange() {
  if (FLoading || !Pad)
    return;
  // Plain values: the next output cycle takes them.
  Pad->SetBasePoint(static_cast<uint8_t>(edBasePoint->value()));
  Pad->SetAmplitude(static_cast<uint8_t>(edAmplitude->value()));
  Pad->RedrawView = true;
  RefreshMinMax();
}

void TfrmPadSelectChannel::RefreshMinMax() {
  const int base = edBasePoint->value(), amplitude = edAmplitude->value();
  // The swing is cut to the DMX range: base 200 with amplitude 100 gives 100 and 300, shown as
  // 100/255.
  const int lo = std::clamp(base - amplitude, 0, 255), hi = std::clamp(base + amplitude, 0, 255);
  lbMinMax->setText(lMinMaxDMXValue + QString::number(lo) + u'/' + QString::number(hi));
}
