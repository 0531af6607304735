/*
 * Shows one wizard parameter as a slim row: an upright name strip, a line of preset buttons and
 * the two buttons "Ef" and "OFF". Clicks and controller steps both go through LoadPreset, which
 * runs the preset by way of TfrmWizardParameter::LoadPresetOf and stores the index used in the
 * parameter; RefreshUI then redraws the row from the list and the parameter. The parameter and the
 * preset list may each be null, and the handlers check for that. The active index lives in the
 * parameter, not in the row, and ChoosePreset counts on from it.
 */
#include "wizards/ui/frameWizardSimpleParameter.h"

#include <QFont>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

#include "ui/classButtonContainer.h"
#include "wizards/classWizardParameter.h"
#include "wizards/classWizardParameterColor.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/classWizardParameterList.h"
#include "wizards/ui/WizardUiScale.h"
#include "wizards/ui/frWizardConfigParameter.h"
#include "wizards/ui/frameWizardParameter.h"

using wizardui::S;

TWizardSimpleVerticalLabel::TWizardSimpleVerticalLabel(QWidget *parent) : QWidget(parent) {
  QFont f(QStringLiteral("Tahoma"));
  f.setBold(true);
  f.setPixelSize(S(11));
  setFont(f);
}

void TWizardSimpleVerticalLabel::SetCaption(const QString &caption) {
  FCaption = caption;
  // The full name stays readable as a tooltip when the strip is too short for it.
  setToolTip(caption);
  update();
}

void TWizardSimpleVerticalLabel::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  p.setPen(Qt::white);
  p.setFont(font());
  // Turned a quarter to the left: the text reads upwards, centred along the strip.
  p.translate(0, height());
  // After the move to the bottom left corner and this turn, x runs up and y runs right. A strip 16
  // wide and 90 high therefore needs a text rectangle of 90 by 16, which is why height and width
  // are swapped below.
  p.rotate(-90);
  p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, FCaption);
}

TfrmWizardSimpleParameter::TfrmWizardSimpleParameter(
    QWidget *owner, IWizardPanelRefresh *frameMain, IWizardPanelRefresh *frameSimpleMain,
    TWizardParameter *wizardParameter, TWizardParameterListController *wizardParameterListController,
    TWizardParameterList *wizardParameterList, TWizardController *wizardController,
    TUpdateWizardParameterItemEvent onUpdateWizardParameterItem)
    : QWidget(owner),
      FrameMain(frameMain),
      FrameSimpleMain(frameSimpleMain),
      FWizardParameter(wizardParameter),
      FOnUpdateWizardParameterItem(std::move(onUpdateWizardParameterItem)),
      WizardParameterList(wizardParameterList),
      WizardParameterListController(wizardParameterListController),
      WizardController(wizardController) {
  resize(S(500), S(FRAME_HEIGHT));
  // The panel stacks rows by their height() and multiplies one row's height for the scroll range,
  // so the height must be equal in all rows and not follow the layout.
  setFixedHeight(S(FRAME_HEIGHT));
  pnlParamName = new QWidget(this);
  pnlParamName->setObjectName(QStringLiteral("pnlParamName"));
  lbParamName = new TWizardSimpleVerticalLabel(pnlParamName);
  lbParamName->setObjectName(QStringLiteral("lbParamName"));
  pnlList = new QWidget(this);
  pnlList->setObjectName(QStringLiteral("pnlList"));
  wButtonContainer = new TButtonContainer(pnlList, 1, 1);
  wButtonContainer->setObjectName(QStringLiteral("wButtonContainer"));
  wButtonContainer->SetHorizontalNavigation(false);
  wButtonContainer->SetButtonWidth(S(PRESET_BUTTON_WIDTH));
  wButtonContainer->SetMoveWithMouse(true);
  // Colour presets are opaque colour fields; the other kinds' pictures are drawn over the button.
  wButtonContainer->SetTransparentImages(
      !(FWizardParameter && dynamic_cast<TWizardParameterColor *>(FWizardParameter)));
  wButtonContainer->FOnButtonContainerLeftClick = [this](int x, int) { ButtonContainerLeftClick(x); };
  // A right click on a preset does nothing in this row.
  wButtonContainer->FOnButtonContainerRightClick = [](int, int) {};
  wButtonContainer->FOnButtonContainerMoveParentEvent = [this](int &delta) { ButtonContainerMoveParentEvent(delta); };
  btParameters = new QPushButton(QStringLiteral("Ef"), this);
  btParameters->setObjectName(QStringLiteral("btParameters"));
  // The checked state is a lamp that shows whether the parameter is on, not a switch;
  // btParametersClick undoes the toggle a click causes.
  btParameters->setCheckable(true);
  btParameters->setFocusPolicy(Qt::NoFocus);
  btOff = new QPushButton(QStringLiteral("OFF"), this);
  btOff->setObjectName(QStringLiteral("btOff"));
  btOff->setFocusPolicy(Qt::NoFocus);
  connect(btParameters, &QPushButton::clicked, this, [this] { btParametersClick(); });
  connect(btOff, &QPushButton::clicked, this, [this] { btOffClick(); });
}

