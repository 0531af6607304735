/*
 * Shows a grid of extra functions, lets the operator press, edit, paste, clear and fill them, and
 * keeps the frames that describe them to the remotes. Mouse and key input meet in gridMouseDown
 * and gridMouseUp, which work on the controller; a timer then copies the running state and names
 * back to the grid. Edits that replace a function's parts go through structural, and changed then
 * reports them and refreshes the view. The status frame is built from the grid's selection, so the
 * grid must be brought up to date first. Menu actions work on indexes remembered when their menu
 * was opened.
 */
#include "remote/frCloudRemote.h"

#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "freeform/frFreeFormMenus.h"
#include "ui/TextOr.h"
#include "ui/classButtonContainer.h"
#include "ui/classWizardConstructorAssignToControls.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"
#include "ui/language1.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include "ui/DialogRoutines.h"
#include "ui/sBitBtn.h"

Q_LOGGING_CATEGORY(lcCloudRemoteWindow, "veltrano.remote.cloud.window")

namespace {
// The editor's options for a panel button: everything but pictures and masters/subs.
constexpr TEFEditorOptions kCloudRemoteEditorOptions =
    static_cast<TEFEditorOptions>(0x3FF & ~(1u << efeoShowMastersSubs) & ~(1u << efeoImage));

// These two texts are not among those RefreshText sets, so they stay the same in every language.
const char *const kServerOnline = "Server ONLINE";
const char *const kServerOffline = "Server OFFLINE";
}  // namespace

// The controller is held by reference and must outlive this window, as the timer reads it on every
// tick.
TfrmCloudRemote::TfrmCloudRemote(QWidget *parent, TExtraFunctionController &controller)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), FExtraFunctionController(controller) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmCloudRemote"));
  setWindowTitle(TextOr(lCloudRemote, "Cloud Remote"));
  setMinimumSize(250, 200);
  // Wide enough for Release All beside the relay's state and the cloud ID.
  resize(640, 420);
  // The loop runs to RC_PANEL_BUTTONS inclusive: one frame per button and one more at the end for
  // the status, which UpdateRCDataStatus reaches with back().
  for (int i = 0; i <= RC_PANEL_BUTTONS; ++i)
    FRCObjList.push_back(std::make_unique<TRCDataObject>());
  // The controls come before everything below, since the status, text and refresh calls use them
  // without a null check.
  createControls();
  tmrRefresh = new QTimer(this);
  tmrRefresh->setObjectName(QStringLiteral("tmrRefresh"));
  tmrRefresh->setInterval(50);
  connect(tmrRefresh, &QTimer::timeout, this, [this] { RefreshTick(); });
  tmrRefresh->start();
  SetStatus(false, QString());
  SetDefaultPasswordWarning(false);
  RefreshText();
  RefreshAll();
}

TfrmCloudRemote::~TfrmCloudRemote() = default;

