/*
 * Builds the LED control strip and ties it to the panel model and the effect controller behind it.
 * Operator input goes from the widget handlers into the controller; in the other direction a 40 ms
 * timer runs FollowModel, which copies changed values into the faders while FQuiet keeps their
 * handlers from writing them back. Presets are loaded through Load, from buttons, a double click
 * or a request waiting in the model, which a second timer collects. Actions that change presets
 * fill the list again, and several of them also refresh the separate preset-list window if it
 * exists.
 */
#include "ledfx/panel/frameSuperLED.h"

#include "ledfx/engine/LedScriptLibrary.h"
#include "ledfx/panel/SuperFastEffectChoosers.h"

#include "engine/classSubDimmers.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/SuperFastLEDArea.h"
#include "ledfx/engine/SuperFastMixer.h"
#include "ledfx/engine/SuperLEDPanelModel.h"
#include "ledfx/panel/frListOrganizePIXMIXPresets.h"
#include "ledfx/panel/frSuperFastEffectParametersWin.h"
#include "ledfx/panel/frSuperFastPresetList.h"
#include "ui/TextOr.h"
#include "model/DMXPublic.h"
#include "model/XMLUtil.h"
#include "platform/MessageHooks.h"
#include "ui/ActionPopupMenu.h"
#include "ui/DMXUtils.h"
#include "ui/FileFilters.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"

#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcSuperLED, "veltrano.ledpanel")

namespace {

// The object name is separate from the caption, so the caption can change with state or language
// while the name stays fixed. A toggle button keeps its pressed state between clicks.
TsSpeedButton *MakeButton(QWidget *parent, const char *name, const QString &caption, bool toggle = false) {
  auto *b = new TsSpeedButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setText(caption);
  b->setCheckable(toggle);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Captions may be cut: the strip must not make the main window wider than the operator set it.
  b->setMinimumWidth(8);
  return b;
}

// The range is set before the position, so that the start value already lies within it. The
// minimum size applies across the fader's travel: width for a vertical one, height for a
// horizontal one.
TsTrackBar *MakeFader(QWidget *parent, const char *name, TTrackBarOrientation orientation, int min, int max,
                      int position) {
  auto *f = new TsTrackBar(parent);
  f->setObjectName(QLatin1String(name));
  f->SetOrientation(orientation);
  f->SetMin(min);
  f->SetMax(max);
  f->SetPosition(position);
  if (orientation == trVertical)
    f->setMinimumWidth(20);
  else
    f->setMinimumHeight(18);
  return f;
}

// Keeps a button at least as wide as its caption (a caption that never changes).
void KeepCaptionWhole(TsSpeedButton *b) { b->setMinimumWidth(b->sizeHint().width()); }

// The narrowest a fader column is, as designed.
constexpr int kFaderColumnWidth = 56;

// A vertical fader under its title button, with its value label below.
QWidget *FaderColumn(QWidget *parent, TsSpeedButton *title, TsTrackBar *fader, TsLabel *label) {
  // Adding the three widgets to this layout makes the column their parent, which fitFaderColumns
  // relies on to reach the column from its label. The fader takes the spare height, the title and
  // value only what they need.
  auto *column = new QWidget(parent);
  auto *layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(title);
  layout->addWidget(fader, 1, Qt::AlignHCenter);
  layout->addWidget(label, 0, Qt::AlignHCenter);
  column->setMaximumWidth(kFaderColumnWidth);
  return column;
}

} // namespace

// The model is dereferenced at once and has to exist; the colour changer, dimmer controller,
// action menu and LED script library may be null and are tested where they are used. Widgets come
// before menus and menus before texts, because each step uses what the one before has created.
TfrmSuperLED::TfrmSuperLED(QWidget *parent, TSettings settings)
    : QFrame(parent), FModel(*settings.Model), FSuperFastScripts(settings.Scripts),
      FLedScripts(settings.LedScripts),
      FSuperFastColorChanger(settings.ColorChanger), FDimmersUIController(settings.DimmersUIController),
      FActionPopupMenu(std::move(settings.ActionPopupMenu)) {
  setObjectName(QStringLiteral("fSuperLED"));
  build();
  buildMenus();
  RefreshButtonText();
  pRefreshText();
  attachActionCodes();
  registerFaderRoles();
  // The mode actions work on the mixer whose menu was prepared last. Until a menu has been
  // prepared, that is the master.
  FLastSelectedMixer = &SuperFastEffectController().Mixer();
  tmrLoadPreset = new QTimer(this);
  // This timer is only set up here. It is started by the follow timer when a preset is waiting,
  // and tmrLoadPresetTimer stops it again.
  tmrLoadPreset->setInterval(5);
  connect(tmrLoadPreset, &QTimer::timeout, this, [this] { tmrLoadPresetTimer(); });
  tmrFollow = new QTimer(this);
  tmrFollow->setInterval(40);
  // A waiting preset is noticed within about 40 ms, then tried every 5 ms until the model hands it
  // over. The isActive test keeps a running retry timer from being restarted.
  connect(tmrFollow, &QTimer::timeout, this, [this] {
    FollowModel();
    if (FModel.HasPendingPreset() && !tmrLoadPreset->isActive())
      tmrLoadPreset->start();
  });
  tmrFollow->start();
  FollowModel();
  showCrossfadeTime(GetCrossfadeDuration());
  RefreshPresetList();
}

// Both steps reach objects that the panel does not own, so the model and, unless
// UIControllerRemoveControls was called earlier, the dimmer controller have to be alive still.
TfrmSuperLED::~TfrmSuperLED() {
  UIControllerRemoveControls();
  FModel.SetPresetNamesSnapshot({});
}

// Takes back the same eight faders that registerFaderRoles added, and a fader added there belongs
// here too, or the controller would keep a pointer to a deleted widget. Setting the pointer to
// null makes a second call harmless and turns updateControl into a no-op.
void TfrmSuperLED::UIControllerRemoveControls() {
  if (FDimmersUIController)
    for (TsTrackBar *f : {faderS1, faderS2, faderLEDMaster, fadeLEDDimmer, fadeLEDStrobe, fadeRed, fadeGreen, fadeBlue})
      FDimmersUIController->RemoveControl(f);
  FDimmersUIController = nullptr;
}

TSuperFastEffectController &TfrmSuperLED::SuperFastEffectController() { return FModel.Controller(); }

