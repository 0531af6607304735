/*
 * Runs the scene-list window: the lists at the left, the steps of the chosen list in a grid, and
 * two decks with a crossfader and GO buttons. The selection in lstLists decides what is shown;
 * RefreshSceneLists and RefreshSceneList fill FListItems and FRowSteps, through which rows are
 * turned back into lists and steps. Operator actions go to the player, whose callbacks merely
 * raise two flags that a 10 ms timer turns into refreshes on the window's thread. Deck state is
 * read through ReadPlayer as one snapshot. The constructor runs createControls before anything
 * that touches a widget.
 */
#include "scenes/frSceneList.h"

#include "engine/classSubDimmers.h"
#include "model/DMXColors.h"
#include "model/DMXPublic.h"
#include "platform/WinColor.h"
#include "scenes/SceneListHTMLReport.h"
#include "scenes/classState.h"
#include "scenes/frSceneListOptions.h"
#include "ui/ActionPopupMenu.h"
#include "ui/DMXUtils.h"
#include "ui/ScreenDPI.h"
#include "ui/ButtonLooks.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sSpeedButton.h"
#include "ui/sSpinEdit.h"
#include "ui/sTrackBar.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include "ui/sListBox.h"
#include "ui/DialogRoutines.h"
#include "ui/CaptionTable.h"
#include "ui/TextOr.h"

