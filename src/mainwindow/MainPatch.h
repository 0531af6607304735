#pragma once
// The main window's side of the patch window: what the "SHow" command hands it and the seams
// the desk tests replace (the import dialog, the prefix question, the modal run).

#include "fixtures/FixtureImportDialog.h"

#include <functional>
#include <memory>

class IDeviceSequenceEditor;
class TfrmFixtureEditor;
class TfrmMain;
class TfrmShowSetUp;
class TfrmShowSetupDeviceSequence;
struct TShowSetUpOptions;

struct TMainPatch {
  // The import dialog of the patch window; empty: the fixture library's browser.
  TFixtureImportDialogFactory ImportDialog;
  // Asks for the prefix of "Change names"; empty: the input dialog.
  std::function<bool(QString &prefix)> AskNewPrefix;
  // Runs the fixture editor the patch window opened on a fixture; empty: modally. Returns its
  // result.
  std::function<int(TfrmFixtureEditor &editor)> RunFixtureEditor;
  // Runs the patch window; empty: its modal Setup. Returns whether the fixture map must zoom
  // to fit.
  std::function<bool(TfrmShowSetUp &window, const TShowSetUpOptions &options)> RunSetUp;
  // Hears each step of the command as it is taken (tests record the order).
  std::function<void(const char *step)> OnStep;

  // The device sequences window opened from the main window ("WSeq") while it exists, and its
  // link to the fixture selector.
  std::unique_ptr<TfrmShowSetupDeviceSequence> DeviceSequences;
  std::unique_ptr<IDeviceSequenceEditor> DeviceSequencesLink;

  TMainPatch();
  ~TMainPatch();
};

// "WSeq": the device sequences window on top of the main window, fed with its selection.
void OpenMainDeviceSequences(TfrmMain &main);
// Frees that window and its link (the main window's CancelDeviceSequenceEditing).
void CloseMainDeviceSequences(TfrmMain &main);