// Start positions are set before the handlers are attached further down, so building the strip
// writes nothing to the controller. FollowModel brings the real values afterwards.
void TfrmSuperLED::build() {
  TSuperFastEffectController &c = SuperFastEffectController();
  auto *outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *sSplitter1 = new QSplitter(Qt::Horizontal, this);
  sSplitter1->setObjectName(QStringLiteral("sSplitter1"));
  outer->addWidget(sSplitter1);

  // The preset list with its load buttons.
  auto *listSide = new QWidget(sSplitter1);
  auto *listLayout = new QVBoxLayout(listSide);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(1);
  lstLEDList = new TsListBox(listSide);
  lstLEDList->setObjectName(QStringLiteral("lstLEDList"));
  lstLEDList->setContextMenuPolicy(Qt::CustomContextMenu);
  lstLEDList->setMinimumWidth(20);
  listLayout->addWidget(lstLEDList, 1);
  // The preset-list button above the three loads (left, automatic, right): the four captions side
  // by side need more than the list's width.
  btExecPresetList = MakeButton(listSide, "btExecPresetList", QStringLiteral("EPList"), true);
  btExecPresetList->setEnabled(false);
  listLayout->addWidget(btExecPresetList);
  auto *loadRow = new QHBoxLayout();
  loadRow->setSpacing(1);
  btLoadL = MakeButton(listSide, "btLoadL", QStringLiteral("LoadL"));
  btLoad = MakeButton(listSide, "btLoad", QStringLiteral("LOad"));
  btLoadR = MakeButton(listSide, "btLoadR", QStringLiteral("LoadR"));
  for (auto *b : {btLoadL, btLoad, btLoadR})
    loadRow->addWidget(b);
  listLayout->addLayout(loadRow);
  // Replaces the small minimum from MakeButton by the full caption width. The captions must
  // already be set, since the size hint is measured from them.
  for (auto *b : {btExecPresetList, btLoadL, btLoad, btLoadR})
    KeepCaptionWhole(b);
  sSplitter1->addWidget(listSide);

  // The controls: previews between the speed faders, the master crossfader, two button rows,
  // the deck crossfaders; the time, dimmer and strobe faders at the right.
  auto *controls = new QWidget(sSplitter1);
  controls->setObjectName(QStringLiteral("pnlSuperLEDControlsParent"));
  auto *controlsLayout = new QHBoxLayout(controls);
  controlsLayout->setContentsMargins(0, 0, 0, 0);
  controlsLayout->setSpacing(2);
  auto *strip = new QVBoxLayout();
  strip->setSpacing(1);
  auto *previewRow = new QHBoxLayout();
  // Positions run opposite to the speed: the handler turns the sign, so position -40 sets a speed
  // of 40, and FollowModel turns it back.
  faderS1 = MakeFader(controls, "faderS1", trVertical, -40, 40, 0);
  faderS2 = MakeFader(controls, "faderS2", trVertical, -40, 40, 0);
  FPreviews = new TSuperFastLEDArea(controls, c);
  FPreviews->setObjectName(QStringLiteral("pnlLEDPreviews"));
  previewRow->addWidget(faderS1);
  previewRow->addWidget(FPreviews, 1);
  previewRow->addWidget(faderS2);
  strip->addLayout(previewRow, 1);
  faderLEDMaster = MakeFader(controls, "faderLEDMaster", trHorizontal, -127, 127, 0);
  // The filter lets eventFilter see the operator's mouse press on this fader before the fader
  // itself does.
  faderLEDMaster->installEventFilter(this);
  strip->addWidget(faderLEDMaster);

  btL1 = MakeButton(controls, "btL1", QStringLiteral("L1"));
  btL2 = MakeButton(controls, "btL2", QStringLiteral("L2"));
  btL3 = MakeButton(controls, "btL3", QStringLiteral("L3"));
  btL4 = MakeButton(controls, "btL4", QStringLiteral("L4"));
  btM1 = MakeButton(controls, "btM1", QStringLiteral("M1"));
  btM2 = MakeButton(controls, "btM2", QStringLiteral("M2"));
  btMIXER = MakeButton(controls, "btMIXER", QStringLiteral("MIXER"));
  btS1 = MakeButton(controls, "btS1", QStringLiteral("Save1"));
  btS2 = MakeButton(controls, "btS2", QStringLiteral("Save2"));
  btZ1 = MakeButton(controls, "btZ1", QStringLiteral("Zero1"));
  btZ2 = MakeButton(controls, "btZ2", QStringLiteral("Zero2"));
  btZeroMixer = MakeButton(controls, "btZeroMixer", QStringLiteral("Zero Mixer"));
  btSceneSync = MakeButton(controls, "btSceneSync", QStringLiteral("Scene SYNC"), true);
  btSceneSync->setChecked(true);
  btLEDsOff = MakeButton(controls, "btLEDsOff", QStringLiteral("LOFF"));
  btLEDsOff->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  btLEDColor = MakeButton(controls, "btLEDColor", QStringLiteral("LColor"), true);
  btLZ = MakeButton(controls, "btLZ", QStringLiteral("LZ"));
  auto *rows = new QHBoxLayout();
  auto *grid = new QGridLayout();
  grid->setSpacing(1);
  grid->addWidget(btL1, 0, 0);
  grid->addWidget(btM1, 0, 1);
  grid->addWidget(btL2, 0, 2);
  grid->addWidget(btLZ, 0, 3);
  grid->addWidget(btLEDColor, 0, 4);
  grid->addWidget(btMIXER, 0, 5, 1, 2);
  grid->addWidget(btL3, 0, 7);
  grid->addWidget(btM2, 0, 8);
  grid->addWidget(btL4, 0, 9);
  grid->addWidget(btZ1, 1, 0);
  grid->addWidget(btS1, 1, 1, 1, 2);
  grid->addWidget(btZeroMixer, 1, 5);
  grid->addWidget(btSceneSync, 1, 6);
  grid->addWidget(btZ2, 1, 7);
  grid->addWidget(btS2, 1, 8, 1, 2);
  rows->addLayout(grid, 1);
  rows->addWidget(btLEDsOff);
  strip->addLayout(rows);
  auto *deckFaders = new QHBoxLayout();
  faderLED1 = MakeFader(controls, "faderLED1", trHorizontal, -127, 127, 0);
  faderLED2 = MakeFader(controls, "faderLED2", trHorizontal, -127, 127, 0);
  deckFaders->addWidget(faderLED1, 1);
  deckFaders->addSpacing(16);
  deckFaders->addWidget(faderLED2, 1);
  strip->addLayout(deckFaders);
  controlsLayout->addLayout(strip, 1);

  btFadeLFTime = MakeButton(controls, "btFadeLFTime", QStringLiteral("TFTime"));
  fadeLFTime = MakeFader(controls, "fadeLFTime", trVertical, 0, 10000, 12);
  lbFadeLFTime = new TsLabel(controls);
  lbFadeLFTime->setObjectName(QStringLiteral("lbFadeLFTime"));
  btFadeLEDDimmer = MakeButton(controls, "btFadeLEDDimmer", QStringLiteral("LDIM"));
  fadeLEDDimmer = MakeFader(controls, "fadeLEDDimmer", trVertical, 0, 100, 0);
  lbFadeLEDDimmer = new TsLabel(controls);
  lbFadeLEDDimmer->setObjectName(QStringLiteral("lbFadeLEDDimmer"));
  lbFadeLEDDimmer->setText(QStringLiteral("100%"));
  btFadeLEDStrobe = MakeButton(controls, "btFadeLEDStrobe", QStringLiteral("LStro"));
  fadeLEDStrobe = MakeFader(controls, "fadeLEDStrobe", trVertical, 0, 12, 12);
  lbFadeLEDStrobe = new TsLabel(controls);
  lbFadeLEDStrobe->setObjectName(QStringLiteral("lbFadeLEDStrobe"));
  lbFadeLEDStrobe->setText(TextOr(lWizardParametersOff, "Off"));
  controlsLayout->addWidget(FaderColumn(controls, btFadeLFTime, fadeLFTime, lbFadeLFTime));
  controlsLayout->addWidget(FaderColumn(controls, btFadeLEDDimmer, fadeLEDDimmer, lbFadeLEDDimmer));
  controlsLayout->addWidget(FaderColumn(controls, btFadeLEDStrobe, fadeLEDStrobe, lbFadeLEDStrobe));
  // The colour components, moved only through their fader roles.
  fadeRed = MakeFader(controls, "fadeRed", trVertical, 0, 255, 127);
  fadeGreen = MakeFader(controls, "fadeGreen", trVertical, 0, 255, 127);
  fadeBlue = MakeFader(controls, "fadeBlue", trVertical, 0, 255, 127);
  // They stay hidden but have to exist, because the dimmer controller moves them through their
  // roles and their handlers pass the values to the colour changer.
  for (auto *f : {fadeRed, fadeGreen, fadeBlue})
    f->hide();
  sSplitter1->addWidget(controls);
  // When the panel is resized the controls take the change and the list keeps its width.
  sSplitter1->setStretchFactor(0, 0);
  sSplitter1->setStretchFactor(1, 1);
  sSplitter1->setSizes({140, 800});

  // Handlers.
  connect(lstLEDList, &QListWidget::itemDoubleClicked, this, [this] { Load(false, true); });
  connect(btLoadL, &QAbstractButton::clicked, this, [this] { Load(true, false); });
  connect(btLoadR, &QAbstractButton::clicked, this, [this] { Load(false, false); });
  connect(btLoad, &QAbstractButton::clicked, this, [this] { Load(false, true); });
  connect(btS1, &QAbstractButton::clicked, this, [this] { SavePreset(true); });
  connect(btS2, &QAbstractButton::clicked, this, [this] { SavePreset(false); });
  connect(btExecPresetList, &QAbstractButton::clicked, this, [this] { ShowPresetListWindow(); });
  connect(btZ1, &QAbstractButton::clicked, this, [this] { faderLED1->SetPosition(0); });
  connect(btZ2, &QAbstractButton::clicked, this, [this] { faderLED2->SetPosition(0); });
  connect(btZeroMixer, &QAbstractButton::clicked, this, [this] { faderLEDMaster->SetPosition(0); });
  connect(btSceneSync, &QAbstractButton::toggled, this, [this](bool down) { FModel.SceneSync = down; });
  connect(btLEDsOff, &QAbstractButton::clicked, this, [this] { ledsOff(); });
  connect(btLEDColor, &QAbstractButton::clicked, this,
          [this] { SuperFastEffectController().SetUsePixMixColor(btLEDColor->isChecked()); });
  // These three title buttons do nothing by themselves. The button is handed to OnCommand, and
  // without that hook a click has no effect.
  for (TsSpeedButton *b : {btFadeLEDDimmer, btFadeLEDStrobe, btFadeLFTime})
    connect(b, &QAbstractButton::clicked, this, [this, b] {
      if (OnCommand)
        OnCommand(b);
    });
  // The slot is captured by value, as the counter moves on: L1 opens slot 0 and L4 slot 3. The
  // same number picks the container that is given the button.
  int slot = 0;
  for (TsSpeedButton *b : {btL1, btL2, btL3, btL4}) {
    SuperFastEffectController().Containers()[static_cast<size_t>(slot)]->SetButton(static_cast<QAbstractButton *>(b));
    connect(b, &QAbstractButton::clicked, this, [this, slot] { LEDContainerSetup(slot); });
    ++slot;
  }
  // The three mixer buttons share one menu, so it is prepared for the clicked button each time
  // before it pops up.
  for (TsSpeedButton *b : {btM1, btM2, btMIXER})
    connect(b, &QAbstractButton::clicked, this, [this, b] { PrepareMixerMenu(b)->popup(QCursor::pos()); });
  connect(btLZ, &QAbstractButton::clicked, this, [this] {
    PrepareZMenu();
    popupZ->popup(QCursor::pos());
  });

  // The two deck crossfaders have no role in the dimmer controller, so unlike the faders below
  // they do not call updateControl.
  faderLED1->SetOnChange([this](TsTrackBar *f) {
    if (!FQuiet)
      SuperFastEffectController().MixerL().SetCrossfaderPosition(f->Position());
  });
  faderLED2->SetOnChange([this](TsTrackBar *f) {
    if (!FQuiet)
      SuperFastEffectController().MixerR().SetCrossfaderPosition(f->Position());
  });
  faderLEDMaster->SetOnChange([this](TsTrackBar *f) {
    if (FQuiet)
      return;
    // The value goes into the controller first and then to the other controls of the same role, so
    // both agree with what the operator set.
    SuperFastEffectController().Mixer().SetCrossfaderPosition(f->Position());
    updateControl(f);
  });
  faderS1->SetOnChange([this](TsTrackBar *f) {
    if (FQuiet)
      return;
    SuperFastEffectController().MixerL().SetMixerSpeed(-f->Position());
    updateControl(f);
  });
  faderS2->SetOnChange([this](TsTrackBar *f) {
    if (FQuiet)
      return;
    SuperFastEffectController().MixerR().SetMixerSpeed(-f->Position());
    updateControl(f);
  });
  // The fader is inverted: position 10000 is 0 ms and position 9500 is 500 ms. The label is
  // written even under FQuiet, so it also follows values that come from the model.
  fadeLFTime->SetOnChange([this](TsTrackBar *f) {
    const int32_t ms = f->Max() - f->Position();
    if (!FQuiet)
      FModel.SetCrossfadeDuration(ms);
    showCrossfadeTime(ms);
  });
  // Inverted as well: position 0 is 100% and position 30 is 70%. The label comes before the FQuiet
  // test so that it is right for quiet moves too.
  fadeLEDDimmer->SetOnChange([this](TsTrackBar *f) {
    const int32_t level = f->Max() - f->Position();
    lbFadeLEDDimmer->setText(QString::number(level) + u'%');
    if (FQuiet)
      return;
    SuperFastEffectController().SetMasterDimming(level);
    updateControl(f);
  });
  // Position 12 is level 0, which is shown as off; position 0 is level 12. As with the dimmer, the
  // label is updated before the FQuiet test.
  fadeLEDStrobe->SetOnChange([this](TsTrackBar *f) {
    showStrobe();
    if (FQuiet)
      return;
    SuperFastEffectController().SetStrobe(f->Max() - f->Position());
    updateControl(f);
  });
  // The array order gives the channel number: 0 red, 1 green, 2 blue. The value is inverted, so
  // the start position of 127 stands for 128 and position 255 for 0.
  TsTrackBar *const colourFaders[] = {fadeRed, fadeGreen, fadeBlue};
  for (int channel = 0; channel < 3; ++channel)
    colourFaders[channel]->SetOnChange([this, channel](TsTrackBar *f) {
      if (FSuperFastColorChanger)
        FSuperFastColorChanger->SetChannel(channel, 255 - f->Position());
    });
}

