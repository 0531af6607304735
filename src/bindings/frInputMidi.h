#pragma once
// "MIDI input and output setup": the two MIDI devices of the desk, their ports and options, and
// the input bindings of their binding sets. Every change is in force the moment it is made (the
// settings, the sets, the shift flags); there is no Cancel.
//
// While the window is open it holds its own ports on the chosen devices: a message played on the
// controller teaches the learn dialog, finds its binding in the list and goes thru to the
// device's output; no binding runs meanwhile (the main window closed its own ports).
//
// User-interface thread only.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

#include "bindings/FreeFormMIDIFeedback.h"
#include "bindings/frInputScenePlaybackCUEMap.h"
#include "ui/sListView.h"
#include "ui/sTabControl.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTreeWidgetItem;
class TAction;
class TActions;
class TActionsList;
class TMMMIDIController;
class TMMMIDIIn;
class TMMMIDIOut;
class TfrmInputMidiLearn;

// What the window passes on to the feedback and map windows of the free-form panels.
class IInputMidiFreeForms : public IFreeFormMIDIFeedbackManager, public IBindingMapFreeForms {};

// Binding files larger than this are refused: a set of every message of both layers with a
// handful of actions each stays far below it.
inline constexpr qint64 MIDI_BINDING_FILE_MAX_BYTES = 16 * 1024 * 1024;

class TfrmInputMidi final : public QDialog {
  Q_OBJECT
public:
  // Without a controller: the program's.
  explicit TfrmInputMidi(QWidget *parent = nullptr, TMMMIDIController *controller = nullptr);
  ~TfrmInputMidi() override;

  // The mode byte of the APC mode switch sent when the device lists are read (at creation).
  static uint8_t APCFixMode;

  // Stores the sets and the panels, loads the selected tab and shows the window modally.
  void setupAction(TActionsList &ActionsList1, TActionsList &ActionsList2, IInputMidiFreeForms &FreeFormManager);
  // The part of setupAction before the modal run (tests drive the window after it).
  void Open(TActionsList &ActionsList1, TActionsList &ActionsList2, IInputMidiFreeForms &FreeFormManager);
  TActionsList *GetActiveActionsList() const;

  // Handlers.
  void tabMIDIChange();
  void cbInputChange();
  void RefreshAlert();
  void MIDIInputMidiInput(TMMMIDIIn *sender);
  void TryToLocateMidiInList(int status, int data1, int data2);
  void btnAddMidiClick();
  void btEncoderClick();
  void btnRemoveMidiClick();
  void btRemoveAllClick();
  // Adds the action of a catalogue menu caption ("NAME [CODE]") to the selected binding.
  void addAction(const QString &caption);
  void btRemoveActionClick();
  void btFeedbackClick();
  void btExecOnStarClick();
  void btScenesPlaybackCUEsMapClick();
  void btOpenClick();
  void btSaveClick();
  // Binding files: import into and export from the active set. Import shows the error and keeps
  // the set unchanged when the file is not a readable MIDI binding file; export appends the
  // extension unless the name ends in exactly ".midiinputaction".
  bool ImportFile(const QString &fileName);
  bool ExportFile(const QString &fileName);
  // The name a file is written under.
  static QString ExportFileName(const QString &chosen);

  void refreshMidi();
  void refreshList();
  TActions *getCurrentMidiActions() const;
  TAction *getTAction() const;
  void closeMidi();

  // The window's own ports.
  std::unique_ptr<TMMMIDIIn> MidiInput1, MidiInput2;
  std::unique_ptr<TMMMIDIOut> MidiOutput1, MidiOutput2;
  // The learn dialog while "Add" or the encoder window shows it.
  TfrmInputMidiLearn *wfrmInputMidiLearn = nullptr;
  uint16_t wLastMidiMessage = 0, wLastData1 = 0, wLastData2 = 0;

  QLabel *lbAlert = nullptr;
  TsTabControl *tabMIDI = nullptr;
  TsListView *lstMidi = nullptr, *lstAction = nullptr;
  QPushButton *btnAddMidi = nullptr, *btnRemoveMidi = nullptr, *btRemoveAll = nullptr;
  QCheckBox *ckShift = nullptr;
  QPushButton *btAddAction = nullptr, *btRemoveAction = nullptr;
  QLabel *lbUniverse = nullptr, *lbChannel = nullptr;
  QSpinBox *edUniverse = nullptr, *edChannel = nullptr, *edFixedValue = nullptr;
  QCheckBox *ckFixed = nullptr, *ckChangeToMaxValue = nullptr, *ckNoFeedback = nullptr;
  QComboBox *cbInput = nullptr, *cbOutput = nullptr;
  QCheckBox *ckMIDIThru = nullptr, *ckMIDIScene = nullptr, *ckFeedbackActive = nullptr;
  QCheckBox *ckCopyMIDIToScene = nullptr, *ckNoteOnWithZero = nullptr;
  QPushButton *btFeedback = nullptr, *btExecOnStar = nullptr;
  QPushButton *btOpen = nullptr, *btSave = nullptr, *btScenesPlaybackCUEsMap = nullptr, *btEncoder = nullptr;
  QPushButton *btOk = nullptr;
  QMenu *mnuActions = nullptr;

private:
  struct TDeviceSettings;
  TDeviceSettings settings() const;
  void RefreshMIDICombos();
  void openMidi();
  void optionClick();
  void ckShiftClick();
  void lstActionChange();
  void edUniverseChange();
  void selectMidiRow(const QString &status, const QString &data1, const QString &data2);
  TMMMIDIOut *tabOutput() const;
  bool locateAllowed() const;

  TMMMIDIController &FController;
  TActionsList *wActionsList1 = nullptr;
  TActionsList *wActionsList2 = nullptr;
  IInputMidiFreeForms *FFreeFormManager = nullptr;
  bool updating = false;
  bool wCanChange = true;
};
