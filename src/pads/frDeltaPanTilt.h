#pragma once
// The pan/tilt correction window: per fixture with pan or tilt, the operator sets the four
// correction bytes (pan, fine pan, tilt, fine tilt; 127 = none, shown as value - 127) with a pad
// of its own, four number fields, Ctrl+arrow keys and the mouse wheel, while the stage shows
// the result live: the correction tables are rebuilt on every change, and with "use wizard
// positions" the fixtures stand at a named position, the selected one highlighted, written into
// the edit-DMX manual buffer.
//
// The pads are paused while the window is open and the manual buffer is given back exactly as
// it was when it closes, however it closes (also when something throws). The corrections stay
// in the fixtures: there is no cancel.
//
// User-interface thread; the output cycle keeps running and reads the tables and the manual
// buffer as they are written (plain values).

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "model/DMXPublic.h"
#include "ui/sBitBtn.h"

class QEvent;
class QKeyEvent;
class TDevice;
class TDevices;
class TPadView;
class TPads;
class TProcessOutput;
class TWizardFixturePositions;
class TWizardFixturePositionsList;
class TsBevel;
class TsCheckBox;
class TsComboBox;
class TsLabel;
class TsListBox;
class TsPanel;
class TsRadioButton;
class TsSpinEdit;

class TfrmDeltaPanTilt : public QDialog {
  Q_OBJECT
public:
  explicit TfrmDeltaPanTilt(QWidget *parent = nullptr);
  ~TfrmDeltaPanTilt() override;

  // Opens the window on the fixtures with pan or tilt, runs it modally and gives everything back
  // when it closes. Without such a fixture: the error lfrPTCorrErrorNoDevices, no window.
  // fixtureName selects that fixture first (empty or unknown: the first one); mainPadView
  // gives the colours and grid (may be null); pads (may be null) are paused meanwhile.
  void EditPTCorr(TDevices &devices, TProcessOutput &output, const TPadView *mainPadView, TPads *pads,
                  const QString &fixtureName, const TWizardFixturePositionsList *positions);

  // The steps of EditPTCorr before and after the modal run: Open is false (and changes
  // nothing) when no fixture has pan or tilt; Close takes the switch and gives back the buffer
  // and the pads. Close is safe to call more than once.
  bool Open(TDevices &devices, TProcessOutput &output, const TPadView *mainPadView, TPads *pads,
            const QString &fixtureName, const TWizardFixturePositionsList *positions);
  void Close();

  // ---- Handlers
  void lstClick();
  void ckUsePTCorrClick();
  void ckCenterClick();
  void edPanChange();
  void btCenterClick();
  void PadViewChange();
  // Ctrl (+ Shift) with an arrow key steps the pad; true when the key was taken.
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
  void RefreshValues();
  void RefreshPositions();
  // The fixture selected in the list, or null.
  TDevice *SelectedDevice() const;

  // The engine pause in which the window changes what the output reads (the manual buffer, the
  // corrections); empty: at once.
  std::function<void(const std::function<void()> &)> RunPaused;

  // ---- Controls
  TsCheckBox *ckUsePTCorr;
  TsBevel *sBevel1;
  TsCheckBox *ckCenter;
  TsComboBox *cbPT;
  TsRadioButton *rdChangeColor;
  TsRadioButton *rdDimmer;
  TsBevel *sBevel2;
  TsLabel *lbInstruction;
  TsLabel *lbFixtures;
  TsListBox *lst;
  TsLabel *lbPan, *lbFinepan, *lbTilt, *lbFineTilt;
  TsSpinEdit *edPan, *edFinePan, *edTilt, *edFineTilt;
  TsPanel *pnl;
  TPadView *PadView;
  TsBitBtn *btCenter;
  TsBitBtn *btOk;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void FormCreate();
  void refreshTexts();
  void showPoint(const TDevice &device);
  void restoreBuffer();
  void paused(const std::function<void()> &change);
  // The centred pan and tilt (and the highlight) of the listed fixtures into the buffer.
  void writeCentred(const std::vector<const TDevice *> &listed, const TWizardFixturePositions *position,
                    const TDevice *selected, bool dimmerMode, bool colourMode);
  // The four fields show the fixture's corrections as offsets.
  void showFields(const TDevice &device);

  std::unique_ptr<std::array<int32_t, CHANNEL_COUNT_CONST + 1>> TempManualValues;
  TProcessOutput *ProcessOutput = nullptr;
  TDevices *Devices = nullptr;
  TPads *Pads = nullptr;
  const TWizardFixturePositionsList *FWizardFixturePositionsList = nullptr;
  bool wCanChange = true;
  bool FOpen = false;
};
