/*
 * Builds and runs the modal scene picker, a grid of 16 positions on one of 100 pages, in three
 * modes that share one window. Choose, SelectFreePosition and ChooseAndSelectOrder first show or
 * hide the preview box and the radio buttons and then call showModal, because RefreshButtons reads
 * the mode from whether the preview box is hidden. The selection lives in the grid buttons
 * themselves: mouse clicks and letter keys go through ClickPosition, digits and the navigation
 * buttons through SetPage. Changes of page, selection, tick and visibility end in previewChanged,
 * which decides which preview callback runs.
 */
#include "ui/DialogRoutines.h"
#include "scenes/frSceneChoose.h"

#include "ui/ButtonContainerDefinition.h"
#include "ui/classButtonContainer.h"
#include "model/DMXPublicGui.h"
#include "scenes/classState.h"
#include "ui/DMXUtils.h"
#include "ui/LabelClick.h"
#include "ui/ScreenDPI.h"
#include "scenes/frChoosePage.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/sRadioButton.h"
#include "ui/sSpeedButton.h"

#include <QKeyEvent>
#include <QLabel>

namespace {

constexpr int COLS = 8, ROWS = 2, POSITIONS = COLS * ROWS;
constexpr int WINDOW_W = 760, WINDOW_H = 330;


// The letter keys belong to the scenes: no caption of this window keeps an accelerator.
QString withoutAccel(const QString &text, const char *fallback) {
  // The fallback replaces an empty text before the ampersands go, so "&Preview" gives "Preview"
  // and an empty text gives the fallback.
  QString t = text.isEmpty() ? QString::fromLatin1(fallback) : text;
  return t.remove(u'&');
}

// The digit of a key of the top row or the keypad, whatever the shift keys made of it: -1 for
// other keys. The shifted symbols of the common layout and the keyboard's own scan codes of the
// top row (X11 key codes 10..19) count as their digits.
int digitOfKey(const QKeyEvent *event) {
  const int key = event->key();
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return key - Qt::Key_0;
  // Scan code 10 gives 1, 18 gives 9 and 19 gives 10 % 10 = 0, which follows the order of the top
  // row, 1 to 9 and then 0.
  const quint32 scan = event->nativeScanCode();
  if (scan >= 10 && scan <= 19)
    return int(scan - 9) % 10;
  // The index in this string is the digit: ")" stands at 0, "!" at 1 and "(" at 9.
  static constexpr char16_t shifted[] = u")!@#$%^&*(";
  for (int d = 0; d < 10; ++d)
    if (key == shifted[d])
      return d;
  return -1;
}

}  // namespace

