/*
 * Builds the row that edits one wizard parameter: solo or master, a list of presets, a value
 * fader, a speed fader, three kind-specific buttons, and the edit, auto and off buttons. The base
 * frame creates the controls, lays them out and loads presets, while the families below cast the
 * parameter to their own type, caption the three buttons and write their values to it. User input
 * goes straight into the parameter and the texts are then refreshed; RefreshUI carries state the
 * other way, moving the faders under a quiet flag so that showing a value does not write it back.
 * A parameter remembers its preset by name, so handlers that change its values by hand clear that
 * name. Layout is one calculation that either measures the height or places the controls, so both
 * give the same result.
 */
#include "wizards/ui/WizardUiScale.h"
#include "wizards/ui/frameWizardParameter.h"

#include <QButtonGroup>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

#include "ui/ControlsMath.h"
#include "ui/DMXUtilsForms.h"
#include "ui/classButtonContainer.h"
#include "model/DMXColors.h"
#include "model/DMXPublic.h"
#include "ui/ScreenDPI.h"
#include "ui/sTrackBar.h"
#include "wizards/classWizardParameter.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/classWizardParameterColor.h"
#include "wizards/classWizardParameterDimmers.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/classWizardParameterList.h"
#include "wizards/classWizardParameterMacro.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "wizards/ui/frWizardConfigParameter.h"

namespace {
using wizardui::S;

QPushButton *pushButton(QWidget *parent, const char *name, const QString &caption, bool checkable = false) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setCheckable(checkable);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}
QLabel *frameParameterLabel(QWidget *parent, const char *name, const QString &caption) {
  auto *l = new QLabel(caption, parent);
  l->setObjectName(QLatin1String(name));
  return l;
}
// The range is set before the position, so that the start value is applied against the fader's own
// limits.
TsTrackBar *fader(QWidget *parent, const char *name, int min, int max, int position) {
  auto *f = new TsTrackBar(parent);
  f->setObjectName(QLatin1String(name));
  f->SetOrientation(trHorizontal);
  f->SetMin(min);
  f->SetMax(max);
  f->SetPosition(position);
  return f;
}

// Jumps a fader to the point clicked on it, before the fader itself takes the press.
class TFaderJump : public QObject {
public:
  // The filter is a child of the fader it watches, so Qt deletes it together with the fader and
  // nobody has to keep the pointer.
  explicit TFaderJump(TsTrackBar *fader) : QObject(fader), FFader(fader) { fader->installEventFilter(this); }
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
      // The click is scaled over the track without a border at both ends. With a border of 11, a
      // width of 222 and a maximum of 255, the span is 200 and a click at x = 111 gives 100 * 255
      // / 200 = 127. The span is held at 1 or more so that a tiny fader cannot divide by zero.
      const int border = S(11);
      if (FFader->Orientation() == trHorizontal) {
        const int span = std::max(1, FFader->width() - 2 * border);
        FFader->SetPosition((p.x() - border) * FFader->Max() / span);
      } else {
        const int span = std::max(1, FFader->height() - 2 * border);
        FFader->SetPosition((p.y() - border) * FFader->Max() / span);
      }
    }
    // Returning false lets the press go on to the fader, so a drag can start from the point just
    // jumped to.
    return false;
  }

private:
  TsTrackBar *FFader;
};
}  // namespace

// ---- The base.

