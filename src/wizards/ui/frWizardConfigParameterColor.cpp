/*
 * Edits a colour parameter of a wizard: its colour list, tempo, fades, matrix effect and step
 * table. SetParamsToUi fills the controls from the parameter with canSetWizard held false, and
 * SetParamsToWizardParameter rewrites the parameter from the controls after a user change.
 * UpdateFields follows in both directions and leaves visible only what the chosen effect uses. The
 * table takes another path: editTable changes the parameter's own cell map and then rebuilds the
 * grid from it. The colour list and the cells are replaced under a TPause, because the output
 * cycle reads them, and the matrix preview timer is started only for the Matrix effect.
 */
#include "wizards/ui/frWizardConfigParameterColor.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

#include "ledfx/engine/SuperFastLEDPreview.h"
#include "model/DMXColors.h"
#include "platform/CommaText.h"
#include "ui/ColorItemDelegate.h"
#include "ui/sComboBox.h"
#include "wizards/classWizardParameterColor.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/classWizardParameterList.h"
#include "wizards/ui/WizardConfigControls.h"
#include "wizards/ui/frWizardConfigParameterChannel.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "ui/language1.h"

namespace {
using namespace wizardui;

// A preset row: the preset's colours in a square at the left, the name beside it.
class TColorPresetRowDelegate : public QStyledItemDelegate {
public:
  // Keeps a reference to the form and not to its parameter list, so each paint reads the list the
  // form holds at that moment.
  TColorPresetRowDelegate(TfrmWizardConfigParameterColor &form, QObject *parent)
      : QStyledItemDelegate(parent), FForm(form) {}
  // Lets the style draw the row without its text, then adds the colour square and the name by
  // hand. In a row 20 pixels high the square is 19 by 18, set in by one pixel, and the name starts
  // 25 pixels from the left edge.
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString name = opt.text;
    // The name is kept above and removed here, otherwise the style would draw it under the colour
    // square as well.
    opt.text.clear();
    const QWidget *widget = opt.widget;
    widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const QRect r = opt.rect;
    const int h = r.height();
    // Without a parameter list there are no colours to look up, and the row shows its name alone.
    if (FForm.WizardParameterList)
      TWizardParameterColor::DrawWizardMultiColorItem(
          *painter, index.row(), QRect(r.left() + 1, r.top() + 1, std::max(1, h - 1), std::max(1, h - 2)),
          *FForm.WizardParameterList);
    painter->save();
    // The name is painted by hand, so the switch to the highlighted text colour on a selected row
    // has to be made here too.
    painter->setPen(opt.palette.color(opt.state.testFlag(QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
    painter->drawText(QRect(r.left() + h + 5, r.top() + 1, std::max(0, r.width() - h - 5), h - 1),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    painter->restore();
  }
  // Widens the default hint by the square and the gap that paint puts before the name, and keeps
  // the row at least 18 pixels high.
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    const QSize s = QStyledItemDelegate::sizeHint(option, index);
    return QSize(s.width() + s.height() + 5, std::max(s.height(), 18));
  }

private:
  TfrmWizardConfigParameterColor &FForm;
};

// A table cell: a fixed colour as its patch, custom and live colours as their codes; the current
// cell framed black and, inside, in the text colour.
class TColorTableCellDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Works from the cell's text as made by CellText: text that parses as a palette index is painted
  // as a colour, while codes such as "C1" or "L2" fail the conversion and are written out.
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    const QString text = index.data(Qt::DisplayRole).toString();
    bool number = false;
    const int v = text.toInt(&number);
    painter->save();
    // The range check guards the index into a24; a number outside the palette is shown as text
    // instead.
    if (number && v >= 0 && v < KORVANE_PALETTE_COUNT) {
      painter->fillRect(option.rect, ColorToQColor(a24[static_cast<size_t>(v)].c));
    } else {
      painter->fillRect(option.rect, option.palette.color(QPalette::Base));
      painter->setPen(option.palette.color(QPalette::Text));
      painter->drawText(option.rect, Qt::AlignCenter, text);
    }
    const auto *table = qobject_cast<const QTableWidget *>(option.widget);
    // The current cell is asked from the table itself, so the frame does not depend on the table
    // having the focus or on the selection state.
    if (table && table->currentRow() == index.row() && table->currentColumn() == index.column()) {
      const int d = std::max(1, S(1));
      painter->setBrush(Qt::NoBrush);
      painter->setPen(QPen(Qt::black, d));
      // Two nested frames keep the mark visible on dark and light patches. With a line width of 1
      // the black one starts one pixel inside the cell and the second one two pixels inside.
      painter->drawRect(option.rect.adjusted(d, d, -2 * d, -2 * d));
      painter->setPen(QPen(option.palette.color(QPalette::Text), d));
      painter->drawRect(option.rect.adjusted(2 * d, 2 * d, -3 * d, -3 * d));
    }
    painter->restore();
  }
};

}  // namespace

// Turns a stored cell value into the text the grid shows. Values 0 to 23 stay plain numbers, 24 to
// 27 become C1 to C4, and from 28 on they become L1 and up: 25 gives "C2" and 30 gives "L3".
// TColorTableCellDelegate relies on the letters to tell these codes from fixed colours.
QString TfrmWizardConfigParameterColor::CellText(int v) {
  if (v < 24)
    return QString::number(v);
  if (v < 28)
    return u'C' + QString::number(v - 23);
  return u'L' + QString::number(v - 27);
}