namespace {

constexpr int GRID_COLUMNS = 11;
// Unscaled widths, in the order of the header labels in RefreshTexts and of the cells in
// RefreshSceneList. Other code uses fixed column numbers too: 1 for the status, 2 to 4 for the
// scene bands and 9 for the time, so moving a column means changing those places as well.
constexpr int COLUMN_WIDTHS[GRID_COLUMNS] = {50, 50, 36, 50, 260, 70, 70, 70, 50, 150, 300};
constexpr int BAND_HEIGHT = 36;

// The captions of the window's buttons.
const TCaptionEntry SCENE_LIST_CAPTIONS[] = {
    {"btAddList", &lSceneListCapAddList, "List+"},
    {"btExportHTML", &lSceneListCapExportHTML, "Export HTML"},
    {"btTimecode", &lSceneListCapTimecode, "Time Code"},
    {"btAddScene", &lSceneListCapAddScene, "Add scene"},
    {"btAddNextScene", &lSceneListCapAddNextScene, "Add Next Scene"},
    {"btSeq", &lSceneListCapSeq, "Sequence"},
    {"btRemoveScene", &lSceneListCapRemoveScene, "Remove Scene"},
    {"btUp", &lSceneListCapUp, "Up"},
    {"btDown", &lSceneListCapDown, "Down"},
    {"btEditGrid", &lSceneListCapEditGrid, "Edit Grid"},
    {"btMarkTime", &lSceneListCapMarkTime, "Mark time"},
    {"btDirBack", &lSceneListCapBack, "Back"},
    {"btDirForward", &lSceneListCapForward, "Forward"},
    {"btSaveScene", &lSceneListCapSaveScene, "Save Scene"},
};

// The key is the button's object name. RefreshTexts passes the same table to ApplyCaptions, so the
// name given to speedButton and the entry in the table have to agree.
QString sceneListCaption(const char *control) { return CaptionOf(SCENE_LIST_CAPTIONS, control); }

TsSpeedButton *speedButton(QWidget *parent, const char *name, const QString &caption, bool checkable = false) {
  auto *b = new TsSpeedButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setText(caption);
  b->setCheckable(checkable);
  // A click on such a button leaves the keyboard focus where it was, for example in the grid.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// A time of a step, kept in milliseconds but shown and typed in seconds: an operator who types a
// three means three seconds, and a box in milliseconds took that as three milliseconds, which the
// step stores as no time at all.
class TSceneListSecondsEdit : public TsSpinEdit {
public:
  using TsSpinEdit::TsSpinEdit;

  // Wide enough for the longest time it shows (milliseconds included), not only for its maximum.
  QSize sizeHint() const override { return widened(TsSpinEdit::sizeHint()); }
  QSize minimumSizeHint() const override { return widened(TsSpinEdit::minimumSizeHint()); }

protected:
  // Three decimals are written and the trailing zeros cut: 1500 gives "1.500" and then "1.5". The
  // point stops the cutting, so 10000 becomes "10." and then "10", with the zero of the ten kept.
  QString textFromValue(int ms) const override {
    QString text = QString::number(ms / 1000.0, 'f', 3);
    while (text.endsWith(u'0'))
      text.chop(1);
    if (text.endsWith(u'.'))
      text.chop(1);
    return text;
  }

  // "1,5 s" becomes "1.5" and then 1500. Rounding is needed because a decimal fraction times 1000
  // may come out just below the whole number. A text that is no number keeps the present value,
  // and a number out of range is moved to the nearer limit.
  int valueFromText(const QString &text) const override {
    bool ok = false;
    const double seconds = bareNumber(text).toDouble(&ok);
    return ok ? std::clamp(int(std::lround(seconds * 1000.0)), minimum(), maximum()) : value();
  }

  QValidator::State validate(QString &input, int &) const override {
    const QString bare = bareNumber(input);
    // An emptied box or a lone point must be allowed while typing, or the operator could not clear
    // the box to enter a new time.
    if (bare.isEmpty() || bare == u'.')
      return QValidator::Intermediate;
    static const QRegularExpression number(QStringLiteral("^[0-9]{0,6}(\\.[0-9]{0,3})?$"));
    if (!number.match(bare).hasMatch())
      return QValidator::Invalid;
    // With a maximum of 600000, "600" is accepted and "600.001" refused while it is being typed.
    return bare.toDouble() * 1000.0 <= maximum() ? QValidator::Acceptable : QValidator::Invalid;
  }

private:
  // The maximum 600000 is shown as "600", which is shorter than a value such as "599.125". The
  // width of the missing ".000" is therefore added to the size the base class asks for.
  QSize widened(QSize size) const {
    const QFontMetrics metrics(font());
    const int longest = metrics.horizontalAdvance(textFromValue(maximum()) + QStringLiteral(".000"));
    return {size.width() + longest - metrics.horizontalAdvance(textFromValue(maximum())), size.height()};
  }

  // The typed number without the unit; a decimal comma counts as a point.
  QString bareNumber(QString text) const {
    // The suffix set by spinEdit starts with a space, so " s" is cut as a whole; trimming removes
    // blanks left around the number.
    if (!suffix().isEmpty() && text.endsWith(suffix()))
      text.chop(suffix().size());
    return text.trimmed().replace(u',', u'.');
  }
};

// The range is 0 to max in the stored unit, so for a box in seconds max and step are still
// milliseconds: a step of 40 shows as 0.04. Each box starts disabled.
TsSpinEdit *spinEdit(QWidget *parent, const char *name, int max, int step = 1, const QString &unit = {},
                     bool inSeconds = false) {
  auto *e = inSeconds ? new TSceneListSecondsEdit(parent) : new TsSpinEdit(parent);
  e->setObjectName(QLatin1String(name));
  if (!unit.isEmpty())
    e->setSuffix(u' ' + unit);
  e->setRange(0, max);
  e->setSingleStep(step);
  e->setEnabled(false);
  return e;
}

}  // namespace

// The states stand in a fixed order with a slash between them: blackout and offline give "Scene
// list [blackout/offline]". With no state set, the base text comes back without brackets.
QString SceneListWindowCaption(const QString &base, bool blackout, bool freeze, bool offline) {
  QStringList states;
  if (blackout)
    states << QStringLiteral("blackout");
  if (freeze)
    states << QStringLiteral("freeze");
  if (offline)
    states << QStringLiteral("offline");
  if (states.isEmpty())
    return base;
  return base + QStringLiteral(" [") + states.join(u'/') + u']';
}

// Draws the scene bands of columns 2 to 4 over the cells' own drawing: per scene of the step a
// band of 36 pixels (scaled), with the scene's colour and picture, its page-and-key text and its
// name; a scene that no longer exists gives a black swatch and empty texts.
class TSceneListGridDelegate : public QStyledItemDelegate {
public:
  // The grid becomes the delegate's parent and so deletes it; window.grid must therefore exist
  // before the delegate is made.
  TSceneListGridDelegate(TfrmSceneList &window) : QStyledItemDelegate(window.grid), FWindow(window) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    // The base class draws the background and the selection first; the bands would be covered if
    // it came later.
    QStyledItemDelegate::paint(painter, option, index);
    const int column = index.column();
    if (column < 2 || column > 4)
      return;
    // Model rows count from 0 and RowStep from 1. The blank row of an empty list has no step and
    // gets no bands.
    const TSceneListItemPtr step = FWindow.RowStep(index.row() + 1);
    if (!step || !FWindow.Scenes())
      return;
    painter->save();
    const int band = ScaleToScreen(BAND_HEIGHT);
    const QRect cell = option.rect;
    for (int i = 0; i < step->Count(); ++i) {
      const TSceneListItemScene &ref = step->Scenes[size_t(i)];
      const QRect r(cell.left(), cell.top() + i * band, cell.width(), band);
      // Bands run downwards, so once one starts below the cell the later ones do too and the loop
      // can end.
      if (r.top() > cell.bottom())
        break;
      // The scene is looked up by page and index at each painting, so a changed name or colour
      // shows at the next repaint without refilling the grid.
      const TState *scene = FWindow.Scenes()->Locate(ref.FPageIndex, ref.FSceneIndex);
      // A picture or a long name must not run into the next band or the next column; restore()
      // takes the clipping away again.
      painter->setClipRect(r.intersected(cell));
      if (column == 2) {
        painter->fillRect(r, scene ? ColorToQColor(TColor(scene->FUIColor)) : QColor(Qt::black));
        if (scene)
          drawTransparentVandrelImage(*painter, r.left(), r.top() + ScaleToScreen(2), scene->Image);
      } else if (scene) {
        const QString text =
            column == 3 ? GetStateDescription(scene->pageIndex, scene->stateIndex) : scene->StateName;
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(r.adjusted(ScaleToScreen(5), ScaleToScreen(5), 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
      }
    }
    painter->restore();
  }

private:
  TfrmSceneList &FWindow;
};

// The controls come first, because the fader roles, the action menus and the refreshes below use
// them. The player's callbacks are set just before the first refreshes. The fader registry, the
// time-code controller and the action menu may each be null, and their part is then left out.
TfrmSceneList::TfrmSceneList(QWidget *parent, std::unique_ptr<TSceneListController> player,
                             const TSceneListWindowRefs &refs, std::unique_ptr<IActionPopupMenu> actionPopupMenu)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), FSceneListController(std::move(player)),
      FActionPopupMenu(std::move(actionPopupMenu)), FSceneLists(refs.SceneLists), FScenes(refs.Scenes),
      FDevices(refs.Devices), FMTCController(refs.MTCController), FMatrixWidth(refs.MatrixWidth),
      FMatrixHeight(refs.MatrixHeight), FDimmersUIController(refs.DimmersUIController) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmSceneList"));
  setMinimumSize(1020, 300);
  resize(1067, 531);
  createControls();
  // The scene-list master and crossfader stand for their fader roles: a sub-dimmer or panel
  // fader of the same role moves them, and they move the others.
  if (FDimmersUIController) {
    FDimmersUIController->AddControl(fadeSceneListMaster, ssSceneListMasterDimmer, true);
    FDimmersUIController->AddControl(faderCross, ssSceneListCrossfader1, true);
  }
  if (FMTCController) {
    FMTCController->SetOnMTCSceneListNewFrame([this](int32_t frame) { OnMTCNewFrameEvent(frame); });
    FMTCController->SetOnMTCSceneListChangeTrack(
        [this](int32_t data1, int32_t track) { OnMTCChangeTrackEvent(data1, track); });
  }
  if (FActionPopupMenu) {
    FActionPopupMenu->AddActionMenuExistingMenu(popupLists, QStringLiteral("IB03,IB04"));
    FActionPopupMenu->AddActionMenuExistingMenu(popupScenes, QStringLiteral("IB05,IB06"));
    FActionPopupMenu->AddActionMenuButton(btGoF, QStringLiteral("IB01"));
    FActionPopupMenu->AddActionMenuButton(btGoB, QStringLiteral("IB02"));
    FActionPopupMenu->AddActionMenuButton(btEditScene, QStringLiteral("TB01"));
    FActionPopupMenu->AddActionMenuButton(btSaveScene, QStringLiteral("TB02"));
    FActionPopupMenu->AddActionMenuButton(btPageUp, QStringLiteral("TB03"));
    FActionPopupMenu->AddActionMenuButton(btPageDown, QStringLiteral("TB04"));
    FActionPopupMenu->AddActionMenuFader(faderCross, QStringLiteral("IF01"));
    FActionPopupMenu->AddActionMenuFader(fadeSceneListMaster, QStringLiteral("IF02"));
  }
  // The player may raise these inside the output cycle: they only queue work for this thread.
  FSceneListController->SetOnChangeListMode([this] { ChangeListMode(); });
  FSceneListController->SetOnChangeScenes([this] { ChangeScenes(); });
  RefreshSceneLists();
  RefreshTexts();
  RefreshDimmersPanel();
}

TfrmSceneList::~TfrmSceneList() {
  // The fader-role registry is the main window's and goes before its windows at the end of a
  // run (as the LED panel's faders, these stay registered for the window's whole life).
  // Nothing may reach this window through the player any more.
  FSceneListController->SetOnChangeListMode(nullptr);
  FSceneListController->SetOnChangeScenes(nullptr);
  // The time-code controller comes from outside through refs, and its two callbacks hold this
  // window's pointer. They have to be cleared here, or a later frame would call into a destroyed
  // window.
  if (FMTCController) {
    FMTCController->SetOnMTCSceneListNewFrame(nullptr);
    FMTCController->SetOnMTCSceneListChangeTrack(nullptr);
  }
}