TfrmWizardParameter::TfrmWizardParameter(QWidget *owner, const TWizardParameterFrameRefs &refs)
    : QWidget(owner),
      FrameMain(refs.FrameMain),
      FrameSimpleMain(refs.FrameSimpleMain),
      FWizardParameter(refs.WizardParameter),
      FOnUpdateWizardParameterItem(refs.OnUpdateWizardParameterItem),
      WizardParameterList(refs.WizardParameterList),
      WizardParameterListController(refs.WizardParameterListController),
      WizardController(refs.WizardController) {
  resize(S(667), S(FRAME_HEIGHT));
  pnl = new QWidget(this);
  pnl->setObjectName(QStringLiteral("pnl"));
  paramName = frameParameterLabel(pnl, "paramName", QString());
  QFont bold = paramName->font();
  bold.setBold(true);
  paramName->setFont(bold);
  btSolo = pushButton(pnl, "btSolo", QStringLiteral("Solo"), true);
  btMaster = pushButton(pnl, "btMaster", QStringLiteral("Master"), true);
  // The group makes the two buttons exclusive, so one handler serves both: a click on either
  // leaves btSolo's checked state telling which one was chosen.
  soloGroup = new QButtonGroup(this);
  soloGroup->addButton(btSolo);
  soloGroup->addButton(btMaster);
  connect(btSolo, &QPushButton::clicked, this, [this] { btSoloClick(); });
  connect(btMaster, &QPushButton::clicked, this, [this] { btSoloClick(); });

  pnlList = new QWidget(pnl);
  pnlList->setObjectName(QStringLiteral("pnlList"));
  wButtonContainer = new TButtonContainer(pnlList, 1, 1);
  wButtonContainer->setObjectName(QStringLiteral("wButtonContainer"));
  wButtonContainer->SetHorizontalNavigation(true);
  wButtonContainer->SetButtonWidth(S(PRESET_BUTTON_WIDTH));
  wButtonContainer->SetMoveWithMouse(true);
  // The container has a single row, so the column alone identifies the preset and the row argument
  // is dropped.
  wButtonContainer->FOnButtonContainerLeftClick = [this](int x, int) { ButtonContainerLeftClick(x); };
  wButtonContainer->FOnButtonContainerRightClick = [](int, int) {};
  wButtonContainer->FOnButtonContainerMoveParentEvent = [this](int &delta) { ButtonContainerMoveParentEvent(delta); };

  lbParam1 = frameParameterLabel(pnl, "lbParam1", QStringLiteral("Value"));
  vlParam1 = fader(pnl, "vlParam1", 0, 255, 255);
  lbValue1 = frameParameterLabel(pnl, "lbValue1", QStringLiteral("0"));
  lbParam = frameParameterLabel(pnl, "lbParam", QStringLiteral("Speed"));
  vlSpeed = fader(pnl, "vlSpeed", 2, 250, 25);
  vlSpeed->SetFrequency(100);
  lbValue = frameParameterLabel(pnl, "lbValue", QStringLiteral("0"));
  // The filters are owned by their faders, which is why the pointers are not stored.
  new TFaderJump(vlSpeed);
  new TFaderJump(vlParam1);
  // The quiet flag is tested when the change arrives, so the same callback serves user moves and
  // is silent inside SetFaderQuietly.
  vlSpeed->SetOnChange([this](TsTrackBar *) {
    if (!FQuietFaders)
      vlSpeedChange();
  });
  vlParam1->SetOnChange([this](TsTrackBar *) {
    if (!FQuietFaders)
      vlParam1Change();
  });

  btOp1 = pushButton(pnl, "btOp1", QString());
  btOp2 = pushButton(pnl, "btOp2", QString());
  btOp3 = pushButton(pnl, "btOp3", QString());
  connect(btOp1, &QPushButton::clicked, this, [this] { btOp1Click(); });
  connect(btOp2, &QPushButton::clicked, this, [this] { btOp2Click(); });
  connect(btOp3, &QPushButton::clicked, this, [this] { btOp3Click(); });
  btParameters = pushButton(pnl, "btParameters", QStringLiteral("Ef"), true);
  btAuto = pushButton(pnl, "btAuto", QStringLiteral("Auto"));
  btOff = pushButton(pnl, "btOff", QStringLiteral("OFF"));
  connect(btParameters, &QPushButton::clicked, this, [this] { btParametersClick(); });
  connect(btAuto, &QPushButton::clicked, this, [this] { btAutoClick(); });
  connect(btOff, &QPushButton::clicked, this, [this] { btOffClick(); });
  // While this constructor runs, virtual calls stay in the base class, so this refresh cannot show
  // the values of a family. The family constructors therefore call RefreshUI again at their end.
  RefreshUI(false);
}

TfrmWizardParameter::~TfrmWizardParameter() = default;

// Moves a fader without running its change handler, which would write the value back to the
// parameter and clear its preset name. The former flag is restored rather than reset to false, so
// a call made inside another quiet section does not end that section early.
void TfrmWizardParameter::SetFaderQuietly(TsTrackBar *f, int position) {
  const bool was = FQuietFaders;
  FQuietFaders = true;
  f->SetPosition(position);
  FQuietFaders = was;
}

// Label, fader and value are shown or hidden together because placeControls looks at the fader
// alone to decide whether to reserve room for all three.
void TfrmWizardParameter::SetValueFaderVisible(bool visible) {
  lbParam1->setVisible(visible);
  vlParam1->setVisible(visible);
  lbValue1->setVisible(visible);
}

// Brings the controls in line with the parameter. With onlyFaders set, the solo and master buttons
// and the presets are left as they are and just the faders, their texts and the "Ef" button
// follow. Without a parameter the buttons are disabled and the faders keep their last position.
void TfrmWizardParameter::RefreshUI(bool onlyFaders) {
  TWizardParameter *p = FWizardParameter;
  if (!onlyFaders) {
    const bool master = p && p->IsMaster();
    btSolo->setEnabled(p && !master);
    btMaster->setEnabled(p && !master);
    // An exclusive group refuses to uncheck its checked button, yet with a master parameter or
    // none at all both must be unchecked. Exclusivity is lifted for the update and restored
    // afterwards.
    soloGroup->setExclusive(false);
    btSolo->setChecked(p && !master && p->Solo());
    btMaster->setChecked(p && !master && !p->Solo());
    soloGroup->setExclusive(true);
    if (WizardParameterList) {
      FillBtnImage();
      const int n = WizardParameterList->Count();
      wButtonContainer->SetCols(n);
      for (int i = 0; i < wButtonContainer->Cols(); ++i) {
        TButtonContainerDefinition *b = wButtonContainer->GetButtons(i, 0);
        // A container with more columns than the list has presets keeps the surplus buttons
        // hidden; they must be skipped before the list is read at that index.
        if (i >= n) {
          b->SetVisible(false);
          continue;
        }
        const TWizardParameterItem *preset = WizardParameterList->Get(i);
        b->SetVisible(true);
        b->SetCaption(preset->Name);
        b->SetImage(ButtonImage(*preset));
        // Presets can be picked while the parameter is in solo; ButtonContainerLeftClick checks
        // this same flag before it loads one.
        b->SetEnabled(p && p->Solo());
      }
    }
    RefreshButtonsState();
  }
  if (!p)
    return;
  // The faders are set before the texts, because RefreshParamName computes the speed text from the
  // fader's position.
  RefreshUIEx();
  SetFaderQuietly(vlSpeed, p->Speed());
  RefreshParamName();
  btParameters->setChecked(!p->Off());
}

