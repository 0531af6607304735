/*
 * Shows the controller's extra functions as a page list and a grid of buttons, and turns mouse,
 * keyboard, drops, menu entries and external command codes into calls on that controller. The
 * controller holds the data; the window mainly keeps the selected row and the cell last clicked,
 * so a handler typically changes the controller and then refreshes the buttons from it. Cells are
 * numbered row by row, x + y * columns. A 50 ms timer, running only while the window is shown,
 * picks up changes made elsewhere. The cell menu is built once and acts on FExtraFunctionPopupId
 * and lastAction, which PopupCellMenu sets before it opens.
 */
#include "bindings/frCues.h"

#include "bindings/classAction.h"
#include "bindings/classActionPopupMenu.h"
#include "bindings/frInputDMXChannel.h"
#include "bindings/frInputMidiFeedbackLearn.h"
#include "bindings/frInputMidiLearn.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "extrafunctions/frCuesOptions.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "ui/TextOr.h"
#include "ui/classButtonContainer.h"
#include "ui/classWizardConstructorAssignToControls.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "ui/DMXUtils.h"
#include "ui/frInputDialog.h"
#include "ui/ButtonLooks.h"
#include "ui/language.h"
#include "ui/language1.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include "ui/sListBox.h"

Q_LOGGING_CATEGORY(lcCues, "veltrano.cues")

namespace {
// The two decimal digits of a "CBnn" or "CPnn" code; -1 when they are not two digits.
int twoDigits(QStringView code) {
  // isDigit also accepts the digits of other scripts, whose codes lie above '9'; the extra bound
  // leaves only 0 to 9, for which subtracting '0' gives the digit's value.
  if (code.size() != 4 || !code[2].isDigit() || !code[3].isDigit() || code[2].unicode() > '9' ||
      code[3].unicode() > '9')
    return -1;
  // "CB12" gives 1 * 10 + 2 = 12, so the result lies in 0..99.
  return (code[2].unicode() - '0') * 10 + (code[3].unicode() - '0');
}
}  // namespace

// The controller is used without a test and must not be null, while the MIDI and DMX lists and the
// action menu may be. The order counts: the buttons have to exist before the action menu is
// attached to them, and RefreshText sets texts on entries that createCellMenu makes.
TfrmCues::TfrmCues(QWidget *parent, TCuesWindowRefs refs)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), FExtraFunctionController(refs.Controller),
      FMIDI1(refs.MIDIActionsList1), FMIDI2(refs.MIDIActionsList2), FDMX(refs.DMXActionsList),
      FActionPopupMenu(std::move(refs.ActionPopupMenu)) {
  setObjectName(QStringLiteral("frmCues"));
  setMinimumSize(250, 200);
  resize(640, 420);
  createControls();
  // Never narrower than the tool bar's captions need, whatever the least width set below.
  GrowToCaptions(this);
  createCellMenu();
  // These are the codes externalCommand answers: UB96 releases the page, UB97 releases all, UB98
  // goes back a page and UB99 forward.
  if (FActionPopupMenu) {
    FActionPopupMenu->AddActionMenuButton(btReleasePage, QStringLiteral("UB96"));
    FActionPopupMenu->AddActionMenuButton(btReleaseAll, QStringLiteral("UB97"));
    FActionPopupMenu->AddActionMenuButton(btNext, QStringLiteral("UB99"));
    FActionPopupMenu->AddActionMenuButton(btPrior, QStringLiteral("UB98"));
  }
  tmrRefresh = new QTimer(this);
  // The timer is only prepared here; showEvent starts it and hideEvent stops it, so a hidden
  // window does not poll.
  tmrRefresh->setInterval(50);
  connect(tmrRefresh, &QTimer::timeout, this, [this] { RefreshButtonsStatus(); });
  RefreshText();
  RefreshAll();
}

TfrmCues::~TfrmCues() = default;

