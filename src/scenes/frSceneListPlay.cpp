// The scene-list window's playback commands (action codes, moving through lists and steps, the
// keyboard, starting and stopping from outside), following and marking MIDI time code, and
// theater mode's fader panel with the editing of a step's scene through the main window.

#include "scenes/frSceneList.h"

#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "scenes/classState.h"
#include "ui/TextOr.h"
#include "ui/ScreenDPI.h"
#include "ui/language1.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"

#include <QFont>
#include <QFontMetrics>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// A MIDI time-code position counts frames of 1/25 s; a day holds this many.
constexpr int32_t SCENE_LIST_MTC_FRAMES_PER_DAY = 24 * 90000;
constexpr int32_t SCENE_LIST_MTC_FRAME_MS = 40;
// The time-code load tries again this often while the output cycle holds the engine.
constexpr int SCENE_LIST_MTC_LOAD_MS = 2;
// Theater faders: DMX levels.
constexpr int SCENE_LIST_DIMMER_MAX = 255;

QString sceneListFaderCode(int slot) { return QStringLiteral("TF%1").arg(slot + 1, 2, 10, QLatin1Char('0')); }

// A slot label shows its whole text: the font shrinks (from 12 points down to 6) until the text
// fits the label's width, wrapped on at most the lines the label's height holds.
void fitSceneListSlotLabel(QLabel *label, const QString &text) {
  QFont font = label->font();
  for (int points = 12; points >= 6; --points) {
    font.setPointSize(points);
    const QFontMetrics metrics(font);
    const QRect needed = metrics.boundingRect(QRect(0, 0, std::max(1, label->width()), 100000),
                                              Qt::AlignHCenter | Qt::TextWordWrap, text);
    if (needed.width() <= label->width() && needed.height() <= label->height())
      break;
  }
  label->setFont(font);
  label->setText(text);
  label->setToolTip(text);
}

}  // namespace

void TfrmSceneList::createPlayback() {
  connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { gridDblClick(); });
  // The grid's menu holds the bindings of "prior scene" and "next scene".
  popupScenes = new QMenu(this);
  popupScenes->setObjectName(QStringLiteral("popupScenes"));
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    if (!popupScenes->actions().isEmpty())
      popupScenes->popup(grid->viewport()->mapToGlobal(at));
  });
  // Keys reach the window before the lists box and the grid.
  grid->installEventFilter(this);
  lstLists->installEventFilter(this);

  connect(btMarkTime, &QToolButton::clicked, this, [this] { btMarkTimeClick(); });
  tmrMTC = new QTimer(this);
  tmrMTC->setObjectName(QStringLiteral("tmrMTC"));
  tmrMTC->setInterval(SCENE_LIST_MTC_LOAD_MS);
  connect(tmrMTC, &QTimer::timeout, this, [this] { tmrMTCTimer(); });

  connect(btEditScene, &QToolButton::clicked, this, [this] { btEditSceneClick(); });
  connect(btSaveScene, &QPushButton::clicked, this, [this] { btSaveSceneClick(); });
  connect(btPageUp, &QPushButton::clicked, this, [this] { btPageUpClick(); });
  connect(btPageDown, &QPushButton::clicked, this, [this] { btPageDownClick(); });
  btSaveScene->setEnabled(false);
  btEditScene->hide();
  // The button keeps either caption whole.
  btEditScene->setText(TextOr(lSceneListCapCancelEditScene, "Cancel Scene Editing"));
  btEditScene->setMinimumWidth(btEditScene->sizeHint().width());
  btEditScene->setText(TextOr(lSceneListCapEditScene, "Edit Scene"));
}

// ---------------------------------------------------------------------------------------------
// Commands

void TfrmSceneList::followValue(TsTrackBar *fader, int32_t value) {
  if (!fader || !fader->isEnabled())
    return;
  const int32_t max = fader->Max();
  const int32_t scaled = value * max / 255;
  fader->SetPosition(fader->Orientation() == trVertical ? max - scaled : scaled);
}

