#include "mainwindow/MainFixReset.h"

#include "engine/OutputPipeline.h"
#include "engine/ShowDefinition.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/Clock.h"
#include "ui/language.h"

#include <QAbstractButton>
#include <QMenu>
#include <QTimer>
#include <algorithm>

namespace {

// Channel types a single-channel reset is offered for: every type up to UV except the plain
// ones (other, dimmer, 8 bits, LED panel), whose channels carry no motor or lamp function.
bool fixResetChannelTypeOffered(int type) {
  return type > CHANNEL_OTHER && type <= CHANNEL_UV && type != CHANNEL_DIMMER && type != CHANNEL_8BITS &&
         type != CHANNEL_LEDPANEL;
}

TFixResetMenuItem *newFixResetItem(QMenu &owner, const QString &caption, TFixResetMenuType type,
                                   const std::function<void(TFixResetMenuItem &)> &onFixReset) {
  auto *item = new TFixResetMenuItem(&owner);
  item->setText(caption);
  item->FixResetMenuType = type;
  item->SetOnFixReset(onFixReset);
  return item;
}

// One item per described channel of a type worth resetting on its own.
void addFixResetChannelItems(QMenu &sub, const TDevice &device,
                             const std::function<void(TFixResetMenuItem &)> &onFixReset) {
  for (int j = 0; j < device.ChannelDesc.size(); ++j) {
    const int32_t c = device.StartChannel + j;
    if (c < 1 || c > CHANNEL_COUNT_CONST || !fixResetChannelTypeOffered(wpChannelType[static_cast<size_t>(c)]))
      continue;
    const QString description = device.ChannelDesc[j].trimmed();
    if (description.isEmpty())
      continue;
    TFixResetMenuItem *item =
        newFixResetItem(sub, description + QStringLiteral(" [") + QString::number(j + 1) + u']', frtDefault, onFixReset);
    item->AddChannel(c);
    sub.addAction(item);
  }
}

}  // namespace

int FillFixResetMenu(QMenu &menu, const TDevices &devices, const std::function<void(TFixResetMenuItem &)> &onFixReset) {
  // Every submenu and item is a child of the menu (an item of a submenu, of its submenu).
  menu.clear();
  const QObjectList children = menu.children();
  for (QObject *child : children)
    if (qobject_cast<QMenu *>(child) || dynamic_cast<TFixResetMenuItem *>(child))
      delete child;
  TFixResetMenuItem *all = newFixResetItem(menu, lAll, frtDefault, onFixReset);
  int fixtures = 0;
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevice *device = devices[i];
    if (!device || device->OnlyFor3D || device->IsForSuperColor)
      continue;
    ++fixtures;
    QMenu *sub = menu.addMenu(device->DeviceName);
    // A fixture type's macro called "RESET", in any letter case, is its own reset.
    if (const TMacro *macro = device->Macros.GetWOCase(QStringLiteral("RESET"))) {
      TFixResetMenuItem *item = newFixResetItem(*sub, lFixResetMacro, frtFixture, onFixReset);
      // Fixture channels count from 1: an item on channel 0 would reach the fixture before.
      for (const auto &macroItem : macro->MacroItems)
        if (macroItem->Channel >= 1)
          item->AddChannel(device->StartChannel + macroItem->Channel - 1, macroItem->Value);
      sub->addAction(item);
    }
    TFixResetMenuItem *fixtureAll = newFixResetItem(*sub, lAll, frtDefault, onFixReset);
    fixtureAll->ReserveChannels(std::max(device->ChannelCount, 0));
    const int32_t first = std::max(device->StartChannel, 1);
    const int32_t last = std::min(device->StartChannel + device->ChannelCount - 1, CHANNEL_COUNT_CONST);
    for (int32_t c = first; c <= last; ++c) {
      fixtureAll->AddChannel(c);
      all->AddChannel(c);
    }
    sub->addAction(fixtureAll);
    // The single-channel items are made when the fixture's submenu first opens: a rig of many
    // fixtures builds its menu in a fraction of the time, and the operator sees the same menu.
    QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, &devices, i, name = device->DeviceName, onFixReset] {
      if (sub->property("channelItems").toBool())
        return;
      sub->setProperty("channelItems", true);
      const TDevice *d = i < devices.Count() ? devices[i] : nullptr;
      if (d && d->DeviceName == name)
        addFixResetChannelItems(*sub, *d, onFixReset);
    });
  }
  menu.insertAction(menu.actions().isEmpty() ? nullptr : menu.actions().first(), all);
  return fixtures;
}