void TfrmCues::createControls() {
  auto *root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  splitter = new QSplitter(this);
  splitter->setObjectName(QStringLiteral("splitter"));
  root->addWidget(splitter);

  pnlLeft = new QWidget(splitter);
  pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
  pnlLeft->setMinimumWidth(145);
  auto *left = new QVBoxLayout(pnlLeft);
  left->setContentsMargins(2, 2, 2, 2);
  auto *leftBar = new QHBoxLayout;
  left->addLayout(leftBar);
  const auto button = [](QWidget *owner, const char *name, const QString &text = {}) {
    auto *b = new QPushButton(text, owner);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  btAddPage = button(pnlLeft, "btAddPage", TextOr(lFreeFormbtAddPage, "Page+"));
  btExecOne = button(pnlLeft, "btExecOne", QStringLiteral("1"));
  leftBar->addWidget(btAddPage);
  leftBar->addWidget(btExecOne);
  lstPages = new TsListBox(pnlLeft);
  lstPages->setObjectName(QStringLiteral("lstPages"));
  QFont listFont = lstPages->font();
  listFont.setPixelSize(16);
  lstPages->setFont(listFont);
  lstPages->setContextMenuPolicy(Qt::CustomContextMenu);
  // Mouse presses in an item view arrive at its viewport, while key presses arrive at the list
  // itself, so the filter is installed on both.
  lstPages->viewport()->installEventFilter(this);
  lstPages->installEventFilter(this);
  left->addWidget(lstPages, 1);

  pnlMain = new QWidget(splitter);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  auto *main = new QVBoxLayout(pnlMain);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(1);
  pnlToolBox = new QWidget(pnlMain);
  pnlToolBox->setObjectName(QStringLiteral("pnlToolBox"));
  pnlToolBox->setFixedHeight(32);
  auto *tools = new QHBoxLayout(pnlToolBox);
  tools->setContentsMargins(0, 0, 0, 0);
  btReleasePage = button(pnlToolBox, "btReleasePage");
  btReleaseAll = button(pnlToolBox, "btReleaseAll");
  btPrior = button(pnlToolBox, "btPrior", QStringLiteral("<"));
  lbPage = new QLabel(pnlToolBox);
  lbPage->setObjectName(QStringLiteral("lbPage"));
  lbPage->setAlignment(Qt::AlignCenter);
  QFont pageFont = lbPage->font();
  pageFont.setPixelSize(19);
  lbPage->setFont(pageFont);
  btNext = button(pnlToolBox, "btNext", QStringLiteral(">"));
  btPages = new QToolButton(pnlToolBox);
  btPages->setObjectName(QStringLiteral("btPages"));
  btPages->setCheckable(true);
  btPages->setChecked(true);
  btPages->setText(QStringLiteral("="));
  btCopyToScene = button(pnlToolBox, "btCopyToScene", QStringLiteral("+S"));
  btOptions = button(pnlToolBox, "btOptions", QStringLiteral("..."));
  btMenu = new QToolButton(pnlToolBox);
  btMenu->setObjectName(QStringLiteral("btMenu"));
  btMenu->setCheckable(true);
  btMenu->setText(QStringLiteral("M"));
  // The element type is spelled out because the widgets are of different classes, from which no
  // common type would be deduced.
  for (QWidget *w : std::initializer_list<QWidget *>{btReleasePage, btReleaseAll, btPrior, lbPage, btNext, btPages})
    tools->addWidget(w);
  tools->addStretch();
  for (QWidget *w : std::initializer_list<QWidget *>{btCopyToScene, btOptions, btMenu})
    tools->addWidget(w);
  main->addWidget(pnlToolBox);

  wButtonContainer = new TButtonContainer(pnlMain, 4, 4);
  wButtonContainer->setObjectName(QStringLiteral("wButtonContainer"));
  wButtonContainer->SetPadding(3);
  wButtonContainer->SetCursorVisible(true);
  wButtonContainer->SetCanBlinkAttention(true);
  // The grid must be able to take the keyboard focus, since the cursor and Enter keys reach
  // keyDown and keyUp through the filter installed below.
  wButtonContainer->setFocusPolicy(Qt::StrongFocus);
  // Without this Qt delivers no drag or drop events to the grid, and those branches of eventFilter
  // would not run.
  wButtonContainer->setAcceptDrops(true);
  wButtonContainer->installEventFilter(this);
  main->addWidget(wButtonContainer, 1);
  splitter->setStretchFactor(1, 1);
  // 192 + 448 = 640, the starting width set in the constructor. The stretch factor above gives
  // added width to the grid side.
  splitter->setSizes({192, 448});

  // x and y are the column and row of a cell, not pixels; gridMouseDown turns them into the cell
  // number.
  wButtonContainer->FOnButtonContainerMouseDown = [this](int x, int y, int, int, TButtonShiftState shift) {
    gridMouseDown(x, y, shift.Buttons);
  };
  wButtonContainer->FOnButtonContainerMouseUp = [this](int x, int y) { gridMouseUp(x, y); };

  connect(btAddPage, &QPushButton::clicked, this, &TfrmCues::btAddPageClick);
  connect(btExecOne, &QPushButton::clicked, this, &TfrmCues::btExecOneClick);
  connect(btReleasePage, &QPushButton::clicked, this, &TfrmCues::ReleaseCurrentPage);
  connect(btReleaseAll, &QPushButton::clicked, this, [this] { FExtraFunctionController->ReleaseAll(); });
  // Here the controller's active page moves first and the list row is then read back from it, so
  // the list shows the page the controller reports. NextPage and PriorPage work differently and
  // move only the list row.
  connect(btPrior, &QPushButton::clicked, this, [this] {
    FExtraFunctionController->SetActivePage(FExtraFunctionController->ActivePage() - 1);
    lstPages->setCurrentRow(FExtraFunctionController->ActivePage());
    RefreshAll();
  });
  connect(btNext, &QPushButton::clicked, this, [this] {
    FExtraFunctionController->SetActivePage(FExtraFunctionController->ActivePage() + 1);
    lstPages->setCurrentRow(FExtraFunctionController->ActivePage());
    RefreshAll();
  });
  connect(btPages, &QToolButton::clicked, this, &TfrmCues::btPagesClick);
  connect(btCopyToScene, &QPushButton::clicked, this, &TfrmCues::btCopyToSceneClick);
  connect(btOptions, &QPushButton::clicked, this, &TfrmCues::btOptionsClick);

  popupPages = new QMenu(this);
  popupPages->setObjectName(QStringLiteral("popupPages"));
  mnuRemovePage = popupPages->addAction(QString());
  mnuRemovePage->setObjectName(QStringLiteral("mnuRemovePage"));
  mnuRenamePage = popupPages->addAction(QString());
  mnuRenamePage->setObjectName(QStringLiteral("mnuRenamePage"));
  connect(mnuRemovePage, &QAction::triggered, this, &TfrmCues::mnuRemovePageClick);
  connect(mnuRenamePage, &QAction::triggered, this, &TfrmCues::mnuRenamePageClick);
  connect(lstPages, &QListWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    mnuRemovePage->setEnabled(FExtraFunctionController->GetPageCount() > 1);
    mnuRenamePage->setEnabled(lstPages->currentRow() >= 0);
    // The page's binding entries (CP00..CP07) are made anew for the selected row.
    const QList<QAction *> actions = popupPages->actions();
    // Entries 0 and 1 are Remove and Rename, so clearing starts at 2. The loop walks a copy of the
    // action list, which keeps the indexes steady while entries are taken out of the menu.
    for (int k = 2; k < actions.size(); ++k) {
      popupPages->removeAction(actions[k]);
      actions[k]->deleteLater();
    }
    if (FActionPopupMenu) {
      // All eight codes are withdrawn because the row the menu was last opened for is not
      // remembered.
      for (int row = 0; row < 8; ++row)
        FActionPopupMenu->RemoveActionFromExistingMenu(QStringLiteral("CP0%1").arg(row));
      const int row = lstPages->currentRow();
      // Only the first eight pages get a binding entry: row 3 offers CP03, row 8 offers none.
      if (row >= 0 && row <= 7) {
        popupPages->addSeparator();
        FActionPopupMenu->AddActionMenuExistingMenu(popupPages, QStringLiteral("CP0%1").arg(row));
      }
    }
    popupPages->popup(lstPages->viewport()->mapToGlobal(pos));
  });

  popupAddScene = new QMenu(this);
  popupAddScene->setObjectName(QStringLiteral("popupAddScene"));
  mnuAddScene = popupAddScene->addAction(QString());
  mnuAddScene->setObjectName(QStringLiteral("mnuAddScene"));
  mnuReplaceScene = popupAddScene->addAction(QString());
  mnuReplaceScene->setObjectName(QStringLiteral("mnuReplaceScene"));
  mnuAddSceneAsShortCut = popupAddScene->addAction(QString());
  mnuAddSceneAsShortCut->setObjectName(QStringLiteral("mnuAddSceneAsShortCut"));
  connect(mnuAddScene, &QAction::triggered, this, [this] { AddDroppedScene(false); });
  connect(mnuReplaceScene, &QAction::triggered, this, [this] { AddDroppedScene(true); });
  connect(mnuAddSceneAsShortCut, &QAction::triggered, this, &TfrmCues::AddDroppedSceneAsShortcut);
}

