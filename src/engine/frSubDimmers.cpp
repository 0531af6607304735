/*
 * Shows the sub-dimmers as columns of vertical faders and keeps faders, level labels and stored
 * levels in step. A fader runs from 0 at the top to FADER_MAX at the bottom, so a level is always
 * FADER_MAX minus the position. Fader changes go through TrackBarChange, which tells the registry,
 * writes the level, updates the label and moves the locked partners; UpdateFaders detaches that
 * handler so that loading levels does not write them back. The control arrays share one index,
 * which is also the sub-dimmer's index. The faders must leave the registry before either is
 * destroyed.
 */
#include "engine/frSubDimmers.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>

#include "engine/frSubDimmerEditor.h"
#include "ui/ScreenDPI.h"
#include "ui/ButtonLooks.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sLabel.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"

namespace {
constexpr int FADER_WIDTH = 45;
constexpr int LEVEL_FONT_POINTS = 14;

// Counts from 1 and pads to two digits: index 0 gives "UF01", index 9 gives "UF10".
QString actionCode(int i) { return QStringLiteral("UF%1").arg(i + 1, 2, 10, QLatin1Char('0')); }
} // namespace

// Builds all controls of a column before attaching its change handler, because the handler uses
// that column's label and lock button. Positions, registration, texts and geometry follow once all
// the columns exist.
TfrmSubDimmers::TfrmSubDimmers(QWidget *owner, TSubDimmers *subDimmers, TDimmersUIController *dimmersUIController,
                               TDevices *devices, IWizardGroupNames *wizardController,
                               std::unique_ptr<IActionPopupMenu> actionPopupMenu)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      subDimmers(subDimmers), dimmersUIController(dimmersUIController), FDevices(devices),
      FMainWizardController(wizardController), FActionPopupMenu(std::move(actionPopupMenu)) {
  setObjectName(QStringLiteral("frmSubDimmers"));
  setWindowTitle(lSubDimmers);
  setMinimumSize(ScaleToScreen(400), ScaleToScreen(220));
  resize(ScaleToScreen(760), ScaleToScreen(380));

  QFont levelFont = font();
  levelFont.setPointSize(LEVEL_FONT_POINTS);
  for (int i = 0; i < SUB_DIMMERS_COUNT; ++i) {
    auto *fader = new TsTrackBar(this);
    fader->setObjectName(QStringLiteral("fader%1").arg(i + 1));
    // The range is set before ResetFaders runs, since that uses Max() as the position of level 0.
    fader->SetMax(FADER_MAX);
    fader->SetFrequency(FADER_FREQUENCY);
    fader->SetOrientation(trVertical);
    fader->resize(ScaleToScreen(FADER_WIDTH), fader->height());
    fader->setAccessibleName(lSubDimmerEditorCaption + u' ' + QString::number(i + 1));
    faders[size_t(i)] = fader;

    auto *level = new TsLabel(this);
    level->setAlignment(Qt::AlignCenter);
    level->setFont(levelFont);
    level->setAttribute(Qt::WA_TranslucentBackground);
    labels[size_t(i)] = level;

    auto *name = new TsLabel(this);
    name->setAlignment(Qt::AlignCenter);
    name->setAttribute(Qt::WA_TranslucentBackground);
    lbName[size_t(i)] = name;

    auto *lock = new TsSpeedButton(this);
    lock->setText(QStringLiteral("="));
    lock->setCheckable(true);
    lock->SetTag(i);
    // Neither this button nor the edit button takes the focus, so clicking one leaves the keyboard
    // with the fader in use.
    lock->setFocusPolicy(Qt::NoFocus);
    btLockEqual[size_t(i)] = lock;

    auto *edit = new TsButton(this);
    edit->setObjectName(QStringLiteral("btEdit"));
    edit->setFocusPolicy(Qt::NoFocus);
    connect(edit, &QPushButton::clicked, this, [this, i] { btEditClick(i); });
    btEdit[size_t(i)] = edit;

    AttachChange(i);
  }
  ResetFaders();
  if (dimmersUIController) {
    for (int i = 0; i < SUB_DIMMERS_COUNT; ++i)
      dimmersUIController->AddControl(faders[size_t(i)], TSubDimmersTypes(ss1 + i), true);
    // Set only when a registry was given, so UIControllerRemoveControls can rely on the flag and
    // needs no null check of its own.
    FRegistered = true;
  }
  if (FActionPopupMenu)
    for (int i = 0; i < SUB_DIMMERS_COUNT; ++i)
      FActionPopupMenu->AddActionMenuFader(faders[size_t(i)], actionCode(i));
  pRefreshText();
  RefreshNames();
  LayoutControls();
}

