// The main window's answers to the windows around it that rename or resize what many holders
// keep: a renamed scene list or LED-generator preset is renamed wherever an extra function (or a
// scene) names it, and a resized LED matrix reaches every holder of LED-matrix effects.
#include "mainwindow/frMain.h"

#include "model/ChannelProcessing.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "bindings/frCues.h"
#include "freeform/frFreeForm.h"
#include "ledfx/engine/LedCanvasResize.h"
#include "ledfx/engine/LedEffectBatch.h"
#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/LedEffectRoom.h"
#include "mainwindow/MessageLine.h"
#include "ui/language.h"
#include "platform/HeapReturn.h"
#include "platform/MessageHooks.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/classLedFrame.h"
#include "mainwindow/MainPipelineHooks.h"
#include "remote/frCloudRemote.h"
#include "scenes/classPlayback.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classState.h"
#include "bindings/frPlayback.h"
#include "scenes/frSceneList.h"
#include "timelines/TimelineController.h"
#include "timelines/frTimeline.h"
#include "wizards/classWizardController.h"

#include <QTimer>

#include <atomic>
#include <memory>

void TfrmMain::OnRenameSceneList(const QString &oldName, const QString &newName) {
  if (oldName == newName)
    return;
  // The extra functions of every window and of the scene being edited, and those the show's
  // scenes store: a stored function left on the old name would start nothing once its scene
  // is recalled.
  ForEachExtraFunctionController([&](TExtraFunctionController &c) { c.RenameSceneList(oldName, newName); });
  if (ShowFile)
    ShowFile->Modified = true;
}

void TfrmMain::OnReplacePIXMIXPResetName(const QString &oldName, const QString &newName) {
  if (oldName == newName)
    return;
  // The scenes' own LED-generator presets and the LED-generator functions of every holder.
  if (wStates)
    wStates->RenamePIXMIXPresetName(oldName, newName);
  ForEachExtraFunctionController([&](TExtraFunctionController &c) { c.RenamePIXMIXPresetName(oldName, newName); });
  if (ShowFile)
    ShowFile->Modified = true;
}

std::unique_ptr<TLedEffectBatch> TfrmMain::OpenLedEffectBatch(bool quiet) {
  TLedEffectBatch::TRunPaused paused;
  if (OutputCycle)
    paused = [this](const std::function<void()> &change) {
      // A hand-over that comes back after the output went (the window closing) needs no pause.
      if (!OutputCycle)
        return change();
      TEnginePause pause(*OutputCycle);
      change();
    };
  TLedEffectBatch::TTell tell;
  if (!quiet)
    tell = [this] { TellLedEffectsLeftOut(); };
  // The effects are made beside this thread, so a recall (a button, the web remote) answers at
  // once on any area; the hand-over comes back here.
  TLedEffectBatch::TBeside beside;
  if (FLedMaker)
    beside = [this](std::function<void()> work, std::function<void()> then) { RunLedBeside(std::move(work), std::move(then)); };
  auto batch = std::make_unique<TLedEffectBatch>(std::move(paused), std::move(tell), std::move(beside));
  // What was handed over may let a held GO go on, or a GO that waits for room get it (once per
  // outermost batch: one opened inside another hands over with it).
  if (TLedEffectBatch::Active() == batch.get())
    batch->AfterHandOver([this] {
      if (FLedHandOver)
        FLedHandOver->HandedOver();
    });
  return batch;
}

void TfrmMain::RunLedBeside(std::function<void()> work, std::function<void()> then) {
  // How often the screen's thread looks whether the work made beside it is done.
  constexpr int BESIDE_POLL_MS = 5;
  // The maker only raises a flag when it is done; this thread looks for it and calls then.
  // Everything this thread runs afterwards was made on it, and the flag's release/acquire orders
  // the maker's effects before their hand-over (a queued call would carry a closure the maker made
  // through the event queue, an order the thread checker cannot see).
  auto done = std::make_shared<std::atomic<bool>>(false);
  FLedMaker->Start([work = std::move(work), done] {
    work();
    done->store(true, std::memory_order_release);
  });
  auto *poll = new QTimer(this);
  poll->setInterval(BESIDE_POLL_MS);
  connect(poll, &QTimer::timeout, this, [poll, done, then = std::move(then)] {
    if (!done->load(std::memory_order_acquire))
      return;
    poll->stop();
    poll->deleteLater();
    then();
    // What the new effects replaced is gone now.
    ReturnFreedMemory();
  });
  poll->start();
}

void TfrmMain::TellLedEffectsLeftOut() {
  // A set told already (a scene recalled again, a list's step coming back) is not told again,
  // whatever the language meanwhile.
  const QStringList keys = LedEffectRoom::LeftOutKeys();
  if (keys.isEmpty()) {
    // Every effect fits (an area changed, a scene recalled): a set left out again, however soon
    // after, is told again (the notice itself goes at the next refresh).
    FLedLeftOutTold.clear();
    return;
  }
  if (keys == FLedLeftOutTold)
    return;
  FLedLeftOutTold = keys;
  const QStringList holders = LedEffectRoom::LeftOutHolders();
  const TLedEffectBudget &budget = TLedEffectBudget::Instance();
  const QString area = QStringLiteral("%1 x %2").arg(budget.EngineWidth()).arg(budget.EngineHeight());
  // One pass over the text: a value never takes a later value's place. It holds until no effect
  // is left out (tmrRefreshDataTimer).
  ShowNotice(QLatin1String(NOTICE_LED_LEFT_OUT),
             QString(lLedEffectsLeftOut)
                 .arg(QString::number(budget.Bound().Bytes >> 20), area, holders.join(QStringLiteral("; ")),
                      QString::number(budget.Admitted())));
}