// Builds the cell menu once, with empty texts that RefreshText and PopupCellMenu fill in later.
// PopupCellMenu finds the binding entries by object name, base name plus "" or "2", and uses the
// result untested, so a name changed here has to be changed there too.
void TfrmCues::createCellMenu() {
  popUpExtraFunction = new QMenu(this);
  popUpExtraFunction->setObjectName(QStringLiteral("popUpExtraFunction"));
  const auto item = [](QMenu *menu, const char *name) {
    QAction *a = menu->addAction(QString());
    a->setObjectName(QLatin1String(name));
    return a;
  };
  mnuEditExtraFunction = item(popUpExtraFunction, "mnuEditExtraFunction");
  connect(mnuEditExtraFunction, &QAction::triggered, this, [this] { EditCell(FExtraFunctionPopupId); });
  popUpExtraFunction->addSeparator();
  // These three are evaluated when an entry is triggered, not while the menu is built, so they
  // give the page, cell and shift state of that moment. The shift state comes from the first MIDI
  // list for both devices.
  const auto page = [this] { return static_cast<uint32_t>(GetSelectedPageIndex()); };
  const auto index = [this] { return static_cast<uint32_t>(FExtraFunctionPopupId); };
  const auto shift = [this] { return FMIDI1 && FMIDI1->ShiftActive(); };
  const std::pair<const char *, TActionsList *> sets[] = {{"", FMIDI1}, {"2", FMIDI2}};
  for (int d = 0; d < 2; ++d) {
    TActionsList *set = sets[d].second;
    const QString suffix = QLatin1String(sets[d].first);
    const int32_t device = d + 1;
    QMenu *sub = popUpExtraFunction->addMenu(QString());
    sub->setObjectName(QStringLiteral("mnuMIDI") + suffix);
    (d == 0 ? mnuMIDI : mnuMIDI2) = sub;
    const auto named = [&](const char *base) { return (QLatin1String(base) + suffix).toLatin1(); };
    const auto on = [&](const char *base, std::function<void()> run) {
      // Each binding entry ends in bindingsChanged, so the marks on the buttons are redrawn
      // whichever way the binding was altered.
      QAction *a = item(sub, named(base).constData());
      connect(a, &QAction::triggered, this, [this, run = std::move(run)] {
        run();
        bindingsChanged();
      });
    };
    // Without a list the submenu stays empty, but it must exist all the same, because RefreshText
    // sets its title without a test.
    if (!set)
      continue;
    // This pair binds the page and cell together; the pairs below bind lastAction, a code such as
    // CB05 that names no page and that externalCommand applies to the page selected at that time.
    // The lambdas copy what they use, since set, device and the small helpers are locals that are
    // gone when an entry fires.
    on("mnuMIDIExtraFunction",
       [=] { InputMIDIGetValues(*set, page(), index(), shift(), amdExtraFunctionCueMIDI, true, device); });
    on("mnuMIDIRemoveExtraFunction",
       [=] { set->ActionMIDIDMXList().RemoveAction(page(), index(), shift(), amdExtraFunctionCueMIDI); });
    sub->addSeparator();
    on("mnuMIDIButton", [=, this] { InputMIDIActionGetValues(*set, shift(), true, device, lastAction); });
    on("mnuMIDIRemoveButton", [=, this] { set->RemoveActionCode(lastAction, shift()); });
    sub->addSeparator();
    on("mnuMIDIFeedbackButton", [=, this] { FeedbackMIDILearn(*set, lastAction, shift(), device); });
    on("mnuMIDIFeedbackRemoveButton",
       [=, this] { set->ActionFeedbackList().RemoveByActionCode(lastAction, shift()); });
  }
  mnuDMX = popUpExtraFunction->addMenu(QString());
  mnuDMX->setObjectName(QStringLiteral("mnuDMX"));
  if (FDMX) {
    const auto on = [&](const char *name, std::function<void()> run) {
      QAction *a = item(mnuDMX, name);
      connect(a, &QAction::triggered, this, [this, run = std::move(run)] {
        run();
        bindingsChanged();
      });
    };
    // Copied to a local so that the lambdas can hold the pointer by value; naming the member would
    // capture this instead.
    TActionsList *dmx = FDMX;
    on("mnuDMXExtraFunction", [=] { InputDMXGetChannel(*dmx, page(), index(), amdExtraFunctionCueDMX); });
    // DMX bindings are stored and looked up with shift false throughout this window, so removing
    // one has to pass false as well.
    on("mnuDMXRemoveExtraFunction",
       [=] { dmx->ActionMIDIDMXList().RemoveAction(page(), index(), false, amdExtraFunctionCueDMX); });
    mnuDMX->addSeparator();
    on("mnuDMXButton", [=, this] { InputDMXGetActionChannel(*dmx, lastAction); });
    on("mnuDMXRemoveButton", [=, this] { dmx->RemoveActionCode(lastAction, false); });
  }
  popUpExtraFunction->addSeparator();
  mnuCopy = item(popUpExtraFunction, "mnuCopy");
  connect(mnuCopy, &QAction::triggered, this,
          [this] { FExtraFunctionController->CopyToClipboard(GetSelectedPageIndex(), FExtraFunctionPopupId); });
  mnuPaste = item(popUpExtraFunction, "mnuPaste");
  connect(mnuPaste, &QAction::triggered, this, [this] {
    QString error;
    // The precise reason goes only to the log; the user sees the general message.
    if (!FExtraFunctionController->PasteFromClipboard(GetSelectedPageIndex(), FExtraFunctionPopupId, &error)) {
      qCInfo(lcCues).noquote() << "paste refused:" << error;
      pErr(lErrClipboardNoExtraFunction);
    }
    if (OnModified)
      OnModified();
    RefreshCaptions();
  });
  popUpExtraFunction->addSeparator();
  mnuClearExtraFunction = popUpExtraFunction->addMenu(QString());
  mnuClearExtraFunction->setObjectName(QStringLiteral("mnuClearExtraFunction"));
  mnuClearExtraFunction1 = item(mnuClearExtraFunction, "mnuClearExtraFunction1");
  connect(mnuClearExtraFunction1, &QAction::triggered, this, [this] {
    if (TExtraFunction *f = cell(FExtraFunctionPopupId))
      structural([f] { f->ResetAll(); });
    if (OnModified)
      OnModified();
    RefreshCaptions();
  });
}

// The result can be null, so callers test it before use.
TExtraFunction *TfrmCues::cell(int i) const {
  return FExtraFunctionController->GetExtraFunction(GetSelectedPageIndex(), i);
}