void TfrmSubDimmers::pRefreshText() {
  setWindowTitle(lSubDimmers);
  for (int i = 0; i < SUB_DIMMERS_COUNT; ++i) {
    const QString editor = lSubDimmerEditorCaption + u' ' + QString::number(i + 1);
    faders[size_t(i)]->setAccessibleName(editor);
    btEdit[size_t(i)]->setToolTip(lEdit + u' ' + editor);
    // Too narrow for its caption in most languages: the button shows the table's picture.
    ApplyButtonLook(btEdit[size_t(i)]);
  }
}

TfrmSubDimmers::~TfrmSubDimmers() { UIControllerRemoveControls(); }

void TfrmSubDimmers::UIControllerRemoveControls() {
  if (!FRegistered)
    return;
  // Cleared before the removal, so the destructor's call does nothing after an earlier one and
  // does not touch a registry that may be gone by then.
  FRegistered = false;
  for (TsTrackBar *fader : faders)
    dimmersUIController->RemoveControl(fader);
}

void TfrmSubDimmers::AttachChange(int i) {
  faders[size_t(i)]->SetOnChange([this, i](TsTrackBar *) { TrackBarChange(i); });
}

void TfrmSubDimmers::DetachChange(int i) { faders[size_t(i)]->SetOnChange(nullptr); }

// Turns the position upside down: position 0 at the top is level 100, position 30 is level 70.
int TfrmSubDimmers::FaderLevel(int i) const { return FADER_MAX - faders[size_t(i)]->Position(); }

void TfrmSubDimmers::ShowLevel(int i) { labels[size_t(i)]->setText(QString::number(FaderLevel(i))); }

// Runs for changes by the operator and for positions set in code while the handler is attached. It
// takes the level from the fader, so the position must already be the new one.
void TfrmSubDimmers::TrackBarChange(int i) {
  TsTrackBar *fader = faders[size_t(i)];
  if (dimmersUIController)
    dimmersUIController->UpdateControl(fader);
  if (subDimmers)
    subDimmers->SetDimmer(i, FaderLevel(i));
  ShowLevel(i);
  // Partners move only if this fader's own lock is down. They take the same absolute position, not
  // the same step, so faders at levels 20 and 80 become equal at the first move.
  if (btLockEqual[size_t(i)]->isChecked())
    for (int j = 0; j < SUB_DIMMERS_COUNT; ++j)
      if (j != i && btLockEqual[size_t(j)]->isChecked())
        faders[size_t(j)]->SetPosition(fader->Position());
}

void TfrmSubDimmers::ResetFaders() {
  for (int i = 0; i < SUB_DIMMERS_COUNT; ++i) {
    // The lock is released before the fader moves; otherwise its change handler would drag along
    // the faders whose locks are still down.
    btLockEqual[size_t(i)]->setChecked(false);
    faders[size_t(i)]->SetPosition(faders[size_t(i)]->Max());
    ShowLevel(i);
  }
}

void TfrmSubDimmers::UpdateFaders() {
  for (int i = 0; i < SUB_DIMMERS_COUNT; ++i) {
    btLockEqual[size_t(i)]->setChecked(false);
    // With the handler attached, setting the position would write the level back to the sub-dimmer
    // and report a change to the registry.
    DetachChange(i);
    const int level = subDimmers ? subDimmers->GetDimmer(i) : 0;
    // A stored level of 70 puts the fader at position 30. Without sub-dimmers the level counts as
    // 0.
    faders[size_t(i)]->SetPosition(faders[size_t(i)]->Max() - level);
    AttachChange(i);
    // The handler was detached during the move, so the label has to be updated by hand.
    ShowLevel(i);
  }
}

void TfrmSubDimmers::RefreshNames() {
  for (int i = 0; i < SUB_DIMMERS_COUNT; ++i)
    lbName[size_t(i)]->setText(subDimmers ? subDimmers->GetName(i) : QString());
}

void TfrmSubDimmers::ExternalCommand(int id, int level) {
  if (id < 0 || id >= SUB_DIMMERS_COUNT)
    return;
  level = std::clamp(level, 0, 255);
  TsTrackBar *fader = faders[size_t(id)];
  // Scales with integer division, which rounds down: 255 gives level 100 and position 0, 128 gives
  // level 50, and 2 still gives 0. The handler stays attached, so the command acts like a move by
  // hand.
  fader->SetPosition(fader->Max() - level * FADER_MAX / 255);
}