// Builds the window from the outside in: a vertical splitter with the lists and the main panel
// above and the fader panel below, and the master strip at the right. Signals are connected next
// to the controls they belong to, and the timers are made last.
void TfrmSceneList::createControls() {
  auto *outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  splitterHor = new QSplitter(Qt::Vertical, this);
  splitterHor->setObjectName(QStringLiteral("splitterHor"));
  auto *splitterVert = new QSplitter(Qt::Horizontal, splitterHor);
  splitterVert->setObjectName(QStringLiteral("splitterVert"));

  // Left panel: the lists.
  auto *left = new QWidget(splitterVert);
  left->setMinimumWidth(145);
  auto *leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(2, 2, 2, 2);
  auto *leftButtons = new QHBoxLayout;
  btAddList = speedButton(left, "btAddList", sceneListCaption("btAddList"));
  btMIDIID = speedButton(left, "btMIDIID", QStringLiteral("MIDI ID"));
  btExportHTML = speedButton(left, "btExportHTML", sceneListCaption("btExportHTML"));
  // The three keep their captions whole: the panel is at least as wide as they need.
  for (auto *b : {btAddList, btMIDIID, btExportHTML}) {
    // The size hint depends on the caption, so it is read after the text has been set;
    // RefreshTexts repeats this after a change of language.
    b->setMinimumWidth(b->sizeHint().width());
    leftButtons->addWidget(b);
  }
  leftLayout->addLayout(leftButtons);
  lstLists = new TsListBox(left);
  lstLists->setObjectName(QStringLiteral("lstLists"));
  leftLayout->addWidget(lstLists, 1);
  // The panel takes the larger of 145 pixels and what its layout needs, so longer captions widen
  // it rather than being cut.
  left->setMinimumWidth(std::max(left->minimumWidth(), leftLayout->totalMinimumSize().width()));
  connect(lstLists, &QListWidget::itemClicked, this, [this] { lstListsClick(); });

  // Main panel: tool bar, time-code bar, grid, edit bar, decks.
  auto *main = new QWidget(splitterVert);
  auto *mainLayout = new QVBoxLayout(main);
  mainLayout->setContentsMargins(2, 2, 2, 2);
  auto *toolBar = new QHBoxLayout;
  btStop = speedButton(main, "btStop", TextOr(lWizardConfigParamStop, "Stop"));
  btTimecode = speedButton(main, "btTimecode", sceneListCaption("btTimecode"), true);
  btAddScene = speedButton(main, "btAddScene", sceneListCaption("btAddScene"));
  btAddNextScene = speedButton(main, "btAddNextScene", sceneListCaption("btAddNextScene"));
  btSeq = speedButton(main, "btSeq", sceneListCaption("btSeq"));
  btRemoveScene = speedButton(main, "btRemoveScene", sceneListCaption("btRemoveScene"));
  btUp = speedButton(main, "btUp", sceneListCaption("btUp"));
  btDown = speedButton(main, "btDown", sceneListCaption("btDown"));
  btEditScene = speedButton(main, "btEditScene", TextOr(lSceneListCapEditScene, "Edit Scene"));
  btEditGrid = speedButton(main, "btEditGrid", sceneListCaption("btEditGrid"));
  btEditGrid->setEnabled(false);
  btOptions = speedButton(main, "btOptions", QStringLiteral("SConfig"));
  for (auto *b : {btStop, btTimecode, btAddScene, btAddNextScene, btSeq, btRemoveScene, btUp, btDown})
    toolBar->addWidget(b);
  toolBar->addWidget(btEditScene, 1);
  toolBar->addWidget(btEditGrid);
  toolBar->addWidget(btOptions);
  mainLayout->addLayout(toolBar);
  connect(btStop, &QToolButton::clicked, this, [this] { btStopClick(); });
  connect(btOptions, &QToolButton::clicked, this, [this] { btOptionsClick(); });
  connect(btTimecode, &QToolButton::clicked, this, [this] { btTimecodeClick(); });

  pnlTimecode = new QWidget(main);
  pnlTimecode->setObjectName(QStringLiteral("pnlTimecode"));
  auto *tcLayout = new QHBoxLayout(pnlTimecode);
  tcLayout->setContentsMargins(0, 0, 0, 0);
  btMarkTime = speedButton(pnlTimecode, "btMarkTime", sceneListCaption("btMarkTime"), true);
  pnlPlayerTime = new QLabel(QStringLiteral("00:00:00.000"), pnlTimecode);
  pnlPlayerTime->setObjectName(QStringLiteral("pnlPlayerTime"));
  pnlPlayerTime->setFixedWidth(180);
  tcLayout->addWidget(btMarkTime);
  tcLayout->addWidget(pnlPlayerTime);
  tcLayout->addStretch(1);
  pnlTimecode->setFixedHeight(32);
  pnlTimecode->hide();
  mainLayout->addWidget(pnlTimecode);

  grid = new QTableWidget(main);
  // The widget's rows hold steps alone and count from 0, while RowStep, RowHeight and Cell count
  // the heading as row 0. Code that passes a row between the two has to add or subtract one.
  grid->setObjectName(QStringLiteral("grid"));
  grid->setColumnCount(GRID_COLUMNS);
  grid->verticalHeader()->hide();
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Scrolling by whole rows keeps a row's top edge at the top of the view, which CenterList relies
  // on when it counts the fully visible rows.
  grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  grid->verticalHeader()->setDefaultSectionSize(ScaleToScreen(BAND_HEIGHT));
  grid->setItemDelegate(new TSceneListGridDelegate(*this));
  mainLayout->addWidget(grid, 1);

  pnlEdit = new QWidget(main);
  pnlEdit->setObjectName(QStringLiteral("pnlEdit"));
  auto *editLayout = new QHBoxLayout(pnlEdit);
  editLayout->setContentsMargins(0, 0, 0, 0);
  btFade1 = speedButton(pnlEdit, "btFade1", QStringLiteral("FT1"), true);
  btFade2 = speedButton(pnlEdit, "btFade2", QStringLiteral("FT2"), true);
  btFade3 = speedButton(pnlEdit, "btFade3", QStringLiteral("FT3"), true);
  for (auto *b : {btFade1, btFade2, btFade3}) {
    b->setIcon(QIcon(SceneListFadeTypeGlyph(b == btFade1 ? 1 : b == btFade2 ? 2 : 3)));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Buttons with this setting under one parent form a group, so exactly one fade type can be
    // down at a time. The two direction buttons below form their own group because they have
    // another parent.
    b->setAutoExclusive(true);
    editLayout->addWidget(b);
  }
  const QString seconds = QStringLiteral("s");
  // The limit 600000 is in milliseconds and is shown as 600 s.
  edFadeIn = spinEdit(pnlEdit, "edFadeIn", 600000, 40, seconds, true);
  edFadeOut = spinEdit(pnlEdit, "edFadeOut", 600000, 40, seconds, true);
  edStopTime = spinEdit(pnlEdit, "edStopTime", 600000, 40, seconds, true);
  edTCHour = spinEdit(pnlEdit, "edTCHour", 23, 1, QStringLiteral("h"));
  edTCMinute = spinEdit(pnlEdit, "edTCMinute", 59, 1, QStringLiteral("m"));
  edTCSecond = spinEdit(pnlEdit, "edTCSecond", 59, 1, seconds);
  // Steps of 40 from 0 reach the maximum exactly, since 24 * 40 = 960.
  edTCMilisecond = spinEdit(pnlEdit, "edTCMilisecond", 960, 40, QStringLiteral("ms"));
  btRemoveTC = speedButton(pnlEdit, "btRemoveTC", QStringLiteral("X"));
  for (QWidget *w : std::initializer_list<QWidget *>{edFadeIn, edFadeOut, edStopTime, edTCHour, edTCMinute,
                                                      edTCSecond, edTCMilisecond, btRemoveTC})
    editLayout->addWidget(w);
  editLayout->addStretch(1);
  pnlEdit->setFixedHeight(24);
  mainLayout->addWidget(pnlEdit);

  // Bottom panel: decks, crossfader, direction and GO.
  auto *bottom = new QWidget(main);
  bottom->setFixedHeight(82);
  auto *bottomLayout = new QGridLayout(bottom);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  lbDeckA = new QLabel(bottom);
  lbDeckA->setObjectName(QStringLiteral("lbDeckA"));
  lbDeckA->setAlignment(Qt::AlignCenter);
  lbDeckB = new QLabel(bottom);
  lbDeckB->setObjectName(QStringLiteral("lbDeckB"));
  lbDeckB->setAlignment(Qt::AlignCenter);
  lbManualFade = new QLabel(bottom);
  lbManualFade->setAlignment(Qt::AlignCenter);
  faderCross = new TsTrackBar(bottom);
  faderCross->setObjectName(QStringLiteral("faderCross"));
  faderCross->SetOrientation(trHorizontal);
  faderCross->SetMin(0);
  faderCross->SetMax(100);
  faderCross->SetFrequency(10);
  faderCross->setEnabled(false);
  // A movement goes to the player first and then to the registry, which passes it on to the other
  // controls of the same role.
  faderCross->SetOnChange([this](TsTrackBar *) {
    FSceneListController->Fade(faderCross->Position());
    if (FDimmersUIController)
      FDimmersUIController->UpdateControl(faderCross);
  });
  btDirBack = speedButton(bottom, "btDirBack", sceneListCaption("btDirBack"), true);
  btDirForward = speedButton(bottom, "btDirForward", sceneListCaption("btDirForward"), true);
  btDirBack->setAutoExclusive(true);
  btDirForward->setAutoExclusive(true);
  btDirForward->setChecked(true);
  // Both buttons run the same handler. It reads the state of btDirForward, which is already up to
  // date because the exclusive group switches before clicked is sent.
  for (auto *b : {btDirBack, btDirForward})
    connect(b, &QToolButton::clicked, this,
            [this] { FSceneListController->SetDirectionForward(btDirForward->isChecked()); });
  btGoB = new QPushButton(QStringLiteral("Go-"), bottom);
  btGoB->setObjectName(QStringLiteral("btGoB"));
  btGoB->setFixedWidth(93);
  btGoF = new QPushButton(QStringLiteral("Go+"), bottom);
  btGoF->setObjectName(QStringLiteral("btGoF"));
  btGoF->setFixedWidth(195);
  connect(btGoF, &QPushButton::clicked, this, [this] { btGoFClick(); });
  connect(btGoB, &QPushButton::clicked, this, [this] { btGoBClick(); });
  lbStatus = new QLabel(bottom);
  lbStatus->setObjectName(QStringLiteral("lbStatus"));
  lbStatus->setAlignment(Qt::AlignCenter);
  bottomLayout->addWidget(lbDeckA, 0, 0, 2, 1);
  bottomLayout->addWidget(lbManualFade, 0, 1);
  bottomLayout->addWidget(faderCross, 1, 1);
  bottomLayout->addWidget(lbDeckB, 0, 2, 2, 1);
  auto *dir = new QHBoxLayout;
  dir->addWidget(btDirBack);
  dir->addWidget(btDirForward);
  bottomLayout->addLayout(dir, 0, 3);
  auto *go = new QHBoxLayout;
  go->addWidget(btGoB);
  go->addWidget(btGoF);
  bottomLayout->addLayout(go, 1, 3);
  bottomLayout->addWidget(lbStatus, 2, 0, 1, 4);
  mainLayout->addWidget(bottom);

  // The fader panel (theater mode) under the horizontal splitter.
  // The slots are placed by RefreshDimmers; the three buttons stand at the left.
  pnlFaders = new QWidget(splitterHor);
  pnlFaders->setObjectName(QStringLiteral("pnlFaders"));
  pnlFaders->setMinimumHeight(ScaleToScreen(200));
  btPageUp = new QPushButton(QStringLiteral("Previous faders"), pnlFaders);
  btPageUp->setObjectName(QStringLiteral("btPageUp"));
  btSaveScene = new QPushButton(sceneListCaption("btSaveScene"), pnlFaders);
  btSaveScene->setObjectName(QStringLiteral("btSaveScene"));
  btPageDown = new QPushButton(QStringLiteral("Next faders"), pnlFaders);
  btPageDown->setObjectName(QStringLiteral("btPageDown"));
  pnlFaders->installEventFilter(this);
  pnlFaders->setVisible(false);
  // The main panel takes the extra width when the window grows, while the panel of lists keeps its
  // own.
  splitterVert->setStretchFactor(1, 1);
  splitterVert->setSizes({192, 875});
  outer->addWidget(splitterHor, 1);

  // Right strip: the scene-list master.
  auto *strip = new QWidget(this);
  strip->setFixedWidth(33);
  auto *stripLayout = new QVBoxLayout(strip);
  stripLayout->setContentsMargins(0, 0, 0, 0);
  btFadeSceneListMaster = speedButton(strip, "btFadeSceneListMaster", QStringLiteral("SDim"));
  // A little wider than the designed 33 pixels where the font needs it for the caption.
  strip->setFixedWidth(std::max(33, btFadeSceneListMaster->sizeHint().width()));
  fadeSceneListMaster = new TsTrackBar(strip);
  fadeSceneListMaster->setObjectName(QStringLiteral("fadeSceneListMaster"));
  fadeSceneListMaster->SetOrientation(trVertical);
  fadeSceneListMaster->SetMin(0);
  fadeSceneListMaster->SetMax(100);
  fadeSceneListMaster->SetFrequency(10);
  // The position is set before the handler is attached, so building the window sends no level to
  // the player.
  fadeSceneListMaster->SetPosition(0);
  lbFadeSceneListMaster = new QLabel(QStringLiteral("0"), strip);
  lbFadeSceneListMaster->setAlignment(Qt::AlignCenter);
  fadeSceneListMaster->SetOnChange([this](TsTrackBar *) {
    // The track bar counts from the top, so the level is the maximum minus the position: position
    // 0 at the top is 100 and position 30 is 70.
    const int level = fadeSceneListMaster->Max() - fadeSceneListMaster->Position();
    lbFadeSceneListMaster->setText(QString::number(level));
    FSceneListController->SetDimmerMaster(level);
    if (FDimmersUIController)
      FDimmersUIController->UpdateControl(fadeSceneListMaster);
  });
  connect(btFadeSceneListMaster, &QToolButton::clicked, this, [this] {
    if (FOnCommand)
      FOnCommand(btFadeSceneListMaster);
  });
  stripLayout->addWidget(btFadeSceneListMaster);
  stripLayout->addWidget(fadeSceneListMaster, 1);
  stripLayout->addWidget(lbFadeSceneListMaster);
  outer->addWidget(strip);

  // These come after the controls above have been made, and before the timers.
  createEditing();
  createPlayback();

  tmrUpdate = new QTimer(this);
  tmrUpdate->setObjectName(QStringLiteral("tmrUpdate"));
  tmrUpdate->setInterval(10);
  // One shot per request. Starting it again while it is pending restarts the wait, so requests
  // that come close together can end in a single refresh.
  tmrUpdate->setSingleShot(true);
  connect(tmrUpdate, &QTimer::timeout, this, [this] { tmrUpdateTimer(); });
  // The player's events come from the output tick too, where posting an event would allocate:
  // they only raise flags, which this window's thread takes every 10 ms.
  tmrPlayerEvents = new QTimer(this);
  tmrPlayerEvents->setObjectName(QStringLiteral("tmrPlayerEvents"));
  tmrPlayerEvents->setInterval(10);
  // exchange reads and clears a flag in one step, so an event raised at the same moment is either
  // taken now or left for the next tick. Several events between two ticks give one refresh.
  connect(tmrPlayerEvents, &QTimer::timeout, this, [this] {
    if (FScenesChanged.exchange(false))
      RefreshFaderLabels();
    if (FListModeChanged.exchange(false))
      tmrUpdate->start();
  });
  tmrPlayerEvents->start();
  tmrUpdateCaptions = new QTimer(this);
  tmrUpdateCaptions->setObjectName(QStringLiteral("tmrUpdateCaptions"));
  tmrUpdateCaptions->setInterval(200);
  // Not started here: tmrUpdateTimer starts it for the two GO modes and stops it for the others,
  // as the percentages in the status column change while a step fades in or out.
  connect(tmrUpdateCaptions, &QTimer::timeout, this, [this] { RefreshSceneListCaptionOnly(); });
}