void TfrmSuperLED::buildMenus() {
  // Together with the separators this menu gets seven entries here. popupPresetPopup counts on
  // that number and treats whatever follows as binding entries, so an added or removed item needs
  // DESIGNED_ITEMS changed with it.
  popupPreset = new QMenu(this);
  popupPreset->setObjectName(QStringLiteral("popupPreset"));
  mnuRemovePreset = popupPreset->addAction(QString(), this, [this] { RemoveSelectedPreset(); });
  mnuRemoveAllPresets = popupPreset->addAction(QString(), this, [this] { RemoveAllPresets(); });
  popupPreset->addSeparator();
  mnuOrganizeList = popupPreset->addAction(QString(), this, [this] { OrganizePresets(); });
  popupPreset->addSeparator();
  mnuImportShow = popupPreset->addAction(QString(), this, [this] {
    const QString folder = wpBaseDir + wpShowsDir;
    const QString name = Ask.ImportFileName
                             ? Ask.ImportFileName(folder)
                             : QFileDialog::getOpenFileName(this, QString(), folder,
                                                            ShowFileDialogFilter());
    // An empty name means that the choice was cancelled.
    if (!name.isEmpty())
      ImportFile(name);
  });
  popupPreset->addSeparator();
  connect(lstLEDList, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    // The menu acts on the preset under the mouse.
    if (QListWidgetItem *item = lstLEDList->itemAt(at))
      lstLEDList->setCurrentItem(item);
    // After a click on empty space the earlier selection stays, and the remove action works on
    // that one.
    mnuRemovePreset->setEnabled(lstLEDList->currentRow() >= 0);
    popupPresetPopup();
    popupPreset->popup(lstLEDList->viewport()->mapToGlobal(at));
  });

  popUpMixer = new QMenu(this);
  popUpMixer->setObjectName(QStringLiteral("popUpMixer"));
  // The tag is the position of the mode in SuperFastMixModeNames. It is stored in the action and
  // later passed to SetMixModeIndex, so the names have to stay in the order of the mixer's mode
  // numbers.
  int tag = 0;
  for (const char *mode : SuperFastMixModeNames()) {
    QAction *item = popUpMixer->addAction(QLatin1String(mode));
    item->setCheckable(true);
    item->setData(tag++);
    // The mixer is looked up when the action fires, not now, which lets one set of mode items
    // serve all three mixers. The button captions are refreshed because they contain the mixer's
    // description.
    connect(item, &QAction::triggered, this, [this, item] {
      if (FLastSelectedMixer)
        FLastSelectedMixer->SetMixModeIndex(item->data().toInt());
      RefreshButtonText();
    });
    FModeItems.append(item);
  }
  TSuperFastEffectController &c = SuperFastEffectController();
  // Makes a checkable item and lists it in FMasterOnlyItems, which PrepareMixerMenu hides for the
  // deck mixers. triggered does not fire on setChecked, so ticking the items there does not call
  // the setters. The setters hold references to the controller or its master mixer, which must
  // outlive the menu.
  const auto masterItem = [&](const QString &caption, std::function<void(bool)> set) {
    QAction *item = popUpMixer->addAction(caption);
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [set = std::move(set)](bool checked) { set(checked); });
    FMasterOnlyItems.append(item);
    return item;
  };
  const auto separator = [&] { FMasterOnlyItems.append(popUpMixer->addSeparator()); };
  TSuperFastMixer &m = c.Mixer();
  separator();
  miRChannel = masterItem(QStringLiteral("R Channel"), [&m](bool v) { m.SetRChannel(v); });
  miGChannel = masterItem(QStringLiteral("G Channel"), [&m](bool v) { m.SetGChannel(v); });
  miBChannel = masterItem(QStringLiteral("B Channel"), [&m](bool v) { m.SetBChannel(v); });
  miAChannel = masterItem(QStringLiteral("A Channel"), [&m](bool v) { m.SetAChannel(v); });
  miWChannel = masterItem(QStringLiteral("W Channel"), [&m](bool v) { m.SetWChannel(v); });
  separator();
  miMergeFrames = masterItem(QString(), [&c](bool v) { c.SetMergeFrames(v); });
  separator();
  miInvertVertical = masterItem(QString(), [&m](bool v) { m.SetInvertVertical(v); });
  miInvertHorizontal = masterItem(QString(), [&m](bool v) { m.SetInvertHorizontal(v); });
  separator();

  popupZ = new QMenu(this);
  popupZ->setObjectName(QStringLiteral("popupZ"));
  const auto zItem = [&](std::function<void(bool)> set) {
    QAction *item = popupZ->addAction(QString());
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [set = std::move(set)](bool checked) { set(checked); });
    return item;
  };
  mnuZAuto = zItem([&m](bool v) { m.SetZAuto(v); });
  mnuZRotate = zItem([&m](bool v) { m.SetZRotate(v); });
  mnuZX = zItem([&m](bool v) { m.SetZX(v); });
  mnuZY = zItem([&m](bool v) { m.SetZY(v); });
  // The ticks are also brought up to date here, so the menu is right whichever way it is opened.
  connect(popupZ, &QMenu::aboutToShow, this, [this] { PrepareZMenu(); });
}