TMainFixReset::TMainFixReset(QWidget *parent, TOptions options)
    : QObject(parent), FOptions(std::move(options)), FMenu(new QMenu(parent)), FPoll(new QTimer(this)) {
  FMenu->setObjectName(QStringLiteral("mnuFixReset"));
  FPoll->setInterval(100);
  connect(FPoll, &QTimer::timeout, this, [this] { poll(); });
  if (FOptions.Button)
    connect(FOptions.Button, &QAbstractButton::clicked, this, [this] { btFixResetClick(); });
}

void TMainFixReset::btFixResetClick() {
  if (!FOptions.Button)
    return;
  FMenu->popup(FOptions.Button->mapToGlobal(QPoint(0, FOptions.Button->height())));
}

void TMainFixReset::RefreshFixResetMenu() {
  if (FRunning) {
    FRefreshFixResetMenuAtTimerDisable = true;
    return;
  }
  FRefreshFixResetMenuAtTimerDisable = false;
  const TDevices *devices = FOptions.Devices ? FOptions.Devices() : nullptr;
  // The LED pseudo-fixture is in every show: a show is without fixtures when nothing else is.
  const int fixtures =
      devices ? FillFixResetMenu(*FMenu, *devices, [this](TFixResetMenuItem &item) { OnFixReset(item); }) : 0;
  if (FOptions.Button)
    FOptions.Button->setEnabled(fixtures > 0);
}

void TMainFixReset::OnFixReset(TFixResetMenuItem &item) {
  if (FRunning || !FOptions.Controls)
    return;
  if (FOptions.Button)
    FOptions.Button->setEnabled(false);
  FFixResetState = 1;
  FType = item.FixResetMenuType;
  // The tables are idle (cleared when the last reset ended); they are written whole before the
  // flag publishes them.
  for (const TFixResetChannel &c : item.Channels()) {
    channelReset[static_cast<size_t>(c.Channel)] = true;
    channelResetValues[static_cast<size_t>(c.Channel)] = c.Value;
  }
  TPipelineControls &controls = *FOptions.Controls;
  controls.channelResetValue.store(255, std::memory_order_relaxed);
  controls.channelResetType.store(FType, std::memory_order_relaxed);
  controls.fixResetRunning.store(true, std::memory_order_release);
  FRunning = true;
  FNextPhaseMs = SystemClock().NowMs() + FIX_RESET_PHASE_MS;
  FPoll->start();
}

void TMainFixReset::poll() {
  if (FRunning && SystemClock().NowMs() >= FNextPhaseMs)
    tmrFixResetTimer();
}

void TMainFixReset::tmrFixResetTimer() {
  if (!FRunning)
    return;
  if (FFixResetState == 1 && FType == frtDefault)
    FOptions.Controls->channelResetValue.store(0, std::memory_order_relaxed);  // the second phase
  else
    endReset();
  ++FFixResetState;
  FNextPhaseMs += FIX_RESET_PHASE_MS;
}

void TMainFixReset::endReset() {
  FPoll->stop();
  FRunning = false;
  FOptions.Controls->fixResetRunning.store(false, std::memory_order_release);
  const auto clearTables = [] {
    channelReset.fill(false);
    channelResetValues.fill(0);
  };
  if (FOptions.RunPaused)
    FOptions.RunPaused(clearTables);
  else
    clearTables();
  if (FRefreshFixResetMenuAtTimerDisable)
    RefreshFixResetMenu();
  else if (FOptions.Button)
    FOptions.Button->setEnabled(true);
}
