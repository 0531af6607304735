/*
 * Builds one parameter frame per kind, binds each to the matching parameter of the current wizard
 * and stacks the visible ones from top to bottom. The table indexed by kind ties it together:
 * rebinding, showing, layout and single refreshes all reach the frames through it, so it must be
 * full before the first RefreshUI. A change of wizard runs from SetWizard through RefreshUI to
 * FrameResize, which derives the view's height from its frames while the width comes from outside.
 * External commands bypass the table and act on named frames or, in one case, on the wizard's
 * parameter.
 */
#include "wizards/ui/frameWizardByGroup.h"
#include "wizards/ui/WizardArea.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>

#include "ui/sTrackBar.h"
#include "wizards/WizardsUtils.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/classWizardParameterListController.h"
#include "wizards/ui/frameWizardParameter.h"

namespace {
// The preset list of a kind's frame: the dimmers frame shows the dimmer presets.
TWizardParameterList *presetListOf(TWizardParameterListController *lists, TFixtureResourceFilter kind) {
  // Null is a valid answer here: there is no controller, or the kind maps to a type beyond the
  // last list. The frame is then created without a preset list.
  if (!lists)
    return nullptr;
  const TWizardParameterItemType type = kind == frfDimmers ? wpitDimmer : TWizard::PresetsOf(kind);
  return type < WIZARD_PARAMETER_ITEM_TYPE_COUNT ? &lists->List(type) : nullptr;
}
// Guards the table lookups: the order arrays may hold entries that are not kinds of this view, and
// those must not become an index.
bool isGroupKind(int v) { return v >= TfrmWizardByGroup::FIRST_KIND && v <= TfrmWizardByGroup::LAST_KIND; }
}  // namespace

TfrmWizardByGroup::TfrmWizardByGroup(QWidget *owner, IWizardPanelRefresh *frameMain,
                                     IWizardPanelRefresh *frameSimpleMain, TWizard *wizard,
                                     TWizardParameterListController *listController,
                                     TWizardController *wizardController,
                                     TUpdateWizardParameterItemEvent onUpdateWizardParameterItem)
    : QWidget(owner),
      FWizard(wizard),
      WizardParameterListController(listController),
      FOnUpdateWizardParameterItem(std::move(onUpdateWizardParameterItem)),
      FrameMain(frameMain),
      FrameSimpleMain(frameSimpleMain),
      WizardController(wizardController) {
  setObjectName(QStringLiteral("frameWizardByGroup"));
  resize(184, 495);
  // Until the main panel exists, the view itself is what a frame refreshes after an edit.
  IWizardPanelRefresh *main = FrameMain ? FrameMain : this;
  // The frame class is deduced from the field's pointer type, so each call creates the right kind
  // of frame without naming it. The view is the Qt parent and deletes the frames with itself.
  auto make = [&]<typename TFrame>(TFrame *&field, TFixtureResourceFilter kind, const char *name) {
    TWizardParameterFrameRefs refs;
    refs.FrameMain = main;
    refs.FrameSimpleMain = FrameSimpleMain;
    // Without a wizard the frame starts unbound, and SetWizard supplies the parameter later. The
    // preset list below depends on the kind alone, so SetWizard leaves it as it is.
    refs.WizardParameter = FWizard ? FWizard->ParameterOf(kind) : nullptr;
    refs.WizardParameterListController = WizardParameterListController;
    refs.WizardParameterList = presetListOf(WizardParameterListController, kind);
    refs.WizardController = WizardController;
    refs.OnUpdateWizardParameterItem = FOnUpdateWizardParameterItem;
    field = new TFrame(this, refs);
    field->setObjectName(QLatin1String(name));
    field->OnButtonContainerMoveParentEvent = [this](int &delta) { ButtonContainerMoveParentEvent(delta); };
    // Stored as the base class under its kind; RefreshUI and SetWizard use these entries without a
    // null test, so every kind from FIRST_KIND to LAST_KIND needs a make call below.
    FByKind[static_cast<size_t>(kind)] = field;
  };
  make(frameWizardParameterDimmer, frfDimmer, "frameWizardParameterDimmer");
  make(frameWizardParameterDimmers, frfDimmers, "frameWizardParameterDimmers");
  make(frameWizardParameterColor, frfColor, "frameWizardParameterColor");
  make(frameWizardParameterPanTilt, frfPanTilt, "frameWizardParameterPanTilt");
  make(frameWizardParameterGobo, frfGobo, "frameWizardParameterGobo");
  make(frameWizardParameterStrobe, frfStrobe, "frameWizardParameterStrobe");
  make(frameWizardParameterPrisma, frfPrisma, "frameWizardParameterPrisma");
  make(frameWizardParameterPrismaRot, frfPrismaRot, "frameWizardParameterPrismaRot");
  make(frameWizardParameterGoboRot, frfGoboRot, "frameWizardParameterGoboRot");
  make(frameWizardParameterFocus, frfFocus, "frameWizardParameterFocus");
  make(frameWizardParameterZoom, frfZoom, "frameWizardParameterZoom");
  make(frameWizardParameterWash, frfWash, "frameWizardParameterWash");
  make(frameWizardParameterSpecial, frfSpecial, "frameWizardParameterSpecial");
  make(frameWizardParameterSpecial2, frfSpecial2, "frameWizardParameterSpecial2");
  make(frameWizardParameterSpecial3, frfSpecial3, "frameWizardParameterSpecial3");
  make(frameWizardParameterSpecial4, frfSpecial4, "frameWizardParameterSpecial4");
  make(frameWizardParameterSpecial5, frfSpecial5, "frameWizardParameterSpecial5");
  make(frameWizardParameterSpecial6, frfSpecial6, "frameWizardParameterSpecial6");
  make(frameWizardParameterMacro, frfMacro, "frameWizardParameterMacro");
  RefreshUI();
}