// Must run before each popup: it points the shared menu at the mixer of the given button, with any
// button other than btM1 and btM2 meaning the master. The mode ticks come from that mixer, the
// channel and inversion ticks from the master, whose items are visible only for it.
QMenu *TfrmSuperLED::PrepareMixerMenu(TsSpeedButton *button) {
  TSuperFastEffectController &c = SuperFastEffectController();
  TSuperFastMixer *mixer = button == btM1 ? &c.MixerL() : button == btM2 ? &c.MixerR() : &c.Mixer();
  const bool master = mixer == &c.Mixer();
  for (QAction *item : FMasterOnlyItems)
    item->setVisible(master);
  for (QAction *item : FModeItems)
    item->setChecked(item->data().toInt() == mixer->MixModeIndex());
  miMergeFrames->setText(lPIXMixMergeFrames);
  miInvertVertical->setText(lckLedInvertVertical);
  miInvertHorizontal->setText(lckLedInvertHorizontal);
  TSuperFastMixer &m = c.Mixer();
  miRChannel->setChecked(m.RChannel());
  miGChannel->setChecked(m.GChannel());
  miBChannel->setChecked(m.BChannel());
  miAChannel->setChecked(m.AChannel());
  miWChannel->setChecked(m.WChannel());
  miMergeFrames->setChecked(c.GetMergeFrames());
  miInvertVertical->setChecked(m.InvertVertical());
  miInvertHorizontal->setChecked(m.InvertHorizontal());
  // From here on the mode actions change this mixer, so the menu should be shown before another
  // button is prepared.
  FLastSelectedMixer = mixer;
  return popUpMixer;
}