TfrmSceneChoose::TfrmSceneChoose(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  RegisterDialogRoutines(this, drNoAccelerators); // its letter keys choose scenes
  setObjectName(QStringLiteral("frmSceneChoose"));
  const int W = ScaleToScreen(WINDOW_W), H = ScaleToScreen(WINDOW_H);
  setFixedSize(W, H);

  wButtonContainerScenes = new TButtonContainer(this, COLS, ROWS);
  wButtonContainerScenes->setObjectName(QStringLiteral("wButtonContainerScenes"));
  wButtonContainerScenes->setGeometry(int(0.13 * W), int(0.08 * H), int(0.85 * W), int(0.6 * H));
  wButtonContainerScenes->SetCaptionVisible(true);
  // Positions count row by row: column 3 of row 1 is 1 * 8 + 3 = 11. The other methods undo this
  // with p % COLS and p / COLS, so both sides must keep the same order.
  wButtonContainerScenes->FOnButtonContainerLeftClick = [this](int x, int y) { ClickPosition(y * COLS + x); };
  if (TButtonContainerDefinition *first = wButtonContainerScenes->GetButtons(0, 0))
    first->SetSelected(true);

  const int left = ScaleToScreen(8), navW = int(0.13 * W) - ScaleToScreen(16), top = int(0.08 * H);
  lbPage = new QLabel(this);
  lbPage->setObjectName(QStringLiteral("lbPage"));
  lbPage->setAlignment(Qt::AlignCenter);
  lbPage->setGeometry(left, top, navW, ScaleToScreen(30));
  QFont big = lbPage->font();
  big.setPointSize(14);
  big.setBold(true);
  lbPage->setFont(big);
  lbPage->setCursor(Qt::PointingHandCursor);
  // A cancelled page picker gives CurrentPage back; SetPage then shows the same page again with
  // its first eligible position selected.
  lbPage->installEventFilter(new TLabelClick(lbPage, [this](QWidget *) {
    if (States)
      SetPage(ChoosePage(*States, lbPage, CurrentPage));
  }));

  auto nav = [&](const char *name, const char *caption, int row, int32_t step) {
    auto *b = new TsSpeedButton(this);
    b->setObjectName(QLatin1String(name));
    b->setText(QLatin1String(caption));
    b->setGeometry(left, top + ScaleToScreen(36) + row * ScaleToScreen(32), navW, ScaleToScreen(28));
    connect(b, &QAbstractButton::clicked, this, [this, step] {
      // From page 95 the step +10 gives 105 and is clamped to 99, while +1 from page 99 returns
      // early and leaves the selection as it was.
      int32_t page = CurrentPage + step;
      // Ten pages at a time stop at the first and the last page; one page at a time stops there.
      if (step == 1 || step == -1) {
        if (page < 0 || page > 99)
          return;
      } else {
        page = std::clamp(page, 0, 99);
      }
      SetPage(page);
    });
    return b;
  };
  btPrior10 = nav("btPrior10", "-10", 0, -10);
  btPgPrior = nav("btPgPrior", "PgUp", 1, -1);
  btPgNext = nav("btPgNext", "PgDw", 2, 1);
  btNext10 = nav("btNext10", "+10", 3, 10);

  const int below = int(0.08 * H) + int(0.6 * H) + ScaleToScreen(10), gridLeft = int(0.13 * W);
  ckPreview = new TsCheckBox(this);
  ckPreview->setObjectName(QStringLiteral("ckPreview"));
  ckPreview->setGeometry(gridLeft, below, ScaleToScreen(200), ScaleToScreen(24));
  connect(ckPreview, &QCheckBox::toggled, this, [this] { previewChanged(); });

  auto radio = [&](const char *name, int x) {
    auto *r = new TsRadioButton(this);
    r->setObjectName(QLatin1String(name));
    r->setGeometry(gridLeft + x, below + ScaleToScreen(28), ScaleToScreen(170), ScaleToScreen(24));
    r->hide();
    return r;
  };
  rbBefore = radio("rbBefore", 0);
  rbInside = radio("rbInside", ScaleToScreen(180));
  rbAfter = radio("rbAfter", ScaleToScreen(360));
  rbAfter->setChecked(true);

  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setGeometry(W - ScaleToScreen(200), H - ScaleToScreen(38), ScaleToScreen(92), ScaleToScreen(28));
  btOk->setDefault(true);
  btCancel = new TsBitBtn(this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  btCancel->setGeometry(W - ScaleToScreen(100), H - ScaleToScreen(38), ScaleToScreen(92), ScaleToScreen(28));
  btCancel->setAutoDefault(false);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Neither button takes the focus by Tab or by a click; Enter still accepts, because btOk is the
  // default button.
  for (TsBitBtn *b : {btOk, btCancel})
    b->setFocusPolicy(Qt::NoFocus);
  HDPIResizeButtons(this);
  // This comes after the controls are made, since it fills the grid and uses lbPage, ckPreview and
  // btOk.
  SetPage(0);
  // The captions come when the picker is shown (or the language changes); the title already now.
  setWindowTitle(withoutAccel(lChooseScene, "Select a scene"));
}

// Changing the page also moves the selection, because RefreshButtons selects the first eligible
// position of the new page.
void TfrmSceneChoose::SetPage(int32_t page) {
  CurrentPage = std::clamp(page, 0, 99);
  lbPage->setText(GetScenePageDescription(CurrentPage, false));
  RefreshButtons();
}

void TfrmSceneChoose::RefreshButtons() {
  // The preview box is shown exactly in the modes that pick an existing scene.
  const bool existing = !ckPreview->isHidden();
  // Becomes the lowest enabled position, which is selected after the loop; -1 means that the page
  // has none.
  int32_t first = -1;
  for (int32_t p = 0; p < POSITIONS; ++p) {
    TButtonContainerDefinition *b = wButtonContainerScenes->GetButtons(p % COLS, p / COLS);
    b->SetSelected(false);
    b->SetKeyCaption(sceneKeys.mid(p, 1));
    // A position counts as free when there is no show, no scene there, or a scene marked FEmpty.
    // Free positions are enabled in one mode and occupied ones in the other, so each position is
    // enabled in exactly one of them.
    const TState *s = States ? States->Locate(CurrentPage, p) : nullptr;
    if (s && !s->FEmpty) {
      b->SetCaption(s->StateName);
      b->SetColor(s->FUIColor);
      b->SetImage(s->Image);
      b->SetEnabled(existing);
    } else {
      b->SetCaption(QString());
      b->SetImage(QString());
      b->SetColor(0);
      b->SetEnabled(!existing);
    }
    if (first < 0 && b->FEnabled)
      first = p;
  }
  if (first >= 0)
    wButtonContainerScenes->GetButtons(first % COLS, first / COLS)->SetSelected(true);
  // On a page without an eligible position, such as a full page when a free one is wanted, OK is
  // disabled and SelectedPosition gives -1.
  btOk->setEnabled(first >= 0);
  wButtonContainerScenes->DoPaintBuffer();
  wButtonContainerScenes->update();
  previewChanged();
}

// Letter keys arrive here without a check of their own, so the range and the enabled state are
// tested here. A refused position leaves the old selection in place; an accepted one clears the
// other 15 first, which keeps a single position selected.
void TfrmSceneChoose::ClickPosition(int32_t position) {
  if (position < 0 || position >= POSITIONS)
    return;
  TButtonContainerDefinition *clicked = wButtonContainerScenes->GetButtons(position % COLS, position / COLS);
  if (!clicked || !clicked->FEnabled)
    return;
  for (int32_t p = 0; p < POSITIONS; ++p)
    wButtonContainerScenes->GetButtons(p % COLS, p / COLS)->SetSelected(false);
  clicked->SetSelected(true);
  wButtonContainerScenes->DoPaintBuffer();
  wButtonContainerScenes->update();
  previewChanged();
}

int32_t TfrmSceneChoose::SelectedPosition() const {
  for (int32_t p = 0; p < POSITIONS; ++p)
    if (wButtonContainerScenes->GetButtons(p % COLS, p / COLS)->FSelected)
      return p;
  return -1;
}

TState *TfrmSceneChoose::SelectedState() const {
  const int32_t p = SelectedPosition();
  if (p < 0 || !States)
    return nullptr;
  TState *s = States->Locate(CurrentPage, p);
  return s && !s->FEmpty ? s : nullptr;
}

// Compares what should be previewed now with FPreviewing. A wanted scene is handed over again at
// each call, while OnPreviewEnd runs once per preview, so calling this more often than needed at
// the end does no harm.
void TfrmSceneChoose::previewChanged() {
  const bool wanted = isVisible() && !ckPreview->isHidden() && ckPreview->isChecked();
  const int32_t p = SelectedPosition();
  if (wanted && p >= 0 && SelectedState()) {
    if (OnPreviewScene)
      OnPreviewScene(CurrentPage, p);
    FPreviewing = true;
  } else if (FPreviewing) {
    FPreviewing = false;
    if (OnPreviewEnd)
      OnPreviewEnd();
  }
}

void TfrmSceneChoose::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  previewChanged();
}

