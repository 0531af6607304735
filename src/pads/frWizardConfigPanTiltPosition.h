#pragma once
// The wizard position editor: the operator defines the show's named pan/tilt positions, fixture
// by fixture, on a positioning pad while the heads really move. After every change the window
// renders pan, tilt, focus, dimmer, strobe and highlight colour of all pan/tilt fixtures into a
// buffer of its own and copies it into the fixture-test buffer, which the output cycle sends
// instead of the show while the window is open.
//
// A controller in its position-editor mode drives the open window through the operations of
// IKorvaneWizPTPosForm, each as if the operator had done the same in the window.
//
// User-interface thread. The output cycle reads the test buffer while the test flag is set; the
// window copies its own buffer into it inside an engine pause (RunPaused), never while a tick
// reads it.

#include <QDialog>
#include <QHash>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "pads/KorvaneWizPTPosForm.h"

class QMenu;
class QTimer;
class TDevice;
class TDevices;
class TLedFrames;
class TPadView;
class TProcessOutput;
class TProcessOutputExt;
class TWizardController;
class TWizardFixturePositions;
class TWizardFixturePositionsList;
class TsBitBtn;
class TsCheckBox;
class TsLabel;
class TsListBox;
class TsPanel;
class TsRadioButton;
class TsSpinEdit;
class TsTrackBar;

class TfrmWizardConfigPanTiltPosition : public QDialog, public IKorvaneWizPTPosForm {
  Q_OBJECT
public:
  explicit TfrmWizardConfigPanTiltPosition(QWidget *parent = nullptr);
  ~TfrmWizardConfigPanTiltPosition() override;

  // Opens the editor on the show's positions and runs it modally; returns when it closes. No
  // pan/tilt fixture in any wizard group: the error lWizardPositionNoGroupError, no window.
  // padView (may be null) gives the pad colours. testFixtures (may be null) is the output
  // cycle's test flag: set exactly while the window runs, whatever ends the run.
  void SetupPositions(TWizardFixturePositionsList *positions, TWizardController *controller,
                      TProcessOutputExt *processOutputTest, const TPadView *padView, TLedFrames *ledFrames,
                      std::atomic<bool> *testFixtures = nullptr);
  // The steps of SetupPositions before and after the modal run: Open is false (and shows the
  // error) without pan/tilt fixtures; Close writes the options back and clears the test flag,
  // and may run more than once.
  bool Open(TWizardFixturePositionsList *positions, TWizardController *controller,
            TProcessOutputExt *processOutputTest, const TPadView *padView, TLedFrames *ledFrames,
            std::atomic<bool> *testFixtures = nullptr);
  void Close();

  // ---- IKorvaneWizPTPosForm
  int32_t GetFixCount() override;
  int32_t GetSelectedFixture() override;
  void SelectFix(int32_t index) override;
  void NextPos() override;
  void PriorPos() override;
  void NextWizGroup() override;
  void PriorWizGroup() override;
  bool GetHighlight() override;
  void ToggleHighlight() override;
  bool GetMoveAll() override { return FMoveAll; }
  void SetMoveAll(bool value) override { FMoveAll = value; }
  void SetValue(bool tilt, bool fine, int32_t value) override;

  // ---- Handlers
  void RefreshPositonsList();
  void RefreshGroupsList();
  void RefreshFixturesList();
  void EnableFields(bool on);
  void lstPositionsClick();
  void lstGroupsClick();
  void lstFixturesClick();
  void PadViewChangeSelection();
  void PadViewChangePosition();
  void edPanChange();
  // Ctrl (+ Shift) with an arrow key steps the selected fixtures; true when the key was taken.
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
  // The on-screen joystick: a press makes one step and starts the repeat, 200 ms down to 20 ms
  // by 20; a release or the mouse leaving the button stops it.
  void FormKey(int key);
  void JoystickStop();
  void tmrJoystickTimer();
  void SetLensPan(int l);
  void SetLensTilt(int l);
  void ckLineBetweenClick();
  void ckUseMatrixClick();
  void btLockClick(bool pan);
  void btNewPositionClick();
  void btDuplicatePositionClick();
  void mnuRemovePostionClick();
  void ProcessDMX();
  // The engine pause in which the test buffer changes; empty: at once (no output runs).
  std::function<void(const std::function<void()> &)> RunPaused;

  // The named position selected in the list, or null.
  TWizardFixturePositions *SelectedPositions() const;
  // The wizard group of the selected groups entry, or -1.
  int SelectedGroup() const;

  // ---- Controls
  TsLabel *lbPosition;
  TsListBox *lstPositions;
  QMenu *mnuPositions;
  QAction *mnuRemovePostion;
  TsBitBtn *btNewPosition, *btDuplicatePosition;
  TsLabel *lbGroup;
  TsListBox *lstGroups;
  TsLabel *lbFixture;
  TsListBox *lstFixtures;
  TsPanel *pnlPanTilt;
  TsLabel *lbChoose;
  TPadView *PadView = nullptr;
  TsCheckBox *ckLineBetween, *ckUseMatrix;
  TsLabel *lbPan, *lbFinepan, *lbTilt, *lbFineTilt;
  TsSpinEdit *edPan, *edFinePan, *edTilt, *edFineTilt;
  TsBitBtn *btLockPan, *btLockTilt;
  TsLabel *lbLensPan, *lbLensTilt;
  TsTrackBar *vlLensPan, *vlLensTilt;
  TsBitBtn *btPanZero, *btTileZero;
  TsCheckBox *ckHighlightDevice;
  TsRadioButton *rdChangeColor, *rdDimmer;
  TsLabel *lbSelected, *lbUnSelected;
  TsListBox *lstParam1, *lstParam2;
  TsCheckBox *ckShowAllDevices, *ckStrobe;
  TsLabel *lbFocus;
  TsSpinEdit *edFocus;
  TsBitBtn *btUp, *btLeft, *btRight, *btDown, *btFine;
  TsBitBtn *btOk;
  QTimer *tmrJoystick;

  // The window's own render buffer (the test buffer takes a copy of it).
  const TProcessOutput &Output() const { return *ProcessOutput; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  void FormCreate();
  void refreshTexts();
  void showFixtureInFields(int index);
  void setLens(int l, bool tilt);
  bool askPositionName(QString &name);
  void addNamedPosition(bool duplicate);
  // Moves the current entry of a list by one and runs its click; nothing past the ends.
  void stepList(TsListBox *list, int delta);

  int lastFormKey = 0; // the Qt key code
  TWizardFixturePositionsList *WizardFixturePositionsList = nullptr;
  TWizardController *WizardController = nullptr;
  std::unique_ptr<TProcessOutput> ProcessOutput;
  TProcessOutputExt *ProcessOutputTest = nullptr;
  TDevices *Devices = nullptr;
  TLedFrames *LedFramesGlobal = nullptr;
  std::atomic<bool> *FTestFixtures = nullptr;
  bool wCanChange = true;
  bool FMoveAll = false;
  bool FOpen = false;
  // The wizard group of every groups entry.
  std::vector<int> FGroupOfEntry;
};