TfrmWizardByGroup::~TfrmWizardByGroup() = default;

TfrmWizardParameter *TfrmWizardByGroup::Frame(int kind) const {
  return isGroupKind(kind) ? FByKind[static_cast<size_t>(kind)] : nullptr;
}

// All frames are rebound before the refresh, so none is redrawn from the previous wizard's
// parameter. A null wizard unbinds them, and RefreshUI then hides them.
void TfrmWizardByGroup::SetWizard(TWizard *wizard) {
  FWizard = wizard;
  for (int kind = FIRST_KIND; kind <= LAST_KIND; ++kind)
    FByKind[static_cast<size_t>(kind)]->SetWizardParameter(
        wizard ? wizard->ParameterOf(static_cast<TFixtureResourceFilter>(kind)) : nullptr);
  RefreshUI();
}

void TfrmWizardByGroup::RefreshUI() {
  for (uint8_t entry : aWizardOrder) {
    if (!isGroupKind(entry))
      continue;
    TfrmWizardParameter *frame = Frame(entry);
    const auto kind = static_cast<TFixtureResourceFilter>(entry);
    if (FWizard && FWizard->HasParameter(kind)) {
      frame->paramName->setText(TWizard::GetWizardUIParamName(kind));
      frame->setVisible(true);
      // A full refresh, not just the faders, as the frame may have been bound to another parameter
      // since it was last shown.
      frame->RefreshUI(false);
    } else {
      frame->setVisible(false);
    }
  }
  // Kinds left out of the order are not reached by the loop above, and Qt would show their frames
  // together with the view unless they are hidden explicitly.
  for (uint8_t entry : aWizardOrderNotInUse)
    if (isGroupKind(entry))
      Frame(entry)->setVisible(false);
  FrameResize();
}

void TfrmWizardByGroup::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  FrameResize();
}

