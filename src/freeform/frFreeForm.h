#pragma once
// A free-form panel: a tool window that the user fills with drawn controls bound to its own
// extra-function controller, organised in named pages. A control bound to a function holds a
// slot and acts on the function of that slot on the page shown, so one layout serves every page.
// The controller is one of the output cycle's ordered sources while the panel is active.
//
// Controls of classes this window does not know are kept as read and written back in place.
//
// Three modes: run (controls stretched from their design rectangles to the window), edit (the
// window at its design size, the one run-time designer on the area) and kiosk (run mode,
// maximised without border and tool bar).
//
// User-interface thread; the output cycle reads the controller and the active flag.

#include "extrafunctions/classExtraFunctionController.h"
#include "freeform/FreeFormOutputSource.h"
#include "freeform/classFormDesigner.h"
#include "freeform/classFreeFormKeyboard.h"
#include "freeform/classFreeFormManager.h"
#include "freeform/classFreeFormRules.h"
#include "freeform/classXMLInterface.h"
#include "model/XMLUtil.h"

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSplitter;
class IColorSource;
class TDeviceSelectorModel;
class QTimer;
class QDialog;
class TScripts;
class IWizardGroupNames;
class TfrmWizardGroupNamesChoose;
class TActionMIDIDMXList;
class TActionsList;
class QMenu;
class QMimeData;
class TDimmersUIController;
class TFreeFormButton;
class TFreeFormFader;
class TFreeFormFaderEF;
class TFreeFormButtonEF;
class TFreeFormButtonPage;
class TActionsList;
class TExtraFunction;
class IKorvaneFeedbackOutput;

struct TFreeFormSettings {
  TExtraFunctionContext Context;
  IExtraFunctionActionEvent *ActionEvent = nullptr;
  // Runs changes that free or replace functions where no tick sees them half done.
  TExtraFunctionController::TStructuralGuard Guard;
  TDimmersUIController *DimmersUIController = nullptr;
  // The program's binding lists: the first MIDI input's (the panel's MIDI bindings for both
  // inputs) and the DMX input's. None: a ".form" file's bindings are not taken.
  TActionMIDIDMXList *MIDIActionsList1 = nullptr;
  TActionMIDIDMXList *DMXActionsList = nullptr;
  // Asks a yes/no question (the import of a ".form" file's scripts and bindings); none: no.
  std::function<bool(const QString &)> Question;
  // Shows an error (a ".form" file that cannot be read); none: logged only.
  std::function<void(const QString &)> Error;
  // The main window's fixture map and its LED generator's colour, for fixture previews.
  std::function<const TDeviceSelectorModel *()> FixtureMap;
  const IColorSource *FixtureColors = nullptr;
  // Marks the show modified (entering and leaving edit mode).
  std::function<void()> MarkModified;
  // Keys the panel does not use go on to the main window's key handling.
  std::function<void(QKeyEvent *event, bool down)> ForwardKey;
  // The first MIDI binding set: its feedback colour tables and inactive percentage (both MIDI
  // ids use its tables), and the set the control menus' MIDI learn items edit; with
  // DMXBindings, the set of their DMX items. None: the colour-table modes send nothing and the
  // learn items do nothing.
  TActionsList *MIDISet1 = nullptr;
  TActionsList *DMXBindings = nullptr;
  // The open MIDI output of id 1 or 2, null when closed. None: the program's MIDI outputs.
  std::function<IKorvaneFeedbackOutput *(int32_t MIDIId)> FeedbackOutput;
  // The wizard constructor's prepared function, assigned to the next control clicked or dropped
  // onto one; none: no wizard to take.
  std::function<TExtraFunction *()> TempWizardFunction;
  // The eight panels, for "Duplicate to".
  TFreeFormManager *Manager = nullptr;
  // The extra-function script library: a ".form" file carries it, and its import merges the
  // file's scripts into it. None (or null): no scripts are written or taken.
  std::function<TScripts *()> Scripts;
  // The show's wizard groups: a ".form" file carries their names, and its import maps the
  // file's groups onto the show's when they differ. None (or null): no names.
  std::function<const IWizardGroupNames *()> WizardGroups;
  // Runs the wizard-group dialog; none: modally.
  std::function<bool(TfrmWizardGroupNamesChoose &dialog, const IWizardGroupNames *groups, const QStringList &names)>
      RunWizardGroupsDialog;
};