void TfrmSuperLED::PrepareZMenu() {
  TSuperFastMixer &m = SuperFastEffectController().Mixer();
  mnuZAuto->setChecked(m.ZAuto());
  mnuZRotate->setChecked(m.ZRotate());
  mnuZX->setChecked(m.ZX());
  mnuZY->setChecked(m.ZY());
}

void TfrmSuperLED::popupPresetPopup() {
  // The preset codes' binding entries follow the seven designed items, made afresh each time so
  // that they show the bindings as they are now.
  constexpr int DESIGNED_ITEMS = 7;
  // The list is a copy, so removing actions from the menu does not disturb the loop. Only actions
  // that the menu owns are deleted; others are merely taken out, as they belong elsewhere.
  const QList<QAction *> items = popupPreset->actions();
  for (qsizetype i = DESIGNED_ITEMS; i < items.size(); ++i) {
    popupPreset->removeAction(items[i]);
    if (items[i]->parent() == popupPreset)
      items[i]->deleteLater();
  }
  if (!FActionPopupMenu)
    return;
  // The old links of these codes are dropped before they are added again. The codes in this loop
  // and in the string below have to be the same.
  for (const char *code : {"LB21", "LB22", "LF21", "LF22", "LF23", "LF30", "LF31"})
    FActionPopupMenu->RemoveActionFromExistingMenu(QLatin1String(code));
  FActionPopupMenu->AddActionMenuExistingMenu(popupPreset, QStringLiteral("LB21,LB22,LF21,LF22,LF23,LF30,LF31"));
}

// A control may carry several codes, separated by commas. LF42 is given to both speed faders,
// while LF41 and LF40 each belong to one of them. Without an action menu the panel works with no
// bindings.
void TfrmSuperLED::attachActionCodes() {
  if (!FActionPopupMenu)
    return;
  const std::pair<QAbstractButton *, const char *> buttons[] = {
      {btZeroMixer, "LB07"}, {btZ1, "LB08"}, {btZ2, "LB09"},    {btLEDsOff, "LB01"},
      {btLEDColor, "LB03,LF03"}, {btLoad, "LB02"}, {btLoadR, "LB04"}, {btLoadL, "LB05"}};
  for (auto [button, codes] : buttons)
    FActionPopupMenu->AddActionMenuButton(button, QLatin1String(codes));
  const std::pair<QWidget *, const char *> faders[] = {
      {faderLEDMaster, "LF01"}, {faderLED1, "LF05"},     {faderLED2, "LF06"},      {fadeLEDDimmer, "LF02"},
      {fadeLEDStrobe, "LF04"},  {faderS1, "LF41,LF42"}, {faderS2, "LF40,LF42"}, {fadeLFTime, "LF50"}};
  for (auto [fader, codes] : faders)
    FActionPopupMenu->AddActionMenuFader(fader, QLatin1String(codes));
}

// Gives each fader the role under which the dimmer controller knows it. Whenever code here moves
// one of these faders quietly, updateControl has to pass the position on, because the quiet
// handler does not.
void TfrmSuperLED::registerFaderRoles() {
  if (!FDimmersUIController)
    return;
  const std::pair<TsTrackBar *, TSubDimmersTypes> roles[] = {
      {faderS1, ssPIXMIXSpeedDeck1},       {faderS2, ssPIXMIXSpeedDeck2}, {faderLEDMaster, ssPIXMIXMasterCrossfader},
      {fadeLEDDimmer, ssPIXMIXMasterDimmer}, {fadeLEDStrobe, ssPIXMIXMasterStrobe}, {fadeRed, ssPIXMIXR},
      {fadeGreen, ssPIXMIXG},              {fadeBlue, ssPIXMIXB}};
  for (auto [fader, role] : roles)
    FDimmersUIController->AddControl(fader, role, true);
}

bool TfrmSuperLED::eventFilter(QObject *watched, QEvent *event) {
  // The operator takes the master crossfader: an automatic crossfade stops where it is.
  if (watched == faderLEDMaster && event->type() == QEvent::MouseButtonPress)
    FModel.StopAutoCrossfade();
  // The press is passed on and not swallowed, so the same click that stops the automatic crossfade
  // also grabs the fader.
  return QFrame::eventFilter(watched, event);
}

void TfrmSuperLED::updateControl(TsTrackBar *fader) {
  if (FDimmersUIController)
    FDimmersUIController->UpdateControl(fader);
}