void TfrmWizardByGroup::FrameResize() {
  // Without a wizard the view keeps its size. The flag stops recursion: the resize at the end can
  // call resizeEvent, which comes back here.
  if (!FWizard || FLayingOut)
    return;
  FLayingOut = true;
  int h = 0;
  for (uint8_t entry : aWizardOrder) {
    if (!isGroupKind(entry) || !FWizard->HasParameter(static_cast<TFixtureResourceFilter>(entry)))
      continue;
    // Each frame as tall as its controls need at the view's width.
    TfrmWizardParameter *frame = Frame(entry);
    // The height is asked for at the current width, so a change of width alone can move every
    // frame below. Frames 120 and 80 high land at 0 and 120, and the view becomes 200 high.
    const int frameHeight = frame->HeightFor(width());
    frame->setGeometry(0, h, width(), frameHeight);
    h += frameHeight;
  }
  // With no matching parameter the height is 0, so the view collapses.
  resize(width(), h);
  FLayingOut = false;
}

void TfrmWizardByGroup::RefreshFrameUI(int kind, bool onlyFaders) {
  if (TfrmWizardParameter *frame = Frame(kind))
    frame->RefreshUI(onlyFaders);
}

void TfrmWizardByGroup::externalCommand(QStringView command, int value) {
  // The first character is skipped and the next three are the code: "SF09" gives "F09". An unknown
  // or shorter code matches nothing below and is ignored.
  const QStringView code = command.mid(1, 3);
  // A fader set from outside: Max x value div 255, clamped by the fader.
  auto fader = [value](TsTrackBar *f) { f->SetPosition(f->Max() * value / 255); };
  if (code == u"F09")
    fader(frameWizardParameterStrobe->vlParam1);
  if (code == u"F11")
    frameWizardParameterDimmer->ExternalCommandLoadPreset(value);
  if (code == u"F12")
    fader(frameWizardParameterDimmer->vlSpeed);
  if (code == u"F19")
    fader(frameWizardParameterDimmer->vlParam1);
  if (code == u"F21")
    frameWizardParameterColor->ExternalCommandLoadPreset(value);
  if (code == u"F22")
    fader(frameWizardParameterColor->vlSpeed);
  if (code == u"F31")
    frameWizardParameterPanTilt->ExternalCommandLoadPreset(value);
  if (code == u"F32")
    fader(frameWizardParameterPanTilt->vlSpeed);
  if (code == u"F33")
    fader(frameWizardParameterPanTilt->vlParam1);
  if (code == u"F41")
    frameWizardParameterGobo->ExternalCommandLoadPreset(value);
  if (code == u"F42")
    fader(frameWizardParameterGobo->vlSpeed);
  // The one code that goes straight to the wizard's parameter instead of a frame, hence the tests
  // for a wizard and its gobo parameter.
  if (code == u"F48" && FWizard && FWizard->WizardParameterGobo)
    FWizard->WizardParameterGobo->SetValueOff(value);
  if (code == u"F49")
    fader(frameWizardParameterGobo->vlParam1);
  // From here on the codes step through presets and ignore the value: odd codes go forward, even
  // ones back, for dimmer, colour, pan/tilt and gobo in turn.
  if (code == u"F81")
    frameWizardParameterDimmer->ExternalCommandNextPreset();
  if (code == u"F82")
    frameWizardParameterDimmer->ExternalCommandPriorPreset();
  if (code == u"F83")
    frameWizardParameterColor->ExternalCommandNextPreset();
  if (code == u"F84")
    frameWizardParameterColor->ExternalCommandPriorPreset();
  if (code == u"F85")
    frameWizardParameterPanTilt->ExternalCommandNextPreset();
  if (code == u"F86")
    frameWizardParameterPanTilt->ExternalCommandPriorPreset();
  if (code == u"F87")
    frameWizardParameterGobo->ExternalCommandNextPreset();
  if (code == u"F88")
    frameWizardParameterGobo->ExternalCommandPriorPreset();
}

// The frames call this through the handler set in the constructor. The distance stays a reference
// all the way, so any change made to it while scrolling reaches the calling frame. The scroll bar
// is null until SetUIScrollBar is called.
void TfrmWizardByGroup::ButtonContainerMoveParentEvent(int &deltaY) { WizardViewScrollBy(*this, FUIScrollBar, deltaY); }