class TfrmFreeForm : public QWidget, public IFreeFormManagedPanel {
public:
  TfrmFreeForm(QWidget *owner, TFreeFormSettings settings);
  ~TfrmFreeForm() override;

  // Called after every change of pages, page selection or function states.
  virtual void UpdateExternalController() {}

  void Define(TXMLNode pXMLNode, bool importExternalCommandMapping, bool testWizardNames, bool importControls);
  void getXML(TXMLNode pXMLnode, bool insertExternalCommandMapping, bool includeWizardNames);
  void ClearAllComponents();
  // The show's clearing: no controls, no pages, no name, inactive.
  void ClearShow();
  void RefreshControls();
  void ReleaseAll();
  void RefreshText();
  void MatrixResize(uint32_t width, uint32_t height);

  void SetFreeFormActive(bool b);
  bool FreeFormActive() const override { return FFreeFormActive.load(); }
  void SetFreeFormName(const QString &v) { FFreeFormName = v; }
  const QString &FreeFormName() const { return FFreeFormName; }
  void SetMyWindowId(int32_t v) { FMyWindowId = v; }
  int32_t MyWindowId() const { return FMyWindowId; }
  void SetMIDIId(int32_t v) { FMIDIId = v; }
  int32_t MIDIId() const override { return FMIDIId; }
  bool SnapToGrid() const { return FSnapToGrid; }
  bool Kiosk() const { return FKiosk; }
  int32_t EditWidth() const { return FEditWidth; }
  int32_t EditHeight() const { return FEditHeight; }
  void SetOnChangeFreeFormName(std::function<void(TfrmFreeForm *)> v) { FOnChangeFreeFormName = std::move(v); }
  void SetOnAddFreeFormToExtraFunction(std::function<void(TfrmFreeForm *)> v) {
    FOnAddFreeFormToExtraFunction = std::move(v);
  }

  // Pages: the page shown, stepping and jumping (ignored out of range), page-button targets.
  int ShownPage() const;
  void GotoPage(int id);
  void PriorPage();
  void NextPage();
  void ReleasePage();
  void ActivateButtonPage(int32_t gotoPage);
  // A mouse-down on the page list at y (pixels of the list): the entry under it, else page 0.
  void PageListMouseDown(int y);
  // Removes the page shown with its functions (only when two pages or more exist).
  void RemovePage();

  // Controls in component order.
  const std::vector<QWidget *> &Components() const { return FComponents; }
  QWidget *GetComponentByTag(int64_t id) const;
  QString GetControlCaptionByActionIndex(int64_t id) const;
  TFreeFormRules &Rules() { return FRules; }
  TExtraFunctionController &Controller() { return *FExtraFunctionController; }
  IOutputSource &Source() { return *FSource; }
  // A new button or fader bound to a free slot, with a free tag (the designer's and menus' way).
  TFreeFormButtonEF *AddButtonEF(int x, int y);
  TFreeFormFaderEF *AddFaderEF(int x, int y);
  // Removes a control with its rules and its function.
  void DeleteComponent(QWidget *control);
  // The 100 ms refresh: buttons show whether their functions run.
  void RefreshStates();

  // ".form" files. Export writes the panel with its bindings; import reads the file into a
  // scratch panel first and replaces this panel only when that succeeded. False with error set
  // when nothing changed.
  bool ExportToFile(const QString &fileName, QString &error);
  // `error` is the reason in English, for the log; `told`, when given, what the operator reads: the
  // file, and the reason where the desk words it in the language.
  bool ImportFromFile(const QString &fileName, QString &error, QString *told = nullptr);