// The handler still runs inside SetPosition and updates its label, but skips the write to the
// controller or model. The earlier flag is put back instead of false, so a call made during a
// quiet stretch does not end it.
void TfrmSuperLED::setFaderQuietly(TsTrackBar *fader, int position) {
  const bool quiet = FQuiet;
  FQuiet = true;
  fader->SetPosition(position);
  FQuiet = quiet;
}

void TfrmSuperLED::FollowModel() {
  TSuperFastEffectController &c = SuperFastEffectController();
  // The master moves in the tick during an automatic crossfade; the controls of its role follow.
  const int32_t master = c.Mixer().CrossfaderPosition();
  if (faderLEDMaster->Position() != master) {
    setFaderQuietly(faderLEDMaster, master);
    updateControl(faderLEDMaster);
  }
  const uint32_t serial = FModel.ChangeSerial();
  // Everything below is copied only when the model has counted a change, which keeps the 40 ms
  // timer cheap and leaves the faders alone while nothing happens.
  if (serial == FFollowedSerial)
    return;
  // The serial is noted before the values are read, so one that rises during the copy differs at
  // the next call and leads to another copy.
  FFollowedSerial = serial;
  setFaderQuietly(faderLED1, c.MixerL().CrossfaderPosition());
  setFaderQuietly(faderLED2, c.MixerR().CrossfaderPosition());
  // Model values are turned back into fader positions: a speed of 15 becomes -15, and a strobe
  // level of 3 becomes 9 on the fader of 0 to 12. Only faders that really differ are moved and
  // reported to the controls sharing their role.
  const std::pair<TsTrackBar *, int32_t> roleFaders[] = {{faderS1, -c.MixerL().MixerSpeed()},
                                                         {faderS2, -c.MixerR().MixerSpeed()},
                                                         {fadeLEDStrobe, fadeLEDStrobe->Max() - c.GetStrobe()}};
  for (auto [fader, position] : roleFaders)
    if (fader->Position() != position) {
      setFaderQuietly(fader, position);
      updateControl(fader);
    }
  setFaderQuietly(fadeLFTime, fadeLFTime->Max() - GetCrossfadeDuration());
  btLEDColor->setChecked(c.GetUsePixMixColor());
  RefreshPresetListButton();
  RefreshButtonText();
}

// Brings the crossfader and speed fader of one deck in line straight after a load, without waiting
// for the next FollowModel. The speed fader has a role, so its other controls are told; the deck
// crossfader has none.
void TfrmSuperLED::deckFollows(bool leftMixer) {
  TSuperFastEffectController &c = SuperFastEffectController();
  TSuperFastMixer &mixer = leftMixer ? c.MixerL() : c.MixerR();
  setFaderQuietly(leftMixer ? faderLED1 : faderLED2, mixer.CrossfaderPosition());
  TsTrackBar *speed = leftMixer ? faderS1 : faderS2;
  setFaderQuietly(speed, -mixer.MixerSpeed());
  updateControl(speed);
}

int32_t TfrmSuperLED::GetCrossfadeDuration() const { return FModel.GetCrossfadeDuration(); }

// Goes through the fader, whose handler then writes the model and the label: 500 ms moves it to
// position 9500.
void TfrmSuperLED::SetCrossfadeDuration(int32_t ms) { fadeLFTime->SetPosition(fadeLFTime->Max() - ms); }

void TfrmSuperLED::showCrossfadeTime(int32_t ms) { lbFadeLFTime->setText(formatTime(ms) + QStringLiteral(" ms")); }

void TfrmSuperLED::fitFaderColumns() {
  // The widest text each label shows: the longest time, the full level, and the strobe's "off",
  // a word of its own in each language.
  const std::pair<TsLabel *, QStringList> labels[] = {
      {lbFadeLFTime, {formatTime(9999) + QStringLiteral(" ms"), QStringLiteral("999 ms")}},
      {lbFadeLEDDimmer, {QStringLiteral("100%")}},
      {lbFadeLEDStrobe, {lWizardParametersOff, QStringLiteral("12")}}};
  // The width needed is the widest text plus margins and frame on both sides and 2 spare pixels. A
  // text of 70 pixels with no margins needs 72, so its column grows from 56 to 72; one of 40 needs
  // 42 and the column stays at 56. The column limit has to grow with the label, or it would cut
  // the text.
  for (const auto &[label, texts] : labels) {
    int widest = 0;
    for (const QString &text : texts)
      widest = std::max(widest, label->fontMetrics().horizontalAdvance(text));
    const QMargins m = label->contentsMargins();
    const int need = widest + m.left() + m.right() + 2 * (label->margin() + label->frameWidth()) + 2;
    label->setMinimumWidth(need);
    if (QWidget *column = label->parentWidget())
      column->setMaximumWidth(std::max(kFaderColumnWidth, need));
  }
}

void TfrmSuperLED::showStrobe() {
  const int32_t level = fadeLEDStrobe->Max() - fadeLEDStrobe->Position();
  lbFadeLEDStrobe->setText(level == 0 ? lWizardParametersOff : QString::number(level));
}

void TfrmSuperLED::ledsOff() {
  TSuperFastEffectController &c = SuperFastEffectController();
  // The reset runs in the engine's pause, so no output is calculated from a half-reset state.
  // Captions and the colour button are read again afterwards, as they show what was just reset.
  c.Paused([&c] { c.ResetAll(); });
  RefreshButtonText();
  btLEDColor->setChecked(c.GetUsePixMixColor());
  // These moves are not quiet on purpose: the speed faders write speed 0 through their handlers
  // and pass it on to the controls of their role.
  for (TsTrackBar *f : {faderS1, faderS2, faderLED1, faderLED2, faderLEDMaster})
    f->SetPosition(0);
  // Faders already at 0 did not write: the mixers follow them anyway.
  c.MixerL().SetCrossfaderPosition(0);
  c.MixerR().SetCrossfaderPosition(0);
  c.Mixer().SetCrossfaderPosition(0);
}

void TfrmSuperLED::LEDContainerSetup(int32_t slot) {
  TSuperFastEffectController &c = SuperFastEffectController();
  TfrmSuperFastEffectParameters window(this);
  // The window gets the controller's pause as a function, so it can change effects without knowing
  // the controller.
  window.RunPaused = [&c](const std::function<void()> &change) { c.Paused(change); };
  window.Ask = Ask;
  UseSuperFastEffectChoosers(window);
  window.Prepare(c.Containers(), FLedScripts, slot, [this](void *) { RefreshButtonText(); }, &c.PositionPresets());
  // The window lives on this stack frame, so a RunEffectWindow hook has to be finished with it
  // when it returns. Without a hook it runs as a modal dialog.
  if (RunEffectWindow)
    RunEffectWindow(window);
  else
    window.exec();
}