void TfrmSceneList::ExternalCommand(const QString &code, int32_t value, bool controlChange) {
  value = std::clamp(value, 0, 255);
  if (code == QLatin1String("IF01")) {
    followValue(faderCross, value);
    return;
  }
  if (code == QLatin1String("IF02")) {
    followValue(fadeSceneListMaster, value);
    return;
  }
  const bool pressOrRelease = value == 255 || (value == 0 && !controlChange);
  // Only a press acts on the buttons; a release matches nothing.
  if (code.startsWith(u'I') && pressOrRelease) {
    if (value != 255)
      return;
    if (code == QLatin1String("IB01")) {
      if (btGoF->isEnabled())
        btGoF->click();
    } else if (code == QLatin1String("IB02")) {
      if (btGoB->isEnabled())
        btGoB->click();
    } else if (code == QLatin1String("IB03")) {
      SelectList(-1);
    } else if (code == QLatin1String("IB04")) {
      SelectList(1);
    } else if (code == QLatin1String("IB05")) {
      SelectScene(-1);
    } else if (code == QLatin1String("IB06")) {
      SelectScene(1);
    }
    return;
  }
  // Edit Scene acts whether it is enabled or not, but only while theater mode shows it: a scene
  // being edited without the panel could neither be saved nor left from the window.
  if (code == QLatin1String("TB01") && value == 255) {
    if (!btEditScene->isHidden())
      btEditSceneClick();
    return;
  }
  if (!btSaveScene->isEnabled() || !code.startsWith(u'T'))
    return;
  if (pressOrRelease && value == 255) {
    if (code == QLatin1String("TB02")) {
      btSaveScene->click();
      return;
    }
    if (code == QLatin1String("TB03")) {
      btPageUp->click();
      return;
    }
    if (code == QLatin1String("TB04")) {
      btPageDown->click();
      return;
    }
  }
  if (code.size() == 4 && code[1] == u'F' && code[2].isDigit() && code[3].isDigit()) {
    const int slot = code.mid(2).toInt();
    // A slot without a fixture on this page is hidden and moves nothing.
    if (slot >= 1 && slot <= int(FDimmerFader.size()) && !FDimmerFader[size_t(slot - 1)]->isHidden())
      followValue(FDimmerFader[size_t(slot - 1)], value);
  }
}

void TfrmSceneList::SelectList(int32_t delta) {
  const int count = lstLists->count();
  if (count == 0)
    return;
  int target = 0;
  if (SelectedList()) {
    target = lstLists->currentRow() + delta;
    if (target < 0 || target >= count)
      return;
  }
  {
    const QSignalBlocker block(lstLists);
    lstLists->setCurrentRow(target);
    lstLists->item(target)->setSelected(true);
  }
  lstListsClick();
}

void TfrmSceneList::SelectScene(int32_t delta) {
  if (!RowStep(1))
    return;
  const int target = grid->currentRow() + 1 + delta;
  if (target < 1 || target > int(FRowSteps.size()))
    return;
  grid->setCurrentCell(target - 1, std::max(0, grid->currentColumn()));
  gridDblClick();
}

void TfrmSceneList::SelectListByName(const QString &upperName) {
  // By the list's name, not the item's text: a list with a MIDI id shows a suffix there.
  for (int i = 0; i < int(FListItems.size()); ++i)
    if (FListItems[size_t(i)]->FName.toUpper() == upperName) {
      const QSignalBlocker block(lstLists);
      lstLists->setCurrentRow(i);
      lstLists->item(i)->setSelected(true);
      return;
    }
}

bool TfrmSceneList::StartSceneList(const QString &name, int32_t index) {
  if (FEditingScene)
    return false;
  StopAll();
  const TSceneListPtr list = FSceneLists ? FSceneLists->GetByName(name) : nullptr;
  if (FSceneLists)
    FSceneListController->StartSceneList(*FSceneLists, name, index);
  RefreshAll();
  return list && list->Count() > 0;
}

void TfrmSceneList::StopAll() {
  if (!FEditingScene)
    btStopClick();
}

void TfrmSceneList::gridDblClick() {
  const TSceneListItemPtr step = RowStep(grid->currentRow() + 1);
  if (step)
    FSceneListController->LoadNow(SelectedList(), step);
}

void TfrmSceneList::keyPressEvent(QKeyEvent *event) {
  if (!sceneListKey(event))
    QWidget::keyPressEvent(event);
}