// Called by the constructor and again when the texts change. Captions are set first and widths
// measured afterwards, because the size hints follow the captions.
void TfrmSceneList::RefreshTexts() {
  // Raising the flag makes tmrUpdateTimer write lbStatus again, which brings the status line into
  // the new language too.
  ChangeListMode();
  RefreshFaderLabels();
  setCaption();
  // The table holds pointers to the language strings, so each call reads their present contents.
  const std::pair<QWidget *, const QString *> hints[] = {
      {btFadeSceneListMaster, &lSceneListbtFadeSceneListMaster},
      {btAddList, &lSceneListbtAddList},
      {btStop, &lSceneListbtStop},
      {btAddScene, &lSceneListbtAddScene},
      {btAddNextScene, &lSceneListbtAddNextScene},
      {btRemoveScene, &lSceneListbtRemoveScene},
      {btUp, &lSceneListbtUp},
      {btDown, &lSceneListbtDown},
      {btEditScene, &lSceneListbtEditScene},
      {btEditGrid, &lSceneListbtEditGrid},
      {btOptions, &lSceneListbtOptions},
      {btDirBack, &lSceneListbtDirBack},
      {btDirForward, &lSceneListbtDirForward},
      {btGoB, &lSceneListbtGoB},
      {btGoF, &lSceneListbtGoF},
      {btPageUp, &lSceneListbtPageUp},
      {btSaveScene, &lSceneListbtSaveScene},
      {btPageDown, &lSceneListbtPageDown}};
  for (const auto &[control, text] : hints)
    control->setToolTip(*text);
  // The edit bar has no room for captions: each box names the grid column of the step it edits.
  const std::pair<QWidget *, QString> editHints[] = {
      {edFadeIn, QStringLiteral("F. In")},
      {edFadeOut, QStringLiteral("F. Out")},
      {edStopTime, TextOr(lWizardConfigParamStop, "Stop")},
      {btFade1, TextOr(lSceneListHintFade1, "Fade 1: crossfade")},
      {btFade2, TextOr(lSceneListHintFade2, "Fade 2: out, then in")},
      {btFade3, TextOr(lSceneListHintFade3, "Fade 3: in, then out")},
      {edTCHour, TextOr(lSceneListHintHours, "Time: hours")},
      {edTCMinute, TextOr(lSceneListHintMinutes, "Time: minutes")},
      {edTCSecond, TextOr(lSceneListHintSeconds, "Time: seconds")},
      {edTCMilisecond, TextOr(lSceneListHintMilliseconds, "Time: milliseconds")},
      {btRemoveTC, TextOr(lSceneListHintNoTime, "Time: none")}};
  for (const auto &[control, text] : editHints)
    control->setToolTip(text);
  // The menus' captions.
  const std::pair<QAction *, const QString *> items[] = {{mnuRenameList, &lSceneListmnuRenameList},
                                                         {mnuRemoveList, &lSceneListmnuRemoveList},
                                                         {mnuDuplicate, &lSceneListmnuDuplicate},
                                                         {mnuMIDIID, &lMIDIId},
                                                         {mnuHTMLAll, &lSceneListExportHTMLAll},
                                                         {mnuHTMLSelected, &lSceneListExportHTMLSelected}};
  for (const auto &[item, text] : items)
    item->setText(*text);
  // btEditScene has no entry in this table, because its caption depends on FEditingScene; it is
  // set separately below.
  ApplyCaptions(*this, SCENE_LIST_CAPTIONS);
  if (FEditingScene)
    btEditScene->setText(TextOr(lSceneListCapCancelEditScene, "Cancel Scene Editing"));
  else
    btEditScene->setText(TextOr(lSceneListCapEditScene, "Edit Scene"));
  btStop->setText(lWizardConfigParamStop);
  // An empty language text leaves the English caption given at creation. The test is needed
  // because these buttons are not in the caption table.
  if (!lSceneListbtPageUp.isEmpty())
    btPageUp->setText(lSceneListbtPageUp);
  if (!lSceneListbtPageDown.isEmpty())
    btPageDown->setText(lSceneListbtPageDown);
  // isHidden asks about the panel itself; isVisible would also be false while the whole window is
  // closed, and the slots would then keep their old texts.
  if (!pnlFaders->isHidden())
    RefreshDimmers();
  lbManualFade->setText(lSceneListStatuslmManual);
  // The tool bar keeps its captions whole; the window grows past its design width if they need it.
  for (QToolButton *b : {btStop, btTimecode, btAddScene, btAddNextScene, btSeq, btRemoveScene, btUp, btDown, btEditGrid,
                         btOptions, btAddList, btMIDIID, btExportHTML})
    b->setMinimumWidth(b->sizeHint().width());
  GrowToCaptions(this);
  // One label per grid column, in the order of COLUMN_WIDTHS. The swatch and the page-and-key
  // column have none.
  grid->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Sta"), QString(), QString(), lScene,
                                   QStringLiteral("F. In"), QStringLiteral("F. Out"), TextOr(lWizardConfigParamStop, "Stop"),
                                   QStringLiteral("Fade"), TextOr(lSceneListColTime, "Time"), lNote});
}

