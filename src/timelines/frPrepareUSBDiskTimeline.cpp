/*
 * Collects the choices for a timeline export to a USB drive and hands the writing to
 * WriteTimelineExport. The chosen list, the Art-Net interfaces and the options become a job whose
 * callbacks lead back to the timeline player, the scene change and the progress window.
 * FillTimelines, SetPrepareFor and btRefreshUSBClick keep the lists, labels and "Make" in step and
 * end in refreshPrepare. The choices live in a settings object held by reference, read in the
 * constructor and updated when the export starts. Questions come before the quiet state, messages
 * after it.
 */
#include "timelines/frPrepareUSBDiskTimeline.h"

#include "model/classProcessOutputExt.h"
#include "interfaces/InterfacesInfo.h"
#include "platform/MessageHooks.h"
#include "platform/USBDiskHelper.h"
#include "scenes/classState.h"
#include "timelines/PrepareUSBDiskExport.h"
#include "timelines/frPrepareUSBDisk.h"
#include "timelines/Timeline.h"
#include "timelines/TimelineController.h"
#include "timelines/TimelineList.h"
#include "ui/DMXUtils.h"
#include "ui/DialogRoutines.h"
#include "ui/frProgress.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sCheckBox.h"
#include "ui/sListBox.h"
#include "ui/sListView.h"
#include "ui/sRadioButton.h"
#include "ui/sSpinEdit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>

