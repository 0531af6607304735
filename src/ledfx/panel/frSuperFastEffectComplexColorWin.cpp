/*
 * Edits a colour parameter of an effect, which holds a single colour or a sequence of timed steps
 * with a fade time. Load reads the parameter into a colour changer of the dialog's own; the
 * controls change that working copy, and edits to the steps then rebuild the list from it. The
 * effect itself is written only by btPreviewClick, which done also calls on closing. Execute runs
 * the whole course: load, modal dialog, release of the copy. Times are milliseconds in the
 * controls but output cycles in the changer.
 */
#include "ledfx/panel/frSuperFastEffectComplexColorWin.h"

#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffect.h"
#include "ledfx/panel/SuperFastEffectChoosers.h"
#include "model/DMXPublic.h"
#include "ui/frColorDialog.h"
#include "ui/language.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include "ui/sListBox.h"
#include "ui/sSpinEdit.h"
#include "ui/DialogRoutines.h"
#include "ui/sBitBtn.h"

namespace {

// Rows carry their step's packed colour under this role, beside the display text; refreshList
// writes it and the delegate reads it.
constexpr int kComplexColorRole = Qt::UserRole + 1;

// A row: a swatch of the step's colour as high as the row, then the text.
class TComplexColorRowDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QRect r = o.rect;
    painter->fillRect(r, (o.state & QStyle::State_Selected) ? o.palette.highlight() : o.palette.base());
    const auto c = static_cast<TColor32>(index.data(kComplexColorRole).toUInt());
    // A rectangle made from two points includes both. In a row 20 high at 0, 0 the swatch covers x
    // 1 to 19 and y 1 to 18, and the text starts at x 25.
    painter->fillRect(QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.left() + r.height() - 1, r.bottom() - 1)),
                      QColor(RedComponent(c), GreenComponent(c), BlueComponent(c)));
    painter->setPen(o.palette.color((o.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRect(r.left() + r.height() + 5, r.top() + 1, r.width() - r.height() - 5, r.height() - 1),
                      Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
  }
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // The height also sets the width of the swatch, so a taller row moves its text to the right.
    s.setHeight(std::max(s.height(), option.fontMetrics.height() + 6));
    return s;
  }
};

void setComplexColorSwatch(QFrame *f, TColor32 c) {
  SetSuperFastSwatch(f, RedComponent(c), GreenComponent(c), BlueComponent(c));
}

} // namespace

TfrmSuperFastEffectComplexColorWin::TfrmSuperFastEffectComplexColorWin(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmSuperFastEffectComplexColorWin"));
  setWindowTitle(lChooseColor);
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  setMinimumSize(700, 500);
  auto *layout = new QHBoxLayout(this);
  pnl = new QWidget(this);
  auto *pl = new QVBoxLayout(pnl);
  pl->setContentsMargins(0, 0, 0, 0);
  FHexa = new THexaColorPicker(pnl);
  pl->addWidget(FHexa);
  layout->addWidget(pnl, 1);

  auto *right = new QGridLayout();
  layout->addLayout(right);
  sColor = new QFrame(this);
  sColor->setFixedSize(106, 25);
  sColor->setFrameShape(QFrame::Box);
  btAdd = new TsBitBtn(lAdd, this);
  btUpdate = new TsBitBtn(lUpdate, this);
  btRemove = new TsBitBtn(lRemove, this);
  btRemoveAll = new TsBitBtn(lRemoveAll, this);
  btPreview = new TsBitBtn(lPreview, this);
  btOk = new TsBitBtn(lOk, this);
  btOk->setDefault(true);
  lstColors = new TsListBox(this);
  lstColors->setFixedWidth(210);
  lstColors->setItemDelegate(new TComplexColorRowDelegate(lstColors));
  lbTime = new QLabel(lTime, this);
  lbFadeTime = new QLabel(lFadeTime, this);
  edTime = new TsSpinEdit(this);
  // With a period of 40 ms or less, the lower bound keeps a step at one cycle or more; a fade time
  // may be 0.
  edTime->setRange(40, 600000);
  edTime->setSingleStep(40);
  edTime->setValue(1000);
  edFadeTime = new TsSpinEdit(this);
  edFadeTime->setRange(0, 300000);
  edFadeTime->setSingleStep(40);
  edFadeTime->setValue(0);
  auto *buttons = new QVBoxLayout();
  buttons->addWidget(sColor);
  for (QPushButton *b : {btAdd, btUpdate, btRemove, btRemoveAll})
    buttons->addWidget(b);
  buttons->addWidget(lbTime);
  buttons->addWidget(edTime);
  buttons->addWidget(lbFadeTime);
  buttons->addWidget(edFadeTime);
  buttons->addStretch(1);
  buttons->addWidget(btPreview);
  buttons->addWidget(btOk);
  right->addLayout(buttons, 0, 0);
  right->addWidget(lstColors, 0, 1);
  resize(784, 511);

  // The swatch follows the picker at once, but the selected step keeps its colour until btUpdate
  // is clicked.
  connect(FHexa, &THexaColorPicker::Changed, this, [this] { setComplexColorSwatch(sColor, PickerColor()); });
  connect(FHexa, &THexaColorPicker::DoubleClicked, this, &TfrmSuperFastEffectComplexColorWin::btAddClick);
  connect(btAdd, &QPushButton::clicked, this, &TfrmSuperFastEffectComplexColorWin::btAddClick);
  connect(btUpdate, &QPushButton::clicked, this, &TfrmSuperFastEffectComplexColorWin::btUpdateClick);
  connect(btRemove, &QPushButton::clicked, this, &TfrmSuperFastEffectComplexColorWin::btRemoveClick);
  connect(btRemoveAll, &QPushButton::clicked, this, &TfrmSuperFastEffectComplexColorWin::btRemoveAllClick);
  connect(btPreview, &QPushButton::clicked, this, &TfrmSuperFastEffectComplexColorWin::btPreviewClick);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  // The press has already made the row current, so btRemoveClick finds the double-clicked step
  // through currentRow.
  connect(lstColors, &QListWidget::itemDoubleClicked, this, &TfrmSuperFastEffectComplexColorWin::btRemoveClick);
  connect(lstColors, &QListWidget::currentRowChanged, this, [this] { refreshButtons(); });
  // A spin box emits valueChanged for values set from code as well; FQuiet tells those from the
  // operator's input.
  connect(edTime, &QSpinBox::valueChanged, this, [this] {
    if (!FQuiet)
      edTimeChange();
  });
  connect(edFadeTime, &QSpinBox::valueChanged, this, [this] {
    if (!FQuiet)
      edFadeTimeChange();
  });
  refreshButtons();
}