// Runs a change through the controller's Edit, inside the structural guard when one is set. The
// guard receives a function and decides when the change runs, but it has to call it before
// returning: the change is captured by reference and its callers' locals end soon after.
void TfrmCues::structural(const std::function<void()> &change) {
  TExtraFunctionController &c = *FExtraFunctionController;
  if (c.StructuralGuard())
    c.StructuralGuard()([&] { c.Edit(change); });
  else
    c.Edit(change);
}

void TfrmCues::bindingsChanged() {
  if (OnModified)
    OnModified();
  RefreshCaptions();
}

// ---------------------------------------------------------------------------------------------
// Texts and refreshes

void TfrmCues::RefreshText() {
  setWindowTitle(TextOr(lCues, "Cues"));
  btReleasePage->setText(lbtCuesReleasePage);
  btReleasePage->setToolTip(fBreakHint(lhintCuesReleasePage));
  btReleaseAll->setText(lbtCuesReleaseAll);
  btReleaseAll->setToolTip(fBreakHint(lhintCuesReleaseAll));
  // The tool bar gives the release buttons the room their captions need.
  for (QPushButton *b : {btReleasePage, btReleaseAll})
    b->setMinimumWidth(b->sizeHint().width());
  btOptions->setToolTip(fBreakHint(lfrmCuesOptions));
  btMenu->setToolTip(fBreakHint(lbtEditCues));
  btAddPage->setText(TextOr(lFreeFormbtAddPage, "Page+"));
  btAddPage->setToolTip(fBreakHint(lbtPageAdd));
  btExecOne->setToolTip(fBreakHint(lbtExecOne));
  btPages->setToolTip(fBreakHint(lCuesPage));
  btPrior->setToolTip(fBreakHint(lPriorPage));
  btNext->setToolTip(fBreakHint(lNextPage));
  btCopyToScene->setToolTip(fBreakHint(lbtCuesAddToSceneHint));
  mnuRemovePage->setText(lmnuRemovePage);
  mnuRenamePage->setText(lmnuRenamePage);
  mnuAddScene->setText(lAdd);
  mnuReplaceScene->setText(lReplace);
  mnuAddSceneAsShortCut->setText(lEditDMXActivateSceneMainWindow);
  // The binding entries of the cell menu are left out here because their texts depend on the cell;
  // PopupCellMenu writes them each time it opens the menu.
  mnuEditExtraFunction->setText(lEdit);
  mnuMIDI->setTitle(lMIDIMap1);
  mnuMIDI2->setTitle(lMIDIMap2);
  mnuDMX->setTitle(lDMXMap);
  mnuCopy->setText(lCopyExtraFunction);
  mnuPaste->setText(lPasteExtraFunction);
  mnuClearExtraFunction->setTitle(lClear);
  mnuClearExtraFunction1->setText(lClear);
}

// With no row selected currentRow is -1 and the answer is 0, so callers get an index that is never
// negative. Whether that page exists in the controller is not checked here.
int TfrmCues::GetSelectedPageIndex() const { return std::max(0, lstPages->currentRow()); }

void TfrmCues::refreshPageList() {
  QStringList names;
  const int pages = FExtraFunctionController->GetPageCount();
  // The " *" mark is part of the compared text, so switching a page's only-one flag rebuilds the
  // list just as a rename does.
  for (int p = 0; p < pages; ++p)
    names << FExtraFunctionController->PageGetName(p) +
                 (FExtraFunctionController->PageGetIsOnlyOne(p) ? QStringLiteral(" *") : QString());
  // The list is rebuilt only when a name changed, so the running-state refresh draws nothing
  // while the pages stay as they are.
  if (names != FShownPages) {
    // Clearing the list loses the selection, so the row is kept and put back if it still fits.
    // With four pages and row 3 selected, removing that page leaves three rows; 3 no longer fits
    // and row 0 is selected.
    const int row = lstPages->currentRow();
    lstPages->setUpdatesEnabled(false);
    lstPages->clear();
    lstPages->addItems(names);
    lstPages->setUpdatesEnabled(true);
    FShownPages = names;
    if (row >= 0 && row < lstPages->count())
      lstPages->setCurrentRow(row);
    else if (lstPages->count() > 0)
      lstPages->setCurrentRow(0);
  } else if (lstPages->currentRow() < 0 && lstPages->count() > 0) {
    // A click on the empty part of the list leaves no row selected; the next refresh ends up here
    // and falls back to the first page.
    lstPages->setCurrentRow(0);
  }
  const int row = lstPages->currentRow();
  const int count = lstPages->count();
  // With three pages, row 2 turns Next off (2 < 2 fails) and leaves Prior on; a single page turns
  // both off.
  btNext->setEnabled(row < count - 1 && count >= 2);
  btPrior->setEnabled(row >= 1 && count >= 2);
}

// Fits the grid to the show before the captions are written, because RefreshCaptions walks the
// grid's own columns and rows. The comparison uses at least 1, so a show with 0 columns counts as
// equal to a one-column grid and is not resized again at every refresh.
void TfrmCues::RefreshAll() {
  TExtraFunctionController &c = *FExtraFunctionController;
  // A show may hold any grid; the button grid shows at least one cell.
  if (wButtonContainer->Cols() != std::max(1, c.ColCount()))
    wButtonContainer->SetCols(c.ColCount());
  if (wButtonContainer->Rows() != std::max(1, c.RowCount()))
    wButtonContainer->SetRows(c.RowCount());
  RefreshCaptions();
  GrowToCaptions(this);
}