void TfrmCloudRemote::createControls() {
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  pnlMain = new QWidget(this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  root->addWidget(pnlMain);
  auto *main = new QVBoxLayout(pnlMain);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(1);

  pnlToolBox = new QWidget(pnlMain);
  pnlToolBox->setObjectName(QStringLiteral("pnlToolBox"));
  pnlToolBox->setFixedHeight(33);
  auto *tools = new QHBoxLayout(pnlToolBox);
  tools->setContentsMargins(2, 0, 2, 0);
  btReleaseAll = new TsBitBtn(pnlToolBox);
  btReleaseAll->setObjectName(QStringLiteral("btReleaseAll"));
  // A QLabel has no clicked signal, so these labels send their mouse events through eventFilter
  // instead.
  const auto panel = [this](const char *name) {
    auto *l = new QLabel(pnlToolBox);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    l->setContentsMargins(6, 0, 6, 0);
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
    return l;
  };
  pnlServer = panel("pnlServer");
  // Without this the label would not paint the green or red window colour that SetStatus puts in
  // its palette.
  pnlServer->setAutoFillBackground(true);
  pnlID = panel("pnlID");
  QFont bold = pnlID->font();
  bold.setBold(true);
  pnlID->setFont(bold);
  lbServerState = new QLabel(pnlToolBox);
  lbServerState->setObjectName(QStringLiteral("lbServerState"));
  lbServerState->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
  lbDefaultPassword = panel("lbDefaultPassword");
  lbDefaultPassword->setStyleSheet(QStringLiteral("color: #ff8000;"));
  btCopyToScene = new TsBitBtn(QStringLiteral("+S"), pnlToolBox);
  btCopyToScene->setObjectName(QStringLiteral("btCopyToScene"));
  btMenu = new QToolButton(pnlToolBox);
  btMenu->setObjectName(QStringLiteral("btMenu"));
  // Checkable because it is a mode: while it is down, the next press on the grid opens that
  // button's menu, and PopupButtonMenu lifts it again.
  btMenu->setCheckable(true);
  btMenu->setText(QStringLiteral("M"));
  tools->addWidget(btReleaseAll);
  // The stretch keeps Release All at the left edge and pushes the rest to the right, in the order
  // of the list below.
  tools->addStretch();
  for (QWidget *w : std::initializer_list<QWidget *>{lbServerState, lbDefaultPassword, pnlServer, pnlID, btCopyToScene, btMenu})
    tools->addWidget(w);
  main->addWidget(pnlToolBox);

  wButtonContainer = new TButtonContainer(pnlMain, 5, 8);
  wButtonContainer->setObjectName(QStringLiteral("wButtonContainer"));
  wButtonContainer->SetPadding(3);
  wButtonContainer->SetCursorVisible(true);
  wButtonContainer->SetCursorX(0);
  wButtonContainer->SetCursorY(0);
  wButtonContainer->SetCanBlinkAttention(true);
  // The grid needs focus to get key events and must accept drops to get drag events; the filter
  // installed below handles both.
  wButtonContainer->setFocusPolicy(Qt::StrongFocus);
  wButtonContainer->setAcceptDrops(true);
  wButtonContainer->installEventFilter(this);
  main->addWidget(wButtonContainer, 1);
  // The grid reports cell coordinates, and gridMouseDown turns them into a function index. Only
  // the mouse buttons of the shift state are passed on.
  wButtonContainer->FOnButtonContainerMouseDown = [this](int x, int y, int, int, TButtonShiftState shift) {
    gridMouseDown(x, y, shift.Buttons);
  };
  wButtonContainer->FOnButtonContainerMouseUp = [this](int x, int y) { gridMouseUp(x, y); };

  connect(btReleaseAll, &QPushButton::clicked, this, [this] { FExtraFunctionController.ReleaseAll(); });
  connect(btCopyToScene, &QPushButton::clicked, this, [this] {
    if (FOnAddCloudRemoteToExtraFunction)
      FOnAddCloudRemoteToExtraFunction();
  });

  popUpExtraFunction = new QMenu(this);
  popUpExtraFunction->setObjectName(QStringLiteral("popUpExtraFunction"));
  // Entries are made without text; RefreshText fills them in, so it can run again when the texts
  // change without rebuilding the menus.
  const auto item = [](QMenu *menu, const char *name) {
    QAction *a = menu->addAction(QString());
    a->setObjectName(QLatin1String(name));
    return a;
  };
  mnuEditExtraFunction = item(popUpExtraFunction, "mnuEditExtraFunction");
  popUpExtraFunction->addSeparator();
  mnuCopy = item(popUpExtraFunction, "mnuCopy");
  mnuPaste = item(popUpExtraFunction, "mnuPaste");
  popUpExtraFunction->addSeparator();
  mnuClearExtraFunction = popUpExtraFunction->addMenu(QString());
  mnuClearExtraFunction->setObjectName(QStringLiteral("mnuClearExtraFunction"));
  mnuClearExtraFunction1 = item(mnuClearExtraFunction, "mnuClearExtraFunction1");
  // The lambdas read FExtraFunctionPopupId when the entry is chosen, not when it is connected, so
  // one menu serves the whole grid.
  connect(mnuEditExtraFunction, &QAction::triggered, this, [this] { EditButton(FExtraFunctionPopupId); });
  connect(mnuCopy, &QAction::triggered, this,
          [this] { FExtraFunctionController.CopyToClipboard(0, FExtraFunctionPopupId); });
  connect(mnuPaste, &QAction::triggered, this, [this] { PasteButton(FExtraFunctionPopupId); });
  connect(mnuClearExtraFunction1, &QAction::triggered, this, [this] { ClearButton(FExtraFunctionPopupId); });

  popupAddScene = new QMenu(this);
  popupAddScene->setObjectName(QStringLiteral("popupAddScene"));
  mnuAddScene = item(popupAddScene, "mnuAddScene");
  mnuReplaceScene = item(popupAddScene, "mnuReplaceScene");
  mnuAddSceneAsShortCut = item(popupAddScene, "mnuAddSceneAsShortCut");
  // Add and Replace share one method and differ only in the flag; both use the drop target and
  // scene that drop() stored.
  connect(mnuAddScene, &QAction::triggered, this, [this] { AddDroppedScene(false); });
  connect(mnuReplaceScene, &QAction::triggered, this, [this] { AddDroppedScene(true); });
  connect(mnuAddSceneAsShortCut, &QAction::triggered, this, &TfrmCloudRemote::AddDroppedSceneAsShortcut);
}

// ---------------------------------------------------------------------------------------------
// Texts, captions and frames

void TfrmCloudRemote::RefreshText() {
  btReleaseAll->setText(lbtCuesReleaseAll);
  btReleaseAll->setToolTip(fBreakHint(lhintCuesReleaseAll));
  // Set after the text, so that the minimum follows the width of the current wording.
  btReleaseAll->setMinimumWidth(btReleaseAll->sizeHint().width());
  btMenu->setToolTip(fBreakHint(lbtEditCues));
  btCopyToScene->setToolTip(fBreakHint(lbtCuesAddToSceneHint));
  mnuEditExtraFunction->setText(lEdit);
  mnuClearExtraFunction->setTitle(lClear);
  mnuClearExtraFunction1->setText(lClear);
  mnuCopy->setText(lCopyExtraFunction);
  mnuPaste->setText(lPasteExtraFunction);
  mnuAddScene->setText(lAdd);
  mnuReplaceScene->setText(lReplace);
  mnuAddSceneAsShortCut->setText(lEditDMXActivateSceneMainWindow);
  lbDefaultPassword->setText(lCloudDefaultPassword);
  lbDefaultPassword->setToolTip(fBreakHint(lCloudDefaultPasswordHint));
}

int TfrmCloudRemote::buttonCount() const {
  // Counts the functions that are published: a 4 x 4 grid gives 16, a 6 x 8 grid has 48 and gives
  // 40.
  return std::min(RC_PANEL_BUTTONS, FExtraFunctionController.ColCount() * FExtraFunctionController.RowCount());
}

TExtraFunction *TfrmCloudRemote::function(int i) const {
  // The limit here is the whole grid, not the published part, so button 45 of a 6 x 8 grid can
  // still be edited. An index outside the grid gives null, which callers must test.
  return i >= 0 && i < FExtraFunctionController.ColCount() * FExtraFunctionController.RowCount()
             ? FExtraFunctionController.GetExtraFunction(0, i)
             : nullptr;
}

void TfrmCloudRemote::RefreshAll() {
  TExtraFunctionController &c = FExtraFunctionController;
  // The container keeps at least one column and one row even when the controller has none;
  // RefreshCaptions draws such a cell as empty.
  const int cols = std::max(1, c.ColCount()), rows = std::max(1, c.RowCount());
  if (wButtonContainer->Cols() != cols)
    wButtonContainer->SetCols(cols);
  if (wButtonContainer->Rows() != rows)
    wButtonContainer->SetRows(rows);
  const int cells = c.ColCount() * c.RowCount();
  // Warns once per new cell count rather than on every refresh. FLoggedGrid starts at -1, so the
  // first unusual grid is reported.
  if (cells != RC_PANEL_BUTTONS && cells != FLoggedGrid)
    qCWarning(lcCloudRemoteWindow) << "the show's cloud remote panel has" << c.ColCount() << "x" << c.RowCount()
                                   << "buttons; remotes are sent its first" << std::min(cells, RC_PANEL_BUTTONS);
  FLoggedGrid = cells;
  // Comes after the resizing, because RefreshCaptions walks the container's own columns and rows.
  RefreshCaptions();
}

void TfrmCloudRemote::RefreshCaptions() {
  TExtraFunctionController &c = FExtraFunctionController;
  const int cols = wButtonContainer->Cols(), rows = wButtonContainer->Rows();
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      // Every cell is written in full, including those without a function, so nothing of an
      // earlier function stays on a button.
      TButtonContainerDefinition *b = wButtonContainer->GetButtons(x, y);
      // Indexes run row by row from 0: column 2 of row 3 in a five-column grid is 17, which is
      // also the key caption.
      const int k = x + y * cols;
      TExtraFunction *f = x < c.ColCount() && y < c.RowCount() ? function(k) : nullptr;
      b->SetKeyCaption(QString::number(k));
      b->SetColor(f ? static_cast<TColor>(c.GetUIColor(0, k)) : 0);
      b->SetImage(QString());
      b->SetImageOff(QString());
      b->SetCaption(f ? c.GetName(0, k) : QString());
      b->SetSelected(f && c.InExecutionList(f));
      const bool sceneChange = f && f->FFunctionType == tefEditDMXChangeScene;
      // The page and scene apply only to a scene-change function; -1 stands for none on other
      // buttons.
      b->SetPageIndex(sceneChange ? f->FExtraFunctionEditDMXChangeScene.FPage : -1);
      b->SetSceneIndex(sceneChange ? f->FExtraFunctionEditDMXChangeScene.FScene : -1);
      // The stored type is one below the enum value, so a stored 0 becomes 1. Other function types
      // get mWButtonNone.
      b->SetMainWindowButton(f && f->FFunctionType == tefMainWindowButton
                                 ? static_cast<TMainWindowButton>(f->FExtraFunctionMainWindowButton.FMainWindowButtonType + 1)
                                 : mWButtonNone);
    }
  wButtonContainer->DoPaintBuffer();
  wButtonContainer->update();
}