void TfrmWizardParameter::RefreshButtonsState() {
  MarkSelectedPresets(*wButtonContainer, FWizardParameter, WizardParameterList);
}

void TfrmWizardParameter::RefreshParamName() {
  // The speed is counted in clock ticks and shown as time: at a CLOCK_TIME of 40, position 25
  // reads "1000 ms".
  lbValue->setText(QString::number(vlSpeed->Position() * CLOCK_TIME.load()) + QStringLiteral(" ms"));
  RefreshParamNameEx();
}

// Called after a change by hand: the values no longer match the preset they came from, so the
// parameter must stop naming it.
void TfrmWizardParameter::ClearSelectedName() {
  if (FWizardParameter)
    FWizardParameter->SetSelectedName(QString());
}

// Loads preset id into the parameter and returns the index really loaded, or -1 for none. An index
// past the end becomes the last one: with 5 presets, 7 loads preset 4. A negative index or an
// empty list clears the name and turns the parameter off. With a null parameter or list nothing is
// changed.
int TfrmWizardParameter::LoadPresetOf(TWizardParameter *parameter, TWizardParameterList *list, int id) {
  if (!parameter || !list)
    return -1;
  const int n = list->Count();
  if (id > n - 1)
    id = n - 1;
  if (n == 0)
    id = -1;
  if (id < 0) {
    parameter->SetSelectedName(QString());
    parameter->SetOff(true);
    return -1;
  }
  const TWizardParameterItem *preset = list->Get(id);
  parameter->SetParameter(preset->GetParams(), preset->Name, false);
  parameter->SetOff(false);
  return id;
}

// Presets are matched by name, so two with the same name are both marked, and an empty selected
// name marks none. A null list or parameter clears the marks.
void TfrmWizardParameter::MarkSelectedPresets(TButtonContainer &buttons, const TWizardParameter *parameter,
                                              const TWizardParameterList *list) {
  const QString selected = parameter ? parameter->SelectedName() : QString();
  const int n = list ? list->Count() : 0;
  for (int i = 0; i < buttons.Cols(); ++i)
    if (TButtonContainerDefinition *b = buttons.GetButtons(i, 0))
      b->SetSelected(i < n && !selected.isEmpty() && list->Get(i)->Name == selected);
  buttons.update();
}

void TfrmWizardParameter::LoadPreset(int id) { LoadPresetOf(FWizardParameter, WizardParameterList, id); }

// Finds the first preset that carries the selected name. The result is -1 when none does, for
// example after a fader move has cleared the name.
int TfrmWizardParameter::GetCurrentPresetId() const {
  if (!WizardParameterList || !FWizardParameter)
    return -1;
  for (int i = 0; i < WizardParameterList->Count(); ++i)
    if (WizardParameterList->Get(i)->Name == FWizardParameter->SelectedName())
      return i;
  return -1;
}

// Divides an input of 0 to 255 into one band for "off" and one per preset. With 4 presets a band
// is 255 / 5 = 51 wide: 0 to 50 gives 0 (off), 51 to 101 gives 1, and 204 to 254 gives 4. The
// division can leave a rest at the top, here 255 gives 5, one past the last; LoadPresetOf brings
// that back to the last preset.
int TfrmWizardParameter::ExternalPresetStep(int value, int presetCount) {
  value = std::clamp(value, 0, 255);
  const int n = std::max(presetCount, 0);
  const int step = 255 / (n + 1);
  // With 255 or more presets a step would be 0: the value then spreads evenly over the list.
  if (step == 0)
    return std::min(value * (n + 1) / 256, n);
  return value / step;
}

void TfrmWizardParameter::ExternalCommandLoadPreset(int value) {
  const int index = ExternalPresetStep(value, WizardParameterList ? WizardParameterList->Count() : 0);
  // A controller sends many values within one band, such as 60 and then 70 with 4 presets. Acting
  // on a change of band alone avoids reloading, and keeps small movements of the control from
  // undoing what was set by hand meanwhile.
  if (index == lastExternalPreset)
    return;
  lastExternalPreset = index;
  // Step 0 means off, so the steps run one ahead of the list: step 1 loads preset 0, and step 0
  // becomes -1, which turns the parameter off.
  LoadPreset(index - 1);
  RefreshUI(false);
}

// With no current preset the index is -1, so the first preset is loaded. On the last one the index
// is clamped and the same preset is loaded again; there is no wrap to the start.
void TfrmWizardParameter::ExternalCommandNextPreset() {
  LoadPreset(GetCurrentPresetId() + 1);
  RefreshUI(false);
}

// Stepping back from the first preset gives -1, which turns the parameter off, and further steps
// leave it off.
void TfrmWizardParameter::ExternalCommandPriorPreset() {
  LoadPreset(GetCurrentPresetId() - 1);
  RefreshUI(false);
}