// Rearranges the controls inherited from the base editor, adds the colour ones, and connects the
// handlers last. The captions, the visibility and the grid are brought up to date here, before a
// parameter is loaded.
TfrmWizardConfigParameterColor::TfrmWizardConfigParameterColor(QWidget *owner) : TfrmWizardConfigParameter(owner) {
  setObjectName(QStringLiteral("frmWizardConfigParameterColor"));
  resize(S(569), S(692));
  setMinimumHeight(S(692));
  lbConfig->setVisible(false);
  // Colour presets have no picture: the preset list shows their colours.
  for (QWidget *w : std::initializer_list<QWidget *>{img, btChangeImage, btClearImage})
    w->setVisible(false);
  edSpeed->setRange(40, 60000);
  edSpeed->setValue(100);
  // Stays false until the controls and their connections are complete; it is raised just before
  // the first UpdateFields.
  canSetWizard = false;

  lbEffect = labelAt(this, "lbEffect", QString(), 220, 8, 56);
  cbEffect = place(new TsComboBox(this), "cbEffect", 280, 6, 230, 22);
  ckMaxSpeedOnAudio = tick(this, "ckMaxSpeedOnAudio", QString(), 360, 54, 200);

  // The colour lists, drawn as colours.
  for (QListWidget *l : {lstParam1, lstParam2})
    l->setItemDelegate(new TColorItemDelegate(l));
  // Preset rows need the form, because their colours come from its parameter list; the two colour
  // lists above need only their own items.
  lstPresets->setItemDelegate(new TColorPresetRowDelegate(*this, lstPresets));
  lstParam1->setGeometry(S(220), S(80), S(124), S(176));
  lstParam2->setGeometry(S(420), S(80), S(140), S(176));
  btAdd->setGeometry(S(348), S(100), S(68), S(24));
  btRemove->setGeometry(S(348), S(128), S(68), S(24));
  btStrobe = place(commandButton(QString(), this), "btStrobe", 348, 156, 68, 24);
  btParamUp->setGeometry(S(420), S(262), S(68), S(24));
  btParamDown->setGeometry(S(492), S(262), S(68), S(24));

  lbWizardConfigColorExtraColors =
      labelAt(this, "lbWizardConfigColorExtraColors", QString(), 220, 318, 80);
  ckUseRGB = tick(this, "ckUseRGB", QStringLiteral("RGB"), 300, 318, 56);
  ckUseWhite = tick(this, "ckUseWhite", QString(), 358, 318, 64);
  ckUseAmbar = tick(this, "ckUseAmbar", QString(), 424, 318, 70);
  ckUseUV = tick(this, "ckUseUV", QString(), 496, 318, 56);
  lbStrobe = labelAt(this, "lbStrobe", QString(), 220, 342, 60);
  edStrobe = spinBox(this, "edStrobe", 284, 340, 0, 255, 1, 0);
  // The controls below this line share rows or disappear depending on the effect, so a new one
  // needs its visibility rule in UpdateFields as well as a position here.
  sBevel2 = bevel(this, "sBevel2", 220, 368, 340);

  ckWizardColorOffDimmerOff = tick(this, "ckWizardColorOffDimmerOff",
                                   QString(), 220, 372, 340);
  ckWizardStopOnListEnd =
      tick(this, "ckWizardStopOnListEnd", QString(), 220, 396, 340);
  lbWizardConfigColorAlternate =
      labelAt(this, "lbWizardConfigColorAlternate", QString(), 220, 422, 120);
  edAlternate = spinBox(this, "edAlternate", 344, 420, 0, 100, 1, 0);
  ckFadeIn = tick(this, "ckFadeIn", QString(), 220, 448, 110);
  lbTimeIn = labelAt(this, "lbTimeIn", QString(), 334, 448, 50);
  edFadeIn = spinBox(this, "edFadeIn", 388, 446, 0, 30000, 1000, 0);
  ckFadeOut = tick(this, "ckFadeOut", QString(), 220, 474, 110);
  lbTimeOut = labelAt(this, "lbTimeOut", QString(), 334, 474, 50);
  edFadeOut = spinBox(this, "edFadeOut", 388, 472, 0, 30000, 1000, 0);
  ckMirrorEffect = tick(this, "ckMirrorEffect", QString(), 220, 500, 120);
  ckReverse = tick(this, "ckReverse", QString(), 344, 500, 100);
  ckGroupAsFixture = tick(this, "ckGroupAsFixture", QString(), 220, 524, 200);
  ckUsePixels = tick(this, "ckUsePixels", QString(), 424, 524, 130);
  ckTableDivideFixtures =
      tick(this, "ckTableDivideFixtures", QString(), 220, 548, 340);
  lbSequence->setGeometry(S(220), S(576), S(80), S(20));
  cbSequence->setGeometry(S(300), S(574), S(200), S(24));
  btOk->setGeometry(S(480), S(652), S(80), S(26));

  // The matrix effect takes the lists' place (they never show together).
  for (QWidget *w : std::initializer_list<QWidget *>{btMatrix, ckMatrixUseGlobal, pnlMatrixPresets, edSpeedMatrix})
    w->setParent(this);
  pnlMatrix->setGeometry(S(220), S(80), S(120), S(120));
  // The preview is made by the channel editor's helper, so both editors show a matrix effect in
  // the same way. The timer callback checks the pointer before using it.
  FSuperFastLEDPreview = TfrmWizardConfigParameterChannel::CreateMatrixPreview(pnlMatrix);
  btMatrix->setGeometry(S(350), S(80), S(150), S(24));
  btMatrix->setEnabled(true);
  ckMatrixUseGlobal->setGeometry(S(350), S(108), S(210), S(20));
  // The matrix speed takes the tempo's place, beside its label (the tempo row hides in Matrix).
  edSpeedMatrix->setGeometry(edSpeed->geometry());
  pnlMatrixPresets->setGeometry(S(350), S(134), S(210), S(24));
  // These three repeat the RGB, white and amber ticks of the normal layout, which is hidden in
  // Matrix. The two click handlers keep both sets equal; UV has no second tick.
  ckUseRGB1 = tick(pnlMatrixPresets, "ckUseRGB1", QStringLiteral("RGB"), 0, 2, 56);
  ckUseWhite1 = tick(pnlMatrixPresets, "ckUseWhite1", QString(), 60, 2, 70);
  ckUseAmbar1 = tick(pnlMatrixPresets, "ckUseAmbar1", QString(), 134, 2, 76);

  // The Table effect's grid beside the colour choice.
  lbGridTable = labelAt(this, "lbGridTable", QString(), 350, 80,
                        210);
  lbGridTable->resize(S(210), S(32));
  lbGridTable->setWordWrap(true);
  gridTable = place(new QTableWidget(this), "gridTable", 350, 114, 210, 142);
  // Cells are not typed into. Their values change through the double-click, the keys, the buttons
  // and the menu, which go through editTable.
  gridTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridTable->setSelectionMode(QAbstractItemView::SingleSelection);
  gridTable->setItemDelegate(new TColorTableCellDelegate(gridTable));
  gridTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  gridTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  gridTable->horizontalHeader()->setDefaultSectionSize(S(28));
  gridTable->horizontalHeader()->setMinimumSectionSize(S(20));
  gridTable->verticalHeader()->setDefaultSectionSize(S(20));
  gridTable->verticalHeader()->setMinimumSectionSize(S(16));
  // Key presses arrive at the table itself, while mouse events arrive at its viewport, so the
  // filter has to be installed on both.
  gridTable->installEventFilter(this);
  // A double-click paints the cell under the mouse (handled here: the view takes a double-click on
  // a cell it did not see pressed for a press).
  gridTable->viewport()->installEventFilter(this);
  gridTable->setContextMenuPolicy(Qt::CustomContextMenu);
  btAddColumn = place(commandButton(QString(), this), "btAddColumn", 220, 262, 168, 24);
  btAddLine = place(commandButton(QString(), this), "btAddLine", 392, 262, 168, 24);
  btRemoveColumn = place(commandButton(QString(), this), "btRemoveColumn", 220, 288, 168, 24);
  btRemoveLine = place(commandButton(QString(), this), "btRemoveLine", 392, 288, 168, 24);
  popupGridTable = new QMenu(this);
  popupGridTable->setObjectName(QStringLiteral("popupGridTable"));
  mnuGridTableClear = popupGridTable->addAction(QString());
  mnuGridTableClear->setObjectName(QStringLiteral("mnuGridTableClear"));
  mnuGridTableAllSelected = popupGridTable->addAction(QString());
  mnuGridTableAllSelected->setObjectName(QStringLiteral("mnuGridTableAllSelected"));
  // Must follow the creation of the controls, since it sets the text of nearly all of them, and
  // comes before the connections so that filling cbEffect cannot start a write to the parameter.
  RefreshText();

  tmrMatrix = TfrmWizardConfigParameterChannel::CreateMatrixTimer(this, [this] { tmrMatrixTimer(); });

  // Handlers (the tempo radio buttons and the master BPM are the base's, bound to ckTempoMsClick;
  // the speed, BPM and division to edSpeedChange; the sequence to SetParamsToWizard).
  for (QCheckBox *c : {ckMatrixUseGlobal, ckFadeIn, ckFadeOut, ckWizardColorOffDimmerOff, ckWizardStopOnListEnd,
                       ckUsePixels, ckMaxSpeedOnAudio, ckTableDivideFixtures})
    connect(c, &QCheckBox::clicked, this, [this] { ckTempoMsClick(); });
  // These go through ckUseWhiteClick, which copies the colour ticks to the matrix panel before it
  // writes.
  for (QCheckBox *c : {ckUseRGB, ckUseWhite, ckUseAmbar, ckUseUV, ckMirrorEffect, ckReverse, ckGroupAsFixture})
    connect(c, &QCheckBox::clicked, this, [this] { ckUseWhiteClick(); });
  // The matrix panel's ticks are copied the other way first, because only the normal set is read
  // when the parameter is written.
  for (QCheckBox *c : {ckUseRGB1, ckUseWhite1, ckUseAmbar1})
    connect(c, &QCheckBox::clicked, this, [this] { ckUseWhite1Click(); });
  // The fades write directly and do not pass through edSpeedChange: their limits depend on the
  // speed, not on each other.
  for (QSpinBox *e : {edAlternate, edFadeIn, edFadeOut, edStrobe})
    connect(e, &QSpinBox::valueChanged, this, [this] { SetParamsToWizard(); });
  connect(edSpeedMatrix, &QSpinBox::valueChanged, this, [this] { edSpeedChange(); });
  connect(cbEffect, &QComboBox::currentIndexChanged, this, [this] { SetParamsToWizard(); });
  connect(btStrobe, &QPushButton::clicked, this, [this] { btStrobeClick(); });
  connect(btAddColumn, &QPushButton::clicked, this, [this] { btAddColumnClick(); });
  connect(btAddLine, &QPushButton::clicked, this, [this] { btAddLineClick(); });
  connect(btRemoveColumn, &QPushButton::clicked, this, [this] { btRemoveColumnClick(); });
  connect(btRemoveLine, &QPushButton::clicked, this, [this] { btRemoveLineClick(); });
  // The delegate draws the current cell's frame, so the whole viewport is repainted on a move;
  // this also clears the frame from the cell that was left.
  connect(gridTable, &QTableWidget::currentCellChanged, gridTable->viewport(), qOverload<>(&QWidget::update));
  // A scroll area reports the menu position in viewport coordinates, so the viewport has to do the
  // mapping to the screen.
  connect(gridTable, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { popupGridTable->popup(gridTable->viewport()->mapToGlobal(p)); });
  connect(mnuGridTableClear, &QAction::triggered, this, [this] { mnuGridTableClearClick(); });
  connect(mnuGridTableAllSelected, &QAction::triggered, this, [this] { mnuGridTableAllSelectedClick(); });
  // From here on the controls hold a consistent state, and a change made by the user may be
  // written to the parameter.
  canSetWizard = true;
  UpdateFields();
  UpdateGridTable();
}

