#pragma once
// The main window's side of the patch window: what the "SHow" command hands it and the seams
// the desk tests replace (the import dialog, the prefix question, the modal run).

#include "setup/FixtureImportDialog.h"

#include <functional>

class TfrmFixtureEditor;
class TfrmShowSetUp;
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
};