void TfrmSceneList::setCaption() {
  setWindowTitle(SceneListWindowCaption(TextOr(lSceneList, "Scene list"), FBlackout,
                                        FFreeze, FOffline));
}

// Stores the three states, so that RefreshTexts can build the title again later without asking for
// them.
void TfrmSceneList::SetCaptionStates(bool blackout, bool freeze, bool offline) {
  FBlackout = blackout;
  FFreeze = freeze;
  FOffline = offline;
  setCaption();
}

void TfrmSceneList::RefreshAll() {
  RefreshSceneLists();
  GrowToCaptions(this);
  RefreshDimmersPanel();
}

// Forgets the pending load and the last step triggered by time code before stopping the player, so
// the next time code starts without a memory of the old show.
void TfrmSceneList::Reset() {
  dropPendingMTCLoad();
  FLastMTCSceneList.reset();
  FLastMTCItemIndex = -1;
  FSceneListController->StopAll();
  faderCross->SetPosition(0);
}

// Fills lstLists again and keeps FListItems in step with it, entry for entry. A given name selects
// the list of that name, the last one if several share it, and no list if none has it. Without a
// name the same row number stays selected, which may be a different list after one was added or
// removed.
void TfrmSceneList::RefreshSceneLists(const QString &Default) {
  const int remembered = lstLists->currentRow();
  lstLists->setUpdatesEnabled(false);
  {
    // The widget and FListItems disagree while they are being filled. Blocking the signals keeps
    // handlers from running then, and the grid is refreshed once below instead.
    const QSignalBlocker block(lstLists);
    lstLists->clear();
    FListItems.clear();
    if (FSceneLists)
      for (int i = 0; i < FSceneLists->Count(); ++i) {
        const TSceneListPtr &list = FSceneLists->Get(i);
        QString text = list->FName;
        // With data 5 and ID 2 a list called "Intro" reads "Intro [5/2]"; an ID of 0 adds nothing.
        if (list->FMidiId > 0)
          text += QStringLiteral(" [%1/%2]").arg(list->FMidiData1).arg(list->FMidiId);
        lstLists->addItem(text);
        FListItems.push_back(list);
      }
    int select = -1;
    if (!Default.isEmpty()) {
      for (int i = 0; i < int(FListItems.size()); ++i)
        if (FListItems[size_t(i)]->FName == Default)
          select = i;
    } else if (remembered >= 0 && remembered < lstLists->count()) {
      select = remembered;
    }
    lstLists->setCurrentRow(select);
    if (select < 0)
      lstLists->clearSelection();
  }
  RefreshSceneList();
  RefreshEditButtons();
  lstLists->setUpdatesEnabled(true);
}