TfrmWizardConfigParameterColor::~TfrmWizardConfigParameterColor() = default;

// Sets the texts again in the current language, with the English text given beside each entry as
// the fallback. The base goes first, then this editor's own controls, and the captions are fitted
// once their final text is in place.
void TfrmWizardConfigParameterColor::RefreshText() {
  TfrmWizardConfigParameter::RefreshText();
  lbEffect->setText(TextOr(lWizardConfigParamEffect, "Effect"));
  setItemTexts(cbEffect, {TextOr(lWizardColorEf1, "Default"), TextOr(lWizardColorEf2, "Running color with backcolor"),
                          TextOr(lWizardColorEf3, "Running color"), TextOr(lWizardColorEf4, "Color fade"),
                          TextOr(lWizardColorEf5, "Matrix"), TextOr(lWizardColorEf6, "Gradient"),
                          TextOr(lWizardColorEf7, "Table")});
  ckMaxSpeedOnAudio->setText(TextOr(lWizardSpeedMaxOnAudioOn, "Max. speed on audio on"));
  btStrobe->setText(TextOr(lWizardColorStrobe, "strobe"));
  lbStrobe->setText(TextOr(lWizardColorStrobe, "strobe"));
  lbWizardConfigColorExtraColors->setText(TextOr(lWizardConfigParamColorlbWizardConfigColorColors, "Use colors"));
  ckUseWhite->setText(TextOr(lWizardColorUseWhite, "white"));
  ckUseAmbar->setText(TextOr(lAmbar, "amber"));
  ckUseUV->setText(TextOr(lUV, "UV"));
  ckUseWhite1->setText(TextOr(lWhite, "White"));
  ckUseAmbar1->setText(TextOr(lWizardColorAmbar, "Ambar"));
  ckWizardColorOffDimmerOff->setText(
      TextOr(lWizardColorOffDimmerOff, "Turn dimmer channel off when color is black/off"));
  ckWizardStopOnListEnd->setText(TextOr(lWizardStopOnListEnd, "Stop on the last item on the list"));
  ckFadeOut->setText(TextOr(lWizardConfigParamChannelFadeTimeOut, "Do fade out"));
  for (QLabel *l : {lbTimeIn, lbTimeOut})
    l->setText(TextOr(lWizardSpeed, "Tempo"));
  ckMirrorEffect->setText(TextOr(lWizardConfigParamColorckMirrorEffect, "Mirror effect"));
  ckReverse->setText(TextOr(lWizardColorReverse, "Reverse"));
  ckGroupAsFixture->setText(TextOr(lWizardConfigParamColorckGroupAsFixture, "Use groups as fixtures"));
  ckUsePixels->setText(TextOr(lWizardConfigParamUsePixel, "Use pixels"));
  ckTableDivideFixtures->setText(TextOr(lWizardGridTableDivideFixtures, "Distribute colors across fixtures"));
  btMatrix->setText(TextOr(lWizardConfigParamChannelMatrix, "Edit matrix effect"));
  ckMatrixUseGlobal->setText(TextOr(lWizardConfigParamChannelMatrixGlobal, "Use effect from PIXMIX"));
  lbGridTable->setText(TextOr(lWizardGridTable, "Effect table: Columns=Fixtures, Lines=Steps"));
  btAddColumn->setText(TextOr(lWizardGridTableAddColumn, "Add column"));
  btAddLine->setText(TextOr(lWizardGridTableAddLine, "Add line"));
  btRemoveColumn->setText(TextOr(lWizardGridTableRemoveColumn, "Remove column"));
  btRemoveLine->setText(TextOr(lWizardGridTableRemoveLine, "Remove line"));
  mnuGridTableClear->setText(TextOr(lClear, "Clear"));
  mnuGridTableAllSelected->setText(TextOr(lFillAll, "Fill all"));
  // Two captions depend on the chosen effect as well as on the language, so they are worked out
  // separately; UpdateFields does the same when the effect changes.
  effectCaptions();
  for (QWidget *w : std::initializer_list<QWidget *>{ckMaxSpeedOnAudio, btStrobe, ckUseRGB, ckUseWhite, ckUseAmbar,
                                                     ckUseUV, ckFadeIn, ckFadeOut, ckMirrorEffect, ckReverse,
                                                     ckGroupAsFixture, ckUsePixels, ckUseRGB1, ckUseWhite1,
                                                     ckUseAmbar1, btAddColumn, btAddLine, btRemoveColumn,
                                                     btRemoveLine, btMatrix})
    fitCaption(w);
}