  // IFreeFormManagedPanel
  void OS2LCommand(const QString &name, int32_t value, bool state) override;
  void ProcessMIDIFeedback() override;
  // Modes and geometry.
  void SetEditScale();
  void SetExecScale();
  void SetPositions();
  void SetComponentPosition(QWidget *control);
  void FinishEditing();
  void WindowDesignerDestroy();
  void AddComponent(TWindowDesigner *designer, QWidget *control);
  void SizeReset();
  void DeleteAll();
  void SnapAllToGrid();
  void SetSnapToGrid(bool v);
  void FormResize();
  TWindowDesigner *WindowDesigner() const { return FWindowDesigner; }
  bool Editing() const { return FWindowDesigner != nullptr; }
  // The area the controls live on (the designer's surface).
  QWidget *Area() const { return FArea; }
  TFreeFormKeyboardManager &KeyboardManager() { return FKeyboardManager; }
  // A bound letter pressed or released as the window's keys do.
  void KeyDownUp(QWidget *control, bool down);
  // The design rectangle of a panel control (false for other widgets).
  static bool DesignRectOf(const QWidget *control, TFreeFormDesignRect &r);
  static void SetDesignRectOf(QWidget *control, const TFreeFormDesignRect &r);
  int ToolBarHeight() const;
  void FillMidiFeedbackList(QStringList &list) override;
  void RemoveAllFeedbackMidi() override;
  void SetKiosk(bool on) override;
  void ReleaseMenuButton() override;
  void UpdateBackground() override;

  // Outside input (MIDI notes, other MIDI messages, DMX input channels) for the controls whose
  // tag is id; nothing in edit mode.
  void ExternalMidiIsPressed(int64_t id, bool pressed);
  void ExternalMIDI(int64_t id, uint8_t value);
  void ExternalDMX(int64_t id, uint8_t value);
  // The group rules of a button for the page shown, before it is pressed or released.
  void ProcessGroupIdsOn(TFreeFormButtonEF *button);
  void ProcessGroupIdsOff(TFreeFormButtonEF *button);
  // Sends a control's feedback now, or 40 ms later when the controller has acted.
  void ProcessMIDIFeedbackComponent(QWidget *control);
  void TriggerMIDIFeedback(QWidget *control);
  // The control input last reached (the target of the control menus).
  QPointer<QWidget> lastComponent;

  // Tool-bar parts, by their names.
  QPushButton *btReleasePage = nullptr, *btReleaseAll = nullptr, *btPrior = nullptr, *btNext = nullptr,
              *btPages = nullptr, *btKiosk = nullptr, *btDeleteAll = nullptr, *btSizeReset = nullptr,
              *btCopyScene = nullptr, *btEdit = nullptr, *btMenu = nullptr, *btAddPage = nullptr;
  QLabel *lbPage = nullptr;
  QListWidget *lstPages = nullptr;
  QWidget *pnlLeft = nullptr;
  QScrollArea *pnlMain = nullptr;
  QWidget *pnlToolBox = nullptr;
  QSplitter *splitter = nullptr;
  // The last mouse-down position on the area: where the designer places a new control.
  int lastX = 0, lastY = 0;