// An OnEditParameter handler replaces the standard editor when one is set. Afterwards the panels
// are refreshed, since the edit may have changed what they show, and the "Ef" button is set from
// the parameter's off state again.
void TfrmWizardParameter::EditParameter() {
  if (!FWizardParameter)
    return;
  if (OnEditParameter)
    OnEditParameter(*this);
  else
    EditWizardParameter(this, FOnUpdateWizardParameterItem, FWizardParameter, WizardParameterListController,
                        WizardParameterList, WizardController);
  RefreshUIFromMain();
  btParameters->setChecked(!FWizardParameter->Off());
}

// Either panel may be absent. This frame does not refresh itself here.
void TfrmWizardParameter::RefreshUIFromMain() {
  if (FrameMain)
    FrameMain->RefreshUI();
  if (FrameSimpleMain)
    FrameSimpleMain->RefreshUI();
}

// The delta is passed by reference, so the handler can change it for the container; with no
// handler it stays as it came.
void TfrmWizardParameter::ButtonContainerMoveParentEvent(int &deltaY) {
  if (OnButtonContainerMoveParentEvent)
    OnButtonContainerMoveParentEvent(deltaY);
}

void TfrmWizardParameter::ButtonContainerLeftClick(int x) {
  // A preset button acts only while it is enabled (the parameter in solo).
  const TButtonContainerDefinition *b = wButtonContainer->GetButtons(x, 0);
  if (!b || !b->FEnabled || !b->FVisible)
    return;
  LoadPreset(x);
  RefreshUI(false);
}

// With a list, loading preset -1 clears the selected name as well as turning the parameter off.
// LoadPresetOf does nothing without a list, so in that case the parameter is turned off directly.
void TfrmWizardParameter::btOffClick() {
  if (!FWizardParameter)
    return;
  if (WizardParameterList)
    LoadPreset(-1);
  else
    FWizardParameter->SetOff(true);
  RefreshUI(false);
}

void TfrmWizardParameter::btAutoClick() {
  if (!FWizardParameter)
    return;
  FWizardParameter->Auto();
  RefreshUI(false);
}

void TfrmWizardParameter::btParametersClick() {
  // The button is checkable and the click has just flipped it, but its check mark means "parameter
  // is on". It is put back to that state before the editor opens.
  btParameters->setChecked(FWizardParameter && !FWizardParameter->Off());
  EditParameter();
}

// Serves both the solo and the master button. A master parameter has no such choice and is left
// alone. The own refresh enables or disables the presets, and the main panel is refreshed after it
// so that its other views follow.
void TfrmWizardParameter::btSoloClick() {
  if (!FWizardParameter || FWizardParameter->IsMaster())
    return;
  FWizardParameter->SetSolo(btSolo->isChecked());
  RefreshUI(false);
  if (FrameMain)
    FrameMain->RefreshUI();
}

// A new speed drops the preset name but leaves the off state alone: a parameter that is off stays
// off.
void TfrmWizardParameter::vlSpeedChange() {
  if (!FWizardParameter)
    return;
  FWizardParameter->SetSpeed(vlSpeed->Position());
  ClearSelectedName();
  RefreshParamName();
}

void TfrmWizardParameter::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  FrameResize();
}

void TfrmWizardParameter::FrameResize() { placeControls(width(), true); }

// Gives the height the controls need at width w without moving anything. The owner has to apply
// it: FrameResize places the controls but does not change the frame's height, so in a frame that
// is too low the bottom controls are cut off.
int TfrmWizardParameter::HeightFor(int w) { return placeControls(w, false); }

namespace {
// The width a push button needs for its caption on one line.
int captionNeed(const QPushButton *b) {
  // The "&" that marks a shortcut letter is not drawn, so it must not count towards the width.
  return b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')) + ButtonCaptionFrame(b).width() + 2;
}

// The width a label needs for a text.
int labelNeed(const QLabel *l, const QString &text) {
  return l->fontMetrics().horizontalAdvance(text) + 2 * l->margin() + l->contentsMargins().left() +
         l->contentsMargins().right() + 2;
}
}  // namespace