TfrmWizardSimpleParameter::~TfrmWizardSimpleParameter() = default;

void TfrmWizardSimpleParameter::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const int h = height();
  const int nameWidth = S(16);
  const int buttonWidth = S(40);
  pnlParamName->setGeometry(0, 0, nameWidth, h);
  lbParamName->setGeometry(pnlParamName->rect());
  // The list takes what the strip and the buttons leave: with unscaled sizes, a row 500 wide gives
  // it 500 - 16 - 40 = 444. The clamp keeps a very narrow row from asking for a negative width.
  pnlList->setGeometry(nameWidth, 0, std::max(0, width() - nameWidth - buttonWidth), h);
  wButtonContainer->setGeometry(pnlList->rect());
  btParameters->setGeometry(width() - buttonWidth, 0, buttonWidth, h / 2);
  // OFF takes the odd pixel: a height of 33 splits into 16 and 17.
  btOff->setGeometry(width() - buttonWidth, h / 2, buttonWidth, h - h / 2);
}

// Needs a list and an index inside it, as the preset is dereferenced; RefreshUI calls it only for
// i < n. With a null parameter the cast gives null and the preset's own picture is used.
QString TfrmWizardSimpleParameter::buttonImage(int index) const {
  const TWizardParameterItem *preset = WizardParameterList->Get(index);
  return dynamic_cast<TWizardParameterColor *>(FWizardParameter) ? TfrmWizardParameterColor::ColorPresetButtonImage(*preset)
                                                                 : preset->Image;
}

void TfrmWizardSimpleParameter::RefreshUI() {
  if (WizardParameterList) {
    const int n = WizardParameterList->Count();
    // Keeps at least one column. For an empty list that leaves column 0 as a placeholder, which
    // the i >= n branch hides.
    wButtonContainer->SetCols(std::max(n, 1));
    for (int i = 0; i < wButtonContainer->Cols(); ++i) {
      TButtonContainerDefinition *b = wButtonContainer->GetButtons(i, 0);
      if (!b)
        continue;
      if (i >= n) {
        b->SetVisible(false);
        continue;
      }
      b->SetVisible(true);
      b->SetCaption(WizardParameterList->Get(i)->Name);
      b->SetImage(buttonImage(i));
      b->SetEnabled(true);
    }
  }
  // Runs without a list too, so the marks and the "Ef" lamp still follow the parameter.
  RefreshButtonsState();
  btParameters->setChecked(FWizardParameter && !FWizardParameter->Off());
}

void TfrmWizardSimpleParameter::RefreshButtonsState() {
  TfrmWizardParameter::MarkSelectedPresets(*wButtonContainer, FWizardParameter, WizardParameterList);
}