// For the default effect (0) and the table the tick means a fade in, for the others a continuous
// colour fade. The number beside it is a count for effect 3 and an alternation otherwise.
void TfrmWizardConfigParameterColor::effectCaptions() {
  // The fade-in tick and the alternate label say what they do for the effect chosen.
  const int e = cbEffect->currentIndex();
  const bool grid = e == EFFECT_TABLE;
  ckFadeIn->setText(e == 0 || grid ? TextOr(lWizardConfigParamChannelFadeTimeIn, "Do fade in")
                                   : TextOr(lWizardConfigParamColorckContinuousFade, "Color fade"));
  fitCaption(ckFadeIn);
  lbWizardConfigColorAlternate->setText(e == 3 ? TextOr(lWizardConfigParamColorlbWizardConfigCount, "Count")
                                               : TextOr(lWizardConfigParamColorlbWizardConfigColorAlternate,
                                                        "Alternate colors"));
}

// Gives null when there is no parameter or when it is of another kind. Callers must test the
// result: loading and writing then fall back to the base, and the table and matrix handlers do
// nothing.
TWizardParameterColor *TfrmWizardConfigParameterColor::color() const {
  return dynamic_cast<TWizardParameterColor *>(WizardParameter);
}

// Adds the palette in the order of a24, without sorting or gaps. chosenColor returns the row
// number, and that number is stored in a table cell as the colour index, so another order here
// would paint wrong colours.
void TfrmWizardConfigParameterColor::RefreshParam1List() {
  lstParam1->clear();
  for (const TKorvaneColor &c : a24)
    lstParam1->addItem(QString(c.name));
}