// Computes the layout for width w and returns its height; widgets are touched when apply is set.
// It uses the designed row if the captions, faders and presets have room, and otherwise stacks the
// controls. Decisions must rest on w and not on the frame's present size, or HeightFor would
// disagree with the later placement.
int TfrmWizardParameter::placeControls(int w, bool apply) {
  const auto put = [apply](QWidget *widget, int x, int y, int width, int height) {
    if (apply)
      widget->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
  };
  // isHidden tells whether the control itself was hidden. isVisible would also be false while the
  // parent window is not shown yet, and a layout measured at that time would leave the controls
  // out.
  const bool opsShown = !btOp1->isHidden();
  const bool valueShown = !vlParam1->isHidden();
  const bool speedShown = !vlSpeed->isHidden();
  // What the captions need: the labels hold the widest text their values can show.
  // The caption's room is measured at the desk's own size: the shrinking below never makes it
  // smaller than that.
  QFont nameFont = font();
  nameFont.setBold(true);
  const int nameNeed = QFontMetrics(nameFont).horizontalAdvance(paramName->text()) + S(4);
  const int param1Need = labelNeed(lbParam1, lbParam1->text());
  // Measuring the maximum instead of the present value keeps the columns from shifting while a
  // fader is dragged.
  const int value1Need = labelNeed(lbValue1, QString::number(std::max(vlParam1->Max(), 0)));
  const int paramNeed = labelNeed(lbParam, lbParam->text());
  const int valueNeed =
      labelNeed(lbValue, QString::number(vlSpeed->Max() * CLOCK_TIME.load()) + QStringLiteral(" ms"));
  const int minFader = S(40);

  // The designed row: solo and master at the left, "Ef", "Auto" and "OFF" at the right with the
  // kind's buttons beside them, the caption and the faders on top and the presets below. Each
  // button and label is at least as wide as its caption needs.
  const int soloWidth = std::max({S(64), captionNeed(btSolo), captionNeed(btMaster)});
  const int efWidth = std::max(S(70), captionNeed(btParameters));
  const int autoWidth = std::max(S(68), captionNeed(btAuto));
  // "OFF" lies under "Ef" and "Auto" and spans both with their gap. If its own caption needs more,
  // the whole right block grows.
  const int offWidth = std::max(efWidth + S(4) + autoWidth, captionNeed(btOff));
  const int opWidth = opsShown ? std::max({S(38), captionNeed(btOp1), captionNeed(btOp2), captionNeed(btOp3)}) : S(38);
  // Worked at a scale of 1 with captions that fit the designed sizes and the kind's buttons shown:
  // w = 667 gives offWidth 142, right 519, opLeft 479 and middle 70. Then c is 479, the unit u is
  // 4 and the presets end at 478.
  const int right = w - (S(4) + offWidth + S(2));
  const int opLeft = right - (opWidth + S(2));
  const int middle = S(2) + soloWidth + S(4);
  // The unit of the row's proportions: a hundredth of the room up to the kind's buttons (up to
  // the right block when they are hidden), as wide as the design's with its sizes.
  const int c = (opsShown ? opLeft : right) - (middle - S(70));
  // The presets end beside the kind's buttons (beside where they would stand when hidden).
  const int listRight = opLeft - S(1);
  const int u = std::max(c / 100, 1);
  const int gap = u;
  const int nameWidth = std::max(10 * u, nameNeed);
  // Adds up what the top row spends on labels and values. Three gaps are counted per fader,
  // because the row is filled with a gap after the label, the fader and the value.
  int fixedLabels = 0, faderCount = 0;
  if (valueShown) {
    fixedLabels += std::max(10 * u, param1Need) + std::max(5 * u, value1Need) + 3 * gap;
    ++faderCount;
  }
  if (speedShown) {
    fixedLabels += std::max(10 * u, paramNeed) + std::max(10 * u, valueNeed) + 3 * gap;
    ++faderCount;
  }
  const int faderRoom = listRight - (middle + nameWidth + gap) - fixedLabels;
  // The designed row needs at least S(40) for each shown fader and room for two preset buttons.
  // With both faders at a scale of 1, a faderRoom of 79 is already too little and the stacked
  // layout is used.
  const bool designed = faderRoom >= faderCount * minFader && listRight - middle >= S(2 * PRESET_BUTTON_WIDTH);

  int height = S(FRAME_HEIGHT);
  if (designed) {
    const int h = S(FRAME_HEIGHT);
    put(pnl, 0, 0, w, h);
    put(btParameters, right + S(4), S(4), efWidth, S(44));
    put(btAuto, right + S(4) + efWidth + S(4), S(4), autoWidth, S(44));
    put(btOff, right + S(4), S(52), offWidth, S(44));
    put(btOp1, opLeft, S(2), opWidth, S(30));
    put(btOp2, opLeft, S(34), opWidth, S(30));
    put(btOp3, opLeft, S(66), opWidth, S(30));
    put(btSolo, S(2), S(4), soloWidth, S(44));
    put(btMaster, S(2), S(52), soloWidth, S(44));
    const int rowTop = S(4), rowHeight = S(26);
    put(paramName, middle, rowTop, nameWidth, rowHeight);
    int x = middle + nameWidth + gap;
    // Fills the top row from left to right by moving x on past the widget and one gap, so the
    // calls must come in display order and use the same widths that went into fixedLabels.
    const auto place = [&](QWidget *widget, int width) {
      put(widget, x, rowTop, width, rowHeight);
      x += width + gap;
    };
    // The faders share what the labels leave in the design's proportions.
    if (valueShown && speedShown) {
      const int first = faderRoom * 30 / 55;
      place(lbParam1, std::max(10 * u, param1Need));
      place(vlParam1, first);
      place(lbValue1, std::max(5 * u, value1Need));
      place(lbParam, std::max(10 * u, paramNeed));
      // The speed fader takes the remainder, so no pixel is lost to rounding: a room of 111 splits
      // into 60 and 51.
      place(vlSpeed, faderRoom - first);
      place(lbValue, std::max(10 * u, valueNeed));
    } else if (speedShown) {
      place(lbParam, std::max(10 * u, paramNeed));
      place(vlSpeed, faderRoom);
      place(lbValue, std::max(10 * u, valueNeed));
    } else if (valueShown) {
      place(lbParam1, std::max(10 * u, param1Need));
      place(vlParam1, faderRoom);
      place(lbValue1, std::max(5 * u, value1Need));
    }
    const int listTop = rowTop + rowHeight + S(4);
    put(pnlList, middle, listTop, listRight - middle, h - listTop - S(4));
  } else {
    // Too narrow for the designed row: the caption on top, the buttons in as many rows as their
    // captions need, each fader under its label and value, the presets at the bottom.
    const int inner = w - S(4);
    int y = S(4);
    put(paramName, S(2), y, inner, S(24));
    y += S(26);
    // This is the order on screen. The kind's buttons are tested one by one, because a family may
    // hide just one of them, as the macro frame does with btOp2; a hidden one must not take a
    // place in the rows.
    std::vector<QPushButton *> buttons = {btSolo, btMaster};
    if (opsShown)
      for (QPushButton *b : {btOp1, btOp2, btOp3})
        if (!b->isHidden())
          buttons.push_back(b);
    for (QPushButton *b : {btParameters, btAuto, btOff})
      buttons.push_back(b);
    std::vector<int> needs;
    for (QPushButton *b : buttons)
      needs.push_back(captionNeed(b));
    const std::vector<TRowPlace> places = WrappedButtonRow(needs, inner, S(2));
    for (size_t i = 0; i < buttons.size(); ++i)
      put(buttons[i], S(2) + places[i].Left, y + places[i].Row * S(32), places[i].Width, S(30));
    // Moves on by the number of rows used, taken from the last button's row. A row is S(32): a
    // button of S(30) and a gap of S(2). Buttons wrapped into two rows take S(64).
    y += (places.empty() ? 0 : places.back().Row + 1) * S(32);
    // The label at the left and the value at the right above the fader (one under the other
    // when the two do not fit side by side).
    const auto faderRows = [&](QLabel *label, int labelWidth, TsTrackBar *fader, QLabel *value, int valueWidth) {
      // With an inner width of 100, a label of 60 and a value of 50 do not fit beside each other,
      // so the value goes one line lower and the fader starts S(40) below the label instead of
      // S(20).
      const bool stacked = labelWidth + valueWidth > inner;
      put(label, S(2), y, std::min(labelWidth, inner), S(20));
      put(value, S(2) + inner - std::min(valueWidth, inner), y + (stacked ? S(20) : 0), std::min(valueWidth, inner),
          S(20));
      y += stacked ? S(40) : S(20);
      put(fader, S(2), y, inner, S(26));
      y += S(28);
    };
    if (valueShown)
      faderRows(lbParam1, param1Need, vlParam1, lbValue1, value1Need);
    if (speedShown)
      faderRows(lbParam, paramNeed, vlSpeed, lbValue, valueNeed);
    put(pnlList, S(2), y, inner, S(50));
    y += S(52);
    height = y + S(2);
    put(pnl, 0, 0, w, height);
  }
  if (apply) {
    // The container is sized by hand to fill pnlList, so this must follow the placement of pnlList
    // above.
    wButtonContainer->setGeometry(0, 0, pnlList->width(), pnlList->height());
    // The caption's font shrinks until the caption fits, down to 6 points.
    QFont font = paramName->font();
    // Starting from 12 points again on each pass lets the caption grow back when the frame becomes
    // wider.
    int size = 12;
    font.setPointSize(size);
    while (QFontMetrics(font).horizontalAdvance(paramName->text()) > paramName->width() && size > 6)
      font.setPointSize(--size);
    paramName->setFont(font);
  }
  return height;
}