namespace {

// "hh:nn:ss:zzz" of a number of frames at the desk's frame rate.
QString timelineLengthText(int64_t frames) {
  // Whole frames per second, cut by integer division: a period of 40 ms gives 25, one of 30 ms
  // gives 33. The inner bound prevents a division by zero here, the outer one a result of 0 for
  // periods above 1000 ms.
  const int64_t perSecond = std::max<int64_t>(1, 1000 / std::max<int32_t>(1, CLOCK_TIME.load()));
  // Multiplies first so that parts of a second survive. At 25 frames per second, 90130 frames
  // become 3605200 ms, shown as 01:00:05:200.
  const int64_t ms = frames * 1000 / perSecond;
  return QStringLiteral("%1:%2:%3:%4")
      .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
      .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
      .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
      .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// The position is the stored Loop value: button i stands for Loop == i. Moving an entry, here or
// in loopTexts, changes what saved settings select.
constexpr const char *kLoopButtonNames[] = {"rbNoLoop", "rbTrackLoop", "rbAllLoop", "rbTrackLoopNoAudio"};

} // namespace

// Keeps references to the settings, player, scenes and interfaces, so these must outlive the
// dialog. previewButton may be null; the export then leaves the preview alone.
TfrmPrepareUSBDiskTimeline::TfrmPrepareUSBDiskTimeline(QWidget *parent, TProcessOutputExt &processOutput,
                                                       TStates &scenes, TPUDTChangeSceneNotifyEvent changeScene,
                                                       TPUDTProcessDMXNotifyEvent processDMX,
                                                       TPrepareUSBDiskTimeline &settings, TTimelineController &player,
                                                       TInterfacesInfo &interfacesInfo, QAbstractButton *previewButton)
    : QDialog(parent), FProcessOutput(processOutput), FScenes(scenes), FChangeScene(std::move(changeScene)),
      FProcessDMX(std::move(processDMX)), FPrepareUSBDiskTimeline(settings), FPlayer(player),
      FInterfacesInfo(interfacesInfo), FPreviewButton(previewButton) {
  setObjectName(QStringLiteral("frmPrepareUSBDiskTimeline"));
  setWindowTitle(lPrepareUSBDiskTimelineCaption);
  // Set before createControls, which ends in SetPrepareFor and already looks for the player files
  // in this folder.
  PlayerFolder = wpBaseDir + QStringLiteral("reelrunner");
  createControls();
  ckPreview->setChecked(FPreviewButton && FPreviewButton->isChecked());
  const int loop = FPrepareUSBDiskTimeline.Loop;
  // A stored value outside 0..3, such as 7, falls back to rbNoLoop instead of indexing past the
  // array.
  LoopButtons[size_t(loop >= 0 && loop <= 3 ? loop : 0)]->setChecked(true);
  const int32_t q7z[] = {FPrepareUSBDiskTimeline.Q7zUniverse0, FPrepareUSBDiskTimeline.Q7zUniverse1,
                         FPrepareUSBDiskTimeline.Q7zUniverse2, FPrepareUSBDiskTimeline.Q7zUniverse3};
  for (size_t k = 0; k < 4; ++k)
    edUniverseQ7z[k]->setValue(q7z[k]);
  edStoppedSceneLoop->setValue(FPrepareUSBDiskTimeline.StoppedSceneLoop);
  fillInterfaces();
  TTimelineLists &lists = FPlayer.TimelineLists();
  // Row 0 is the fallback when the stored name is gone. Rows keep the order of TimelineLists(),
  // because FillTimelines uses the row as an index into it.
  int chosen = 0;
  for (int i = 0; i < lists.Count(); ++i) {
    lst->addItem(lists.Item(i)->TimelineListName());
    if (lists.Item(i)->TimelineListName() == FPrepareUSBDiskTimeline.TimelineName)
      chosen = i;
  }
  if (lst->count() > 0)
    lst->setCurrentRow(chosen);
  FillTimelines();
  showStoppedScene();
  btRefreshUSBClick();
  RegisterDialogRoutines(this);
}

// Widgets meant for the reelrunner player alone also go into FReelrunnerOnly, which SetPrepareFor
// shows or hides as a group. SetPrepareFor is called last because it touches widgets from the
// whole dialog.
void TfrmPrepareUSBDiskTimeline::createControls() {
  auto *root = new QVBoxLayout(this);
  lbHelp1 = NewPrepareUSBLabel(this, "lbHelp1", lPrepareUSBDiskTimelineHelp1);
  root->addWidget(lbHelp1);
  lstInterfaces = new TsListView(this);
  lstInterfaces->setObjectName(QStringLiteral("lstInterfaces"));
  lstInterfaces->setColumnCount(2);
  lstInterfaces->setSelectionMode(QAbstractItemView::SingleSelection);
  lstInterfaces->header()->hide();
  lstInterfaces->setMinimumHeight(80);
  root->addWidget(lstInterfaces);
  FReelrunnerOnly << lstInterfaces;
  auto *q7z = new QHBoxLayout;
  for (size_t k = 0; k < 4; ++k) {
    auto *e = new TsSpinEdit(this);
    e->setObjectName(QStringLiteral("edUniverseQ7z%1").arg(k));
    e->setRange(0, PREPARE_USB_MAX_UNIVERSE);
    edUniverseQ7z[k] = e;
    q7z->addWidget(e);
  }
  q7z->addStretch();
  root->addLayout(q7z);

  root->addWidget(NewPrepareUSBLabel(this, "lbHelp2", lPrepareUSBDiskTimelineHelp2));
  auto *lists = new QHBoxLayout;
  lst = new TsListBox(this);
  lst->setObjectName(QStringLiteral("lst"));
  lstTimelines = new TsListBox(this);
  lstTimelines->setObjectName(QStringLiteral("lstTimelines"));
  lists->addWidget(lst);
  lists->addWidget(lstTimelines);
  root->addLayout(lists, 1);
  // A click on the current row changes no row, so itemClicked refills in that case;
  // currentRowChanged covers the keyboard and selection by code.
  connect(lst, &QListWidget::itemClicked, this, [this] { FillTimelines(); });
  connect(lst, &QListWidget::currentRowChanged, this, [this] { FillTimelines(); });
  lbTimelinesCount = NewPrepareUSBLabel(this, "lbTimelinesCount", QString());
  root->addWidget(lbTimelinesCount);

  root->addWidget(NewPrepareUSBLabel(this, "lbHelp3", lPrepareUSBDiskTimelineHelp3));
  lbTotalTime = NewPrepareUSBLabel(this, "lbTotalTime", QString());
  root->addWidget(lbTotalTime);
  lbFrameRate = NewPrepareUSBFrameRateNote(this);
  root->addWidget(lbFrameRate);

  lbHelp4 = NewPrepareUSBLabel(this, "lbHelp4", lPrepareUSBDiskTimelineHelp4);
  root->addWidget(lbHelp4);
  FReelrunnerOnly << lbHelp4;
  lbPlayerFiles = NewPrepareUSBLabel(this, "lbPlayerFiles", QString());
  root->addWidget(lbPlayerFiles);
  auto *loops = new QGridLayout;
  const QString loopTexts[] = {lPrepareUSBDiskTimelinerbNoLoop, lPrepareUSBDiskTimelinerbTrackLoop,
                               lPrepareUSBDiskTimelinerbAllLoop, lPrepareUSBDiskTimelinerbTrackLoopNoAudio};
  for (size_t i = 0; i < 4; ++i) {
    auto *rb = new TsRadioButton(loopTexts[i], this);
    rb->setObjectName(QLatin1String(kLoopButtonNames[i]));
    LoopButtons[i] = rb;
    loops->addWidget(rb, int(i) / 2, int(i) % 2);
    FReelrunnerOnly << rb;
  }
  root->addLayout(loops);
  auto *stopped = new QHBoxLayout;
  lbStoppedScene = NewPrepareUSBLabel(this, "lbStoppedScene", QString());
  btChangeStoppedScene = NewPrepareUSBButton(this, "btChangeStoppedScene", lPrepareTimelineChange);
  connect(btChangeStoppedScene, &QPushButton::clicked, this, &TfrmPrepareUSBDiskTimeline::btChangeStoppedSceneClick);
  lbStoppedSceneLoop = NewPrepareUSBLabel(this, "lbStoppedSceneLoop", lPrepareUSBDiskTimelineStoppedSceneLoop);
  edStoppedSceneLoop = new TsSpinEdit(this);
  edStoppedSceneLoop->setObjectName(QStringLiteral("edStoppedSceneLoop"));
  edStoppedSceneLoop->setRange(1, 60);
  stopped->addWidget(lbStoppedScene, 1);
  stopped->addWidget(btChangeStoppedScene);
  stopped->addWidget(lbStoppedSceneLoop);
  stopped->addWidget(edStoppedSceneLoop);
  root->addLayout(stopped);
  FReelrunnerOnly << lbStoppedScene << btChangeStoppedScene << lbStoppedSceneLoop << edStoppedSceneLoop;
  ckPreview = new TsCheckBox(lPrepareUSBDiskTimelinePreviewEditDMX, this);
  ckPreview->setObjectName(QStringLiteral("ckPreview"));
  root->addWidget(ckPreview);

  const TPrepareUSBDestination destination = AddPrepareUSBDestination(this, root, lPrepareUSBDiskTimelineHelp5);
  cbUSB = destination.cbUSB;
  btRefreshUSB = destination.btRefreshUSB;
  btPrepare = destination.btPrepare;
  btCancel = destination.btCancel;
  connect(btRefreshUSB, &QPushButton::clicked, this, &TfrmPrepareUSBDiskTimeline::btRefreshUSBClick);
  connect(btPrepare, &QPushButton::clicked, this, &TfrmPrepareUSBDiskTimeline::btPrepareClick);
  SetPrepareFor(ptRaspberryPlayer);
}

// lbPlayerFiles is not in FReelrunnerOnly because its visibility also depends on whether files are
// missing, so RefreshPlayerFiles decides it. The timelines are refilled because the count line
// differs per target.
void TfrmPrepareUSBDiskTimeline::SetPrepareFor(TPrepareTimelineType value) {
  FPrepareFor = value;
  const bool reel = value == ptRaspberryPlayer;
  for (QWidget *w : FReelrunnerOnly)
    w->setVisible(reel);
  for (QSpinBox *e : edUniverseQ7z)
    e->setVisible(!reel);
  lbHelp1->setText(reel ? lPrepareUSBDiskTimelineHelp1 : lPrepareUSBDiskTimelineHelp1Q7z);
  RefreshPlayerFiles();
  FillTimelines();
}

void TfrmPrepareUSBDiskTimeline::RefreshPlayerFiles() {
  const QStringList missing = MissingReelrunnerPlayerFiles(PlayerFolder);
  QStringList quoted;
  for (const QString &name : missing)
    quoted << u'"' + name + u'"';
  lbPlayerFiles->setText(missing.isEmpty() ? QString()
                                           : FillPlaceholders(lPrepareUSBDiskTimelinePlayerMissing, quoted.join(QStringLiteral(", ")),
                                                              QDir::toNativeSeparators(PlayerFolder)));
  lbPlayerFiles->setVisible(FPrepareFor == ptRaspberryPlayer && !missing.isEmpty());
}

void TfrmPrepareUSBDiskTimeline::fillInterfaces() {
  lstInterfaces->clear();
  for (int i = 0; i < FInterfacesInfo.Count(); ++i) {
    TInterfaceInfo &info = FInterfacesInfo[i];
    if (info.InterfaceType() != INTERFACE_TYPE_ART_NET_SERVER)
      continue;
    auto *item = new QTreeWidgetItem(lstInterfaces);
    item->setText(0, info.Destination() + QStringLiteral(" = DMX:") + QString::number(info.Universe()) +
                         QStringLiteral(" -> Art-Net:") + QString::number(info.UniverseArtNet()));
    // Other interface types get no row, so the real index travels with the item. With Art-Net at 1
    // and 2, row 0 holds 1 and row 1 holds 2. btPrepareClick reads it back, so FInterfacesInfo
    // must keep its order while the dialog is open.
    item->setData(0, Qt::UserRole, i);
  }
}

void TfrmPrepareUSBDiskTimeline::FillTimelines() {
  if (!lstTimelines)
    return;
  lstTimelines->clear();
  const int row = lst->currentRow();
  TTimelineList *list = row >= 0 && row < FPlayer.TimelineLists().Count() ? FPlayer.TimelineLists().Item(row) : nullptr;
  if (!list) {
    lbTimelinesCount->clear();
    lbTotalTime->clear();
    refreshPrepare();
    return;
  }
  int64_t frames = 0, audio = 0;
  for (const QString &name : list->Items) {
    // The list stores names. One that no longer matches a timeline gets no row and adds no time,
    // and so is not exported.
    TTimeline *t = FPlayer.Timelines().FindByName(name);
    if (!t)
      continue;
    auto *item = new QListWidgetItem(name + QStringLiteral(" (") + timelineLengthText(t->GetFrameCount()) +
                                         QLatin1Char(')'),
                                     lstTimelines);
    item->setData(Qt::UserRole, name);
    frames += t->GetFrameCount();
    // Audio that is not set or not on disk adds nothing to the estimate.
    const QFileInfo audioFile(t->AudioFile());
    if (!t->AudioFile().isEmpty() && audioFile.isFile())
      audio += audioFile.size();
  }
  lbTimelinesCount->setText(FillPlaceholders(FPrepareFor == ptRaspberryPlayer ? lPrepareUSBDiskTimelineListCount
                                                                              : lPrepareUSBDiskTimelineListCountQ7z,
                                             QString::number(list->Count())));
  // The estimate is 512 bytes per frame and interface, plus the audio, plus 768000 bytes per
  // interface. For 1500 frames, two interfaces and 3000000 bytes of audio: 1536000 + 3000000 +
  // 1536000 = 6072000 bytes.
  const int64_t interfaces = lstInterfaces->topLevelItemCount();
  lbTotalTime->setText(timelineLengthText(frames) + QStringLiteral(" - ") +
                       ConvertBytes(frames * 512 * interfaces + audio + interfaces * 768000));
  refreshPrepare();
}

// "Make" needs at least one timeline row, one interface row and a drive. The picker is disabled
// when no drive was found, so its enabled state serves as the test.
void TfrmPrepareUSBDiskTimeline::refreshPrepare() {
  if (btPrepare && cbUSB)
    btPrepare->setEnabled(lstTimelines->count() > 0 && lstInterfaces->topLevelItemCount() > 0 && cbUSB->isEnabled());
}

void TfrmPrepareUSBDiskTimeline::showStoppedScene() {
  const int32_t page = FPrepareUSBDiskTimeline.StoppedScenePage, index = FPrepareUSBDiskTimeline.StoppedSceneIndex;
  const TState *s = FScenes.Locate(page, index);
  lbStoppedScene->setText(lPrepareTimelineStoppedScene + QStringLiteral(" [") + GetStateDescription(page, index) +
                          QStringLiteral("] ") + (s ? s->StateName : QString()));
  btChangeStoppedScene->setEnabled(bool(FChooseScene));
}

void TfrmPrepareUSBDiskTimeline::SetChooseScene(std::function<const TState *()> choose) {
  FChooseScene = std::move(choose);
  showStoppedScene();
}

// A null result keeps the stored scene. A picked one goes into the settings at once, not with
// "Make", so it stays even when the dialog is cancelled.
void TfrmPrepareUSBDiskTimeline::btChangeStoppedSceneClick() {
  if (!FChooseScene)
    return;
  if (const TState *s = FChooseScene()) {
    FPrepareUSBDiskTimeline.StoppedScenePage = s->pageIndex;
    FPrepareUSBDiskTimeline.StoppedSceneIndex = s->stateIndex;
    showStoppedScene();
  }
}

void TfrmPrepareUSBDiskTimeline::btRefreshUSBClick() {
  // "Update" also looks again for the player files an operator may have placed meanwhile.
  RefreshPlayerFiles();
  // The picker's enabled state is set here, so refreshPrepare has to follow.
  FillUSBDrivePicker(cbUSB);
  refreshPrepare();
}

int32_t TfrmPrepareUSBDiskTimeline::checkedLoop() const {
  for (size_t i = 0; i < LoopButtons.size(); ++i)
    if (LoopButtons[i]->isChecked())
      return static_cast<int32_t>(i);
  return 0;
}

void TfrmPrepareUSBDiskTimeline::btPrepareClick() {
  if (!btPrepare->isEnabled())
    return;
  // Stored before the overwrite question, so the choices stay in the settings even when the
  // operator answers no.
  TPrepareUSBDiskTimeline &s = FPrepareUSBDiskTimeline;
  s.Clear();
  s.TimelineName = lst->currentItem() ? lst->currentItem()->text() : QString();
  s.Loop = checkedLoop();
  s.Q7zUniverse0 = edUniverseQ7z[0]->value();
  s.Q7zUniverse1 = edUniverseQ7z[1]->value();
  s.Q7zUniverse2 = edUniverseQ7z[2]->value();
  s.Q7zUniverse3 = edUniverseQ7z[3]->value();
  s.StoppedSceneLoop = edStoppedSceneLoop->value();

  // The operator is asked before the desk goes quiet, and told after it runs again.
  const QString root = PickedUSBDriveFolder(cbUSB);
  const QString folder = FPrepareFor == ptRaspberryPlayer ? QStringLiteral("kvtimeline") : QStringLiteral("KORVANE");
  const QString destination = QDir(root).filePath(folder);
  // exists() follows links and is false for a link whose target is gone; the second test catches
  // that one as well.
  if (QFileInfo(destination).exists() || QFileInfo(destination).isSymLink()) {
    if (!fQuestion(FillPlaceholders(lPrepareUSBDiskOverwrite, destination)))
      return;
    // Old timeline files would play on the player: a folder that stays stops the export.
    if (!RemoveExportFolder(root, folder)) {
      pErr(lPrepareUSBDiskError);
      return;
    }
  }
  TTimelineExportResult result;
  // Captures locals by reference, so FRunQuiet has to finish the work before it returns; the
  // result is read right after.
  const auto work = [&] {
    const bool previewWas = FPreviewButton && FPreviewButton->isChecked();
    // Clicks the button instead of setting its state, so that what is connected to the click runs
    // too. A click toggles, hence the comparison: a state already reached must not be clicked
    // away.
    const auto setPreview = [this](bool down) {
      if (FPreviewButton && FPreviewButton->isChecked() != down)
        FPreviewButton->click();
    };
    setPreview(ckPreview->isChecked());
    // Runs before the progress window is created, so that window is not disabled along with the
    // controls.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
      w->setEnabled(false);
    auto progress = std::make_unique<TfrmProgress>(this);
    progress->setWindowTitle(windowTitle());
    progress->progress->setMaximum(lstTimelines->count() + 1);
    progress->show();

    TTimelineExportJob job;
    job.Target = FPrepareFor;
    job.Destination = destination;
    job.PlayerFolder = PlayerFolder;
    job.Q7zUniverses = {s.Q7zUniverse0, s.Q7zUniverse1, s.Q7zUniverse2, s.Q7zUniverse3};
    job.Loop = s.Loop;
    job.StoppedSceneLoop = s.StoppedSceneLoop;
    for (int i = 0; i < lstInterfaces->topLevelItemCount(); ++i) {
      const TInterfaceInfo &info = FInterfacesInfo[lstInterfaces->topLevelItem(i)->data(0, Qt::UserRole).toInt()];
      job.Interfaces.push_back({info.Universe(), info.UniverseArtNet(), info.Destination()});
    }
    for (int i = 0; i < lstTimelines->count(); ++i) {
      TTimeline *t = FPlayer.Timelines().FindByName(lstTimelines->item(i)->data(Qt::UserRole).toString());
      if (!t)
        continue;
      TTimelineExportItem item;
      item.Name = t->Name();
      item.FrameCount = t->GetFrameCount();
      item.AudioFile = t->AudioFile();
      // Holds the timeline by pointer, so it must stay alive until WriteTimelineExport returns.
      item.ApplyFrame = [this, t](int32_t frame) { FPlayer.Process(t, frame); };
      job.Timelines.push_back(std::move(item));
    }
    job.StopPlayer = [this] { FPlayer.StopTimeline(); };
    const int32_t page = s.StoppedScenePage, index = s.StoppedSceneIndex;
    job.SelectStoppedScene = [this, page, index] {
      if (FChangeScene)
        FChangeScene(page, index, false);
    };
    job.SetPreview = setPreview;
    TfrmProgress *bar = progress.get();
    job.Step = [bar](const QString &text) { bar->MoveNext(text); };
    job.StopSceneStepText = lfrmPrepareUSBDiskTimelineWaitStopScene;
    TExportEngine engine;
    engine.Output = &FProcessOutput.channels;
    engine.ProcessDMX = FProcessDMX;
    // A std::exception becomes a failed result, so the steps below still stop the player, free the
    // controls and restore the preview.
    try {
      result = WriteTimelineExport(job, engine);
    } catch (const std::exception &) {
      result.Ok = false;
    }
    FPlayer.StopTimeline();
    progress.reset();
    // Enables every direct child, even those that were disabled before the export. The two calls
    // below then set "Change", the drive picker and "Make" back to the state their conditions ask
    // for.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
      w->setEnabled(true);
    showStoppedScene();
    btRefreshUSBClick();
    setPreview(previewWas);
  };
  if (FRunQuiet)
    FRunQuiet(work);
  else
    work();
  // With two player files missing and one audio file not copied, two errors come first, then the
  // summary with 2 and 1. A failed export shows the general error in place of the summary.
  for (const QString &missing : result.MissingPlayerFiles)
    pErr(FillPlaceholders(lRunError, missing));
  if (!result.Ok)
    pErr(lPrepareUSBDiskError);
  else if (!result.MissingPlayerFiles.isEmpty() || result.AudioNotCopied > 0)
    pMsg(FillPlaceholders(lDriveIncomplete, QString::number(result.MissingPlayerFiles.size()),
                          QString::number(result.AudioNotCopied)));
}