// The current row alone is not enough: an item can be current without being selected, and that
// counts as no list. The bounds check also covers -1, the row number when nothing is current.
TSceneListPtr TfrmSceneList::SelectedList() const {
  const int row = lstLists->currentRow();
  if (row < 0 || row >= int(FListItems.size()) || !lstLists->item(row)->isSelected())
    return nullptr;
  return FListItems[size_t(row)];
}

// Also called by btStopClick once the selection is gone. The grid has at least one row after the
// refresh, so the current cell goes to the first row; the column stays, or becomes 0 if there was
// none.
void TfrmSceneList::lstListsClick() {
  RefreshSceneList();
  if (grid->rowCount() > 0)
    grid->setCurrentCell(0, grid->currentColumn() < 0 ? 0 : grid->currentColumn());
  RefreshEditButtons();
  CenterList();
  RefreshSceneListCaptionOnly();
}

// Rebuilds the rows and FRowSteps from the selected list. The current row is remembered by number
// and chosen again if it still exists.
void TfrmSceneList::RefreshSceneList() {
  grid->setUpdatesEnabled(false);
  for (int c = 0; c < GRID_COLUMNS; ++c)
    grid->setColumnWidth(c, ScaleToScreen(COLUMN_WIDTHS[c]));
  FShownList = SelectedList();
  // Read before the rows change, because shrinking the table can move the current cell.
  const int rememberedRow = grid->currentRow();
  FRowSteps.clear();
  grid->clearContents();
  if (!FShownList || FShownList->Count() == 0) {
    // One blank row stands for a missing or empty list. FRowSteps stays empty, so RowStep gives
    // null for that row and callers must expect it.
    grid->setRowCount(1);
    grid->setRowHeight(0, ScaleToScreen(BAND_HEIGHT));
  } else {
    const int steps = FShownList->Count();
    grid->setRowCount(steps);
    // The times of a step are counted in cycles and multiplied by this for display. It is read
    // once, so that the whole grid uses the same value; with a clock of 40, a fade of 50 cycles is
    // formatted from 2000.
    const int32_t clock = CLOCK_TIME.load(std::memory_order_relaxed);
    for (int i = 0; i < steps; ++i) {
      const TSceneListItemPtr &step = FShownList->Get(i);
      FRowSteps.push_back(step);
      // A step without scenes keeps one band, so that it stays visible and can be chosen.
      grid->setRowHeight(i, ScaleToScreen(BAND_HEIGHT) * std::max(1, step->Count()));
      // Columns 1 to 4 get empty texts: RefreshSceneListCaptionOnly writes the status into column
      // 1, and the delegate paints 2 to 4. A fade type other than 2 or 3 shows as 1. The time code
      // is widened to 64 bits before the multiplication, so the product is not cut to 32 bits.
      const QString cells[GRID_COLUMNS] = {
          QString::number(i + 1),
          QString(),
          QString(),
          QString(),
          QString(),
          formatTime(step->FFadeIn * clock),
          formatTime(step->FFadeOut * clock),
          formatTime(step->FStopTime * clock),
          step->FFadeType == 2 ? QStringLiteral("2") : step->FFadeType == 3 ? QStringLiteral("3") : QStringLiteral("1"),
          formatTimeCode(int64_t(step->FTimeForTC) * clock),
          step->FNotes};
      for (int c = 0; c < GRID_COLUMNS; ++c) {
        // Texts stand at the top of the row, beside the first scene's band.
        auto *item = new QTableWidgetItem(cells[c]);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The table takes ownership of the item, and clearContents deletes it at the next refresh.
        grid->setItem(i, c, item);
      }
    }
  }
  if (rememberedRow >= 0 && rememberedRow < grid->rowCount())
    grid->setCurrentCell(rememberedRow, std::max(0, grid->currentColumn()));
  RefreshEditButtons();
  grid->setUpdatesEnabled(true);
  grid->viewport()->update();
}