// ---- Channel families.

TfrmWizardParameterChannel::TfrmWizardParameterChannel(QWidget *owner, const TWizardParameterFrameRefs &refs)
    : TfrmWizardParameter(owner, refs) {
  btOp1->setText(QStringLiteral("Alt"));
  btOp2->setText(QStringLiteral("OnOff"));
  btOp3->setText(QStringLiteral("Mirror"));
  // The refresh is repeated here because the one in the base constructor ran before this class's
  // own overrides were in effect; now the value fader gets its position too.
  RefreshUI(false);
}

// Yields null for a missing parameter as well as for one of another type, so the handlers below
// need this one check and then do nothing.
TWizardParameterChannel *TfrmWizardParameterChannel::channel() const {
  return dynamic_cast<TWizardParameterChannel *>(FWizardParameter);
}

void TfrmWizardParameterChannel::btOp1Click() {
  if (TWizardParameterChannel *p = channel()) {
    p->SetOff(false);
    // Switches between none and one: a count of 3 set elsewhere goes to 0 on the first click and
    // to 1 on the next.
    p->SetAlternateCountOn(p->AlternateCountOn() == 0 ? 1 : 0);
    ClearSelectedName();
    RefreshParamName();
  }
}

void TfrmWizardParameterChannel::btOp2Click() {
  if (TWizardParameterChannel *p = channel()) {
    p->SetOff(false);
    // Selects effect 1 and is no toggle: a second click leaves the effect as it is.
    p->SetEffectId(1);
    ClearSelectedName();
    RefreshParamName();
  }
}

void TfrmWizardParameterChannel::btOp3Click() {
  if (TWizardParameterChannel *p = channel()) {
    p->SetOff(false);
    p->SetMirror(!p->Mirror());
    ClearSelectedName();
    RefreshParamName();
  }
}

// Moving the value fader also turns the parameter on, and drops the preset name because the value
// is now set by hand.
void TfrmWizardParameterChannel::vlParam1Change() {
  if (TWizardParameterChannel *p = channel()) {
    p->SetValueOn(vlParam1->Position());
    p->SetOff(false);
    ClearSelectedName();
    RefreshParamName();
  }
}

