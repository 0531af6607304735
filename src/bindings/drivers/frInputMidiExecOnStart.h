#pragma once
// The start-command window: edits the start text of one MIDI output (device 1 or 2), tests it on
// the open output, loads presets from the program folder's "midiinit" folder. OK stores the text
// in the device's setting; any other way of closing discards it.

#include <QDialog>
#include <QStringList>
#include "ui/sBitBtn.h"

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TMMMIDIOut;

class TfrmInputMidiExecOnStart final : public QDialog {
  Q_OBJECT
public:
  // deviceIndex 0 edits the start text of output 1, any other value that of output 2; output is
  // the device's open output, or null (no test then).
  TfrmInputMidiExecOnStart(int deviceIndex, TMMMIDIOut *output, QWidget *parent = nullptr);

  // Runs the window modally; true when OK stored the text.
  static bool Edit(int deviceIndex, TMMMIDIOut *output, QWidget *parent = nullptr);

  // Sends the field's text to the output; an invalid text shows the error.
  void btTestClick();
  // The preset names (files of "midiinit" without their folder), as the menu lists them.
  QStringList PresetNames() const { return FPresets; }
  // Replaces the field's text with the preset's file; a file that cannot be read changes nothing.
  void LoadPreset(const QString &name);

  QLabel *lbHelp = nullptr;
  QPlainTextEdit *memCommands = nullptr;
  TsBitBtn *btTest = nullptr;
  TsBitBtn *btPresets = nullptr;
  TsBitBtn *btOk = nullptr;
  TsBitBtn *btCancel = nullptr;
  QMenu *mnuPresets = nullptr;

private:
  void btOkClick();
  int FDeviceIndex;
  TMMMIDIOut *FOutput;
  QStringList FPresets;
};