void TfrmCloudRemote::UpdateRCDataButtons() {
  TExtraFunctionController &c = FExtraFunctionController;
  // Fills the frame of every panel button, not only those in use: past the end of a small grid it
  // writes colour 0 and an empty name over what an earlier show left. It sends nothing itself;
  // changed() fires the event afterwards.
  for (int i = 0; i < RC_PANEL_BUTTONS; ++i) {
    TExtraFunction *f = i < buttonCount() ? function(i) : nullptr;
    LRCFillButton(FRCObjList[static_cast<size_t>(i)]->a, i, f ? c.GetUIColor(0, i) : 0u, f ? f->FName : QString());
  }
}

bool TfrmCloudRemote::UpdateRCDataStatus() {
  // One bit per button, bit k for button k. In a five-column grid button 7 is column 2 of row 1
  // and sets 0x80. The 1 must be 64 bits wide, as the indexes go beyond 31.
  uint64_t selection = 0;
  const int cols = wButtonContainer->Cols(), rows = wButtonContainer->Rows();
  for (int k = 0; k < std::min(RC_PANEL_BUTTONS, cols * rows); ++k)
    if (const TButtonContainerDefinition *b = wButtonContainer->GetButtons(k % cols, k / cols); b && b->IsSelected())
      selection |= uint64_t(1) << k;
  // Only the last suffix is cut and the folder is dropped, so "/shows/tour.v2.abc" gives
  // "tour.v2". Without the hook the name is empty.
  const QString show = ShowFileName ? QFileInfo(ShowFileName()).completeBaseName() : QString();
  return LRCFillStatus(FRCObjList.back()->a, selection, show);
}