TfrmSuperFastEffectComplexColorWin::~TfrmSuperFastEffectComplexColorWin() = default;

// Whole cycles, rounded down: with a period of 25, both 1000 and 1010 ms give 40. The lower limit
// of 1 prevents a division by zero.
int32_t TfrmSuperFastEffectComplexColorWin::cycles(int32_t ms) {
  const int32_t period = std::max<int32_t>(CLOCK_TIME.load(std::memory_order_relaxed), 1);
  return ms / period;
}

TColor32 TfrmSuperFastEffectComplexColorWin::PickerColor() const {
  const QColor c = FHexa->SelectedColor();
  return Color32(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

void TfrmSuperFastEffectComplexColorWin::SetPickerColor(TColor32 c) {
  FHexa->SetSelectedColor(QColor(RedComponent(c), GreenComponent(c), BlueComponent(c)));
  // Set here directly, so that the swatch is right whether or not the picker reports a colour set
  // from code.
  setComplexColorSwatch(sColor, c);
}

void TfrmSuperFastEffectComplexColorWin::Load(TSuperFastEffect &effect, const QString &parameter) {
  // Only the address is kept: the effect must outlive the dialog's run, after which Execute clears
  // the pointer.
  FEF = &effect;
  FP = parameter;
  FSuperFastColorChanger = std::make_unique<TSuperFastColorChanger>();
  FSuperFastColorChanger->SetComplexColor(effect.Parameters().GetComplexColorValue(parameter));
  // A sequence reads its first step's colour as the single colour.
  SetPickerColor(FSuperFastColorChanger->GetColor());
  refreshList();
  // The box clips a fade time above its 300000 ms; without FQuiet the clipped value would be
  // written back into the changer.
  FQuiet = true;
  edFadeTime->setValue(FSuperFastColorChanger->CList().FadeTime() * CLOCK_TIME.load(std::memory_order_relaxed));
  FQuiet = false;
}

void TfrmSuperFastEffectComplexColorWin::Execute(TSuperFastEffect &effect, const QString &parameter) {
  Load(effect, parameter);
  exec();
  // Released only after exec returns, because done still needs both the changer and the effect to
  // write the result. Afterwards the handlers find no changer and do nothing.
  FSuperFastColorChanger.reset();
  FEF = nullptr;
}

// Qt leads accept, reject and the close box through done, so this one override covers them all.
void TfrmSuperFastEffectComplexColorWin::done(int result) {
  // However the window closes (OK, close box, Esc) the result goes to the effect.
  if (FEF && FSuperFastColorChanger)
    btPreviewClick();
  QDialog::done(result);
}

void TfrmSuperFastEffectComplexColorWin::refreshList() {
  // Read before clear, which leaves the list without a current row.
  const int selected = lstColors->currentRow();
  lstColors->clear();
  if (FSuperFastColorChanger) {
    const TSuperFastColorComplexItemList &list = FSuperFastColorChanger->CList();
    const int32_t period = CLOCK_TIME.load(std::memory_order_relaxed);
    // One row per step in the changer's order, so the other methods can use a row number as the
    // step's index.
    for (int32_t i = 0; i < list.Count(); ++i) {
      const TSuperFastColorComplexItem step = list.Item(i);
      const TColor32 c = step.Color();
      auto *item = new QListWidgetItem(QStringLiteral("%1  =  %2, %3, %4")
                                           .arg(formatTime(step.Time() * period))
                                           .arg(RedComponent(c))
                                           .arg(GreenComponent(c))
                                           .arg(BlueComponent(c)));
      item->setData(kComplexColorRole, static_cast<uint32_t>(c));
      lstColors->addItem(item);
    }
  }
  // Removing the last of three steps leaves row 2 remembered but a count of 2, so no row is
  // chosen; removing the first makes the step after it current.
  if (selected >= 0 && selected < lstColors->count())
    lstColors->setCurrentRow(selected);
  // Filling the list without choosing a row need not emit currentRowChanged, so btRemoveAll could
  // stay disabled without this call.
  refreshButtons();
}

void TfrmSuperFastEffectComplexColorWin::refreshButtons() {
  const bool row = lstColors->currentRow() >= 0;
  btRemove->setEnabled(row);
  btUpdate->setEnabled(row);
  btRemoveAll->setEnabled(lstColors->count() > 0);
}

void TfrmSuperFastEffectComplexColorWin::btAddClick() {
  if (!FSuperFastColorChanger)
    return;
  const TColor32 c = PickerColor();
  FSuperFastColorChanger->CList().AddColor(RedComponent(c), GreenComponent(c), BlueComponent(c),
                                           cycles(edTime->value()));
  refreshList();
}

void TfrmSuperFastEffectComplexColorWin::btUpdateClick() {
  const int row = lstColors->currentRow();
  if (!FSuperFastColorChanger || row < 0)
    return;
  const TColor32 c = PickerColor();
  // Only the colour is passed; a step's time is changed through edTimeChange.
  FSuperFastColorChanger->CList().UpdateColor(row, RedComponent(c), GreenComponent(c), BlueComponent(c));
  refreshList();
}

void TfrmSuperFastEffectComplexColorWin::btRemoveClick() {
  const int row = lstColors->currentRow();
  if (!FSuperFastColorChanger || row < 0)
    return;
  FSuperFastColorChanger->CList().DeleteColor(row);
  refreshList();
}

void TfrmSuperFastEffectComplexColorWin::btRemoveAllClick() {
  if (!FSuperFastColorChanger)
    return;
  FSuperFastColorChanger->CList().Clear();
  // With the steps gone, the picker's colour becomes the single colour of the parameter.
  FSuperFastColorChanger->CList().SetSingleColor(PickerColor());
  refreshList();
}

void TfrmSuperFastEffectComplexColorWin::edTimeChange() {
  // With no row chosen, the time in the box only serves the next step added.
  const int row = lstColors->currentRow();
  if (!FSuperFastColorChanger || row < 0)
    return;
  FSuperFastColorChanger->CList().UpdateTime(row, cycles(edTime->value()));
  refreshList();
}

// The rows do not show the fade time, so the list needs no refresh.
void TfrmSuperFastEffectComplexColorWin::edFadeTimeChange() {
  if (FSuperFastColorChanger)
    FSuperFastColorChanger->CList().SetFadeTime(cycles(edFadeTime->value()));
}

void TfrmSuperFastEffectComplexColorWin::btPreviewClick() {
  if (!FEF || !FSuperFastColorChanger)
    return;
  // The picker may have changed without a step being added, so its colour is stored as the single
  // colour before the text is made. The OR sets the alpha byte to full.
  FSuperFastColorChanger->CList().SetSingleColor(PickerColor() | 0xFF000000u);
  const QString text = FSuperFastColorChanger->GetComplexColor();
  TSuperFastEffect *effect = FEF;
  const QString name = FP;
  // The lambda holds copies, so it does not depend on FEF, FP or the changer, which later calls to
  // Load and Execute replace or clear.
  const auto apply = [effect, name, text] { effect->SetParameter(name, text); };
  // When RunPaused is set, the write to the effect goes through it; otherwise it happens directly
  // here.
  if (RunPaused)
    RunPaused(apply);
  else
    apply();
}