// ---------------------------------------------------------------------------------------------
// Parameter to controls and back

void TfrmWizardConfigParameterColor::SetParamsToUi(TWizardParameterItem *item) {
  TWizardParameterColor *p = color();
  if (!p) {
    TfrmWizardConfigParameter::SetParamsToUi(item);
    return;
  }
  // Depends on the parameter and not on the effect, so it is decided at load and UpdateFields
  // leaves it alone.
  ckGroupAsFixture->setVisible(p->IsMaster() && !p->RunInsideEF());
  // Lowered while the controls are filled, so that a half-loaded editor is not written back over
  // the parameter. It is raised again in the last line.
  canSetWizard = false;
  // Stopped before the load and started again below only if the loaded effect is Matrix; otherwise
  // the preview would go on refreshing behind other controls.
  tmrMatrix->stop();
  LoadIntoParameter(item);
  setQuietly(ckReverse, p->Reverse());
  {
    const QSignalBlocker block(cbEffect);
    // An effect number outside the list is shown as the nearest valid entry, for instance -1 as
    // the first one. The parameter keeps its own number until the next write from the controls.
    cbEffect->setCurrentIndex(std::clamp(p->EffectId(), 0, EFFECT_COUNT - 1));
  }
  setQuietly(ckUseUV, p->UseUV());
  setQuietly(ckUseAmbar, p->UseAmbar());
  setQuietly(ckUseWhite, p->UseWhite());
  setQuietly(ckUseRGB, p->UseRGB());
  // The matrix panel's ticks are loaded from the same flags as the normal ones, so both sets start
  // out equal.
  setQuietly(ckUseAmbar1, p->UseAmbar());
  setQuietly(ckUseWhite1, p->UseWhite());
  setQuietly(ckUseRGB1, p->UseRGB());
  setQuietly(ckWizardColorOffDimmerOff, p->ColorOffDimmerOff());
  setQuietly(ckWizardStopOnListEnd, p->StopOnListEnd());
  setQuietly(edAlternate, p->Alternate());
  // Colour names the table does not know stay as they are (drawn as "X").
  lstParam2->clear();
  lstParam2->addItems(p->ColorList);
  // The fades as stored, whatever the speed: the speed limits them only below what was loaded.
  FLoadedFadeInMs = milliseconds(p->DoFadeTimeIn());
  FLoadedFadeOutMs = milliseconds(p->DoFadeTimeOut());
  setQuietly(ckFadeIn, p->DoFadeIn());
  setQuietly(ckFadeOut, p->DoFadeOut());
  setQuietly(ckMirrorEffect, p->Mirror());
  setQuietly(ckGroupAsFixture, p->GroupAsFixture());
  TempoToUi();
  // Set once more, so that the rest of the load runs with the flag down whatever TempoToUi left in
  // it.
  canSetWizard = false;
  setQuietly(edSpeedMatrix, p->MatrixSpeed());
  // The order matters: the limits need the speed that was just loaded, and the ranges must be wide
  // enough before the values go in, because a spin box cuts a value to its range. A fade of 2000
  // loaded with a speed of 500 gets the range 0 to 2000 and survives.
  applyFadeLimits();
  setQuietly(edFadeIn, FLoadedFadeInMs);
  setQuietly(edFadeOut, FLoadedFadeOutMs);
  setQuietly(edStrobe, p->StrobeValue());
  setQuietly(ckMatrixUseGlobal, p->UseMatrixGlobal());
  setQuietly(ckUsePixels, p->UsePixels());
  setQuietly(ckMaxSpeedOnAudio, p->MaxSpeedOnAudio());
  setQuietly(ckTableDivideFixtures, p->TableGridDivideFixtures());
  // Comes before UpdateFields, which hides the tempo controls for Matrix and Gradient and must
  // have the last word.
  ApplyTempoDisplay();
  UpdateFields();
  if (p->EffectId() == EFFECT_MATRIX)
    startMatrixTimer();
  UpdateGridTable();
  canSetWizard = true;
}

