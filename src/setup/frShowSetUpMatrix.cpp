// The patch window's Matrix tab: the LED image area's size, the arrangement of fixtures over
// it, the wizard groups marked in the layout editor, the RGB test pattern sent to the LED frames,
// the fixture test of the frames picked in the editor, the fixture editor on a double-clicked
// panel, the zoom and the pixel-by-pixel channel assignment of direct-mapped panels.

#include "setup/frShowSetUp.h"

#include "engine/ShowDefinition.h"
#include "ledfx/engine/LedEditPattern.h"
#include "ledfx/engine/classLedFrame.h"
#include "ledfx/panel/classLedEdit.h"
#include "model/ChannelFadePriority.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "setup/ShowSetUpMatrix.h"
#include "setup/frLedEffectsSize.h"
#include "setup/frShowSetUpArrangeMatrix.h"
#include "setup/frShowSetUpLEDLocator.h"
#include "ui/ButtonLooks.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sCheckListBox.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sPageControl.h"
#include "ui/sSpinEdit.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardController.h"
#include "setup/ShowSetUpGroups.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Makes a control owned by parent, names it and appends it to layout, so the order of the calls is
// the order on screen. T needs a constructor that takes the parent widget alone.
template <class T> T *matrixControl(QWidget *parent, QBoxLayout *layout, const char *name) {
  auto *c = new T(parent);
  c->setObjectName(QString::fromLatin1(name));
  layout->addWidget(c);
  return c;
}

// Shows a pixel channel in the two editors without running their change handlers.
void showPixelAddress(TsSpinEdit *universe, TsSpinEdit *channel, const TPixelAddress &address) {
  // Without the blockers the first setValue would run edPixelChange with the new universe and
  // still the old channel. Callers that want the editor to follow call edPixelChange themselves
  // afterwards.
  const QSignalBlocker blockUniverse(universe);
  const QSignalBlocker blockChannel(channel);
  universe->setValue(address.Universe);
  channel->setValue(address.Channel);
}

} // namespace