// Row 1 is the first step. Row 0, the heading, and rows past the last step give null, so the row +
// 1 of a grid without a current row (-1 + 1 = 0) is handled too.
TSceneListItemPtr TfrmSceneList::RowStep(int row) const {
  if (row < 1 || row > int(FRowSteps.size()))
    return nullptr;
  return FRowSteps[size_t(row - 1)];
}

int TfrmSceneList::RowCount() const { return grid->rowCount() + 1; }

int TfrmSceneList::RowHeight(int row) const {
  return row == 0 ? grid->horizontalHeader()->height() : grid->rowHeight(row - 1);
}

// Takes the column first and then the row, with the heading as row 0. The bands of columns 2 to 4
// are painted and not stored, so their cells read as empty text.
QString TfrmSceneList::Cell(int column, int row) const {
  if (row == 0) {
    const QTableWidgetItem *h = grid->horizontalHeaderItem(column);
    return h ? h->text() : QString();
  }
  const QTableWidgetItem *item = grid->item(row - 1, column);
  return item ? item->text() : QString();
}

TfrmSceneList::TPlayerView TfrmSceneList::ReadPlayer() const {
  // The output cycle may replace a deck's step: read inside the engine pause, so that no shared
  // step is copied while the tick writes it.
  TPlayerView v;
  const TSceneListController &p = *FSceneListController;
  // Taking the whole view in one pause makes steps, lists, levels and mode belong to the same
  // moment. The view holds shared pointers, so its steps stay alive even if the player changes
  // decks right afterwards.
  RunPausedOrNow(p.RunPaused, [&] {
    v.DeckAStep = p.DeckASceneListItem();
    v.DeckBStep = p.DeckBSceneListItem();
    v.DeckAList = p.DeckASceneList();
    v.DeckBList = p.DeckBSceneList();
    v.DeckALevel = p.DeckADimmer();
    v.DeckBLevel = p.DeckBDimmer();
    v.Mode = p.ListMode();
    v.Reverse = p.ReverseCrossfader();
  });
  return v;
}

namespace {

// Compares by identity: an equal copy of a step in another list does not match, and null gives
// false.
bool stepInList(const TSceneList *list, const TSceneListItem *step) { return list && step && list->IndexOf(step) >= 0; }

// Level 0 means the step is loaded and not yet seen, so it reads as the next one; 35 gives "35%".
QString levelStatus(int32_t level) { return level <= 0 ? TextOr(lSceneListStatusNext, "NEXT") : QString::number(level) + u'%'; }

}  // namespace

// Empty when no list is selected, or when the step is on neither deck or not in the selected list.
// If both decks hold the same step, deck B is tested last and its level is shown.
QString TfrmSceneList::GetSceneStatus(const TSceneListItem *step) const {
  const TSceneListPtr list = SelectedList();
  if (!list)
    return QString();
  const TPlayerView v = ReadPlayer();
  QString status;
  if (step && v.DeckAStep.get() == step && stepInList(list.get(), step))
    status = levelStatus(v.DeckALevel);
  if (step && v.DeckBStep.get() == step && stepInList(list.get(), step))
    status = levelStatus(v.DeckBLevel);
  return status;
}

// The light refresh for running fades: it reads the player once for all rows and writes a cell
// just when its text differs, so most ticks change few items.
void TfrmSceneList::RefreshSceneListCaptionOnly() {
  if (FRowSteps.empty())
    return;
  const TSceneListPtr list = SelectedList();
  const TPlayerView v = ReadPlayer();
  grid->setUpdatesEnabled(false);
  for (int i = 0; i < int(FRowSteps.size()); ++i) {
    const TSceneListItem *step = FRowSteps[size_t(i)].get();
    QString status;
    if (list && stepInList(list.get(), step)) {
      if (v.DeckAStep.get() == step)
        status = levelStatus(v.DeckALevel);
      if (v.DeckBStep.get() == step)
        status = levelStatus(v.DeckBLevel);
    }
    QTableWidgetItem *item = grid->item(i, 1);
    if (item && item->text() != status)
      item->setText(status);
  }
  grid->setUpdatesEnabled(true);
  grid->viewport()->update();
}

// Rewrites column 9 alone, after GO+ has marked a time; a full refresh would rebuild every row for
// it.
void TfrmSceneList::RefreshSceneListTimeColumnOnly() {
  const int32_t clock = CLOCK_TIME.load(std::memory_order_relaxed);
  grid->setUpdatesEnabled(false);
  for (int i = 0; i < int(FRowSteps.size()); ++i)
    if (QTableWidgetItem *item = grid->item(i, 9))
      item->setText(formatTimeCode(int64_t(FRowSteps[size_t(i)]->FTimeForTC) * clock));
  grid->setUpdatesEnabled(true);
  grid->viewport()->update();
}

void TfrmSceneList::RefreshFaderLabels() {
  const TPlayerView v = ReadPlayer();
  // The player has its own placeholder step for an empty deck. It is compared by address, so such
  // a deck shows the "Empty" text and not a description.
  const TSceneListItem *empty = FSceneListController->EmptySceneListItem().get();
  const auto caption = [&](const TSceneListItemPtr &step) {
    if (step && step.get() != empty && FScenes) {
      faderCross->setEnabled(true);
      return step->DescriptionForUI(*FScenes, QStringLiteral("\r"));
    }
    return TextOr(lEmpty, "Empty - No scene");
  };
  const QString a = caption(v.DeckAStep);
  const QString b = caption(v.DeckBStep);
  // A carriage return is a line break in the label.
  lbDeckA->setText(QString(v.Reverse ? b : a).replace(u'\r', u'\n'));
  // With a reversed crossfader the texts change sides: the left label shows deck B and this one
  // deck A. The decks themselves are not touched.
  lbDeckB->setText(QString(v.Reverse ? a : b).replace(u'\r', u'\n'));
  RefreshSceneListCaptionOnly();
  CenterList();
}