void TfrmSuperLED::RefreshButtonText() {
  TSuperFastEffectController &c = SuperFastEffectController();
  btL1->setText(QStringLiteral("L1") + c.ContainerLL().GetDescriptionForUI());
  btL2->setText(QStringLiteral("L2") + c.ContainerLR().GetDescriptionForUI());
  btL3->setText(QStringLiteral("L3") + c.ContainerRL().GetDescriptionForUI());
  btL4->setText(QStringLiteral("L4") + c.ContainerRR().GetDescriptionForUI());
  btM1->setText(QStringLiteral("ML") + c.MixerL().GetDescriptionForUI());
  btM2->setText(QStringLiteral("MR") + c.MixerR().GetDescriptionForUI());
  btMIXER->setText(QStringLiteral("MIXER") + c.Mixer().GetDescriptionForUI());
}

// Has to run after a change of language, and only once widgets and menus exist. The strobe label
// is written again because its off text is a translated word, and the fader columns are then
// measured anew for the same reason.
void TfrmSuperLED::pRefreshText() {
  mnuRemovePreset->setText(lmnuRemovePreset);
  mnuRemoveAllPresets->setText(lmnuRemoveAllPresets);
  mnuOrganizeList->setText(lmnuOrganizePresets);
  mnuImportShow->setText(lImportShowData);
  mnuZAuto->setText(lSuperLEDAxisZAuto);
  mnuZRotate->setText(lSuperLEDAxisZRotate);
  mnuZX->setText(lSuperLEDAxisZMoveX);
  mnuZY->setText(lSuperLEDAxisZMoveY);
  const std::pair<QWidget *, QString> hints[] = {
      {btMIXER, lSuperLEDbtMIXERHint},
      {btM1, lSuperLEDbtM1Hint},
      {btM2, lSuperLEDbtM2Hint},
      {btL1, lSuperLEDbtL1Hint},
      {btL2, lSuperLEDbtL2Hint},
      {btL3, lSuperLEDbtL3Hint},
      {btL4, lSuperLEDbtL4Hint},
      {btZ1, lSuperLEDbtZ1Hint},
      {btZ2, lSuperLEDbtZ2Hint},
      {btS1, lSuperLEDbtS1Hint},
      {btS2, lSuperLEDbtS2Hint},
      {btZeroMixer, lSuperLEDbtZeroMixerHint},
      {btSceneSync, lSuperLEDbtSceneSyncHint},
      {btLoadL, lSuperLEDbtLoadLHint},
      {btLoadR, lSuperLEDbtLoadRHint},
      {btLoad, lSuperLEDbtLoadHint},
      {btLEDsOff, lSuperLEDbtLEDsOff},
      {btFadeLEDDimmer, lSuperLEDDimmer},
      {fadeLEDDimmer, lSuperLEDDimmer},
      {btLEDColor, lSuperLEDPIXMIXColor},
      {btFadeLEDStrobe, lSuperLEDPIXMIXStrobe},
      {btFadeLFTime, lPIXMIXCrossfadeTime},
      {btExecPresetList, lSuperLEDbtExecPresetListHint},
      {btLZ, lSuperLEDAxisZEffectHint}};
  for (const auto &[control, hint] : hints)
    control->setToolTip(hint);
  showStrobe();
  fitFaderColumns();
  if (FfrmSuperFastPresetList)
    FfrmSuperFastPresetList->RefreshText();
}

void TfrmSuperLED::UpdatePreview() { FPreviews->RefreshPreviews(); }

// ---------------------------------------------------------------------------------------------
// Presets

void TfrmSuperLED::RefreshPresetList() {
  const QStringList &names = SuperFastEffectController().LEDPresetsNames();
  // The selection is kept by row, not by name: after row 2 of five is removed, the former row 3 is
  // selected, so presets can be removed one after another. After the last row is removed, nothing
  // is selected.
  const int selected = lstLEDList->currentRow();
  lstLEDList->setUpdatesEnabled(false);
  lstLEDList->clear();
  lstLEDList->addItems(names);
  if (selected >= 0 && selected < lstLEDList->count())
    lstLEDList->setCurrentRow(selected);
  lstLEDList->setUpdatesEnabled(true);
  btExecPresetList->setEnabled(lstLEDList->count() > 0);
  // The model gets its own set of names each time the list is filled, and the destructor empties
  // it. A change of presets that skips this method would leave the model with old names.
  FModel.SetPresetNamesSnapshot(names);
}

// A load to a fixed deck needs a selected preset. An automatic load goes to the model even with an
// empty name, so the decision is left to it.
void TfrmSuperLED::Load(bool leftMixer, bool autoMixer) {
  QListWidgetItem *item = lstLEDList->currentItem();
  const QString name = item && lstLEDList->currentRow() >= 0 ? item->text() : QString();
  if (!autoMixer && name.isEmpty())
    return;
  // The model returns the deck that is to be followed, which replaces the argument: with autoMixer
  // the caller's value does not say which deck it will be.
  leftMixer = FModel.Load(name, leftMixer, autoMixer);
  if (!name.isEmpty())
    deckFollows(leftMixer);
  RefreshButtonText();
}

void TfrmSuperLED::SavePreset(bool leftMixer) {
  // Asks again until the controller accepts the name or the operator cancels. Each round starts
  // with an empty text.
  for (;;) {
    QString value;
    if (!LedAskText(Ask, this, lLEDPreset, lLEDPresetPrompt, value))
      break;
    if (SuperFastEffectController().SavePreset(clear(value), leftMixer))
      break;
  }
  RefreshPresetList();
}

void TfrmSuperLED::LoadPresetByName(const QString &name) {
  // MatchFixedString ignores case, so "wave" also finds "Wave"; of several matches the first is
  // taken. The preset is selected in the list first, because Load reads its name from there. An
  // unknown name does nothing.
  const QList<QListWidgetItem *> found = lstLEDList->findItems(name, Qt::MatchFixedString);
  if (found.isEmpty())
    return;
  lstLEDList->setCurrentItem(found.first());
  Load(false, true);
}