// Writes the parameter as a whole from the controls, also when just one of them changed, then
// refreshes the visibility and reloads the parameter. A control that does not show the parameter's
// true state would therefore overwrite it.
void TfrmWizardConfigParameterColor::SetParamsToWizardParameter() {
  tmrMatrix->stop();
  TWizardParameterColor *p = color();
  if (!p) {
    TfrmWizardConfigParameter::SetParamsToWizardParameter();
    return;
  }
  ++FWrites;
  p->SetReverse(ckReverse->isChecked());
  // An empty selection has the index -1 and is stored as effect 0.
  p->SetEffectId(std::max(0, cbEffect->currentIndex()));
  // Only the normal colour ticks are read here; a change in the matrix panel has to be copied to
  // them first.
  p->SetUseAmbar(ckUseAmbar->isChecked());
  p->SetUseWhite(ckUseWhite->isChecked());
  p->SetUseUV(ckUseUV->isChecked());
  p->SetUseRGB(ckUseRGB->isChecked());
  p->SetColorOffDimmerOff(ckWizardColorOffDimmerOff->isChecked());
  p->SetStopOnListEnd(ckWizardStopOnListEnd->isChecked());
  p->SetAlternate(edAlternate->value());
  // The list is collected before the pause begins, so the output is held only for the exchange and
  // the reload. Entries are stored as displayed, including the strobe star.
  QStringList entries;
  for (int i = 0; i < lstParam2->count(); ++i)
    entries << lstParam2->item(i)->text();
  p->SetDoFadeTimeIn(cycles(edFadeIn->value()));
  p->SetDoFadeTimeOut(cycles(edFadeOut->value()));
  p->SetDoFadeIn(ckFadeIn->isChecked());
  p->SetDoFadeOut(ckFadeOut->isChecked());
  p->SetMirror(ckMirrorEffect->isChecked());
  p->SetGroupAsFixture(ckGroupAsFixture->isChecked());
  // Settings taken from the controls no longer stand for a chosen name, so the name is emptied on
  // each write.
  p->SetSelectedName(QString());
  {
    // The colour steps are read by the runners in the output cycle.
    TWizardParameter::TPause pause;
    // The names and the steps derived from them must change within one pause, or a runner could
    // meet new names with old steps.
    p->ColorList = entries;
    p->ReloadColorList();
  }
  TempoToWizardParameter();
  p->SetMaxSpeedOnAudio(ckMaxSpeedOnAudio->isChecked());
  p->SetStrobeValue(static_cast<uint8_t>(edStrobe->value()));
  p->SetUseMatrixGlobal(ckMatrixUseGlobal->isChecked());
  p->SetUsePixels(ckUsePixels->isChecked());
  p->SetMatrixSpeed(edSpeedMatrix->value());
  p->SetTableGridDivideFixtures(ckTableDivideFixtures->isChecked());
  UpdateFields();
  p->Reload();
  // The timer was stopped at the top, so it runs again only when the effect just written is
  // Matrix.
  if (p->EffectId() == EFFECT_MATRIX)
    startMatrixTimer();
}

// ---------------------------------------------------------------------------------------------
// Visibility

void TfrmWizardConfigParameterColor::UpdateFields() {
  // Repainting is held back during the many switches, so the form changes in one go. This is done
  // only when the form is on screen; the call from the constructor comes before that.
  const bool visible = isVisible();
  if (visible)
    setUpdatesEnabled(false);
  // The plain numbers used below follow the order of the captions in RefreshText: 0 default, 1
  // running colour with back colour, 2 running colour, 3 colour fade.
  const int e = cbEffect->currentIndex();
  auto setShown = [](std::initializer_list<QWidget *> widgets, bool shown) {
    for (QWidget *w : widgets)
      w->setVisible(shown);
  };
  setShown({cbSequence, lbSequence}, false);
  setShown({pnlMatrix, btMatrix, ckMatrixUseGlobal, pnlMatrixPresets}, e == EFFECT_MATRIX);
  const bool grid = e == EFFECT_TABLE;
  setShown({gridTable, lbGridTable, btAddColumn, btAddLine, btRemoveColumn, btRemoveLine}, grid);
  const bool choice = e != EFFECT_MATRIX;
  lstParam1->setVisible(choice);
  // The table keeps the palette on the left, since its cells are painted from it, but the grid
  // takes the place of the chosen colours and their buttons.
  setShown({lstParam2, btAdd, btRemove, btParamUp, btParamDown}, choice && !grid);
  setShown({lbWizardConfigColorExtraColors, ckUseRGB, ckUseAmbar, ckUseWhite, ckUseUV}, choice);
  sBevel2->setVisible(choice && e != EFFECT_GRADIENT);
  setShown({lbStrobe, edStrobe, btStrobe, ckMirrorEffect, ckReverse}, choice && e != EFFECT_GRADIENT && !grid);
  ckWizardColorOffDimmerOff->setVisible(choice && !grid);
  edSpeedMatrix->setVisible(e == EFFECT_MATRIX);
  setShown({ckMaxSpeedOnAudio, lbSpeed}, e != EFFECT_GRADIENT);
  // Effect 3 shows neither fade, 1 and 2 show only the first one, and the default effect and the
  // table show both.
  setShown({ckFadeIn, lbTimeIn, edFadeIn}, e == 0 || e == 1 || e == 2 || grid);
  setShown({ckFadeOut, lbTimeOut, edFadeOut}, e == 0 || grid);
  effectCaptions();
  // Matrix has its own speed control in the same place and Gradient shows no speed, so the whole
  // tempo row goes. Otherwise ApplyTempoDisplay is called for the tempo controls before the rest
  // of the row is shown.
  if (e == EFFECT_MATRIX || e == EFFECT_GRADIENT) {
    setShown({edSpeed, ckTempoMs, ckTempoBPM, edBPMDiv, edBPM, ckBPMMaster, cbSequence, lbSequence}, false);
  } else {
    ApplyTempoDisplay();
    setShown({ckTempoMs, ckTempoBPM, cbSequence, lbSequence}, true);
  }
  ckWizardStopOnListEnd->setVisible(e == 0 || grid);
  edAlternate->setVisible(e == 0 || e == 3);
  // Asks isHidden and not isVisible: before the form is on screen isVisible is false for its
  // children, which would hide the label and the pixel tick by mistake.
  lbWizardConfigColorAlternate->setVisible(!edAlternate->isHidden());
  // Offered where the alternate number is shown, and for the table unless its colours are
  // distributed across the fixtures.
  ckUsePixels->setVisible((!edAlternate->isHidden() || grid) && !(grid && ckTableDivideFixtures->isChecked()));
  ckTableDivideFixtures->setVisible(grid);
  if (visible) {
    setUpdatesEnabled(true);
    update();
  }
}

// ---------------------------------------------------------------------------------------------
// Handlers

