#pragma once
// The feedback learn dialog: the feedback message of one action code of a binding set, or of one
// free-form panel control, as four spin edits (status, data 1, data 2 off, data 2 on) and the
// colour choice. Every edit is sent at once to the device as a test (the off state while editing
// status, data 1 or data 2 off, the on state while editing data 2 on). While the dialog is open
// the periodic feedback is paused; it resumes however the dialog ends.

#include <QDialog>
#include <cstdint>
#include "ui/sBitBtn.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TActionsList;
class IFreeFormMIDIFeedback;

class TfrmInputMidiFeedbackLearn final : public QDialog {
  Q_OBJECT
public:
  explicit TfrmInputMidiFeedbackLearn(QWidget *parent = nullptr);

  // Which MIDI output receives the test messages (1: output 1, else output 2).
  void SetMIDISenderId(int32_t id) { FMIDISenderId = id; }
  // Allowing test messages sends the current message once, with data 2 off.
  void SetCanUpdateMIDIoutput(bool flag);
  void SetColorChoiceVisible(bool visible);
  // Loads a message (values beyond a field's range are limited to it).
  void SetValues(int data, int data1, int data2Off, int data2On, int colorTable);

  QSpinBox *edData, *edData1, *edData2Off, *edData2On;
  QLabel *lbData, *lbData1, *lbData2Off, *lbData2On, *lbColors;
  QComboBox *cbColors;
  TsBitBtn *btOk, *btCancel;

private:
  void edDataChange(QSpinBox *changed);
  void cbColorsChange();
  int32_t FMIDISenderId = 1;
  bool FCanUpdateMIDIoutput = false;
};

// Edits the feedback entry of (code, shift) of the set; OK creates or replaces it.
void FeedbackMIDILearn(TActionsList &pMIDIActionsList, const QString &pActionCode, bool pShift, int32_t MIDISenderId);
// Edits a free-form control's feedback; OK writes it back through the interface.
void FeedbackMIDILearnControlFreeForm(IFreeFormMIDIFeedback &control, int32_t MIDISenderId);

// Sets a spin edit's hexadecimal label ("7F").
QString MidiHex2(int value);
// The data 1 limit of a colour choice: the RGB modes send on data 1, + 1 and + 2.
int FeedbackData1Limit(int colorChoice);
// Clears wCanSendMIDIFeedback for its lifetime and restores the previous state when it ends.
class TMIDIFeedbackPause {
public:
  TMIDIFeedbackPause();
  ~TMIDIFeedbackPause();
  TMIDIFeedbackPause(const TMIDIFeedbackPause &) = delete;
  TMIDIFeedbackPause &operator=(const TMIDIFeedbackPause &) = delete;

private:
  bool FWas;
};