bool TfrmCloudRemote::RefreshTick() {
  TExtraFunctionController &c = FExtraFunctionController;
  // The smaller of both sizes keeps the tick inside container and controller alike when the
  // controller's grid has changed and RefreshAll has not yet run.
  const int cols = std::min(wButtonContainer->Cols(), c.ColCount());
  const int rows = std::min(wButtonContainer->Rows(), c.RowCount());
  bool repainted = false;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      const int k = x + y * c.ColCount();
      TExtraFunction *f = c.GetExtraFunction(0, k);
      if (!f)
        continue;
      TButtonContainerDefinition *b = wButtonContainer->GetButtons(x, y);
      const bool on = c.InExecutionList(f);
      const QString caption = c.GetName(0, k);
      // Compares with what the cell already shows, so an idle panel repaints nothing. Only
      // selection and caption are followed here; a changed colour needs RefreshCaptions.
      if (on != b->FSelected || caption != b->FCaption) {
        b->SetSelected(on);
        b->SetCaption(caption);
        wButtonContainer->RepaintButton(x, y);
        repainted = true;
      }
    }
  // The order of the tests matters. With the client off the status frame is not touched; with it
  // on the frame is filled even if no event is set. It runs after the loop because it reads the
  // selection the loop has just written.
  if (CirrovaClientActive && CirrovaClientActive() && UpdateRCDataStatus() && FOnChangeStatus)
    FOnChangeStatus();
  return repainted;
}