// Builds the tab's controls and wires them up. Captions come from setTabCaptions, and the pattern
// and list contents from loadMatrixTab, which needs LedEditControl to exist already. The nested
// row layouts are added to the side column before they are filled, so their place in the column is
// fixed by that call.
void TfrmShowSetUp::createMatrixTab() {
  auto *matrix = new QHBoxLayout(tsMatrix);
  sbLed = new QScrollArea(tsMatrix);
  sbLed->setObjectName(QStringLiteral("sbLed"));
  // The editor keeps its own size instead of being stretched to the view, which is what gives the
  // scroll bars something to scroll when it is zoomed in.
  sbLed->setWidgetResizable(false);
  matrix->addWidget(sbLed, 1);
  auto *side = new QVBoxLayout;
  matrix->addLayout(side);
  lbLEDSize = matrixControl<TsLabel>(tsMatrix, side, "lbLEDSize");
  btLEDChangeSize = matrixControl<TsBitBtn>(tsMatrix, side, "btLEDChangeSize");
  btLocateChannels = matrixControl<TsBitBtn>(tsMatrix, side, "btLocateChannels");
  btOrganizeFixturesInMatrix = matrixControl<TsBitBtn>(tsMatrix, side, "btOrganizeFixturesInMatrix");
  auto *zoom = new QHBoxLayout;
  side->addLayout(zoom);
  btZoomIn = matrixControl<TsButton>(tsMatrix, zoom, "btZoomIn");
  btZoomOut = matrixControl<TsButton>(tsMatrix, zoom, "btZoomOut");
  zoom->addStretch();
  auto *pattern = new QHBoxLayout;
  side->addLayout(pattern);
  ckRGB = matrixControl<TsCheckBox>(tsMatrix, pattern, "ckRGB");
  ckR = matrixControl<TsCheckBox>(tsMatrix, pattern, "ckR");
  ckG = matrixControl<TsCheckBox>(tsMatrix, pattern, "ckG");
  ckB = matrixControl<TsCheckBox>(tsMatrix, pattern, "ckB");
  ckV = matrixControl<TsCheckBox>(tsMatrix, pattern, "ckV");
  ckH = matrixControl<TsCheckBox>(tsMatrix, pattern, "ckH");
  pattern->addStretch();
  // ckV starts checked and ckH unchecked, which sets up the pair that the two click handlers below
  // keep opposite. ckRGB, the switch for the pattern itself, stays off.
  for (TsCheckBox *c : {ckR, ckG, ckB, ckV})
    c->setChecked(true);
  ckTestFixturesMatrix = matrixControl<TsCheckBox>(tsMatrix, side, "ckTestFixturesMatrix");
  lbWizardGroup = matrixControl<TsLabel>(tsMatrix, side, "lbWizardGroup");
  lstWizGroup = matrixControl<TsCheckListBox>(tsMatrix, side, "lstWizGroup");
  lbDirectMap = matrixControl<TsLabel>(tsMatrix, side, "lbDirectMap");
  lstDirectMap = matrixControl<TsListBox>(tsMatrix, side, "lstDirectMap");
  lbChannelUniverse = matrixControl<TsLabel>(tsMatrix, side, "lbChannelUniverse");
  auto *address = new QHBoxLayout;
  side->addLayout(address);
  edPixelUniverse = matrixControl<TsSpinEdit>(tsMatrix, address, "edPixelUniverse");
  edPixelChannel = matrixControl<TsSpinEdit>(tsMatrix, address, "edPixelChannel");
  // Universes count from 0 and hold 512 channels each, so the highest is the channel count divided
  // by 512, less one: 1024 channels would give 0..1.
  edPixelUniverse->setRange(0, CHANNEL_COUNT_EXT_CONST / 512 - 1);
  edPixelChannel->setRange(1, 512);
  address->addStretch();
  lbPixelChannelInfo = matrixControl<TsLabel>(tsMatrix, side, "lbPixelChannelInfo");
  lbPixelCursorXY = matrixControl<TsLabel>(tsMatrix, side, "lbPixelCursorXY");
  side->addStretch();

  LedEditControl = new TLedEdit(sbLed, LEDMaxWidth, LEDMaxHeight);
  LedEditControl->setObjectName(QStringLiteral("LedEdit"));
  sbLed->setWidget(LedEditControl);
  // A right-button drag on the editor scrolls the view.
  LedEditControl->OnMouseDownScrollBars = [this](QPoint p) {
    // Stores pointer plus scroll position, and each move sets the bar to that sum minus the
    // pointer. Pressing at x = 100 with the bar at 40 stores 140; dragging to x = 90 sets the bar
    // to 50, so the picture follows the pointer.
    FMoveScrollX = p.x() + sbLed->horizontalScrollBar()->value();
    FMoveScrollY = p.y() + sbLed->verticalScrollBar()->value();
  };
  LedEditControl->OnMouseMoveScrollBars = [this](QPoint p) {
    sbLed->horizontalScrollBar()->setValue(FMoveScrollX - p.x());
    sbLed->verticalScrollBar()->setValue(FMoveScrollY - p.y());
  };
  // The editor calls back through these hooks, which capture this window. They reach its lists,
  // spin boxes and scroll bars, so those must exist whenever the editor can call.
  LedEditControl->OnIncrementChannelNumer = [this](QObject *) { OnIncrementChannelNumer(); };
  LedEditControl->OnChangeCursor = [this](QObject *) {
    lbPixelCursorXY->setText(QStringLiteral("X: %1 Y: %2").arg(LedEditControl->CursorX()).arg(LedEditControl->CursorY()));
  };
  // The editor names a frame index, which is not the row number, so the row is looked up by the
  // index stored in its user data. Making it current runs lstDirectMapClick through
  // currentRowChanged.
  LedEditControl->OnUpdateInternalDirectMapIndex = [this](QObject *) {
    for (int i = 0; i < lstDirectMap->count(); ++i)
      if (lstDirectMap->item(i)->data(Qt::UserRole).toInt() == LedEditControl->EditDirectMapIndex())
        lstDirectMap->setCurrentRow(i);
  };
  LedEditControl->OnSelectLedFrame = [this](QObject *) { OnSelectLedFrame(); };
  LedEditControl->OnLedFrameSetup = [this](TLedFrame *frame) { OnLedFrameSetup(frame); };
  LedEditControl->OnZoomScrollBars = [this](QPoint zooms) { OnZoomScrollBars(zooms); };
  connect(btZoomIn, &QPushButton::clicked, this, [this] { ZoomLedEdit(1); });
  connect(btZoomOut, &QPushButton::clicked, this, [this] { ZoomLedEdit(-1); });
  // "+" and "-" zoom as the buttons do while this tab is in front, wherever the focus is in the
  // window; a field that takes text keeps them.
  for (auto [key, delta] : {std::pair{Qt::Key_Plus, 1}, std::pair{Qt::Key_Minus, -1}}) {
    auto *shortcut = new QShortcut(QKeySequence(key), this);
    // Starts off and is switched with each change of tab, so that the keys do nothing while
    // another tab is in front.
    shortcut->setEnabled(false);
    // delta is a structured binding, so it is captured through an initialiser, which makes a plain
    // copy for the lambda.
    connect(shortcut, &QShortcut::activated, this, [this, delta = delta] { ZoomLedEdit(delta); });
    connect(pcMain, &QTabWidget::currentChanged, shortcut,
            [this, shortcut] { shortcut->setEnabled(pcMain->currentWidget() == tsMatrix); });
  }
  // clicked, unlike toggled, is not emitted when code calls setChecked, so just the operator's own
  // clicks run the handler.
  connect(ckTestFixturesMatrix, &QCheckBox::clicked, this, &TfrmShowSetUp::ProcessDMX);
  edPixelUniverse->setEnabled(false);
  edPixelChannel->setEnabled(false);
  lbPixelCursorXY->setVisible(false);

  // Starting the timer again before its 100 ms are over restarts the wait, so several quick
  // pattern changes end in a single repaint.
  tmrRedrawLedPanels = new QTimer(this);
  tmrRedrawLedPanels->setSingleShot(true);
  tmrRedrawLedPanels->setInterval(100);
  connect(tmrRedrawLedPanels, &QTimer::timeout, this, [this] { LedEditControl->update(); });

  for (TsCheckBox *c : {ckRGB, ckR, ckG, ckB})
    connect(c, &QCheckBox::clicked, this, &TfrmShowSetUp::ckRGBClick);
  // "V" and "H" are the two directions of the lines: one of them is always the checked one.
  connect(ckV, &QCheckBox::clicked, this, [this](bool on) {
    const QSignalBlocker block(ckH);
    // Works in both directions: clicking V off turns H on, and clicking V on turns H off. The
    // pattern is drawn after the pair agrees, because ckRGBClick reads ckH.
    ckH->setChecked(!on);
    ckRGBClick();
  });
  connect(ckH, &QCheckBox::clicked, this, [this](bool on) {
    const QSignalBlocker block(ckV);
    ckV->setChecked(!on);
    ckRGBClick();
  });
  connect(btLEDChangeSize, &QPushButton::clicked, this, &TfrmShowSetUp::btLEDChangeSizeClick);
  connect(btOrganizeFixturesInMatrix, &QPushButton::clicked, this, &TfrmShowSetUp::btOrganizeFixturesInMatrixClick);
  connect(btLocateChannels, &QPushButton::clicked, this, &TfrmShowSetUp::btLocateChannelsClick);
  // One click may arrive by both signals. The handler rebuilds the whole set of active groups from
  // the check marks, so running it twice gives the same result.
  connect(lstWizGroup, &QListWidget::itemChanged, this, &TfrmShowSetUp::lstWizGroupClickCheck);
  connect(lstWizGroup, &TsCheckListBox::ClickCheck, this, &TfrmShowSetUp::lstWizGroupClickCheck);
  connect(lstDirectMap, &QListWidget::currentRowChanged, this, &TfrmShowSetUp::lstDirectMapClick);
  connect(edPixelUniverse, &QSpinBox::valueChanged, this, &TfrmShowSetUp::edPixelChange);
  connect(edPixelChannel, &QSpinBox::valueChanged, this, &TfrmShowSetUp::edPixelChange);
}