void TfrmSuperLED::tmrLoadPresetTimer() {
  QString name;
  if (!FModel.TakePendingPreset(name)) {
    // A Render still runs: the timer tries again in 5 ms.
    if (!FModel.HasPendingPreset())
      tmrLoadPreset->stop();
    return;
  }
  // Stopped before loading, so that one request is loaded once. A later request is noticed by the
  // follow timer, which starts this one again.
  tmrLoadPreset->stop();
  LoadPresetByName(name);
}

void TfrmSuperLED::RemoveSelectedPreset() {
  QListWidgetItem *item = lstLEDList->currentItem();
  if (!item || lstLEDList->currentRow() < 0)
    return;
  SuperFastEffectController().RemovePreset(item->text());
  RefreshPresetList();
}

void TfrmSuperLED::RemoveAllPresets() {
  SuperFastEffectController().ClearPresets();
  RefreshPresetList();
  if (FfrmSuperFastPresetList)
    FfrmSuperFastPresetList->RefreshAll();
}

void TfrmSuperLED::OrganizePresets() {
  TfrmListOrganizePIXMIXPresets organizer(this);
  organizer.Ask = Ask;
  // The event is passed through to the organizer, so that whoever set it on the panel hears of
  // names replaced there.
  organizer.SetOnReplacePIXMIXPresetsNameEvent(OnReplacePIXMIXPresetsNameEvent);
  organizer.Organize(SuperFastEffectController());
  RefreshPresetList();
  if (FfrmSuperFastPresetList)
    FfrmSuperFastPresetList->RefreshAll();
}

// Takes the name as a path first and then looks for it in the shows folder; if neither exists it
// returns without a message. All checks and the question come before the first change, so an
// import that is refused leaves presets and scripts untouched.
void TfrmSuperLED::ImportFile(const QString &fileName) {
  QString path = fileName;
  if (!QFileInfo::exists(path)) {
    path = wpBaseDir + wpShowsDir + u'/' + fileName;
    if (!QFileInfo::exists(path))
      return;
  }
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode root;
  try {
    ReadKorvaneXMLFile(doc, path);
    // A file with another root element leaves root empty, just as a read error does, so both end
    // in the same message below.
    root = DocumentElement(doc).name() == std::string_view("vandrel") ? DocumentElement(doc) : TXMLNode();
  } catch (const EXMLError &e) {
    qCWarning(lcSuperLED) << "import of" << path << "failed:" << e.what();
  }
  if (!root) {
    pErr(lErrInvalidVersion);
    return;
  }
  bool loadDefaultWizardTemplates = false;
  if (!verifyFileVersion(getAttributeString(root, "version", QString()), path, loadDefaultWizardTemplates))
    return;
  // Either part may be absent from the file. An absent one adds nothing to the question and is not
  // imported.
  TXMLNode presets = root.child("superFastEffectController");
  TXMLNode scripts = root.child("genscripts");
  // What the import replaces, asked before anything changes.
  TSuperFastEffectController &c = SuperFastEffectController();
  QStringList scriptNames;
  for (TXMLNode s : scripts.children("script"))
    scriptNames << getAttributeString(s, "scriptName", QString());
  // The file's script names go in as they are: filled in one pass, a name holding "%1" stays so.
  QStringList question;
  if (presets)
    question << FillPlaceholders(TextOr(lImportShowDataReplacePresets, "Replace the %1 presets and %2 preset lists by the file's?"),
                                 QString::number(c.LEDPresetsNames().size()),
                                 QString::number(c.PresetLists().Count()));
  if (!scriptNames.isEmpty())
    question << FillPlaceholders(TextOr(lImportShowDataScripts, "Scripts replaced or added: %1"),
                                 scriptNames.join(QStringLiteral(", ")));
  // A file with neither presets nor scripts ends here without asking. Otherwise both questions are
  // put as one, so the operator accepts or refuses the import as a whole.
  if (question.isEmpty() || !LedAskYesNo(Ask, question.join(u'\r')))
    return;
  if (!scriptNames.isEmpty()) {
    if (FLedScripts)
      FLedScripts->MergeScripts(scripts);
    else
      qCInfo(lcSuperLED) << "LED scripts of" << path << "are not merged: no LED script library";
  }
  if (presets) {
    // The presets and preset lists are replaced, so the rows of both windows no longer fit and are
    // filled again.
    c.DefinePreset(presets);
    RefreshPresetList();
    if (FfrmSuperFastPresetList)
      FfrmSuperFastPresetList->RefreshAll();
  }
}

void TfrmSuperLED::RefreshPresetListButton() {
  btExecPresetList->setChecked(SuperFastEffectController().ExecutePresetList());
}

// The window is created on first use and afterwards only shown or hidden by the same button, so
// its selection survives being hidden. CloseChildWindows deletes it, and the next click then makes
// a new one.
void TfrmSuperLED::ShowPresetListWindow() {
  if (!FfrmSuperFastPresetList) {
    FfrmSuperFastPresetList = new TfrmSuperFastPresetList(this, SuperFastEffectController());
    FfrmSuperFastPresetList->Ask = Ask;
  }
  // The click has already toggled the button. It is set back here because its pressed state means
  // that a preset list is playing, not that the window is open.
  RefreshPresetListButton();
  FfrmSuperFastPresetList->setVisible(!FfrmSuperFastPresetList->isVisible());
}

// ---------------------------------------------------------------------------------------------
// Show lifecycle

void TfrmSuperLED::ResetPresetCounter() { FModel.ResetPresetCounter(); }

// The faders go to 0 first, through their handlers, and the model is reset after them, so its own
// start values are the ones that remain. FollowModel at the end shows those at once, without
// waiting for the timer.
void TfrmSuperLED::ResetAll() {
  for (TsTrackBar *f : {faderLED1, faderLED2, faderLEDMaster, faderS1, faderS2})
    f->SetPosition(0);
  FModel.ResetAll();
  RefreshPresetList();
  RefreshButtonText();
  SetCrossfadeDuration(500);
  FollowModel();
}

void TfrmSuperLED::ShowReplaced() {
  ResetPresetCounter();
  CloseChildWindows();
  RefreshPresetList();
  // Makes the noted serial differ from the current one, 11 against 12 for example, so FollowModel
  // copies every value even if the new show has not raised the serial.
  FFollowedSerial = FModel.ChangeSerial() - 1;
  FollowModel();
}

void TfrmSuperLED::CloseChildWindows() {
  // The member is cleared before the window is deleted, so code that runs during the deletion
  // finds no window instead of a half-destroyed one. With no window, deleting null does nothing.
  TfrmSuperFastPresetList *window = FfrmSuperFastPresetList;
  FfrmSuperFastPresetList = nullptr;
  delete window;
}