void TfrmCues::RefreshCaptions() {
  // This has to come first: it may move the selected row, from which the page below is read.
  refreshPageList();
  const int page = GetSelectedPageIndex();
  lbPage->setText(QString::number(page + 1));
  TExtraFunctionController &c = *FExtraFunctionController;
  const int cols = wButtonContainer->Cols(), rows = wButtonContainer->Rows();
  const bool shift = FMIDI1 && FMIDI1->ShiftActive();
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      TButtonContainerDefinition *b = wButtonContainer->GetButtons(x, y);
      const int k = x + y * cols;
      // The grid can be larger than the show's, as it keeps one cell for an empty show. A cell
      // outside the show gets no function and is drawn blank, with only its number and marks.
      const bool inGrid = x < c.ColCount() && y < c.RowCount();
      // D ignores shift, while M tells of a binding on either MIDI device in the current shift
      // state. Cell 5 reads "5[DM]" with both and plain "5" with neither.
      QString marks;
      if (FDMX && FDMX->ActionMIDIDMXList().HasAction(page, k, false, amdExtraFunctionCueDMX))
        marks += QLatin1Char('D');
      if ((FMIDI1 && FMIDI1->ActionMIDIDMXList().HasAction(page, k, shift, amdExtraFunctionCueMIDI)) ||
          (FMIDI2 && FMIDI2->ActionMIDIDMXList().HasAction(page, k, shift, amdExtraFunctionCueMIDI)))
        marks += QLatin1Char('M');
      b->SetKeyCaption(marks.isEmpty() ? QString::number(k) : QStringLiteral("%1[%2]").arg(k).arg(marks));
      TExtraFunction *f = inGrid ? c.GetExtraFunction(page, k) : nullptr;
      b->SetColor(f ? c.GetUIColor(page, k) : 0);
      b->SetImage(f ? c.GetImage(page, k) : QString());
      b->SetImageOff(f ? c.GetImageOff(page, k) : QString());
      b->SetCaption(f ? c.GetName(page, k) : QString());
      b->SetSelected(f && c.InExecutionList(f));
      if (f && f->FFunctionType == tefEditDMXChangeScene) {
        b->SetPageIndex(f->FExtraFunctionEditDMXChangeScene.FPage);
        b->SetSceneIndex(f->FExtraFunctionEditDMXChangeScene.FScene);
      } else {
        // Buttons are reused when the page changes, so the indexes are reset; otherwise a cell
        // would keep the scene of the function shown there before.
        b->SetPageIndex(-1);
        b->SetSceneIndex(-1);
      }
      // The stored type counts one lower than the enum, so a stored 0 becomes the enum's value 1.
      b->SetMainWindowButton(f && f->FFunctionType == tefMainWindowButton
                                 ? static_cast<TMainWindowButton>(f->FExtraFunctionMainWindowButton.FMainWindowButtonType + 1)
                                 : mWButtonNone);
    }
  // The buffer is painted once, after all cells are filled, rather than once for each button.
  wButtonContainer->DoPaintBuffer();
  wButtonContainer->update();
}

// The light refresh run by the timer: it compares only the running state and the name, repaints
// just the cells that differ, and tells whether there were any. Colours, images and binding marks
// are not looked at; they change on screen through RefreshCaptions.
bool TfrmCues::RefreshButtonsStatus() {
  refreshPageList();
  TExtraFunctionController &c = *FExtraFunctionController;
  const int page = GetSelectedPageIndex();
  // The smaller size is used because grid and show can differ until RefreshAll has matched them,
  // and neither may be indexed past its end.
  const int cols = std::min(wButtonContainer->Cols(), c.ColCount());
  const int rows = std::min(wButtonContainer->Rows(), c.RowCount());
  // One snapshot serves the whole pass, so all cells are judged against the same moment. Its
  // pointers are only compared, never followed.
  const std::vector<TExtraFunction *> running = c.ExecutionListSnapshot();
  bool changed = false;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      const int k = x + y * c.ColCount();
      TExtraFunction *f = c.GetExtraFunction(page, k);
      if (!f)
        continue;
      TButtonContainerDefinition *b = wButtonContainer->GetButtons(x, y);
      const bool on = std::find(running.begin(), running.end(), f) != running.end();
      const QString caption = c.GetName(page, k);
      if (on != b->FSelected || caption != b->FCaption) {
        b->SetSelected(on);
        b->SetCaption(caption);
        wButtonContainer->RepaintButton(x, y);
        changed = true;
      }
    }
  return changed;
}

void TfrmCues::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Catches up on what changed while the timer was stopped.
  RefreshAll();
  tmrRefresh->start();
}

void TfrmCues::hideEvent(QHideEvent *event) {
  tmrRefresh->stop();
  QWidget::hideEvent(event);
}

void TfrmCues::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The toolbar's layout keeps its left-hand controls clear of the right-hand buttons.
  setMinimumWidth(btPages->isChecked() ? 450 : 250);
  // This has to follow setMinimumWidth, which replaces any wider minimum set earlier for the
  // captions.
  GrowToCaptions(this);
}

// ---------------------------------------------------------------------------------------------
// Operations

void TfrmCues::ResizeCues(int rows, int columns) {
  TExtraFunctionController &c = *FExtraFunctionController;
  // Both counts are set before the single UpdateSize, so the controller resizes once with the
  // final pair. Note the parameter order: rows come first.
  c.SetColCount(columns);
  c.SetRowCount(rows);
  c.UpdateSize();
  RefreshAll();
}

// Puts the scene in the first empty cell of the selected page, in index order, and stops there.
// False means the page has no empty cell and nothing was changed.
bool TfrmCues::AddSceneToCues(int32_t scenePage, int32_t sceneIndex, bool replace) {
  TExtraFunctionController &c = *FExtraFunctionController;
  const int page = GetSelectedPageIndex();
  const int cells = c.ColCount() * c.RowCount();
  for (int i = 0; i < cells; ++i)
    if (TExtraFunction *f = c.GetExtraFunction(page, i); f && f->FFunctionType == tefOff) {
      c.DragDropScene(page, i, scenePage, sceneIndex, replace);
      RefreshCaptions();
      return true;
    }
  return false;
}

// A page beyond the last is ignored, as in the three methods that follow. Only the upper bound is
// tested, so the page must not be negative.
void TfrmCues::PressCue(int page, int i) {
  if (page < FExtraFunctionController->GetPageCount())
    FExtraFunctionController->Activate(page, i);
}

void TfrmCues::ReleaseCue(int page, int i) {
  if (page < FExtraFunctionController->GetPageCount())
    FExtraFunctionController->DeActivateWithTest(page, i);
}

void TfrmCues::ReleaseCueRC(int page, int i) {
  if (page < FExtraFunctionController->GetPageCount())
    FExtraFunctionController->DeActivateRC(page, i);
}

void TfrmCues::ReleasePage(int page) {
  if (page < FExtraFunctionController->GetPageCount())
    FExtraFunctionController->ReleasePage(page);
}

void TfrmCues::ReleaseCurrentPage() { FExtraFunctionController->ReleasePage(GetSelectedPageIndex()); }

void TfrmCues::NextPage() {
  // Stops at the last page instead of wrapping round. Only the list row moves; the controller's
  // active page stays as it is.
  if (lstPages->currentRow() < lstPages->count() - 1)
    lstPages->setCurrentRow(lstPages->currentRow() + 1);
  RefreshCaptions();
}

void TfrmCues::PriorPage() {
  if (lstPages->currentRow() > 0)
    lstPages->setCurrentRow(lstPages->currentRow() - 1);
  RefreshCaptions();
}

void TfrmCues::MatrixResize(uint32_t width, uint32_t height) {
  FMatrixWidth = width;
  FMatrixHeight = height;
  FExtraFunctionController->MatrixResize(width, height);
}

void TfrmCues::btPagesClick() {
  pnlLeft->setVisible(btPages->isChecked());
  // The same pair of widths stands in resizeEvent; if they differed, the next resize would undo
  // this one. The larger value leaves room for the page list.
  setMinimumWidth(btPages->isChecked() ? 450 : 250);
  GrowToCaptions(this);
}