// Touches texts, tool tips and button looks but creates nothing, so it can run again on the
// existing controls.
void TfrmShowSetUp::setTabCaptions() {
  btLEDChangeSize->setText(lChangeWorkAreaSize);
  btLocateChannels->setText(lLEDLocateChannels);
  btOrganizeFixturesInMatrix->setText(lMatrixSetPositionFixtures);
  btZoomIn->setToolTip(lhintZoomIn);
  btZoomOut->setToolTip(lhintZoomOut);
  ApplyButtonLook(btZoomIn);
  ApplyButtonLook(btZoomOut);
  ckRGB->setText(QStringLiteral("RGB"));
  ckR->setText(QStringLiteral("R"));
  ckG->setText(QStringLiteral("G"));
  ckB->setText(QStringLiteral("B"));
  ckV->setText(QStringLiteral("V"));
  ckH->setText(QStringLiteral("H"));
  ckTestFixturesMatrix->setText(lTestFixtures);
  lbWizardGroup->setText(lWizardGroup);
  lbDirectMap->setText(lShowSetupDirectMap);
  lbChannelUniverse->setText(lChannelUniverse);
}

// Starts the tab afresh with a new pattern of the present LED area size. The old one is released
// first, since it has to leave the global pointer and the editor before it is freed. The lists are
// refreshed last, because that ends in lstDirectMapClick, which sets the pixel editing state
// again.
void TfrmShowSetUp::loadMatrixTab() {
  releaseLedEdit();
  LedEdit = std::make_unique<TLedEditPattern>(LEDMaxWidth, LEDMaxHeight);
  LedEdit->RunPaused = [this](const std::function<void()> &change) { runPaused(change); };
  // The pointer is published after the pattern is built and its pause hook set. The release store
  // lets a thread that loads it with acquire see the finished object.
  LedEditPosition.store(LedEdit.get(), std::memory_order_release);
  LedEditControl->SetPattern(LedEdit.get());
  LedEditControl->ResizeWithParameters(LEDMaxWidth, LEDMaxHeight);
  {
    const QSignalBlocker block(ckRGB);
    ckRGB->setChecked(false);
  }
  // Slot 0 stands for fixtures without a wizard group and slot g + 1 for group g.
  FWizardActive.fill(false);
  FEditDirectMapIndex = -1;
  FPixelEditChannel = 1;
  LedFramesDMXChannelPerPixel = -1;
  RefreshLedSizeLabel();
  RefreshLedFrameLists();
}