void TfrmCloudRemote::SetStatus(bool online, const QString &id, const QString &linkState) {
  pnlServer->setText(QLatin1String(online ? kServerOnline : kServerOffline));
  pnlServer->setToolTip(linkState);
  lbServerState->setText(linkState);
  lbServerState->setToolTip(linkState);
  // Starts from the label's present palette, so that only the two colours change.
  QPalette palette = pnlServer->palette();
  palette.setColor(QPalette::Window, online ? QColor(0, 255, 0) : QColor(255, 0, 0));
  palette.setColor(QPalette::WindowText, online ? Qt::black : Qt::white);
  pnlServer->setPalette(palette);
  pnlID->setText(id);
  // The new ID and link text change the widths, so the tool bar's room is worked out again.
  fitToolBar();
}

void TfrmCloudRemote::ShowHideCloudStatus(bool visible) {
  // Kept as a flag because fitToolBar also needs it to hide the link line. The ID label stays
  // visible either way.
  FCloudStatusVisible = visible;
  pnlServer->setVisible(visible);
  fitToolBar();
}

void TfrmCloudRemote::SetDefaultPasswordWarning(bool on) {
  lbDefaultPassword->setVisible(on);
  fitToolBar();
}

bool TfrmCloudRemote::AddSceneToCloudRemote(int32_t page, int32_t index, bool replace) {
  // Takes the first published button whose function is off, so a free button past the first 40 is
  // not used. Returns false, with nothing changed, when none is free.
  for (int i = 0; i < buttonCount(); ++i)
    if (TExtraFunction *f = function(i); f && f->FFunctionType == tefOff) {
      FExtraFunctionController.DragDropScene(0, i, page, index, replace);
      RefreshCaptions();
      return true;
    }
  return false;
}

void TfrmCloudRemote::MatrixResize(uint32_t width, uint32_t height) {
  FMatrixWidth = width;
  FMatrixHeight = height;
  FExtraFunctionController.MatrixResize(width, height);
}

// ---------------------------------------------------------------------------------------------
// Buttons and their menu

// A change that frees or replaces a function's parts: inside the engine pause, as the tick walks
// the panel.
void TfrmCloudRemote::structural(const std::function<void()> &change) {
  TExtraFunctionController &c = FExtraFunctionController;
  // The guard is optional: without one the change runs at once, but still through Edit.
  if (c.StructuralGuard())
    c.StructuralGuard()([&] { c.Edit(change); });
  else
    c.Edit(change);
}

void TfrmCloudRemote::changed(bool republish) {
  if (OnModified)
    OnModified();
  // The frames are refilled before the event, so that its receiver finds the new contents in
  // Frames().
  if (republish) {
    UpdateRCDataButtons();
    if (FOnChangeAll)
      FOnChangeAll();
  }
  RefreshCaptions();
}

void TfrmCloudRemote::gridMouseDown(int x, int y, Qt::MouseButtons buttons) {
  // Remembered before anything else, as the menu, the wizard and the activation below all work on
  // this index.
  FExtraFunctionPopupId = x + y * FExtraFunctionController.ColCount();
  if (((buttons & Qt::RightButton) && wpRightClickForMenu) || btMenu->isChecked()) {
    DeActivateWizardConstructorAssingTo();
    PopupButtonMenu(FExtraFunctionPopupId);
  }
  if (!(buttons & Qt::LeftButton))
    return;
  // While a wizard function waits for a target, a left press places it on this button and returns
  // before Activate, so the press does not also start the function.
  if (WizardConstructorCanAssingTo) {
    AssignWizard(FExtraFunctionPopupId);
    return;
  }
  FExtraFunctionController.Activate(0, FExtraFunctionPopupId);
  if (OnTriggerFeedback)
    OnTriggerFeedback(6, 4);
}

void TfrmCloudRemote::gridMouseUp(int x, int y) {
  // Works out the index from its own coordinates rather than from FExtraFunctionPopupId, which a
  // menu may have changed since the press.
  FExtraFunctionController.DeActivateWithTest(0, x + y * FExtraFunctionController.ColCount());
}