// The number comes from the parameter and not from the fader, so it shows the value the parameter
// really holds.
void TfrmWizardParameterChannel::RefreshParamNameEx() {
  if (const TWizardParameterChannel *p = channel())
    lbValue1->setText(QString::number(p->ValueOn()));
}

// Set quietly, since vlParam1Change would turn the parameter on and clear its preset name just by
// being shown.
void TfrmWizardParameterChannel::RefreshUIEx() {
  if (const TWizardParameterChannel *p = channel())
    SetFaderQuietly(vlParam1, p->ValueOn());
}

// ---- Dimmers.

TfrmWizardParameterDimmers::TfrmWizardParameterDimmers(QWidget *owner, const TWizardParameterFrameRefs &refs)
    : TfrmWizardParameter(owner, refs) {
  btOp1->setText(QStringLiteral("Alt"));
  btOp2->setText(QStringLiteral("OnOff"));
  btOp3->setText(QStringLiteral("Mirror"));
  RefreshUI(false);
}

// Null for a missing parameter or one that is not a dimmer parameter; the handlers then leave
// everything unchanged.
TWizardParameterDimmers *TfrmWizardParameterDimmers::dimmers() const {
  return dynamic_cast<TWizardParameterDimmers *>(FWizardParameter);
}

void TfrmWizardParameterDimmers::btOp1Click() {
  if (TWizardParameterDimmers *p = dimmers()) {
    p->SetOff(false);
    p->SetAlternateCountOn(p->AlternateCountOn() == 0 ? 1 : 0);
    ClearSelectedName();
    RefreshParamName();
  }
}

void TfrmWizardParameterDimmers::btOp2Click() {
  if (TWizardParameterDimmers *p = dimmers()) {
    p->SetOff(false);
    p->SetEffectId(1);
    ClearSelectedName();
    RefreshParamName();
  }
}

void TfrmWizardParameterDimmers::btOp3Click() {
  if (TWizardParameterDimmers *p = dimmers()) {
    p->SetOff(false);
    p->SetMirror(!p->Mirror());
    ClearSelectedName();
    RefreshParamName();
  }
}

// Like the channel frame, a move of the fader both sets the value and turns the parameter on.
void TfrmWizardParameterDimmers::vlParam1Change() {
  if (TWizardParameterDimmers *p = dimmers()) {
    p->SetValueOn(vlParam1->Position());
    p->SetOff(false);
    ClearSelectedName();
    RefreshParamName();
  }
}

void TfrmWizardParameterDimmers::RefreshParamNameEx() {
  if (const TWizardParameterDimmers *p = dimmers())
    lbValue1->setText(QString::number(p->ValueOn()));
}

void TfrmWizardParameterDimmers::RefreshUIEx() {
  if (const TWizardParameterDimmers *p = dimmers())
    SetFaderQuietly(vlParam1, p->ValueOn());
}

// ---- Colour.

TfrmWizardParameterColor::TfrmWizardParameterColor(QWidget *owner, const TWizardParameterFrameRefs &refs)
    : TfrmWizardParameter(owner, refs) {
  btOp1->setText(QStringLiteral("Alt"));
  btOp2->setText(QStringLiteral("Fade"));
  btOp3->setText(QStringLiteral("Mirror"));
  // A colour has no single value to fade, so the value fader goes and placeControls gives its room
  // to the speed fader.
  SetValueFaderVisible(false);
  RefreshUI(false);
}

TWizardParameterColor *TfrmWizardParameterColor::color() const {
  return dynamic_cast<TWizardParameterColor *>(FWizardParameter);
}

void TfrmWizardParameterColor::btOp1Click() {
  if (TWizardParameterColor *p = color()) {
    // Zero and negative values count as off and become 1; a positive value becomes 0.
    p->SetAlternate(p->Alternate() <= 0 ? 1 : 0);
    ClearSelectedName();
    RefreshParamName();
  }
}

void TfrmWizardParameterColor::btOp2Click() {
  if (TWizardParameterColor *p = color()) {
    p->SetDoFadeIn(!p->DoFadeIn());
    // The fade-out copies the fade-in that was just toggled, so the two end up equal even if they
    // differed: in off and out on becomes both on.
    p->SetDoFadeOut(p->DoFadeIn());
    ClearSelectedName();
    RefreshParamName();
  }
}

void TfrmWizardParameterColor::btOp3Click() {
  if (TWizardParameterColor *p = color()) {
    p->SetMirror(!p->Mirror());
    ClearSelectedName();
    RefreshParamName();
  }
}

// Builds the button picture from up to four colours. One colour fills quadrant 1 alone, two fill
// quadrants 1 and 3 against 2 and 4, and with three the last takes both 3 and 4. From four on, the
// first four get one quadrant each and the rest are not shown. An empty list gives an empty
// picture.
QString TfrmWizardParameterColor::ColorPresetImage(const QStringList &names) {
  QString image;
  auto key = [&](int i) { return NameToColorKey(names[i]); };
  switch (names.size()) {
  case 0:
    break;
  case 1:
    FillImageQuadrant(image, key(0), 1);
    break;
  case 2:
    FillImageQuadrant(image, key(0), 1);
    FillImageQuadrant(image, key(0), 3);
    FillImageQuadrant(image, key(1), 2);
    FillImageQuadrant(image, key(1), 4);
    break;
  case 3:
    FillImageQuadrant(image, key(0), 1);
    FillImageQuadrant(image, key(1), 2);
    FillImageQuadrant(image, key(2), 3);
    FillImageQuadrant(image, key(2), 4);
    break;
  default:
    for (int q = 0; q < 4; ++q)
      FillImageQuadrant(image, key(q), q + 1);
    break;
  }
  return image;
}