// Takes the pattern away from its users before freeing it: first the editor control, then the
// global pointer, then the object. It may be called when no pattern exists, in which case it just
// detaches the control.
void TfrmShowSetUp::releaseLedEdit() {
  if (LedEditControl)
    LedEditControl->SetPattern(nullptr);
  if (!LedEdit)
    return;
  // No tick may map the pattern through a freed picture: the global goes first, inside a pause
  // (the closing hand-over's, when the window closes).
  if (LedEditPosition.load(std::memory_order_acquire) == LedEdit.get())
    runPaused([this] { dropLedEditPosition(); });
  LedEdit.reset();
}

// Clears the global pointer only if it still holds this window's pattern, in one atomic step. If
// another pattern has been published meanwhile, that one stays; the failed exchange merely
// overwrites the local variable mine.
void TfrmShowSetUp::dropLedEditPosition() {
  TLedEditPattern *mine = LedEdit.get();
  if (mine)
    LedEditPosition.compare_exchange_strong(mine, nullptr, std::memory_order_acq_rel);
}

void TfrmShowSetUp::RefreshLedSizeLabel() {
  lbLEDSize->setText(QString::number(LEDMaxWidth) + QStringLiteral(" x ") + QString::number(LEDMaxHeight) +
                     QStringLiteral(" pixels"));
}

