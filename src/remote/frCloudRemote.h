#pragma once
// The cloud remote window (TfrmCloudRemote): the 40-button panel that phones and tablets press
// through the Cirrova relay, shown five buttons a row, which the operator fills and tests here.
// The main window owns the panel's extra-function controller (the output cycle renders it as the
// cloud-remote source, the show file reads and writes it); this window drives it, keeps one relay
// frame per button and one status frame, and shows the relay's state and the desk's cloud ID.
//
// A show whose panel holds another grid than 5 x 8 is published by its first 40 functions (the
// frames are made for 40 buttons). User-interface thread only.

#include <QWidget>
#include <functional>

#include "remote/RCFrame.h"
#include "ui/sBitBtn.h"

class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QPushButton;
class QTimer;
class QToolButton;
class TButtonContainer;
class TExtraFunction;
class TExtraFunctionController;

class TfrmCloudRemote : public QWidget {
public:
  TfrmCloudRemote(QWidget *parent, TExtraFunctionController &controller);
  ~TfrmCloudRemote() override;

  // ---- hooks the main window sets
  std::function<void(QKeyEvent *)> OnKeyDown, OnKeyUp;  // its key handlers
  std::function<void(int32_t group, int32_t cycles)> OnTriggerFeedback;
  std::function<TExtraFunction *()> TempWizardFunction;  // the wizard being built
  std::function<void()> OnModified;                      // the show holds unsaved changes
  std::function<void()> OnOpenOptions;                   // the general options
  std::function<QString()> ShowFileName;                 // the open show's file
  std::function<bool()> CirrovaClientActive;             // the relay client is enabled
  void SetOnAddCloudRemoteToExtraFunction(std::function<void()> e) { FOnAddCloudRemoteToExtraFunction = std::move(e); }
  void SetOnChangeAll(std::function<void()> e) { FOnChangeAll = std::move(e); }
  void SetOnChangeStatus(std::function<void()> e) { FOnChangeStatus = std::move(e); }

  // ---- operations
  void RefreshAll();
  void RefreshCaptions();
  void RefreshText();
  void UpdateRCDataButtons();
  // True when a selection byte of the status frame changed.
  bool UpdateRCDataStatus();
  // The 50 ms refresh: mirrors the functions on the grid (true when it repainted) and, with the
  // relay client enabled, fires the change-status event when the selection changed.
  bool RefreshTick();
  // "Server ONLINE"/"Server OFFLINE", the desk's ID and what the link is doing (why it is
  // offline): in the status panel's tool tip and, while the status shows, in the line beside it.
  void SetStatus(bool online, const QString &id, const QString &linkState = {});
  void ShowHideCloudStatus(bool visible);
  // Says that the link is protected only by the built-in default password.
  void SetDefaultPasswordWarning(bool on);
  bool AddSceneToCloudRemote(int32_t page, int32_t index, bool replace);
  void MatrixResize(uint32_t width, uint32_t height);
  void PopupButtonMenu(int i);
  void EditButton(int i);
  void PasteButton(int i);
  void ClearButton(int i);
  void AddDroppedScene(bool replace);
  void AddDroppedSceneAsShortcut();
  // Puts the wizard constructor's function on button i and opens the editor on it.
  void AssignWizard(int i);

  TRCDataObjectList &Frames() { return FRCObjList; }
  TExtraFunctionController &Controller() const { return FExtraFunctionController; }

  // Null until the window's controls are made: the event filter sees events of children made
  // before the button grid.
  TButtonContainer *wButtonContainer = nullptr;
  QWidget *pnlMain = nullptr, *pnlToolBox = nullptr;
  TsBitBtn *btReleaseAll = nullptr, *btCopyToScene = nullptr;
  QToolButton *btMenu = nullptr;
  QLabel *pnlServer = nullptr, *pnlID = nullptr, *lbDefaultPassword = nullptr, *lbServerState = nullptr;
  QTimer *tmrRefresh = nullptr;
  QMenu *popUpExtraFunction = nullptr, *mnuClearExtraFunction = nullptr, *popupAddScene = nullptr;
  QAction *mnuEditExtraFunction = nullptr, *mnuCopy = nullptr, *mnuPaste = nullptr, *mnuClearExtraFunction1 = nullptr;
  QAction *mnuAddScene = nullptr, *mnuReplaceScene = nullptr, *mnuAddSceneAsShortCut = nullptr;
  int FExtraFunctionPopupId = 0;
  int FDragDropButtonIndex = 0, FDragDropPageIndex = 0, FDragDropSceneIndex = 0;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void createControls();
  void fitToolBar();
  void gridMouseDown(int x, int y, Qt::MouseButtons buttons);
  void gridMouseUp(int x, int y);
  void changed(bool republish);
  void structural(const std::function<void()> &change);
  bool keyDown(QKeyEvent *event);
  bool keyUp(QKeyEvent *event);
  bool acceptsDrop(const QMimeData *data) const;
  bool drop(const QMimeData *data, const QPoint &at);
  TExtraFunction *function(int i) const;
  int buttonCount() const;

  TExtraFunctionController &FExtraFunctionController;
  TRCDataObjectList FRCObjList;
  std::function<void()> FOnAddCloudRemoteToExtraFunction, FOnChangeAll, FOnChangeStatus;
  uint32_t FMatrixWidth = 0, FMatrixHeight = 0;
  int FLoggedGrid = -1;
  bool FCloudStatusVisible = true;
};
