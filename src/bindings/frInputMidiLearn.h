#pragma once
// Binding by example. The MIDI learn dialog shows the last MIDI message routed to it (by the main
// window's MIDI drain, or the MIDI binding window); confirming binds that message to a target
// (scene, playback scene, cue, free-form control) or to an action code. The DMX channel dialog
// asks for a DMX input universe and channel and binds it the same way. The four entry functions
// run a dialog modally and write the result into a binding set; nothing survives a call.

#include <QDialog>
#include <QString>
#include <cstdint>

#include "bindings/MIDILearn.h"
#include "bindings/classAction.h"
#include "ui/sBitBtn.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TfrmInputMidiLearn final : public QDialog, public IMIDILearnWindow {
  Q_OBJECT
public:
  explicit TfrmInputMidiLearn(QWidget *parent = nullptr);

  // The learned message: the last one received (hand edits of the fields do not change it).
  uint16_t LastMidiMessage = 0;
  uint16_t LastData1 = 0;
  uint16_t LastData2 = 0;
  // Routers pass only Note On and Control Change.
  bool OnlyNoteOnAndControlChange = false;
  // The device that may teach the dialog (1, 2).
  int32_t MIDISenderId = 1;
  // Read by the MIDI binding window: any message it routes enables OK.
  bool AlwaysEnabled = false;

  // Applies the device and filter rule; a message that passes becomes the learned message, is
  // shown and enables OK.
  bool ReceiveMIDIMessage(int32_t senderId, int status, int data1, int data2) override;
  // Shows the message in the fields, their hexadecimal labels and the message's name.
  void UpdateFields(int status, int data1, int data2);
  // Empties the fields, sets the labels to "00" and disables OK (before learning again).
  void Clear();
  bool UseFixedData2() const;
  bool Learned() const;

  QSpinBox *edCommandType, *edData1, *edData2;
  QLabel *lbCommandType, *lbData1, *lbData2, *lbCommandDescription;
  QCheckBox *ckFixedData2;
  TsBitBtn *btOk, *btCancel;

private:
  void fieldsChanged();
  void setLabels(int status, int data1, int data2);
  bool FUpdating = false;
};

// Learns a target binding of the set (page, index, layer, kind) from the device `MIDISenderId`.
// True when OK stored it.
bool InputMIDIGetValues(TActionsList &set, uint32_t page, uint32_t index, bool shift, TActionMIDIDMXType kind,
                        bool onlyNoteOnAndControlChange, int32_t MIDISenderId);
// Learns the MIDI message of an action code on a layer: the code moves to the learned message.
bool InputMIDIActionGetValues(TActionsList &set, bool shift, bool onlyNoteOnAndControlChange, int32_t MIDISenderId,
                              const QString &code);
// Edits the DMX input channel of a target binding of the DMX set (layer off).
bool InputDMXGetChannel(TActionsList &set, uint32_t page, uint32_t index, TActionMIDIDMXType kind);
// Edits the DMX input channel bound to an action code.
bool InputDMXGetActionChannel(TActionsList &set, const QString &code);
