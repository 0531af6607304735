#pragma once
// TfrmDMXSignal: the DMX signal monitor, a tool window that stays on top. It shows one output
// universe (the operator's manual values against the final output, editable with the mouse) or
// one input universe as bar graphs, with a universe fader for each, a reset and a random button
// for the manual values, and a warning when the shown output universe lies beyond the channels
// the show processes.
//
// The window only reads the output buffers and writes single manual values; it never waits for
// the output cycle and the output cycle never waits for it.

#include "ui/ActionPopupMenu.h"
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/WinColor.h"

class QAbstractButton;
class QKeyEvent;
class QScrollBar;
class TDevices;
class TProcessOutput;
class TPublishedOutput;
class TVandrelInputInterface;
class TVandrelOutputInterface;
class TsLabel;
class TsPanel;
class TsScrollBar;
class TsSpeedButton;
class TsTrackBar;

class TfrmDMXSignal : public QWidget {
  Q_OBJECT
public:
  using TCommandHandler = std::function<void(QObject *Sender)>;
  // Returns true when it used the key up, so that the focused control does not see it.
  using TKeyHandler = std::function<bool(QKeyEvent *event)>;

  // Action code of the reset button in the binding catalogue.
  static inline const QString RESET_ACTION_CODE = QStringLiteral("DB01");

  // The main window passes POEditDMXManual, the output as the cycle publishes it, its device list
  // and the binding menu object (owned from here on; nullptr: the reset button gets no binding menu).
  TfrmDMXSignal(QWidget *AOwner, TProcessOutput *ProcessOutputEditDMXScene, TPublishedOutput *Output,
                const TDevices *Devices, std::unique_ptr<IActionPopupMenu> ActionPopupMenu = nullptr);
  ~TfrmDMXSignal() override;

  // The texts in the current UI language.
  void pRefreshText();
  void SetColor(TColor color, TColor bar1color, TColor bar2color, TColor textColor);
  // Shows the output view with the graph starting at channel Channel + 1 of the universe.
  void ShowOutChannel(uint16_t Universe, uint16_t Channel);
  // The warning is shown exactly when the shown output universe starts at or beyond the
  // channels the show processes.
  void UpdateErrorPanel();
  void SetOnCommand(TCommandHandler Value) { FOnCommand = std::move(Value); }
  // The main window's keyboard commands: every key pressed or released in this window is
  // handed to them first, then to the control with the focus.
  void SetOnKeyDown(TKeyHandler Value) { FOnKeyDown = std::move(Value); }
  void SetOnKeyUp(TKeyHandler Value) { FOnKeyUp = std::move(Value); }

  void btOutputClick();
  void btInputClick();
  // Each of the 512 channels of the shown output universe gets a manual value of 0..254.
  void btRndClick();
  // Releases every manual value up to the processed channel count and the fixtures' LED colours.
  void bt0rClick();

  TsPanel *pnlButtons;
  TsSpeedButton *btOutput;
  TsSpeedButton *btInput;
  TsPanel *pnlInput;
  TsPanel *pnlInputData;
  TsScrollBar *scInput;
  TsPanel *pnlOutput;
  TsPanel *u0;
  TsPanel *pl0;
  TsSpeedButton *bt0r;
  TsSpeedButton *btRnd;
  TsPanel *plm0;
  TsScrollBar *sc0;
  TsPanel *pnlUniverso;
  TsSpeedButton *btFadeUniverse;
  TsLabel *lbUniverse;
  TsTrackBar *fadeUniverse;
  TsPanel *pnlUniversoIn;
  TsSpeedButton *btFadeUniverseIn;
  TsLabel *lbUniverseIn;
  TsTrackBar *fadeUniverseIn;
  TsPanel *pnlError;
  TsLabel *lbError;
  TVandrelOutputInterface *output;
  TVandrelInputInterface *input;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  void BuildOutputView();
  void BuildInputView();
  void LayoutButtons();
  void LayoutErrorPanel();
  static bool ScrollChannels(QScrollBar *bar, int key);
  void fadeUniverseChange();
  void fadeUniverseInChange();

  TProcessOutput *FProcessOutputEditDMXScene;
  TPublishedOutput *FOutput;
  TCommandHandler FOnCommand;
  std::unique_ptr<IActionPopupMenu> FActionPopupMenu;
  TKeyHandler FOnKeyDown;
  TKeyHandler FOnKeyUp;
};