bool TfrmSceneList::sceneListKey(QKeyEvent *event) {
  const int key = event->key();
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier)) {
    // Enter in a box of the edit bar ends the typing there (the box has stored its value); a GO
    // from it would play the list while the operator is still writing it.
    if (pnlEdit->isAncestorOf(QApplication::focusWidget()))
      return true;
    if (btGoF->isEnabled())
      btGoF->click();
    return true;
  }
  if (key == Qt::Key_W && event->modifiers() == Qt::ControlModifier) {
    if (OnResetWindows)
      OnResetWindows();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Time code

int32_t TfrmSceneList::framesToCycles(int32_t frames) {
  // A step's position counts output cycles; at other cycle lengths than a frame's the position
  // is scaled, so that steps do not drift from the time code.
  const int32_t clock = std::max(1, CLOCK_TIME.load(std::memory_order_relaxed));
  return int32_t(int64_t(frames) * SCENE_LIST_MTC_FRAME_MS / clock);
}

void TfrmSceneList::dropPendingMTCLoad() {
  if (tmrMTC)
    tmrMTC->stop();
  FMTCSceneList.reset();
  FMTCSceneListItem.reset();
}

void TfrmSceneList::btMarkTimeClick() {
  // While marking, the time-code mode cannot be left.
  btTimecode->setEnabled(!btMarkTime->isChecked());
  if (!btMarkTime->isChecked())
    if (const TSceneListPtr list = SelectedList())
      list->RefreshTCArray();
}

void TfrmSceneList::OnMTCNewFrameEvent(int32_t frame) {
  frame = std::clamp(frame, 0, SCENE_LIST_MTC_FRAMES_PER_DAY - 1);
  if (!btTimecode->isChecked() || FSceneListController->ListMode() == lmManual) {
    pnlPlayerTime->setText(TextOr(lPlayerStopped, "STOPPED"));
    return;
  }
  const TSceneListPtr list = SelectedList();
  if (!list) {
    pnlPlayerTime->setText(TextOr(lPlayerStopped, "STOPPED"));
    return;
  }
  FLastMTCFrameReceived = frame;
  pnlPlayerTime->setText(formatTimeCode(int64_t(frame) * SCENE_LIST_MTC_FRAME_MS));
  if (btMarkTime->isChecked())
    return;
  const int32_t i = list->GetTCIndex(framesToCycles(frame));
  if (i < 0 || i >= list->Count() || (list == FLastMTCSceneList && i == FLastMTCItemIndex))
    return;
  FMTCSceneList = list;
  FMTCSceneListItem = list->Get(i);
  tmrMTC->start();
  FLastMTCItemIndex = i;
  FLastMTCSceneList = list;
}

void TfrmSceneList::tmrMTCTimer() {
  tmrMTC->stop();
  const auto listed = takeListedStep(FMTCSceneList, FMTCSceneListItem);
  // Named copies: a lambda may not capture the names of a structured binding everywhere.
  const auto list = listed.first;
  const auto step = listed.second;
  if (!list)
    return;
  // One engine pause for the load and the GO: it waits for a running tick, and no tick sees the
  // step loaded but not yet started. The step is loaded before it, where no tick sees it.
  FSceneListController->LoadNowAndGoForward(list, step);
}

void TfrmSceneList::OnMTCChangeTrackEvent(int32_t data1, int32_t track) {
  if (!btTimecode->isChecked())
    return;
  for (int i = 0; i < int(FListItems.size()); ++i) {
    const TSceneList &list = *FListItems[size_t(i)];
    if (list.FMidiData1 == data1 && list.FMidiId > 0 && list.FMidiId == track) {
      {
        const QSignalBlocker block(lstLists);
        lstLists->setCurrentRow(i);
        lstLists->item(i)->setSelected(true);
      }
      lstListsClick();
      return;
    }
  }
}

void TfrmSceneList::MarkTimeFromEditDMX(int32_t page, int32_t index) {
  if (!btMarkTime->isChecked() || !btTimecode->isChecked() || !FScenes)
    return;
  const TSceneListPtr list = SelectedList();
  if (!list || !FScenes->Locate(page, index))
    return;
  list->AddScene(nullptr, nullptr, nullptr, page, index, framesToCycles(FLastMTCFrameReceived));
  stepsChanged(*list);
}

// ---------------------------------------------------------------------------------------------
// Theater mode

void TfrmSceneList::RefreshDimmersPanel() {
  const bool shown = FSceneListConfig.TheaterMode && !FSceneListConfig.FixtureList.isEmpty();
  if (shown) {
    RefreshDimmers();
    pnlFaders->show();
    btEditScene->show();
  } else {
    pnlFaders->hide();
    btEditScene->hide();
  }
  RefreshDimmerLabelsAndPositions();
  // Without the panel a scene being edited could be neither saved nor left.
  if (!shown && FEditingScene)
    StopEditingScene(true);
}

void TfrmSceneList::RefreshDimmers() {
  const int32_t slotCount = FSceneListConfig.FadersInPageClamped();
  FSceneListConfig.FadersInPage = slotCount;
  // Slots beyond the page go; a slot made again takes its old fader, which keeps its binding.
  for (size_t k = size_t(slotCount); k < FDimmerFader.size(); ++k)
    for (QWidget *w : std::initializer_list<QWidget *>{FDimmerFader[k], FDimmerLabelName[k], FDimmerLabelValue[k]})
      w->hide();
  FDimmerFader.resize(size_t(std::min<int32_t>(slotCount, int32_t(FDimmerFader.size()))));
  FDimmerLabelName.resize(FDimmerFader.size());
  FDimmerLabelValue.resize(FDimmerFader.size());
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(12);
  while (int32_t(FDimmerFader.size()) < slotCount) {
    const size_t k = FDimmerFader.size();
    if (k >= FDimmerSlotPool.size()) {
      TDimmerSlotControls c;
      c.Fader = new TsTrackBar(pnlFaders);
      c.Fader->setObjectName(QStringLiteral("faderDimmer%1").arg(k + 1));
      c.Fader->SetMin(0);
      c.Fader->SetMax(SCENE_LIST_DIMMER_MAX);
      c.Fader->SetFrequency(64);
      c.Fader->SetOrientation(trVertical);
      c.Fader->SetPosition(SCENE_LIST_DIMMER_MAX);
      c.Fader->SetOnChange([this](TsTrackBar *f) {
        if (!FFillingDimmers)
          DimmerFaderOnChange(f);
      });
      if (FActionPopupMenu)
        FActionPopupMenu->AddActionMenuFader(c.Fader, sceneListFaderCode(int(k)));
      for (QLabel **label : {&c.Name, &c.Value}) {
        *label = new QLabel(pnlFaders);
        (*label)->setFont(font);
        (*label)->setWordWrap(true);
        (*label)->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      }
      c.Name->setObjectName(QStringLiteral("lbDimmerName%1").arg(k + 1));
      c.Value->setObjectName(QStringLiteral("lbDimmerValue%1").arg(k + 1));
      FDimmerSlotPool.push_back(c);
    }
    FDimmerFader.push_back(FDimmerSlotPool[k].Fader);
    FDimmerLabelName.push_back(FDimmerSlotPool[k].Name);
    FDimmerLabelValue.push_back(FDimmerSlotPool[k].Value);
  }

  // The buttons stand at the left, one above the other.
  const int gap = ScaleToScreen(4);
  const int buttonWidth =
      std::max({btPageUp->sizeHint().width(), btSaveScene->sizeHint().width(), btPageDown->sizeHint().width()});
  const int buttonHeight = btSaveScene->sizeHint().height();
  btPageUp->setGeometry(gap, gap, buttonWidth, buttonHeight);
  btSaveScene->setGeometry(gap, (pnlFaders->height() - buttonHeight) / 2, buttonWidth, buttonHeight);
  btPageDown->setGeometry(gap, pnlFaders->height() - buttonHeight - gap, buttonWidth, buttonHeight);
  const int margin = gap + btPageUp->width() + ScaleToScreen(16);
  const int column = std::max(1, (pnlFaders->width() - margin) / slotCount);
  const int height = pnlFaders->height();
  const int faderWidth = std::min(column, ScaleToScreen(30));
  const int labelTop = ScaleToScreen(10);
  const int faderTop = ScaleToScreen(28);
  // The value label sits under the fader, not over its lower end.
  const int valueTop = height - ScaleToScreen(50);
  for (size_t k = 0; k < FDimmerFader.size(); ++k) {
    const int left = margin + column * int(k);
    FDimmerFader[k]->setGeometry(left + (column - faderWidth) / 2, faderTop, faderWidth,
                                 std::max(ScaleToScreen(20), valueTop - faderTop));
    FDimmerLabelValue[k]->setGeometry(left, valueTop, column - 1, ScaleToScreen(46));
    FDimmerLabelName[k]->setGeometry(left, labelTop, column - 1, faderTop - labelTop);
  }
  RefreshDimmerLabelsAndPositions();
}

QString TfrmSceneList::dimmerValueText(int32_t value) const {
  return QString::number(wpShowDMXasPercent ? int(std::lround(value * 100.0 / 255.0)) : value);
}

void TfrmSceneList::RefreshDimmerLabelsAndPositions() {
  const int32_t slotCount = FSceneListConfig.FadersInPageClamped();
  if (int32_t(FDimmerFader.size()) != slotCount) {
    RefreshDimmers();
    return;
  }
  FFillingDimmers = true;
  for (int32_t i = 0; i < slotCount; ++i) {
    const TDevice *device = dimmerSlotDevice(i);
    TsTrackBar *fader = FDimmerFader[size_t(i)];
    QLabel *name = FDimmerLabelName[size_t(i)];
    QLabel *value = FDimmerLabelValue[size_t(i)];
    if (!device) {
      for (QWidget *w : std::initializer_list<QWidget *>{fader, name, value})
        w->hide();
      continue;
    }
    fitSceneListSlotLabel(name, device->DeviceName);
    name->show();
    fader->show();
    if (FEditingScene && FOnGetChannelValue) {
      uint8_t level = 0;
      FOnGetChannelValue(device->StartChannel, level);
      value->setText(dimmerValueText(level));
      value->show();
      fader->SetPosition(fader->Max() - level);
    } else {
      value->hide();
      fader->SetPosition(fader->Max());
    }
  }
  FFillingDimmers = false;
}

const TDevice *TfrmSceneList::dimmerSlotDevice(int32_t slot) const {
  const int32_t j = FDimmerPage * FSceneListConfig.FadersInPageClamped() + slot;
  if (!FDevices || j < 0 || j >= FSceneListConfig.FixtureList.size())
    return nullptr;
  return FDevices->GetDevice(FSceneListConfig.FixtureList[j]);
}

void TfrmSceneList::DimmerFaderOnChange(TsTrackBar *sender) {
  const auto it = std::find(FDimmerFader.begin(), FDimmerFader.end(), sender);
  if (it == FDimmerFader.end())
    return;
  const size_t slot = size_t(it - FDimmerFader.begin());
  uint8_t level = uint8_t(std::clamp(sender->Max() - sender->Position(), 0, 255));
  FDimmerLabelValue[slot]->setText(dimmerValueText(level));
  // The fixture's channel as it is now: a fixture moved or deleted since the slots were filled
  // must not have another fixture's channel set in its place.
  const TDevice *device = dimmerSlotDevice(int32_t(slot));
  // Outside editing the fader sets the manual value too (the label stays hidden).
  if (device && FOnSetChannelValue)
    FOnSetChannelValue(device->StartChannel, level);
}

void TfrmSceneList::btPageUpClick() {
  if (FDimmerPage <= 0)
    return;
  --FDimmerPage;
  RefreshDimmerLabelsAndPositions();
}

void TfrmSceneList::btPageDownClick() {
  const int32_t slotCount = FSceneListConfig.FadersInPageClamped();
  if (FDimmerPage >= (int32_t(FSceneListConfig.FixtureList.size()) - 1) / slotCount)
    return;
  ++FDimmerPage;
  RefreshDimmerLabelsAndPositions();
}

void TfrmSceneList::btEditSceneClick() {
  if (FEditingScene)
    StopEditingScene(true);
  else
    StartEditingScene();
}

void TfrmSceneList::StartEditingScene() {
  const TSceneListItemPtr step = GetCurrentSceneListItem();
  if (!FOnEditScene || !step || step->Count() < 1)
    return;
  FEditingScene = true;
  btEditScene->setText(TextOr(lSceneListCapCancelEditScene, "Cancel Scene Editing"));
  btSaveScene->setEnabled(true);
  const TSceneListItemScene scene = step->Scenes.front();
  FOnEditScene(scene.FPageIndex, scene.FSceneIndex);
  RefreshDimmersPanel();
  RefreshEditButtons();
}

void TfrmSceneList::btSaveSceneClick() {
  if (!FEditingScene)
    return;
  if (FOnSaveScene)
    FOnSaveScene(this);
  StopEditingScene(true);
}

void TfrmSceneList::StopEditingScene(bool turnPreviewOff) {
  FEditingScene = false;
  btEditScene->setText(TextOr(lSceneListCapEditScene, "Edit Scene"));
  btSaveScene->setEnabled(false);
  RefreshDimmersPanel();
  if (turnPreviewOff && FOnStopEditing)
    FOnStopEditing(this);
  RefreshEditButtons();
}