// Rebuilds the wizard group and direct map lists, drops the editor's selections and group marks,
// and gives the editor the current frames. Row data ties each row to its group or frame index, so
// the handlers never depend on row positions.
void TfrmShowSetUp::RefreshLedFrameLists() {
  {
    // Adding rows and setting their data would emit itemChanged, and the handler would then read a
    // half-filled list.
    const QSignalBlocker block(lstWizGroup);
    lstWizGroup->clear();
    if (TWizardController *wizards = Options.WizardController) {
      TWizardList list;
      wizards->GetWizardListParameters(list);
      for (const TWizardListEntry &entry : list) {
        // The list entries carry a wizard pointer but no group number, so the number is found by
        // comparing that pointer with each group's wizard. An entry that matches no group gets no
        // row.
        for (int g = 0; g < WIZARD_GROUP_COUNT; ++g)
          if (wizards->Wizard(g) == entry.Wizard) {
            lstWizGroup->AddItem(entry.Name)->setData(Qt::UserRole, g);
            break;
          }
      }
    }
    if (Devices && HasFixtureWithoutWizardGroup(*Devices))
      lstWizGroup->AddItem(lNoWizardGroup)->setData(Qt::UserRole, -1);
  }
  FWizardActive.fill(false);
  // The frames may have been rebuilt: the editor forgets what it picked in the old ones.
  LedEditControl->ClearSelections();
  LedEditControl->LedFrames = Options.LedFramesGlobal;
  LedEditControl->ClearWizards();
  LedEditControl->update();

  // Held until the function returns, so clearing and filling do not run lstDirectMapClick for each
  // intermediate row. The direct call at the end does that work once, on the finished list.
  const QSignalBlocker block(lstDirectMap);
  lstDirectMap->clear();
  lstDirectMap->addItem(lShowSetupNoDirectMap);
  // The first row means no panel; its -1 leads lstDirectMapClick into the branch that switches
  // pixel editing off.
  lstDirectMap->item(0)->setData(Qt::UserRole, -1);
  if (Options.LedFramesGlobal)
    for (int32_t index : DirectMapFrameIndexes(*Options.LedFramesGlobal)) {
      const TLedFrame &frame = *Options.LedFramesGlobal->LedFrames[static_cast<size_t>(index)];
      // Constructing the item with the list as parent also appends it and makes the list its
      // owner.
      auto *line = new QListWidgetItem(frame.Device()->DeviceName, lstDirectMap);
      line->setData(Qt::UserRole, index);
    }
  // The side column is as wide as the widest row of its lists, beside their scroll bars.
  for (QListWidget *list : {static_cast<QListWidget *>(lstWizGroup), static_cast<QListWidget *>(lstDirectMap)})
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                          list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) + 4);
  lbPixelChannelInfo->clear();
  // The panel being edited may have left: the editing starts again from no panel.
  lstDirectMapClick();
}

// An out-of-range line gives a null item and thus an empty string.
QString TfrmShowSetUp::DirectMapLine(int line) const {
  const QListWidgetItem *item = lstDirectMap->item(line);
  return item ? item->text() : QString();
}

// Rebuilds the active groups from all check marks instead of following the single row that
// changed, then passes them to the editor.
void TfrmShowSetUp::lstWizGroupClickCheck() {
  FWizardActive.fill(false);
  for (int i = 0; i < lstWizGroup->count(); ++i) {
    const QListWidgetItem *line = lstWizGroup->item(i);
    // The row data runs from -1 for no group, so adding 1 gives the slot: -1 goes to slot 0 and
    // group 0 to slot 1. The loop below undoes the shift when it tells the editor.
    if (line->checkState() == Qt::Checked)
      FWizardActive[static_cast<size_t>(line->data(Qt::UserRole).toInt() + 1)] = true;
  }
  LedEditControl->ClearWizards();
  for (int g = -1; g < static_cast<int>(FWizardActive.size()) - 1; ++g)
    LedEditControl->SetWizardActive(g, FWizardActive[static_cast<size_t>(g + 1)]);
  LedEditControl->update();
}

