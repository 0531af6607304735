#pragma once
// The cues window (TfrmCues): the cues controller's named pages, one page at a time in a button
// grid. Cues are pressed and released from the mouse and keyboard here, from MIDI and DMX
// bindings made from the cell menu, from the action codes the main window hands over
// (externalCommand) and from the main window's messages. The main window holds the controller
// (the output cycle runs it as the cues source, the show file reads and writes it); the window
// drives it and shows its running state.
//
// Every change that frees or replaces cells (paste, clear, drops, page removal, resize, presets,
// reset) goes through the controller's structural guard, the engine pause of the main window.
// User-interface thread only.

#include "bindings/classActionPopupMenu.h"
#include "extrafunctions/classExtraFunctionTypes.h"

#include <QStringView>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QMenu;
class QAction;
class QPushButton;
class QSplitter;
class QTimer;
class QToolButton;
class TActionsList;
class TButtonContainer;
class TExtraFunction;
class TExtraFunctionController;

struct TCuesWindowRefs {
  TExtraFunctionController *Controller = nullptr;  // the cues controller (not owned)
  TActionsList *MIDIActionsList1 = nullptr, *MIDIActionsList2 = nullptr, *DMXActionsList = nullptr;
  std::unique_ptr<TActionPopupMenu> ActionPopupMenu;  // owned from here on; may be null
};

class TfrmCues : public QWidget {
public:
  TfrmCues(QWidget *parent, TCuesWindowRefs refs);
  ~TfrmCues() override;

  // ---- hooks the main window sets
  std::function<void(QKeyEvent *)> OnKeyDown, OnKeyUp;      // its key handlers
  // The next MIDI feedback pass starts with that group, that many output cycles from now (the
  // binding sets add their refresh delay).
  std::function<void(int32_t group, int32_t cycles)> OnTriggerFeedback;
  std::function<TExtraFunction *()> TempWizardFunction;      // the wizard being built
  std::function<void()> OnFeedbackColorsChanged;             // recompute the cues' feedback colours
  std::function<void()> OnModified;                          // the show holds unsaved changes
  void SetOnAddCuesToExtraFunction(std::function<void()> event) { FOnAddCuesToExtraFunction = std::move(event); }

  // ---- operations
  void RefreshAll();
  void RefreshText();
  void RefreshCaptions();
  // The running-state refresh (the 50 ms timer while visible); true when the grid repainted.
  bool RefreshButtonsStatus();
  void ResizeCues(int rows, int columns);
  void externalCommand(QStringView code, int value, int controlChange);
  bool AddSceneToCues(int32_t scenePage, int32_t sceneIndex, bool replace);
  void PressCue(int page, int i);
  void ReleaseCue(int page, int i);
  void ReleaseCueRC(int page, int i);
  void ReleasePage(int page);
  void ReleaseCurrentPage();
  void NextPage();
  void PriorPage();
  int GetSelectedPageIndex() const;
  void MatrixResize(uint32_t width, uint32_t height);
  void btPagesClick();
  void btOptionsClick();
  void btAddPageClick();
  void mnuRenamePageClick();
  void mnuRemovePageClick();
  void btExecOneClick();
  void btCopyToSceneClick();
  // The cell menu of cell index i: opened at the cell (non-blocking); its items act on that cell.
  void PopupCellMenu(int i);
  void EditCell(int i);
  // A scene dropped on cell i: the drop menu at the pointer; Replace only over an execute-scene
  // cell that has a scene.
  void DropScene(int i, int32_t scenePage, int32_t sceneIndex, const QPoint &globalPos);
  void AddDroppedScene(bool replace);
  void AddDroppedSceneAsShortcut();
  TExtraFunctionController &Controller() const { return *FExtraFunctionController; }

  TButtonContainer *wButtonContainer;
  QWidget *pnlLeft, *pnlMain, *pnlToolBox;
  QSplitter *splitter;
  QPushButton *btAddPage, *btExecOne, *btReleasePage, *btReleaseAll, *btPrior, *btNext, *btCopyToScene, *btOptions;
  QToolButton *btPages, *btMenu;
  QLabel *lbPage;
  QListWidget *lstPages;
  QMenu *popupPages, *popUpExtraFunction, *popupAddScene;
  QAction *mnuRemovePage, *mnuRenamePage, *mnuAddScene, *mnuReplaceScene, *mnuAddSceneAsShortCut;
  QAction *mnuEditExtraFunction, *mnuCopy, *mnuPaste, *mnuClearExtraFunction1;
  QMenu *mnuMIDI, *mnuMIDI2, *mnuDMX, *mnuClearExtraFunction;
  QTimer *tmrRefresh;
  QString lastAction;
  int FExtraFunctionPopupId = 0;
  int FDragDropPageIndex = 0, FDragDropSceneIndex = 0, FDragDropButtonIndex = 0;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void createControls();
  void createCellMenu();
  void refreshPageList();
  void pageListClick();
  void gridMouseDown(int x, int y, Qt::MouseButtons buttons);
  void gridMouseUp(int x, int y);
  void assignWizard(int i);
  void structural(const std::function<void()> &change);
  void bindingsChanged();
  bool askPageName(const QString &value, QString &name);
  bool keyDown(QKeyEvent *event);
  bool keyUp(QKeyEvent *event);
  TExtraFunction *cell(int i) const;

  TExtraFunctionController *FExtraFunctionController;
  TActionsList *FMIDI1, *FMIDI2, *FDMX;
  std::unique_ptr<TActionPopupMenu> FActionPopupMenu;
  std::function<void()> FOnAddCuesToExtraFunction;
  uint32_t FMatrixWidth = 0, FMatrixHeight = 0;
  QStringList FShownPages;
};