void TfrmMain::OfferLedRoom() {
  // What a batch or a resize makes is admitted there; the room they give back is offered after.
  if (!OutputCycle || TLedEffectBatch::Active() || TLedCanvasResize::Active())
    return;
  // Both flags are taken: a new quiet slot and room given back ask for the same offer.
  const bool given = TLedEffectBudget::Instance().TakeRoomGivenBack();
  const bool due = LedEffectRoom::TakeOfferDue();
  if (!(given || due) || LedEffectRoom::Waiting() == 0)
    return;
  // The offer only notes what is admitted inside a short pause; the batch makes the effects once
  // the pause has ended, with the output running, and hands them over in another.
  const std::unique_ptr<TLedEffectBatch> batch = OpenLedEffectBatch(true);
  int admitted = 0;
  {
    TEnginePause pause(*OutputCycle);
    admitted = LedEffectRoom::Offer();
  }
  if (admitted > 0)
    qCDebug(lcMain) << admitted << "LED effects left out take the room given back";
}

void TfrmMain::ShowMessageLine(const QString &text) {
  if (pnlMessageLine)
    pnlMessageLine->ShowText(text);
  recordMessageLine(text);
}

void TfrmMain::recordMessageLine(const QString &text) {
  FMessageLineTold.append(text);
  if (FMessageLineTold.size() > MESSAGE_LINE_KEPT)
    FMessageLineTold.removeFirst();
  // The log has the whole text on one line, its sentences apart.
  QString line = text;
  qCInfo(lcMain).noquote() << line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
}

QString TfrmMain::MessageLineText() const { return pnlMessageLine ? pnlMessageLine->FullText() : QString(); }

void TfrmMain::ResizeLedCanvases(int32_t width, int32_t height, const std::function<void()> &walk) {
  // While a show is read (the output timer stopped) or a scene recalled, the new canvases wait
  // until the output runs again: the batch runs the resize first when it ends.
  if (TLedEffectBatch *open = TLedEffectBatch::Active(); open && open->DefersResizes()) {
    open->DeferResize([this, width, height, walk] { ResizeLedCanvases(width, height, walk); });
    return;
  }
  // Effects left out at the old size and asked for again at the new one are made after the
  // resize, with the output running.
  const std::unique_ptr<TLedEffectBatch> batch = OpenLedEffectBatch();
  if (!OutputCycle) {
    walk();
    return;
  }
  // The wizards' effects are swapped, those of the LED panel resized in place (its render is held
  // back first).
  const TLedCanvasResize::TStats stats = TLedCanvasResize::Run(
      width, height,
      [this](const std::function<void()> &change) { FLedHandOver->RunPausedHoldingPanel(change); }, walk);
  // The canvases of the old size are gone: their memory goes back to the system.
  ReturnFreedMemory();
  qCDebug(lcMain) << "LED canvases resized to" << width << "x" << height << ":" << stats.Noted << "made anew in"
                  << stats.PrepareUs << "us," << stats.Resized << "inside the pause; longest pause"
                  << stats.LongestPauseUs << "us";
}

void TfrmMain::OnResizeLedFrames() {
  if (!OutputCycle)
    return;
  const int32_t width = LedFramesGlobal ? LedFramesGlobal->MaxWidth() : LEDMaxWidth;
  const int32_t height = LedFramesGlobal ? LedFramesGlobal->MaxHeight() : LEDMaxHeight;
  // The holders' new canvases are made while the output runs; the pauses only exchange them.
  ResizeLedCanvases(width, height, [&] {
    if (SuperFastEffectController)
      SuperFastEffectController->ResizeWithParameters(width, height);
    if (WizardController)
      WizardController->MatrixResize(width, height);
    // The function keys', cues', remote's, scene's, free-form panels', wizard constructor's and
    // stored scenes' extra functions.
    ForEachExtraFunctionController([width, height](TExtraFunctionController &c) {
      c.MatrixResize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    });
    for (TPlayback *playback : {PreviewScenePlayback.get(), ShowFixtureTestPlayback.get()})
      if (playback)
        playback->MatrixResize(width, height);
    if (frmCues)
      frmCues->MatrixResize(width, height);
    if (frmCloudRemote)
      frmCloudRemote->MatrixResize(width, height);
    if (frmPlayback)
      frmPlayback->MatrixResize(width, height);
    if (frmTimeline)
      frmTimeline->Controller().Pool().MatrixResize(width, height);
    if (frmSceneList)
      frmSceneList->MatrixResize(width, height);
    for (auto &panel : freeForms)
      if (panel)
        panel->MatrixResize(width, height);
  });
}

void TfrmMain::OnEnable3D(int32_t value) {
  if (!tmr3d)
    return;
  if (value == 1) {
    // The fixtures' models (and the visualiser's upload) first, then the refresh runs.
    Refresh3d(true);
    tmr3d->start();
  } else {
    tmr3d->stop();
  }
}

void TfrmMain::DeviceRenamed(const QString &oldName, const QString &newName) {
  OnRenameDevice(oldName, newName);
}

void TfrmMain::sceneListOptionsChanged() {
  if (FPipelineHooks && frmSceneList)
    FPipelineHooks->FadeInToLed.store(frmSceneList->SceneListConfig().FadeInToLed, std::memory_order_relaxed);
}

void TfrmMain::GroupRenamed(const QString &oldName, const QString &newName) {
  if (wStates)
    wStates->RenameGroup(oldName, newName);
  {
    TEnginePause pause(*OutputCycle);
    ForEachExtraFunctionController([&](TExtraFunctionController &c) {
      c.RenameGroup(oldName, newName);
      c.ReloadAll();
    });
  }
}