// The base call hides the window first; previewChanged then finds it invisible and ends a running
// preview. In the other order the preview would go on.
void TfrmSceneChoose::done(int result) {
  QDialog::done(result);
  previewChanged();
}

void TfrmSceneChoose::RefreshText() {
  setWindowTitle(withoutAccel(lChooseScene, "Select a scene"));
  ckPreview->setText(withoutAccel(lPreview, "Preview"));
  btOk->setText(withoutAccel(lOk, "OK"));
  btCancel->setText(withoutAccel(lCancel, "Cancel"));
  AutoSizeCheckBox(this);
  lbPage->setText(GetScenePageDescription(CurrentPage, false));
}

void TfrmSceneChoose::changeEvent(QEvent *event) {
  // The one picker outlives a change of the desk's language: it takes the new texts at once.
  if (event->type() == QEvent::LanguageChange)
    RefreshText();
  QDialog::changeEvent(event);
}

// The callers set the preview box and the radio buttons before this call. Refreshing the buttons
// here drops the position selected last time, but the page stays.
int TfrmSceneChoose::showModal() {
  RefreshText();
  RefreshButtons();
  const int result = exec();
  previewChanged();
  return result;
}

// The result is read after the window has closed, which works because closing leaves the grid's
// selection and CurrentPage untouched.
TState *TfrmSceneChoose::Choose() {
  for (TsRadioButton *r : {rbBefore, rbInside, rbAfter})
    r->hide();
  ckPreview->show();
  return showModal() == QDialog::Accepted ? SelectedState() : nullptr;
}