// Makes the controller's active page follow the list row, the reverse of the two arrow buttons.
// With no row selected the active page is kept, and the refresh selects the first row again.
void TfrmCues::pageListClick() {
  if (lstPages->currentRow() >= 0)
    FExtraFunctionController->SetActivePage(lstPages->currentRow());
  RefreshAll();
}

// Carries out a command code from outside the window: MC01 and MC02 choose a page or a cell by
// value, UB96 to UB99 repeat the tool bar buttons, CBnn works on a cell of the selected page and
// CPnn selects a page. Other codes are ignored.
void TfrmCues::externalCommand(QStringView code, int value, int controlChange) {
  TExtraFunctionController &c = *FExtraFunctionController;
  if (code == u"MC01") {
    // Spreads 0..255 over pages 0..40: 128 gives 5120 / 255 = 20. Values that land past the last
    // page do nothing; with five pages 31 still selects page 4, while 32 gives 5 and is ignored.
    const int p = value * 40 / 255;
    if (p >= 0 && p < c.GetPageCount()) {
      lstPages->setCurrentRow(p);
      c.SetActivePage(GetSelectedPageIndex());
      RefreshCaptions();
    }
    return;
  }
  if (code == u"MC02") {
    // Spreads 0..255 over cells 0..20, about 13 values to a cell: 12 gives 0 and 13 gives 1. In a
    // 4 x 4 grid 204 gives 16, which is past the last cell and ignored.
    const int cell = value * 20 / 255;
    if (cell >= 0 && cell < c.RowCount() * c.ColCount()) {
      c.Toggle(GetSelectedPageIndex(), cell);
      c.SetActivePage(GetSelectedPageIndex());
      RefreshCaptions();
    }
    return;
  }
  if (code.startsWith(u"UB9") && code.size() == 4) {
    // Only the full value acts, so the 0 of a button being let go does not run the command a
    // second time.
    if (value != 255)
      return;
    switch (code[3].unicode()) {
    case '6':
      c.ReleasePage(GetSelectedPageIndex());
      break;
    case '7':
      c.ReleaseAll();
      break;
    case '8':
      if (lstPages->currentRow() > 0) {
        lstPages->setCurrentRow(lstPages->currentRow() - 1);
        RefreshAll();
      }
      break;
    case '9':
      if (lstPages->currentRow() < lstPages->count() - 1) {
        lstPages->setCurrentRow(lstPages->currentRow() + 1);
        RefreshAll();
      }
      break;
    default:
      break;
    }
    return;
  }
  const bool cb = code.startsWith(u"CB"), cp = code.startsWith(u"CP");
  if (!cb && !cp)
    return;
  // Lets through a full press (255), a release (0) with controlChange 0, and any value with
  // controlChange 3. A value of 100 with controlChange 0 is dropped, and so is 0 with
  // controlChange 1.
  if (!(value == 255 || (value == 0 && controlChange == 0) || controlChange == 3))
    return;
  // The UDP command port is open to anyone on the network: a malformed code is logged and
  // ignored instead of failing the dispatcher.
  const int nn = twoDigits(code);
  if (nn < 0) {
    // At most 16 characters of the code are logged, so an overlong command cannot fill the log.
    qCWarning(lcCues).noquote() << "ignored the cue command" << code.left(16).toString() << "without two digits";
    return;
  }
  if (cb) {
    // Two digits can name more cells than the grid has: in a 4 x 4 grid CB15 is the last one
    // accepted.
    if (nn >= c.RowCount() * c.ColCount())
      return;
    const int page = GetSelectedPageIndex();
    // controlChange chooses the kind of press: 0 and 1 go to MidiIsPressed, with 1 passed as a
    // flag, and 99 toggles. What remains is a press or a release by value. After the filter above,
    // values below 255 get that far only with controlChange 3, where 127 activates and 126
    // releases.
    if (controlChange == 0 || controlChange == 1)
      c.MidiIsPressed(page, nn, controlChange == 1);
    else if (controlChange == 99)
      c.Toggle(page, nn);
    else if (value >= 127)
      c.Activate(page, nn);
    else
      c.DeActivateWithTest(page, nn);
    RefreshCaptions();
    return;
  }
  if (nn < c.GetPageCount()) {
    // Selecting the row does not tell the controller, so the call below does what a click on the
    // list would do.
    lstPages->setCurrentRow(nn);
    pageListClick();
  }
}

// ---------------------------------------------------------------------------------------------
// Mouse and keyboard

void TfrmCues::gridMouseDown(int x, int y, Qt::MouseButtons buttons) {
  TExtraFunctionController &c = *FExtraFunctionController;
  // Stored for every button, since the menu entries read it later. With four columns, column 1 of
  // row 2 is cell 1 + 2 * 4 = 9.
  FExtraFunctionPopupId = x + y * c.ColCount();
  // The menu opens on a right click if the setting allows it, or on any button while btMenu is
  // down. PopupCellMenu lets btMenu up again, so it serves for one click.
  if (((buttons & Qt::RightButton) && wpRightClickForMenu) || btMenu->isChecked()) {
    DeActivateWizardConstructorAssingTo();
    PopupCellMenu(FExtraFunctionPopupId);
  }
  if (buttons & Qt::LeftButton) {
    // While a wizard waits for its target, a left click places it in the cell instead of playing
    // the cue.
    if (WizardConstructorCanAssingTo) {
      assignWizard(FExtraFunctionPopupId);
      return;
    }
    c.Activate(GetSelectedPageIndex(), FExtraFunctionPopupId);
    // The cues' feedback group goes out next, once the press had four output cycles to show.
    if (OnTriggerFeedback)
      OnTriggerFeedback(6, 4);
  }
}

void TfrmCues::gridMouseUp(int x, int y) {
  // Uses the same numbering as the press, so a release over the same cell reaches the function
  // that was started.
  FExtraFunctionController->DeActivateWithTest(GetSelectedPageIndex(), x + y * FExtraFunctionController->ColCount());
}

void TfrmCues::assignWizard(int i) {
  TExtraFunction *f = cell(i);
  // The callback is optional; without it, or when it gives no function, the cell keeps its
  // content.
  TExtraFunction *wizard = TempWizardFunction ? TempWizardFunction() : nullptr;
  if (!f || !wizard)
    return;
  // The whole replacement is one structural change, so a guard covers it from the reset to the
  // reload. The old content is cleared before the copy, the name is set after it to replace
  // whatever name came along, and ReloadAll works on the finished function.
  structural([&] {
    f->ResetAll();
    f->SetFunctionType(tefOff);
    f->Assign(*wizard);
    f->SetName(QStringLiteral("Wizard"));
    f->ReloadAll();
  });
  RefreshAll();
  DeActivateWizardConstructorAssingTo();
  // The editor is opened after structural has returned, so it does not run inside the guard.
  EditCell(i);
}