void TfrmWizardConfigParameterColor::ckUseWhiteClick() {
  // Copied without signals, so the other set does not answer with a write of its own.
  setQuietly(ckUseRGB1, ckUseRGB->isChecked());
  setQuietly(ckUseWhite1, ckUseWhite->isChecked());
  setQuietly(ckUseAmbar1, ckUseAmbar->isChecked());
  SetParamsToWizard();
}

// The counterpart of ckUseWhiteClick. The copy must come before the write, which reads only the
// normal set; in the other order the click would be lost.
void TfrmWizardConfigParameterColor::ckUseWhite1Click() {
  setQuietly(ckUseRGB, ckUseRGB1->isChecked());
  setQuietly(ckUseWhite, ckUseWhite1->isChecked());
  setQuietly(ckUseAmbar, ckUseAmbar1->isChecked());
  SetParamsToWizard();
}

// Sets both fades to the range 0 up to the speed, or up to the loaded fade if that is longer, and
// gives them the step size of the speed. Signals are blocked, so a value cut by the new range is
// not written here; the caller has to do that.
void TfrmWizardConfigParameterColor::applyFadeLimits() {
  const int speed = edSpeed->value();
  const int step = edSpeed->singleStep();
  const std::pair<QSpinBox *, int> fades[] = {{edFadeIn, FLoadedFadeInMs}, {edFadeOut, FLoadedFadeOutMs}};
  for (const auto &[edit, loaded] : fades) {
    const QSignalBlocker block(edit);
    edit->setRange(0, std::max(speed, loaded));
    edit->setSingleStep(step);
  }
}

// Writes the new speed first, then tightens the fades and writes again if one was cut. With a
// loaded fade of 500 and a current one of 2500, lowering the speed from 3000 to 1000 cuts the fade
// to 1000 and causes the second write.
void TfrmWizardConfigParameterColor::edSpeedChange() {
  SetParamsToWizard();
  // A fade lasts one step at most; a longer fade that was loaded stays as it is.
  const int fadeIn = edFadeIn->value(), fadeOut = edFadeOut->value();
  applyFadeLimits();
  // A clamped fade is written back only when it really got shorter.
  if ((edFadeIn->value() != fadeIn || edFadeOut->value() != fadeOut))
    SetParamsToWizard();
}

// Switches the strobe mark of the current colour, a star in its entry: "Red" becomes "Red*" and
// the next click gives "Red" again. The mark is part of the text that goes into the colour list.
// Without a current entry nothing happens.
void TfrmWizardConfigParameterColor::btStrobeClick() {
  QListWidgetItem *item = lstParam2->currentItem();
  if (!item || lstParam2->currentRow() < 0)
    return;
  QString entry = item->text();
  if (entry.contains(u'*'))
    entry.remove(u'*');
  else
    entry += u'*';
  item->setText(entry);
  SetParamsToWizard();
  lstParam2->viewport()->update();
}

void TfrmWizardConfigParameterColor::btSaveClick() {
  TfrmWizardConfigParameter::btSaveClick();
  // The rows paint their colours from the parameter list, so they are repainted to show what was
  // saved.
  lstPresets->viewport()->update();
}

void TfrmWizardConfigParameterColor::btMatrixClick() {
  TfrmWizardConfigParameter::btMatrixClick();
  ckTempoMsClick();
  // The window opens on the parameter's own matrix, also when the tick for the global effect is
  // set.
  if (TWizardParameterColor *p = color())
    TfrmWizardConfigParameterChannel::EditMatrixEffect(this, p->Matrix());
}

bool TfrmWizardConfigParameterColor::MatrixPreviewRunning() const { return tmrMatrix->isActive(); }

void TfrmWizardConfigParameterColor::startMatrixTimer() {
  if (FSuperFastLEDPreview)
    tmrMatrix->start();
}

// Reads the tick and not the parameter, so the picture changes source at the next refresh after a
// click.
void TfrmWizardConfigParameterColor::tmrMatrixTimer() {
  TWizardParameterColor *p = color();
  if (p && FSuperFastLEDPreview)
    TfrmWizardConfigParameterChannel::RefreshMatrixPreview(*FSuperFastLEDPreview, p->Matrix(),
                                                           ckMatrixUseGlobal->isChecked());
}

// ---------------------------------------------------------------------------------------------
// The table

void TfrmWizardConfigParameterColor::UpdateGridTable() {
  TWizardParameterColor *p = color();
  // Without a colour parameter the grid is still built, as a single cell with the value 0.
  const TRowColByteMap *map = p ? &p->RowColByteMap() : nullptr;
  const int rows = map ? map->RowCount() : 0;
  const int cols = map ? map->ColCount() : 0;
  // A table that is empty or larger than the grid allows is shown within 1..128 (and kept as it
  // is until it is edited).
  const int shownRows = std::clamp(rows, 1, TABLE_LIMIT);
  const int shownCols = std::clamp(cols, 1, TABLE_LIMIT);
  // Read before the grid is resized, since shrinking it can move the current cell. The position is
  // put back below, limited to the new size; no current cell (-1) becomes the first one.
  const int row = gridTable->currentRow(), col = gridTable->currentColumn();
  {
    const QSignalBlocker block(gridTable);
    gridTable->setRowCount(shownRows);
    gridTable->setColumnCount(shownCols);
    for (int r = 0; r < shownRows; ++r)
      for (int c = 0; c < shownCols; ++c) {
        // The map takes the column first and the grid the row first, so the arguments are swapped
        // on purpose.
        const QString text = CellText(map ? map->GetData(c, r) : 0);
        // Cells that already exist are reused, and a new item is created only where the grid has
        // grown; the table owns the items.
        if (QTableWidgetItem *cell = gridTable->item(r, c))
          cell->setText(text);
        else
          gridTable->setItem(r, c, new QTableWidgetItem(text));
      }
    gridTable->setCurrentCell(std::clamp(row, 0, shownRows - 1), std::clamp(col, 0, shownCols - 1));
  }
  // The buttons follow the real size and not the shown one. A table of 200 lines shows 128, with
  // adding disabled and removing enabled, while the last line and the last column cannot be
  // removed.
  btAddColumn->setEnabled(cols < TABLE_LIMIT);
  btAddLine->setEnabled(rows < TABLE_LIMIT);
  btRemoveColumn->setEnabled(cols > 1);
  btRemoveLine->setEnabled(rows > 1);
  // The grid's signals were blocked above, so the repaint normally caused by a change of the
  // current cell is asked for here.
  gridTable->viewport()->update();
}