// Scrolls the grid so that the step at level 0, the one to come, is in view with the step before
// it. Does nothing when the list fits, or when neither deck holds such a step of the selected
// list. Deck A is looked at first, and if its waiting step belongs to another list, deck B is not
// tried.
void TfrmSceneList::CenterList() {
  const TSceneListPtr list = SelectedList();
  if (!list || FRowSteps.empty())
    return;
  // Fully visible rows from the top row.
  const int top = grid->rowAt(0);
  if (top < 0)
    return;
  const int viewHeight = grid->viewport()->height();
  int visible = 0;
  // A row counts when its lower edge is still inside the view, so a row cut off at the bottom does
  // not.
  for (int r = top; r < grid->rowCount() && grid->rowViewportPosition(r) + grid->rowHeight(r) <= viewHeight; ++r)
    ++visible;
  if (list->Count() <= visible)
    return;
  const TPlayerView v = ReadPlayer();
  // Grid rows here count from 1 (row 0 is the heading).
  const int topRow = top + 1;
  int row = -1;
  bool inView = true;
  if (v.DeckALevel == 0 && v.DeckAStep) {
    if (v.DeckAList != list)
      return;
    const int i = list->IndexOf(v.DeckAStep.get());
    if (i < 0)
      return;
    row = i + 1;
    // The top row itself does not count as in view, because the step before it would be hidden.
    // With topRow 5 and 6 visible rows, rows 6 to 10 are in view.
    inView = row > topRow && row <= topRow + visible - 1;
  } else if (v.DeckBLevel == 0 && v.DeckBStep && v.DeckBList == list) {
    const int i = list->IndexOf(v.DeckBStep.get());
    if (i < 0)
      return;
    row = i + 1;
    inView = row > topRow && row <= topRow + visible;
  }
  if (row < 0 || inView)
    return;
  // The row before the wanted one goes to the top: for row 12 the target is 11, which is the
  // widget's row 10. Row 1 has none before it and is its own target.
  const int target = row > 1 ? row - 1 : row;
  grid->scrollToItem(grid->item(target - 1, 0), QAbstractItemView::PositionAtTop);
}

void TfrmSceneList::ChangeListMode() {
  // Any thread: only the 10 ms refresh is asked for, on this window's thread (tmrPlayerEvents).
  FListModeChanged.store(true);
}

// Works like ChangeListMode: it may run on the output thread, so it touches no widget and leaves
// the work to tmrPlayerEvents.
void TfrmSceneList::ChangeScenes() { FScenesChanged.store(true); }

// Brings the buttons, the status line and the deck labels into line with the player's mode, all
// from one snapshot. It runs on the window's thread, about 10 ms after a mode change has been
// noticed.
void TfrmSceneList::tmrUpdateTimer() {
  tmrUpdate->stop();
  const TPlayerView v = ReadPlayer();
  // In manual mode the crossfader leads the change, so both GO buttons are off.
  btGoF->setEnabled(v.Mode != lmManual);
  btGoB->setEnabled(v.Mode != lmManual);
  const bool bothDecks = v.DeckAStep && v.DeckBStep;
  faderCross->setEnabled((v.Mode == lmNoChange || v.Mode == lmCountToGoForward || v.Mode == lmManual) && bothDecks);
  // The direction can be changed while the player rests or counts down, but not during a GO or a
  // manual fade.
  btDirBack->setEnabled(v.Mode == lmNoChange || v.Mode == lmCountToGoForward);
  btDirForward->setEnabled(v.Mode == lmNoChange || v.Mode == lmCountToGoForward);
  // The levels move by themselves in these two modes, so the status column is refreshed every 200
  // ms until the mode changes.
  if (v.Mode == lmGoForward || v.Mode == lmGoBack)
    tmrUpdateCaptions->start();
  else
    tmrUpdateCaptions->stop();
  // Points at the language string and not at a copy; lmNoChange keeps this starting value.
  const QString *status = &lSceneListStatuslmNoChange;
  switch (v.Mode) {
  case lmNoChange:
    break;
  case lmCountToGoForward:
    status = &lSceneListStatuslmCountToGoForward;
    break;
  case lmGoForward:
    status = &lSceneListStatuslmGoForward;
    break;
  case lmGoBack:
    status = &lSceneListStatuslmGoBack;
    break;
  case lmManual:
    status = &lSceneListStatuslmManual;
    break;
  }
  lbStatus->setText(*status);
  RefreshFaderLabels();
}


// Keeps the size for the window's own use and passes it on, so that window and player work with
// the same matrix.
void TfrmSceneList::MatrixResize(int32_t width, int32_t height) {
  FMatrixWidth = width;
  FMatrixHeight = height;
  FSceneListController->MatrixResize(width, height);
}

// Stops the player and also gives up the selected list, so the grid falls back to its single blank
// row and a following GO has neither list nor step to load.
void TfrmSceneList::btStopClick() {
  pnlPlayerTime->setText(TextOr(lPlayerStopped, "STOPPED"));
  FSceneListController->StopAll();
  if (faderCross->Position() != 0)
    faderCross->SetPosition(0);
  faderCross->setEnabled(false);
  {
    // With the signals blocked, nothing reacts to the half-cleared selection; lstListsClick is
    // then called by hand to refresh everything once.
    const QSignalBlocker block(lstLists);
    lstLists->setCurrentRow(-1);
    lstLists->clearSelection();
  }
  lstListsClick();
}

void TfrmSceneList::btGoFClick() {
  // The list and the current step are offered to the player before the GO. Grid rows count from 0,
  // hence the + 1; the blank row of an empty list gives a null step.
  FSceneListController->TestLoad(SelectedList(), RowStep(grid->currentRow() + 1));
  // With both time-code toggles down, the step fading in takes the last position received.
  const bool mark = btMarkTime->isChecked() && btTimecode->isChecked();
  // btMarkTime can stay down while its bar is hidden, which is why btTimecode is tested too. The
  // last position is held in frames and is converted to cycles, the unit of FTimeForTC.
  FSceneListController->GoForward(mark, framesToCycles(FLastMTCFrameReceived));
  if (mark) {
    // A marked time has changed the step itself, so the time column is written again and the owner
    // is told that the show was modified.
    RefreshSceneListTimeColumnOnly();
    if (FOnModified)
      FOnModified();
  }
}

// Loads the current step just as GO+ does, but marks no time, whatever the two toggles say.
void TfrmSceneList::btGoBClick() {
  FSceneListController->TestLoad(SelectedList(), RowStep(grid->currentRow() + 1));
  FSceneListController->GoBack();
}

void TfrmSceneList::btOptionsClick() {
  if (!FDevices)
    return;
  // A hook set from outside takes the place of the built-in dialog; both work on the same
  // FSceneListConfig. The refresh and the callback below follow in either case.
  if (RunOptionsDialog) {
    RunOptionsDialog(FSceneListConfig, *FDevices);
  } else {
    TfrmSceneListOptions dialog(this);
    dialog.Setup(FSceneListConfig, *FDevices);
  }
  // Theater mode, its fixtures or the faders per page may have changed.
  RefreshDimmersPanel();
  if (FOnOptionsChanged)
    FOnOptionsChanged();
}

void TfrmSceneList::btTimecodeClick() {
  // Time code starts afresh: the step last triggered may be triggered again.
  FLastMTCItemIndex = -1;
  FLastMTCSceneList.reset();
  pnlTimecode->setVisible(btTimecode->isChecked());
  // Until a new frame arrives, a GO+ with marking on would store position 0 and not one left from
  // an earlier run.
  FLastMTCFrameReceived = 0;
}

// Nothing here stops the player or the timers, so a running list goes on while the window is
// closed.
void TfrmSceneList::closeEvent(QCloseEvent *event) {
  // The window is only hidden; scene editing ends without switching the preview off.
  if (FEditingScene)
    StopEditingScene(false);
  QWidget::closeEvent(event);
}