void TfrmCloudRemote::PopupButtonMenu(int i) {
  // popup() returns at once and the actions fire later, so the index has to be stored for them.
  FExtraFunctionPopupId = i;
  btMenu->setChecked(false);
  TExtraFunction *f = function(i);
  mnuCopy->setEnabled(f && f->FFunctionType != tefOff);
  mnuPaste->setEnabled(!copyPasteExtraFunction.isEmpty());
  // At least 1, because the index is split by division and remainder: 17 in five columns is column
  // 2, row 3.
  const int cols = std::max(1, FExtraFunctionController.ColCount());
  popUpExtraFunction->popup(wButtonContainer->GetScreenCenterPosition(i % cols, i / cols));
}

void TfrmCloudRemote::EditButton(int i) {
  // Null for an index outside the grid, in which case no editor opens and nothing is reported as
  // modified.
  TExtraFunction *f = function(i);
  if (!f)
    return;
  FExtraFunctionController.UpdateDisplayNames();
  ::EditExtraFunction(this, f, &FExtraFunctionController, kCloudRemoteEditorOptions);
  // Runs whenever the editor returns, whatever was done in it, so closing it unchanged also counts
  // as a modification and republishes.
  changed(true);
}

void TfrmCloudRemote::PasteButton(int i) {
  QString error;
  // A refused paste ends here, before changed(), so the show is not marked as modified.
  if (!FExtraFunctionController.PasteFromClipboard(0, i, &error)) {
    qCInfo(lcCloudRemoteWindow).noquote() << "paste refused:" << error;
    pErr(lErrClipboardNoExtraFunction);
    return;
  }
  // A panel button shows no pictures.
  if (TExtraFunction *f = function(i)) {
    // The pictures are emptied before ReloadAll, which would otherwise run with the pasted ones
    // still set. This goes through structural as it replaces parts of the function.
    const auto clearImages = [f] {
      f->SetImage(QString());
      f->SetImageOff(QString());
      f->ReloadAll();
    };
    structural(clearImages);
  }
  // The remotes see the pasted function with the next republish.
  changed(false);
}

void TfrmCloudRemote::ClearButton(int i) {
  TExtraFunction *f = function(i);
  if (!f)
    return;
  const auto reset = [f] { f->ResetAll(); };
  // The reset runs inside the guard; the report and the repaint follow once it is over.
  structural(reset);
  changed(true);
}

void TfrmCloudRemote::AssignWizard(int i) {
  TExtraFunction *f = function(i);
  // Both the target and the wizard's function must exist; otherwise the button keeps what it has.
  TExtraFunction *wizard = TempWizardFunction ? TempWizardFunction() : nullptr;
  if (!f || !wizard)
    return;
  // The old function is reset and switched off before the copy. The name is set after Assign, so
  // the button reads "Wizard" whatever name was copied.
  const auto assign = [&] {
    f->ResetAll();
    f->SetFunctionType(tefOff);
    f->Assign(*wizard);
    f->SetName(QStringLiteral("Wizard"));
    f->ReloadAll();
  };
  structural(assign);
  RefreshAll();
  // Called after the copy, which still needs the wizard's function, and before EditButton, whose
  // modal editor would hold it back until closed.
  DeActivateWizardConstructorAssingTo();
  EditButton(i);
}

void TfrmCloudRemote::AddDroppedScene(bool replace) {
  // Uses the three indexes that drop() stored, so it is meaningful only after a scene was dropped.
  FExtraFunctionController.DragDropScene(0, FDragDropButtonIndex, FDragDropPageIndex, FDragDropSceneIndex, replace);
  changed(true);
}

void TfrmCloudRemote::AddDroppedSceneAsShortcut() {
  FExtraFunctionController.DragDropSceneAsShortcut(0, FDragDropButtonIndex, FDragDropPageIndex, FDragDropSceneIndex);
  changed(false);
}

// ---------------------------------------------------------------------------------------------
// Drops, keys and the tool bar's room

bool TfrmCloudRemote::acceptsDrop(const QMimeData *data) const {
  // The scene grid's drag and the wizard constructor's button, both from this program only.
  return SceneDragFromMime(data).has_value() || IsWizardConstructorDrag(data);
}