// Starts or stops the pixel-by-pixel channel assignment for the panel on the current row. The
// row's frame index is checked against the present frames before use.
void TfrmShowSetUp::lstDirectMapClick() {
  const QListWidgetItem *line = lstDirectMap->currentItem();
  const int index = line ? line->data(Qt::UserRole).toInt() : -1;
  TLedFrames *frames = Options.LedFramesGlobal;
  const TLedFrame *frame =
      frames && index >= 0 && index < static_cast<int>(frames->LedFrames.size()) ? frames->LedFrames[static_cast<size_t>(index)].get() : nullptr;
  const TDevice *device = frame ? frame->Device() : nullptr;
  // No current row, the row for no panel, an index outside the frames and a frame without a device
  // all end here. The fields, the editor and the stored state are reset together so that none of
  // them keeps the former panel.
  if (!device) {
    FEditDirectMapIndex = -1;
    lbPixelChannelInfo->clear();
    edPixelUniverse->setEnabled(false);
    edPixelChannel->setEnabled(false);
    LedFramesDMXChannelPerPixel = -1;
    lbPixelCursorXY->setVisible(false);
    LedEditControl->SetEditDirectMapIndex(-1);
    return;
  }
  FEditDirectMapIndex = index;
  LedEditControl->SetEditDirectMapIndex(index);
  // OnIncrementChannelNumer uses this count to reach the next pixel's channel, so it has to be
  // that of the panel being edited.
  LedFramesDMXChannelPerPixel = device->DMXChannelCountPerPixel();
  lbPixelChannelInfo->setText(lShowSetupPixelChannelCount + QString::number(LedFramesDMXChannelPerPixel));
  // Editing begins at the panel's first free pixel channel. The fields are filled with their
  // signals blocked, hence the explicit edPixelChange below that passes the channel on to the
  // editor.
  showPixelAddress(edPixelUniverse, edPixelChannel, PixelAddressOf(FirstFreePixelChannel(*device)));
  edPixelUniverse->setEnabled(true);
  edPixelChannel->setEnabled(true);
  edPixelChange();
  lbPixelCursorXY->setText(QStringLiteral("X: %1 Y: %2").arg(LedEditControl->CursorX()).arg(LedEditControl->CursorY()));
  lbPixelCursorXY->setVisible(true);
}

// Joins the universe and channel fields into the single channel number the editor works with, the
// counterpart of PixelAddressOf, which splits such a number for showing.
void TfrmShowSetUp::edPixelChange() {
  FPixelEditChannel = PixelChannelOf(edPixelUniverse->value(), edPixelChannel->value());
  LedEditControl->SetPixelEditChannel(FPixelEditChannel);
}

// Moves the fields on by one pixel when the editor asks for it, then informs the editor once,
// after both fields have changed.
void TfrmShowSetUp::OnIncrementChannelNumer() {
  showPixelAddress(edPixelUniverse, edPixelChannel,
                   PixelAddressOf(NextPixelEditChannel(edPixelUniverse->value(), edPixelChannel->value(),
                                                       LedFramesDMXChannelPerPixel)));
  edPixelChange();
}

// The picked frames are traced to the fixtures that own them; without a device list the result is
// empty.
std::vector<TDevice *> TfrmShowSetUp::MatrixTestedDevices() const {
  if (!Devices)
    return {};
  return PickedFrameOwners(LedEditControl->SelectedLedFrameList(), Options.LedFramesGlobal, *Devices);
}

// A new selection changes the tested fixtures, so the DMX output is worked out again, but only
// while the test box is ticked.
void TfrmShowSetUp::OnSelectLedFrame() {
  if (ckTestFixturesMatrix->isChecked())
    ProcessDMX();
}

void TfrmShowSetUp::OnLedFrameSetup(TLedFrame *frame) {
  if (!Devices)
    return;
  // A frame that leads to no fixture yields null, and the double click then has no effect.
  if (const TDevice *panel = LedFrameSetupFixture(frame, Options.LedFramesGlobal, *Devices))
    EditDevice(panel->DeviceName, true);
}

void TfrmShowSetUp::ZoomLedEdit(int delta) {
  const int old = LedEditControl->Zoom();
  LedEditControl->SetZoom(old + delta);
  // The zoom is read back instead of using old + delta, so the scroll shift matches the zoom now
  // in force even if the editor did not take the one asked for.
  OnZoomScrollBars(QPoint(old, LedEditControl->Zoom()));
}

// x carries the zoom before the change and y the one after it, not two axes. Both bars get the
// same shift, and each limits the result to its own range.
void TfrmShowSetUp::OnZoomScrollBars(QPoint zooms) {
  const int shift = ZoomScrollShift(zooms.x(), zooms.y());
  for (QScrollBar *bar : {sbLed->horizontalScrollBar(), sbLed->verticalScrollBar()})
    bar->setValue(bar->value() + shift);
}

// Draws the pattern from the check boxes into the shared picture. ckV is not read, since ckH alone
// gives the direction, and the editor repaints when the timer fires. There is nothing to draw into
// before loadMatrixTab has run.
void TfrmShowSetUp::ckRGBClick() {
  if (!LedEdit)
    return;
  LedEdit->DrawRGBPattern(ckRGB->isChecked(), ckH->isChecked(), ckR->isChecked(), ckG->isChecked(), ckB->isChecked());
  tmrRedrawLedPanels->start();
}