// The stored index is the one LoadPresetOf returns, not the one asked for: with 5 presets, id 9 is
// clamped and stored as 4. An id of -1 switches the parameter off and stores -1, from which
// ChoosePreset(1) goes to preset 0.
void TfrmWizardSimpleParameter::LoadPreset(int id) {
  if (!FWizardParameter || !WizardParameterList)
    return;
  // Unlike the full row, the simple row remembers which preset runs, so that a controller steps
  // on from it.
  FWizardParameter->SetActivePresetIndex(TfrmWizardParameter::LoadPresetOf(FWizardParameter, WizardParameterList, id));
}

void TfrmWizardSimpleParameter::ButtonContainerLeftClick(int x) {
  const TButtonContainerDefinition *b = wButtonContainer->GetButtons(x, 0);
  // Skips the hidden placeholder of an empty list. Without this test LoadPreset(0) would be
  // clamped to -1 and switch the parameter off.
  if (!b || !b->FVisible)
    return;
  LoadPreset(x);
  RefreshUI();
}

void TfrmWizardSimpleParameter::btOffClick() {
  if (!FWizardParameter)
    return;
  // LoadPreset(-1) also resets the active index, but it returns at once without a list, so the
  // parameter is then switched off directly.
  if (WizardParameterList)
    LoadPreset(-1);
  else
    FWizardParameter->SetOff(true);
  RefreshUI();
}

void TfrmWizardSimpleParameter::btParametersClick() {
  // The click has already toggled the checkable button; this puts the real state back before the
  // editor opens.
  btParameters->setChecked(FWizardParameter && !FWizardParameter->Off());
  EditParameter();
}

void TfrmWizardSimpleParameter::EditParameter() {
  if (!FWizardParameter)
    return;
  // A handler set by the owner replaces the built-in editor; the refreshes below follow in both
  // cases.
  if (OnEditParameter)
    OnEditParameter(*this);
  else
    EditWizardParameter(this, FOnUpdateWizardParameterItem, FWizardParameter, WizardParameterListController,
                        WizardParameterList, WizardController);
  // The edit can change what other rows and views show, so both panels refresh, not just this row.
  if (FrameMain)
    FrameMain->RefreshUI();
  if (FrameSimpleMain)
    FrameSimpleMain->RefreshUI();
  // Set here as well, because either panel may be null and the edit may have switched the
  // parameter on or off.
  btParameters->setChecked(!FWizardParameter->Off());
}

void TfrmWizardSimpleParameter::ChoosePreset(int delta) {
  if (!FWizardParameter || !WizardParameterList || WizardParameterList->Count() == 0)
    return;
  const int last = WizardParameterList->Count() - 1;
  // Steps wrap to the far end without carrying a remainder. With 5 presets, 4 + 1 gives 0, 0 - 1
  // gives 4, and 3 + 3 also gives 0. From off (-1), a step of -1 gives -2 and so the last preset,
  // 4.
  int index = FWizardParameter->GetActivePresetIndex() + delta;
  if (index < 0)
    index = last;
  else if (index > last)
    index = 0;
  LoadPreset(index);
  // The index is within the list by now, so LoadPreset used it unchanged and the buttons move to
  // that same preset.
  wButtonContainer->MoveHorizontal(index);
  wButtonContainer->update();
  RefreshUI();
}

void TfrmWizardSimpleParameter::TurnOff() {
  // The buttons return to the start even when there is no parameter, where btOffClick does
  // nothing.
  wButtonContainer->MoveHorizontal(0);
  wButtonContainer->update();
  btOffClick();
}

void TfrmWizardSimpleParameter::SetParameterName(const QString &name) {
  // An unchanged name causes no repaint, so RefreshText can be called freely.
  if (name == FParameterName)
    return;
  FParameterName = name;
  lbParamName->SetCaption(name);
}

void TfrmWizardSimpleParameter::ButtonContainerMoveParentEvent(int &deltaY) {
  // The delta goes on by reference, so a change the handler makes reaches the button container.
  // The handler is assigned after construction, hence the test.
  if (OnButtonContainerMoveParentEvent)
    OnButtonContainerMoveParentEvent(deltaY);
}