  // ---- context menus and editing commands (frFreeFormMenus.cpp)
  // The seven menus; their items are actions of the panel named as their menu entries.
  QMenu *popupMain = nullptr, *popupEditSimpleControl = nullptr, *popUpExtraFunction = nullptr,
        *popupButtonPage = nullptr, *popupDrop = nullptr, *popupAddScene = nullptr, *popupPages = nullptr;
  // The slot of the extra-function menu opened last.
  int32_t lastExtraFunctionId = -1;
  bool lastExtraFunctionIsFader = false;
  // A scene dropped on the area (where, which) or on a control (its slot, which scene).
  int32_t FDropX = 0, FDropY = 0, FDragDropScenePage = 0, FDragDropSceneIndex = 0;
  int32_t FDragDropPageIndex = 0, FDragDropButtonIndex = 0;
  bool FLastRightButton = false;
  void CreateMenus();
  void RefreshMenuTexts();
  // Puts the menu and drop handling on every control (after reading, creating, entering edit
  // or kiosk mode).
  void RefreshPopupMenus();
  // Removes the control's MIDI and DMX bindings.
  void UnconnectExternalCommands(QWidget *control);
  QWidget *Duplicate(TfrmFreeForm *pTo, QWidget *control);
  void DuplicateSelectedComponents(TfrmFreeForm *pTo);
  // The "Duplicate to" items of the three menus.
  void RebuildFreeFormMenu();
  // Sets the menu of the control up as opening does and shows it at global (the area: popupMain).
  void PopupMenuFor(QWidget *control, const QPoint &global);
  void PrepareMainMenu();
  void PrepareSimpleControlMenu(QWidget *control);
  void PrepareExtraFunctionMenu(QWidget *control);
  void PrepareButtonPageMenu(QWidget *control);
  // A new control through the designer at (lastX, lastY) by its menu item; none outside edit mode.
  QWidget *AddControlFromMenu(const QString &itemName);
  // Removes the control with its rules, function binding and bindings.
  void RemoveControl(QWidget *control);
  // Drops: what the area or a control takes, and the drop itself (area coordinates for the area).
  bool AcceptsDrop(QWidget *target, const QMimeData *data) const;
  bool DropOn(QWidget *target, const QMimeData *data, const QPoint &pos, const QPoint &global);
  // The items of the drop menus.
  QWidget *CreateFromDroppedScene(int kind);
  void AddDroppedScene(int kind);
  // The wizard constructor's function onto the control's slot on the page shown; false without one.
  bool AssignWizardFunction(QWidget *control);
  // The extra-function editor on the control's function of its effective page.
  void EditControlFunction();
  // Copy and paste of the control's function through the program's extra-function clipboard;
  // paste refuses (false, nothing changed) text that is not an extra function.
  bool CopyControlFunction();
  bool PasteControlFunction();
  // Replaces the modal dialogs of the menus (tests); returns the dialog's result.
  static std::function<int(QDialog &)> RunMenuDialog;

protected:
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;

private:
  // The tool bar's captions from the language tables.
  void toolCaptions();
  void externalInput(int64_t id, uint8_t value, bool dmx);
  void refreshPageList();
  void pageChanged();
  void placeControl(QWidget *control);
  void bindButton(TFreeFormButton *button);
  void bindFader(TFreeFormFaderEF *fader);
  int effectivePage(bool executePage0) const { return executePage0 ? 0 : ShownPage(); }
  void unconnectExtraFunction(QWidget *control);
  void verifyAndClearExtraFunctions();
  void clearComponents();
  std::vector<IFreeFormComponent *> taggedComponents() const;
  void defineControls(TXMLNode controls);
  void convertMastersSubsFaders(TXMLNode controls);
  int pageCount() const;
  // The lowest tag no control holds.
  int64_t freeTag() const;

  TFreeFormSettings FSettings;
  std::unique_ptr<TExtraFunctionController> FExtraFunctionController;
  std::unique_ptr<TFreeFormOutputSource> FSource;
  TFreeFormRules FRules;
  std::vector<QWidget *> FComponents;
  QWidget *FArea = nullptr;  // the client area inside pnlMain that owns the controls
  TFreeFormKeyboardManager FKeyboardManager;
  QPointer<TWindowDesigner> FWindowDesigner;
  bool FResizeBound = true;
  void editToggled(bool down);
  void leaveEditSteps();
  void pageWidthAndSplitter(int &extra) const;
  void fitToolBar();
  void createPassive(QWidget *control);
  std::atomic<bool> FFreeFormActive{false};
  QString FFreeFormName;
  int32_t FMyWindowId = 0;
  int32_t FMIDIId = 1;
  bool FSnapToGrid = false;
  bool FKiosk = false;
  int32_t FEditWidth = 0, FEditHeight = 0, FExecWidth = 0, FExecHeight = 0;
  uint32_t FMatrixWidth = 0, FMatrixHeight = 0;
  QString FCurrentPageName;
  std::function<void(TfrmFreeForm *)> FOnChangeFreeFormName, FOnAddFreeFormToExtraFunction;
  QTimer *tmrRefresh = nullptr;
  // The one pending feedback control and its 40 ms one-shot timer (made on first use).
  QTimer *tmrFeedbackMIDI = nullptr;
  QPointer<QWidget> FPendingFeedback;
  void tmrFeedbackMIDITimer();
  void groupRules(TFreeFormButtonEF *button, bool on);
  // A button's press by mouse, key or OS2L: the rules, then the press.
  void pressButtonEF(TFreeFormButtonEF *button, bool runReleaseRules);
  void faderLevelChanged(TFreeFormFaderEF *fader);
  void buttonMouse(TFreeFormButton *button, Qt::MouseButton mb, bool pressed);
  bool assignWizard(QWidget *control);
  void mapWizardGroups(TXMLNode names);
};
