/*
 * Shows one parameter kind for many wizards as a column of frames, the master on top and the group
 * wizards below it in id order. SetParamType stores the kind and calls RefreshUI, which releases
 * the old frames when the kind has changed, builds the absent ones through buildFrame, fills them
 * and sets their visibility. FrameResize then stacks the frames that are not hidden and makes the
 * view as tall as their sum. The kind must be stored before frames are built, because buildFrame
 * picks both the frame class and the preset list from it.
 */
#include "wizards/ui/frameWizardByParameter.h"
#include "wizards/ui/WizardArea.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>

#include "wizards/classWizard.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterListController.h"
#include "wizards/ui/frameWizardParameter.h"

namespace {
bool isParameterKind(int v) { return v >= frfPanTilt && v <= frfMacro; }
// Marks a frame freed by a rebuild that waits for the event loop to go.
constexpr const char *RELEASED = "wizardFrameReleased";
}  // namespace

TfrmWizardByParameter::TfrmWizardByParameter(QWidget *owner, IWizardPanelRefresh *frameMain,
                                             IWizardPanelRefresh *frameSimpleMain,
                                             TWizardParameterListController *listController,
                                             TWizardController *wizardController,
                                             TUpdateWizardParameterItemEvent onUpdateWizardParameterItem)
    : QWidget(owner),
      FOnUpdateWizardParameterItem(std::move(onUpdateWizardParameterItem)),
      WizardParameterListController(listController),
      WizardController(wizardController),
      FrameMain(frameMain),
      FrameSimpleMain(frameSimpleMain) {
  setObjectName(QStringLiteral("frameWizardByParameter"));
  resize(184, 495);
}

TfrmWizardByParameter::~TfrmWizardByParameter() = default;

void TfrmWizardByParameter::SetParamType(int kind) {
  const bool changed = kind != FParamType;
  FParamType = kind;
  RefreshUI(changed);
}

TfrmWizardParameter *TfrmWizardByParameter::buildFrame(TWizard *wizard, bool master) {
  // RefreshUI copes with the null result: without a master frame it leaves out the groups as well,
  // without a group frame it passes over that id.
  if (!wizard || !isParameterKind(FParamType))
    return nullptr;
  const auto kind = static_cast<TFixtureResourceFilter>(FParamType);
  TWizardParameterFrameRefs refs;
  refs.FrameMain = FrameMain;
  refs.FrameSimpleMain = FrameSimpleMain;
  refs.WizardParameter = wizard->ParameterOf(kind);
  refs.WizardParameterListController = WizardParameterListController;
  // The dimmers frames show the dimmer presets, as in the by-group view.
  const TWizardParameterItemType type = kind == frfDimmers ? wpitDimmer : TWizard::PresetsOf(kind);
  refs.WizardParameterList =
      WizardParameterListController && type < WIZARD_PARAMETER_ITEM_TYPE_COUNT ? &WizardParameterListController->List(type)
                                                                                : nullptr;
  refs.WizardController = WizardController;
  refs.OnUpdateWizardParameterItem = FOnUpdateWizardParameterItem;
  // Names count the frames the view holds, as they were built.
  int number = 1;
  // Released frames stay children until the event loop deletes them, so without the property check
  // a rebuild would go on counting from the old ones. With it the names start afresh: n1 for the
  // master, m2 for the first group frame.
  for (const TfrmWizardParameter *f : findChildren<TfrmWizardParameter *>(Qt::FindDirectChildrenOnly))
    if (!f->property(RELEASED).toBool())
      ++number;
  TfrmWizardParameter *frame = nullptr;
  switch (kind) {
    case frfPanTilt:
      frame = new TfrmWizardParameterPanTilt(this, refs);
      break;
    case frfColor:
      frame = new TfrmWizardParameterColor(this, refs);
      break;
    case frfDimmers:
      frame = new TfrmWizardParameterDimmers(this, refs);
      break;
    case frfMacro:
      frame = new TfrmWizardParameterMacro(this, refs);
      break;
    default:
      frame = new TfrmWizardParameterChannel(this, refs);
      break;
  }
  frame->setObjectName((master ? QStringLiteral("n") : QStringLiteral("m")) + QString::number(number));
  frame->setVisible(false);
  frame->OnButtonContainerMoveParentEvent = [this](int &delta) { ButtonContainerMoveParentEvent(delta); };
  return frame;
}

void TfrmWizardByParameter::RefreshUI(bool rebuildAll) {
  const bool visible = isVisible();
  if (visible)
    setUpdatesEnabled(false);
  if (rebuildAll) {
    // A frame may be running the handler that led here: it is hidden and forgotten at once and
    // freed when control is back in the event loop (or with the view).
    auto release = [](TfrmWizardParameter *&frame) {
      if (!frame)
        return;
      frame->hide();
      frame->setProperty(RELEASED, true);
      frame->deleteLater();
      frame = nullptr;
    };
    release(FFrameMaster);
    for (int i = GROUP_COUNT - 1; i >= 0; --i)
      release(FFrames[static_cast<size_t>(i)]);
  }
  if (!FFrameMaster && WizardController)
    FFrameMaster = buildFrame(WizardController->MasterWizard.get(), true);
  if (FFrameMaster) {
    const auto kind = static_cast<TFixtureResourceFilter>(FParamType);
    FFrameMaster->paramName->setText(QStringLiteral("MASTER"));
    FFrameMaster->RefreshUI(false);
    FFrameMaster->setVisible(true);
    for (int id = 0; id < GROUP_COUNT; ++id) {
      TWizard *wizard = WizardController->GetWizard(id);
      TfrmWizardParameter *&frame = FFrames[static_cast<size_t>(id)];
      if (!frame)
        frame = buildFrame(wizard, false);
      if (!frame)
        continue;
      // A wizard that lacks the kind still has a frame, merely hidden, so a later refresh can show
      // it without building anything.
      if (wizard && wizard->HasParameter(kind)) {
        frame->paramName->setText(WizardController->GetDisplayName(id));
        frame->RefreshUI(false);
        frame->setVisible(true);
      } else {
        frame->setVisible(false);
      }
    }
  }
  FrameResize();
  if (visible) {
    setUpdatesEnabled(true);
    update();
  }
}

void TfrmWizardByParameter::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  FrameResize();
}

void TfrmWizardByParameter::FrameResize() {
  // The resize at the end can come back here through resizeEvent; the flag stops that second pass.
  if (FLayingOut)
    return;
  FLayingOut = true;
  int h = 0;
  auto place = [&](TfrmWizardParameter *frame) {
    // isHidden asks whether the frame itself was hidden. isVisible would also be false while the
    // whole view is out of sight, and the column would then collapse to height 0.
    if (!frame || frame->isHidden())
      return;
    // Each frame as tall as its controls need at the view's width.
    const int frameHeight = frame->HeightFor(width());
    frame->setGeometry(0, h, width(), frameHeight);
    h += frameHeight;
  };
  place(FFrameMaster);
  for (TfrmWizardParameter *frame : FFrames)
    place(frame);
  // With frames 120 and 80 high, the second sits at y = 120 and the view becomes 200 high. The
  // owning panel compares this height with its own to decide whether to scroll.
  resize(width(), h);
  FLayingOut = false;
}

void TfrmWizardByParameter::ButtonContainerMoveParentEvent(int &deltaY) { WizardViewScrollBy(*this, FUIScrollBar, deltaY); }