void TfrmCues::PopupCellMenu(int i) {
  FExtraFunctionPopupId = i;
  btMenu->setChecked(false);
  // Padded to two digits because externalCommand reads exactly two: cell 5 becomes CB05.
  lastAction = QStringLiteral("CB%1").arg(i, 2, 10, QLatin1Char('0'));
  const uint32_t page = static_cast<uint32_t>(GetSelectedPageIndex());
  const bool shift = FMIDI1 && FMIDI1->ShiftActive();
  const QString description = ActionGetDescriptionForPopupMenu(lastAction);
  const auto action = [this](const QString &name) { return findChild<QAction *>(name); };
  const std::pair<QString, TActionsList *> sets[] = {{QString(), FMIDI1}, {QStringLiteral("2"), FMIDI2}};
  for (const auto &[suffix, set] : sets) {
    // createCellMenu makes no entries for a missing list, so the lookups below would return null.
    if (!set)
      continue;
    action(QStringLiteral("mnuMIDIExtraFunction") + suffix)->setText(lMIDIExtraFunctionUsed);
    action(QStringLiteral("mnuMIDIRemoveExtraFunction") + suffix)->setText(lRemoveMIDI);
    // Offered only when this cell has a binding in the current shift state; one made in the other
    // state does not count.
    action(QStringLiteral("mnuMIDIRemoveExtraFunction") + suffix)
        ->setEnabled(set->ActionMIDIDMXList().HasAction(page, i, shift, amdExtraFunctionCueMIDI));
    action(QStringLiteral("mnuMIDIButton") + suffix)->setText(lMIDIControlUsed + description);
    action(QStringLiteral("mnuMIDIRemoveButton") + suffix)->setText(lRemoveMIDI);
    action(QStringLiteral("mnuMIDIRemoveButton") + suffix)->setEnabled(set->HasActionCode(lastAction, shift));
    action(QStringLiteral("mnuMIDIFeedbackButton") + suffix)->setText(lMIDIButtonFeedback + description);
    action(QStringLiteral("mnuMIDIFeedbackRemoveButton") + suffix)->setText(lRemoveMIDIFeedback);
    action(QStringLiteral("mnuMIDIFeedbackRemoveButton") + suffix)
        ->setEnabled(set->ActionFeedbackList().FindByActionCode(lastAction, shift) != nullptr);
  }
  if (FDMX) {
    action(QStringLiteral("mnuDMXExtraFunction"))->setText(lDMXExtraFunctionUsed);
    action(QStringLiteral("mnuDMXRemoveExtraFunction"))->setText(lRemoveDMX);
    action(QStringLiteral("mnuDMXRemoveExtraFunction"))
        ->setEnabled(FDMX->ActionMIDIDMXList().HasAction(page, i, false, amdExtraFunctionCueDMX));
    action(QStringLiteral("mnuDMXButton"))->setText(lDMXControlUsed + description);
    action(QStringLiteral("mnuDMXRemoveButton"))->setText(lRemoveDMX);
    action(QStringLiteral("mnuDMXRemoveButton"))->setEnabled(FDMX->HasActionCode(lastAction, false));
  }
  TExtraFunction *f = cell(i);
  mnuCopy->setEnabled(f && f->FFunctionType != tefOff);
  mnuPaste->setEnabled(!copyPasteExtraFunction.isEmpty());
  // Undoes x + y * columns to place the menu: with four columns, cell 9 gives column 1 and row 2.
  // The test for 0 columns avoids a division by zero.
  const int x = FExtraFunctionController->ColCount() > 0 ? i % FExtraFunctionController->ColCount() : 0;
  const int y = FExtraFunctionController->ColCount() > 0 ? i / FExtraFunctionController->ColCount() : 0;
  popUpExtraFunction->popup(wButtonContainer->GetScreenCenterPosition(x, y));
}

void TfrmCues::EditCell(int i) {
  TExtraFunction *f = cell(i);
  if (!f)
    return;
  FExtraFunctionController->UpdateDisplayNames();
  ::EditExtraFunction(this, f, FExtraFunctionController, EF_EDITOR_ALL_BUT_MASTERS_SUBS);
  // Runs however the editor was closed, since its outcome is not looked at here.
  RefreshCaptions();
  if (OnFeedbackColorsChanged)
    OnFeedbackColorsChanged();
}

void TfrmCues::DropScene(int i, int32_t scenePage, int32_t sceneIndex, const QPoint &globalPos) {
  // popup returns at once, so the target cell and the scene are kept in fields until the user
  // picks an entry; AddDroppedScene and AddDroppedSceneAsShortcut read them then.
  FDragDropButtonIndex = i;
  FDragDropPageIndex = scenePage;
  FDragDropSceneIndex = sceneIndex;
  // Replacing is offered only if the target cell already has a scene.
  mnuReplaceScene->setEnabled(FExtraFunctionController->GetSceneCount(GetSelectedPageIndex(), i) > 0);
  popupAddScene->popup(globalPos);
}

void TfrmCues::AddDroppedScene(bool replace) {
  FExtraFunctionController->DragDropScene(GetSelectedPageIndex(), FDragDropButtonIndex, FDragDropPageIndex,
                                          FDragDropSceneIndex, replace);
  if (OnModified)
    OnModified();
  RefreshCaptions();
}

void TfrmCues::AddDroppedSceneAsShortcut() {
  FExtraFunctionController->DragDropSceneAsShortcut(GetSelectedPageIndex(), FDragDropButtonIndex, FDragDropPageIndex,
                                                    FDragDropSceneIndex);
  if (OnModified)
    OnModified();
  RefreshCaptions();
}

// Handles Enter on the grid as a left press on the cursor's cell and returns true, which keeps the
// key from the widget. Other keys, and all keys while the list has the focus, go to OnKeyDown and
// return false, so the widget still handles them.
bool TfrmCues::keyDown(QKeyEvent *event) {
  const bool listFocused = lstPages->hasFocus();
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (listFocused || !enter) {
    if (OnKeyDown)
      OnKeyDown(event);
    return false;
  }
  gridMouseDown(wButtonContainer->CursorX(), wButtonContainer->CursorY(), Qt::LeftButton);
  return true;
}