QString TfrmWizardParameter::ButtonImage(const TWizardParameterItem &preset) const { return preset.Image; }

// RefreshUI calls this before it hands out the pictures, so the setting is in place when the
// buttons get them.
void TfrmWizardParameterColor::FillBtnImage() { wButtonContainer->SetTransparentImages(false); }

QString TfrmWizardParameterColor::ButtonImage(const TWizardParameterItem &preset) const {
  return ColorPresetButtonImage(preset);
}

QString TfrmWizardParameterColor::ColorPresetButtonImage(const TWizardParameterItem &preset) {
  // The buttons show the preset's colours; the preset keeps the picture it was stored with.
  QStringList names;
  // The colours are looked up under "ColorList" first, and "List" is read when that yields
  // nothing. A preset with neither gets an empty picture.
  preset.GetValueAsList(QStringLiteral("ColorList"), names);
  if (names.isEmpty())
    preset.GetValueAsList(QStringLiteral("List"), names);
  return ColorPresetImage(names);
}

// ---- Pan/tilt.

TfrmWizardParameterPanTilt::TfrmWizardParameterPanTilt(QWidget *owner, const TWizardParameterFrameRefs &refs)
    : TfrmWizardParameter(owner, refs) {
  btOp1->setText(QStringLiteral("Prior"));
  btOp2->setText(QStringLiteral("Pair"));
  btOp3->setText(QStringLiteral("Next"));
  lbParam1->setText(QStringLiteral("Zoom"));
  // Zoom runs to 350 and speed starts at 1, where the base set 255 and 2. The ranges must change
  // before the refresh below, which puts the parameter's zoom and speed on the faders; a zoom of
  // 300 lies outside the base range.
  vlParam1->SetMax(350);
  vlSpeed->SetMin(1);
  RefreshUI(false);
}

TWizardParameterPanTilt *TfrmWizardParameterPanTilt::panTilt() const {
  return dynamic_cast<TWizardParameterPanTilt *>(FWizardParameter);
}

// Steps the base position. The preset name is kept, unlike in the pair and zoom handlers, and the
// off state is not touched.
void TfrmWizardParameterPanTilt::btOp1Click() {
  if (TWizardParameterPanTilt *p = panTilt()) {
    p->BasePositionUp();
    RefreshParamNameEx();
  }
}

void TfrmWizardParameterPanTilt::btOp2Click() {
  if (TWizardParameterPanTilt *p = panTilt()) {
    p->SetOff(false);
    p->SetUsePair(!p->UsePair());
    ClearSelectedName();
    RefreshParamName();
  }
}

void TfrmWizardParameterPanTilt::btOp3Click() {
  if (TWizardParameterPanTilt *p = panTilt()) {
    p->BasePositionDown();
    RefreshParamNameEx();
  }
}

// As with the other value faders, setting the zoom turns the parameter on and ends its link to a
// preset.
void TfrmWizardParameterPanTilt::vlParam1Change() {
  if (TWizardParameterPanTilt *p = panTilt()) {
    p->SetOff(false);
    p->SetZoom(vlParam1->Position());
    ClearSelectedName();
    RefreshParamName();
  }
}

void TfrmWizardParameterPanTilt::RefreshParamNameEx() {
  if (const TWizardParameterPanTilt *p = panTilt())
    lbValue1->setText(QString::number(p->Zoom()));
}

void TfrmWizardParameterPanTilt::RefreshUIEx() {
  if (const TWizardParameterPanTilt *p = panTilt())
    SetFaderQuietly(vlParam1, p->Zoom());
}

// ---- Macro.

TfrmWizardParameterMacro::TfrmWizardParameterMacro(QWidget *owner, const TWizardParameterFrameRefs &refs)
    : TfrmWizardParameter(owner, refs) {
  btOp1->setText(QStringLiteral("Alt"));
  btOp2->setText(QStringLiteral("OnOff"));
  btOp3->setText(QStringLiteral("Mirror"));
  // The macro frame has no action for the middle button. The layout decides by btOp1 whether the
  // button column exists, so in the designed row the slot of btOp2 stays empty and "Mirror" keeps
  // its place.
  btOp2->setVisible(false);
  SetValueFaderVisible(false);
  RefreshUI(false);
}

TWizardParameterMacro *TfrmWizardParameterMacro::macro() const {
  return dynamic_cast<TWizardParameterMacro *>(FWizardParameter);
}

// Alternate and mirror change the parameter without turning it on, as in the colour frame; the
// channel and dimmer frames turn it on as well.
void TfrmWizardParameterMacro::btOp1Click() {
  if (TWizardParameterMacro *p = macro()) {
    p->SetAlternate(p->Alternate() <= 0 ? 1 : 0);
    ClearSelectedName();
    RefreshParamName();
  }
}

void TfrmWizardParameterMacro::btOp3Click() {
  if (TWizardParameterMacro *p = macro()) {
    p->SetMirror(!p->Mirror());
    ClearSelectedName();
    RefreshParamName();
  }
}