// CurrentPage is set directly, since showModal refreshes the label and the grid anyway. Positions
// count from 0 inside and from 1 in the result, so the last one, 15, is returned as 16.
int32_t TfrmSceneChoose::SelectFreePosition(int32_t &page) {
  ckPreview->hide();
  for (TsRadioButton *r : {rbBefore, rbInside, rbAfter})
    r->hide();
  CurrentPage = std::clamp(page, 0, 99);
  if (showModal() != QDialog::Accepted)
    return -1;
  const int32_t p = SelectedPosition();
  if (p < 0)
    return -1;
  page = CurrentPage;
  return p + 1;
}

// The radio buttons are not reset here, so the order ticked last time is offered again.
TState *TfrmSceneChoose::ChooseAndSelectOrder(int32_t index, int32_t &order) {
  const QString step = QString::number(index);
  rbBefore->setText(withoutAccel(lSceneListAddBefore, "Before step #") + step);
  rbInside->setText(withoutAccel(lSceneListAddInside, "In step #") + step);
  rbAfter->setText(withoutAccel(lSceneListAddAfter, "After step #") + step);
  for (TsRadioButton *r : {rbBefore, rbInside, rbAfter})
    r->show();
  ckPreview->show();
  const bool ok = showModal() == QDialog::Accepted;
  order = rbBefore->isChecked() ? 0 : rbInside->isChecked() ? 1 : 2;
  return ok ? SelectedState() : nullptr;
}

void TfrmSceneChoose::keyPressEvent(QKeyEvent *event) {
  // The mask drops the keypad flag, so the exact comparisons with Shift and Ctrl below also work
  // for keypad digits.
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                           Qt::AltModifier | Qt::MetaModifier);
  const int key = event->key();
  // Letters with Ctrl or Alt are not scene keys; Shift makes no difference. A letter that
  // sceneKeys lacks goes on to the tests below.
  if (key >= Qt::Key_A && key <= Qt::Key_Z && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
    const int p = sceneKeys.indexOf(QChar(u'A' + (key - Qt::Key_A)));
    if (p >= 0) {
      ClickPosition(p);
      event->accept();
      return;
    }
  }
  const int digit = digitOfKey(event);
  if (digit >= 0) {
    // "1".."9" are the pages 1..9 of a bank and "0" its tenth; Shift, Ctrl and both choose the
    // banks S, C and CS. Any other set of modifiers stays in the first bank.
    int32_t page = (digit + 9) % 10;
    // Pages count from 0: "1" gives (1 + 9) % 10 = 0 and "0" gives 9. Ctrl with "3" is 2 + 20 =
    // 22, and Ctrl and Shift with "0" is 9 + 30 = 39.
    if (mods == Qt::ShiftModifier)
      page += 10;
    else if (mods == Qt::ControlModifier)
      page += 20;
    else if (mods == (Qt::ControlModifier | Qt::ShiftModifier))
      page += 30;
    SetPage(page);
    event->accept();
    return;
  }
  // The base class handles what is left, such as Escape to cancel and Enter to accept.
  QDialog::keyPressEvent(event);
}