bool TfrmCues::keyUp(QKeyEvent *event) {
  // While the list has the focus its arrow keys must not move the grid cursor too, so keys then go
  // straight to OnKeyUp.
  if (!lstPages->hasFocus()) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
      if (ctrl) {
        if (event->key() == Qt::Key_Down)
          NextPage();
        else
          PriorPage();
        return true;
      }
      // The cursor steps when the key is let go; the press has already gone to OnKeyDown.
      wButtonContainer->StepCursor(0, event->key() == Qt::Key_Down ? 1 : -1);
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
      wButtonContainer->StepCursor(event->key() == Qt::Key_Right ? 1 : -1, 0);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Ends the press that keyDown started with the same key, as letting go of the mouse button
      // does.
      gridMouseUp(wButtonContainer->CursorX(), wButtonContainer->CursorY());
      return true;
    default:
      break;
    }
  }
  if (OnKeyUp)
    OnKeyUp(event);
  return false;
}

// Sees the events of the grid, the page list and the list's viewport before they do. Returning
// true ends an event here; the rest goes on to its widget.
bool TfrmCues::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::KeyPress:
    return keyDown(static_cast<QKeyEvent *>(event));
  case QEvent::KeyRelease:
    return keyUp(static_cast<QKeyEvent *>(event));
  case QEvent::MouseButtonPress:
    if (watched == lstPages->viewport()) {
      auto *mouse = static_cast<QMouseEvent *>(event);
      // The row is selected for any mouse button, so a right click also moves the selection and
      // the page menu applies to the row under the pointer.
      QListWidgetItem *row = lstPages->itemAt(mouse->position().toPoint());
      if (row)
        lstPages->setCurrentItem(row);
      else
        lstPages->setCurrentRow(-1);
      pageListClick();
      // A left press ends here because its row is already selected; other buttons go on to the
      // list's own handling.
      return mouse->button() != Qt::LeftButton ? false : true;
    }
    break;
  case QEvent::DragEnter:
    if (watched == wButtonContainer) {
      auto *drag = static_cast<QDragEnterEvent *>(event);
      // Only a drag that carries a scene is accepted, but the event ends here in either case.
      if (SceneDragFromMime(drag->mimeData()))
        drag->acceptProposedAction();
      return true;
    }
    break;
  case QEvent::Drop:
    if (watched == wButtonContainer) {
      auto *drop = static_cast<QDropEvent *>(event);
      const auto scene = SceneDragFromMime(drop->mimeData());
      int x = -1, y = -1;
      const QPoint at = drop->position().toPoint();
      // A drop counts only if it carries a scene and lies on a cell; elsewhere in the grid it is
      // ignored.
      if (scene && wButtonContainer->GetIndexByPosition(at.x(), at.y(), x, y)) {
        drop->acceptProposedAction();
        DropScene(x + y * FExtraFunctionController->ColCount(), scene->first, scene->second,
                  wButtonContainer->mapToGlobal(at));
      }
      return true;
    }
    break;
  default:
    break;
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Pages and options

bool TfrmCues::askPageName(const QString &value, QString &name) {
  TfrmInputDialog dialog(this);
  dialog.setWindowTitle(lPageName);
  dialog.PromptText = lPageNameNew;
  dialog.ValueText = value;
  // On Cancel the caller's name is left untouched; name may be relied on only when the result is
  // true.
  if (dialog.exec() != mrOk)
    return false;
  name = dialog.ValueText;
  if (name.isEmpty()) {
    pErr(lErrPageNameEmpty);
    return false;
  }
  name = clear(name);
  return true;
}

void TfrmCues::btAddPageClick() {
  QString name;
  TfrmInputDialog dialog(this);
  dialog.setWindowTitle(lPageName);
  dialog.PromptText = lPageNameNew;
  if (dialog.exec() != mrOk)
    return;
  name = dialog.ValueText;
  // The chain stops at the first refusal, so OnModified is called only when the page was really
  // added.
  if (name.isEmpty())
    pErr(lErrPageNameEmpty);
  else if (!FExtraFunctionController->PageAdd(clear(name), false))
    pErr(lErrPageNameAlreadyExists);
  else if (OnModified)
    OnModified();
  RefreshCaptions();
}

void TfrmCues::mnuRenamePageClick() {
  const int row = lstPages->currentRow();
  if (row < 0)
    return;
  // The controller renames by name and not by row, so the old name is needed for the call as well
  // as for the dialog's starting text.
  const QString old = FExtraFunctionController->PageGetName(row);
  QString name;
  if (!askPageName(old, name))
    return;
  if (!FExtraFunctionController->PageRename(old, name))
    pErr(lErrPageNameAlreadyExists);
  else if (OnModified)
    OnModified();
  RefreshCaptions();
}

void TfrmCues::mnuRemovePageClick() {
  // A show keeps at least one page. The menu entry is greyed out in that case, and the test here
  // holds for other ways in.
  if (FExtraFunctionController->GetPageCount() < 2)
    return;
  FExtraFunctionController->PageDelete(GetSelectedPageIndex());
  if (OnModified)
    OnModified();
  RefreshCaptions();
}

void TfrmCues::btExecOneClick() {
  const int page = GetSelectedPageIndex();
  if (page >= FExtraFunctionController->GetPageCount())
    return;
  FExtraFunctionController->PageSetIsOnlyOne(page, !FExtraFunctionController->PageGetIsOnlyOne(page));
  if (OnModified)
    OnModified();
  // The flag shows only as the " *" mark in the page list, so the grid need not be refreshed.
  refreshPageList();
}

void TfrmCues::btCopyToSceneClick() {
  if (FOnAddCuesToExtraFunction)
    FOnAddCuesToExtraFunction();
}

void TfrmCues::btOptionsClick() {
  if (OnModified)
    OnModified();
  TExtraFunctionController &c = *FExtraFunctionController;
  TfrmCuesOptions dialog(this);
  dialog.edColCount->setValue(c.ColCount());
  dialog.edRowCount->setValue(c.RowCount());
  if (dialog.exec() != QDialog::Accepted)
    return;
  // Button 0 applies the size from the two fields; 1 and 2 run a command on the cells and leave
  // the fields unused.
  switch (dialog.AlternateButton) {
  case 0:
    ResizeCues(dialog.edRowCount->value(), dialog.edColCount->value());
    break;
  case 1:
    // Every empty cell of every page, in index order, loads the next LED preset by its name.
    c.AddSuperLEDPresets();
    break;
  case 2:
    c.ResetAll();
    break;
  default:
    break;
  }
  // The grid may have shrunk, for example to two columns with the cursor in column 3, so the
  // cursor returns to the first cell, which exists at any size.
  wButtonContainer->SetCursorX(0);
  wButtonContainer->SetCursorY(0);
  RefreshAll();
}