void TfrmSubDimmers::btEditClick(int i) {
  if (!subDimmers)
    return;
  {
    TfrmSubDimmerEditor editor(this);
    // Set before either way of running the editor, because Edit calls it as soon as it starts.
    editor.OnShowModified = OnShowModified;
    // A replacement receives the editor without SetUp or LoadData having been called on it.
    if (RunEditor)
      RunEditor(editor, i);
    else
      editor.Edit(i, subDimmers, FDevices, FMainWizardController);
  }
  // The editor has stored its edits by now, and stepping may have changed several sub-dimmers, so
  // all names are read again and the channel array is rebuilt.
  RefreshNames();
  subDimmers->RefreshChannelArray();
}

void TfrmSubDimmers::LayoutControls() {
  const int m = ScaleToScreen(10);
  const int w = width() - m;
  const int column = w / SUB_DIMMERS_COUNT;
  const int h = height();
  for (int i = 0; i < SUB_DIMMERS_COUNT; ++i) {
    const int x = column * i;
    TsTrackBar *fader = faders[size_t(i)];
    // The width is read back from the fader, which keeps the size given in the constructor, so
    // only its height follows the window.
    const int faderWidth = fader->width();
    const int faderLeft = x + (column - faderWidth) / 2;
    fader->setGeometry(faderLeft, ScaleToScreen(50), faderWidth, std::max(0, h - ScaleToScreen(120)));
    lbName[size_t(i)]->setGeometry(x, ScaleToScreen(32), column, ScaleToScreen(17));
    labels[size_t(i)]->setGeometry(faderLeft, h - ScaleToScreen(70), faderWidth, ScaleToScreen(30));
    // With ten columns, w / 20 is half a column, so the lock ends at the middle and the edit
    // button starts one pixel past it. For w = 750 a column is 75 wide, the lock covers x + 12 to
    // x + 37 and the edit button starts at x + 38.
    btLockEqual[size_t(i)]->setGeometry(x + w / 20 - w / 30, ScaleToScreen(5), w / 30, ScaleToScreen(24));
    btEdit[size_t(i)]->setGeometry(x + w / 20 + 1, ScaleToScreen(5), w / 30, ScaleToScreen(24));
    // The fader sits a little right of its level, as the desk has always drawn it.
    fader->move(fader->x() + ScaleToScreen(5), fader->y());
  }
}

void TfrmSubDimmers::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  LayoutControls();
}

int TfrmSubDimmers::FocusedFader() const {
  const QWidget *focus = focusWidget();
  for (int i = 0; i < SUB_DIMMERS_COUNT; ++i)
    if (faders[size_t(i)] == focus)
      return i;
  return -1;
}

namespace {
bool isFaderKey(int key) {
  switch (key) {
  case Qt::Key_Up:
  case Qt::Key_Down:
  case Qt::Key_Left:
  case Qt::Key_Right:
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
  case Qt::Key_Home:
  case Qt::Key_End:
    return true;
  default:
    return false;
  }
}
} // namespace

void TfrmSubDimmers::keyPressEvent(QKeyEvent *event) {
  // Keys a fader left unused arrive here; the fader keys beyond the arrows are handled here.
  const int i = FocusedFader();
  if (i >= 0 && isFaderKey(event->key())) {
    TsTrackBar *fader = faders[size_t(i)];
    switch (event->key()) {
    case Qt::Key_PageUp:
      // Up means a smaller position: from 50 to 40 raises the level from 50 to 60.
      fader->SetPosition(fader->Position() - FADER_FREQUENCY);
      break;
    case Qt::Key_PageDown:
      fader->SetPosition(fader->Position() + FADER_FREQUENCY);
      break;
    case Qt::Key_Home:
      fader->SetPosition(fader->Min());
      break;
    case Qt::Key_End:
      fader->SetPosition(fader->Max());
      break;
    // Arrow keys the fader did not use end here: they change nothing but are accepted, so they do
    // not reach the main window.
    default:
      break;
    }
    event->accept();
    return;
  }
  if (wMainForm) {
    // The same event object is delivered at once, and the base class is skipped so that the key is
    // not handled twice.
    QCoreApplication::sendEvent(wMainForm, event);
    return;
  }
  QWidget::keyPressEvent(event);
}

// Applies the same test as keyPressEvent, so that the main window does not get the release of a
// key whose press it never saw.
void TfrmSubDimmers::keyReleaseEvent(QKeyEvent *event) {
  // The release of a key a fader used is the fader's too.
  if (FocusedFader() >= 0 && isFaderKey(event->key())) {
    event->accept();
    return;
  }
  if (wMainForm) {
    QCoreApplication::sendEvent(wMainForm, event);
    return;
  }
  QWidget::keyReleaseEvent(event);
}