// The common path for changes to the table: it runs the given edit on the parameter's map during a
// pause and rebuilds the grid after the pause has ended. The edit goes straight into the
// parameter, without SetParamsToWizard. An edit should stay short, as the output waits for it.
template <class F> void TfrmWizardConfigParameterColor::editTable(F edit) {
  TWizardParameterColor *p = color();
  if (!p)
    return;
  {
    // The output cycle reads the cells; a resize moves them.
    TWizardParameter::TPause pause;
    TRowColByteMap &map = p->RowColByteMap();
    // A map without cells is reset first, since the edits address the current cell or insert
    // beside it.
    if (map.RowCount() == 0 || map.ColCount() == 0)
      map.Reset();
    edit(map);
  }
  UpdateGridTable();
}

// Gives the palette index of the selected colour, or -1. The current item alone is not enough,
// because a list can have a current item that is not selected.
int TfrmWizardConfigParameterColor::chosenColor() const {
  QListWidgetItem *item = lstParam1->currentItem();
  return item && item->isSelected() ? lstParam1->row(item) : -1;
}

void TfrmWizardConfigParameterColor::btAddColumnClick() {
  editTable([this](TRowColByteMap &map) {
    // The limit is tested again here and not left to the button, because Shift with the keypad
    // plus also ends up in this method. The index is one past the current column and at most the
    // column count: with the last of 5 columns current it is 5.
    if (map.ColCount() < TABLE_LIMIT)
      map.AddCol(std::min(gridTable->currentColumn() + 1, map.ColCount()));
  });
}

void TfrmWizardConfigParameterColor::btAddLineClick() {
  editTable([this](TRowColByteMap &map) {
    // The same limit and index rule as for columns; the keypad plus leads here without the
    // button's check.
    if (map.RowCount() < TABLE_LIMIT)
      map.AddRow(std::min(gridTable->currentRow() + 1, map.RowCount()));
  });
}

void TfrmWizardConfigParameterColor::btRemoveColumnClick() {
  editTable([this](TRowColByteMap &map) {
    // The last column stays, so the table cannot be emptied from here.
    if (map.ColCount() > 1)
      map.DeleteCol(gridTable->currentColumn());
  });
}

void TfrmWizardConfigParameterColor::btRemoveLineClick() {
  editTable([this](TRowColByteMap &map) {
    if (map.RowCount() > 1)
      map.DeleteRow(gridTable->currentRow());
  });
}

// Paints the current cell with the chosen colour; the space key uses it as well. It acts on the
// current cell and not on a mouse position, so the caller has to set that cell first. Without a
// chosen colour the table is left untouched.
void TfrmWizardConfigParameterColor::gridTableDblClick() {
  const int chosen = chosenColor();
  if (chosen < 0)
    return;
  editTable([this, chosen](TRowColByteMap &map) {
    map.SetData(gridTable->currentColumn(), gridTable->currentRow(), static_cast<uint8_t>(chosen));
  });
}

// Needs no chosen colour: it puts the off colour in the current cell.
void TfrmWizardConfigParameterColor::gridTableDelete() {
  editTable([this](TRowColByteMap &map) {
    map.SetData(gridTable->currentColumn(), gridTable->currentRow(), COLOR_OFF);
  });
}

void TfrmWizardConfigParameterColor::mnuGridTableClearClick() {
  editTable([](TRowColByteMap &map) { map.SetAllValues(COLOR_OFF); });
}

// Fills the whole map, including cells beyond the part the grid can show, and does nothing when no
// colour is chosen.
void TfrmWizardConfigParameterColor::mnuGridTableAllSelectedClick() {
  const int chosen = chosenColor();
  if (chosen < 0)
    return;
  editTable([chosen](TRowColByteMap &map) { map.SetAllValues(static_cast<uint8_t>(chosen)); });
}

// Handles the double-click on the grid's viewport and the editing keys on the grid. Handled events
// return true and go no further; the rest, including a double-click outside the cells, is passed
// to the base.
bool TfrmWizardConfigParameterColor::eventFilter(QObject *watched, QEvent *event) {
  if (gridTable && watched == gridTable->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    // The event was sent to the viewport, so its position is already in the coordinates indexAt
    // expects.
    const QModelIndex cell = gridTable->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
    if (cell.isValid()) {
      // Must come before the painting, which works on the current cell; otherwise the colour could
      // land in the cell that was current before.
      gridTable->setCurrentCell(cell.row(), cell.column());
      gridTableDblClick();
      return true;
    }
  }
  if (watched == gridTable && event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
      case Qt::Key_Space:
        // The key counts as handled even when no colour is chosen and nothing is painted.
        gridTableDblClick();
        return true;
      case Qt::Key_Delete:
        gridTableDelete();
        return true;
      case Qt::Key_Plus:
        // Only the plus of the keypad inserts: alone it adds a line, with Shift a column. The plus
        // of the main keyboard goes on to the base.
        if (key->modifiers().testFlag(Qt::KeypadModifier)) {
          if (key->modifiers().testFlag(Qt::ShiftModifier))
            btAddColumnClick();
          else
            btAddLineClick();
          return true;
        }
        break;
      default:
        break;
    }
  }
  return TfrmWizardConfigParameter::eventFilter(watched, event);
}