void TfrmShowSetUp::btLEDChangeSizeClick() {
  TLedFrames *frames = Options.LedFramesGlobal;
  if (!frames)
    return;
  TfrmLedEffectsSize dialog(this);
  // The area may not shrink below the largest frame's columns and rows, nor below 1 when there are
  // no frames to measure.
  const int minWidth = std::max(1, frames->GetMaxFramesCols());
  const int minHeight = std::max(1, frames->GetMaxFramesRows());
  dialog.edledWidth->setValue(LEDMaxWidth);
  dialog.edLedHeight->setValue(LEDMaxHeight);
  if (dialog.exec() != QDialog::Accepted)
    return;
  const int typedWidth = dialog.edledWidth->value(), typedHeight = dialog.edLedHeight->value();
  // The typed side is raised to what the frames need and then capped, so the cap wins if the two
  // conflict. Typing 30 when a frame needs 40 columns gives 40, provided the cap allows it.
  const int width = std::min(std::max(typedWidth, minWidth), LED_AREA_MAX_SIDE);
  const int height = std::min(std::max(typedHeight, minHeight), LED_AREA_MAX_SIDE);
  // The canvas, the frames and the pattern change size together while no tick maps them; the
  // pattern's new picture is made before the pause, the old one freed after it.
  std::unique_ptr<TSuperFastImage> pattern = LedEdit ? TLedEditPattern::BlankImage(width, height) : nullptr;
  // The change captures local variables by reference, so it has to be finished when runPaused
  // returns; the code below relies on that when it frees the picture and uses the new size.
  runPaused([&] {
    LEDMaxWidth = width;
    LEDMaxHeight = height;
    frames->Resize(width, height);
    if (LedEdit)
      LedEdit->TakeImage(pattern);
  });
  pattern.reset();
  // The editor takes the new size once the frames have it, and before the listeners run and the
  // pattern is redrawn.
  LedEditControl->ResizeWithParameters(width, height);
  if (FOnResizeLedFrames)
    FOnResizeLedFrames();
  // The pattern on show is drawn again at the new size.
  if (LedEdit && LedEdit->DrawPattern())
    ckRGBClick();
  RefreshLedSizeLabel();
  if (FOnSyncLedFrames)
    FOnSyncLedFrames();
  RefreshLedFrameLists();
  // A size other than the one typed is said, never made silently.
  if (width != typedWidth || height != typedHeight) {
    const auto n = [](int v) { return QString::number(v); };
    // The message names the size made, the size typed, and the limits that caused the difference.
    pMsg(lLedAreaSizeMade.arg(n(width), n(height), n(typedWidth), n(typedHeight), n(minWidth), n(minHeight),
                              n(LED_AREA_MAX_SIDE)));
  }
}

// Runs the LED locator with a callback that adds the panels it asks for, then refreshes this
// window. The inner block destroys the locator before the lists are rebuilt.
void TfrmShowSetUp::btLocateChannelsClick() {
  {
    // Created panels join the show like imported fixtures: inside the editor's pause, then the
    // main window hears of the new fixtures. Panels the show cannot claim are refused whole.
    TfrmShowSetUpLEDLocator locator(this, Devices, [this](const std::vector<TLEDPanelSpec> &panels) {
      QString error;
      const int added = int(Editor->AddLedPanels(panels, error).size());
      if (!error.isEmpty()) {
        pErr(error);
        return -1;
      }
      if (added > 0 && FOnRefreshDeviceList)
        FOnRefreshDeviceList();
      return added;
    });
    locator.exec();
  }
  // Done however the dialog ended, because panels may have been added although it was later closed
  // with Cancel.
  refreshAfterStructure();
  RefreshLedFrameLists();
  sbLed->viewport()->update();
}

void TfrmShowSetUp::btOrganizeFixturesInMatrixClick() {
  // Frame places are plain values the output reads as they come; the frame list republishes
  // them to the matrix effects when it is synchronised.
  TfrmShowSetUpArrangeMatrix dialog(this);
  // Arrange returns false on cancel or without devices or frames, and the follow-up for changed
  // settings is then skipped.
  if (dialog.Arrange(Devices, Options.LedFramesGlobal))
    AfterChangeDeviceSettings();
}