bool TfrmCloudRemote::drop(const QMimeData *data, const QPoint &at) {
  int x = -1, y = -1;
  // A drop between or beside the buttons is turned down, and so is one on a cell without a
  // function.
  if (!wButtonContainer->GetIndexByPosition(at.x(), at.y(), x, y))
    return false;
  const int i = x + y * FExtraFunctionController.ColCount();
  if (!function(i))
    return false;
  if (const auto scene = SceneDragFromMime(data)) {
    // Copied into fields because the mime data belongs to the drag and the user picks Add, Replace
    // or shortcut only after this method has returned.
    FDragDropButtonIndex = i;
    FDragDropPageIndex = scene->first;
    FDragDropSceneIndex = scene->second;
    // Replace is offered only if the button already holds a scene.
    mnuReplaceScene->setEnabled(FExtraFunctionController.GetSceneCount(0, i) > 0);
    popupAddScene->popup(wButtonContainer->mapToGlobal(at));
    return true;
  }
  if (IsWizardConstructorDrag(data)) {
    // The editor is modal: it opens after the drop has ended.
    QTimer::singleShot(0, this, [this, i] { AssignWizard(i); });
    return true;
  }
  return false;
}

bool TfrmCloudRemote::keyDown(QKeyEvent *event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter acts as a left press on the cell under the cursor. Repeats are swallowed, so holding
    // the key is one press that lasts until its release in keyUp.
    if (!event->isAutoRepeat())
      gridMouseDown(wButtonContainer->CursorX(), wButtonContainer->CursorY(), Qt::LeftButton);
    return true;
  }
  // Other keys go to the main window's handler, and the false result lets the grid see them as
  // well.
  if (OnKeyDown)
    OnKeyDown(event);
  return false;
}

bool TfrmCloudRemote::keyUp(QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_Down:
  case Qt::Key_Up:
    // The cursor moves on release, not on press. Repeats are not filtered here, unlike for Enter
    // below.
    wButtonContainer->StepCursor(0, event->key() == Qt::Key_Down ? 1 : -1);
    return true;
  case Qt::Key_Left:
  case Qt::Key_Right:
    wButtonContainer->StepCursor(event->key() == Qt::Key_Right ? 1 : -1, 0);
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Pairs with the press in keyDown: a repeat's release is ignored, or a held function would be
    // let go too early.
    if (!event->isAutoRepeat())
      gridMouseUp(wButtonContainer->CursorX(), wButtonContainer->CursorY());
    return true;
  default:
    break;
  }
  if (OnKeyUp)
    OnKeyUp(event);
  return false;
}

bool TfrmCloudRemote::eventFilter(QObject *watched, QEvent *event) {
  if (watched == wButtonContainer) {
    switch (event->type()) {
    case QEvent::KeyPress:
      return keyDown(static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease:
      return keyUp(static_cast<QKeyEvent *>(event));
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      // acceptsDrop decides whether the drag is welcome, and drop does the work at the given
      // position.
      return HandleDropTargetEvent(
          event, [this](const QMimeData *data) { return acceptsDrop(data); },
          [this](const QMimeData *data, const QPoint &at) { return drop(data, at); });
    default:
      break;
    }
  } else if ((watched == pnlServer || watched == pnlID) && event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
    // The zero timer opens the options after this mouse event is finished. With `this` as context
    // the call is dropped if the window is destroyed first.
    if (OnOpenOptions)
      QTimer::singleShot(0, this, [this] { OnOpenOptions(); });
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmCloudRemote::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The base class handles the event first; then the room is worked out for the new width.
  fitToolBar();
}

void TfrmCloudRemote::fitToolBar() {
  // The release button gives way to the relay's status and ID on a narrow window; the line that
  // says what the link is doing gives way to both (the status panel's tool tip still says it).
  const int spacing = pnlToolBox->layout() ? pnlToolBox->layout()->spacing() : 6;
  int right = 0;
  // isHidden is true only for a widget hidden itself, so the sum is also right before the window
  // is first shown, when isVisible would be false for all of them.
  for (QWidget *w : std::initializer_list<QWidget *>{lbDefaultPassword, pnlServer, pnlID, btCopyToScene, btMenu})
    if (!w->isHidden())
      right += w->sizeHint().width() + spacing;
  const int release = btReleaseAll->sizeHint().width();
  // With 100 for the release button and 300 for the right-hand widgets, the button shows from a
  // width of 404.
  const bool releaseFits = release + right + 4 <= width();
  btReleaseAll->setVisible(releaseFits);
  const int state = lbServerState->sizeHint().width() + spacing;
  // With a further 150 for the link line, the line joins them from 554. If the release button is
  // hidden its width is not counted. An empty text or a hidden cloud status hides the line at any
  // width.
  lbServerState->setVisible(FCloudStatusVisible && !lbServerState->text().isEmpty() &&
                            (releaseFits ? release : 0) + right + state + 4 <= width());
}
