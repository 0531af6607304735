#pragma once
// The main window's side of the patch window: what the "SHow" command hands it and the seams
// the desk tests replace (the import dialog, the prefix question, the modal run).

#include "setup/FixtureImportDialog.h"

#include <functional>

class TfrmShowSetUp;
struct TShowSetUpOptions;

struct TMainPatch {
  // The import dialog of the patch window; empty: its stand-in dialog.
  TFixtureImportDialogFactory ImportDialog;
  // Asks for the prefix of "Change names"; empty: the input dialog.
  std::function<bool(QString &prefix)> AskNewPrefix;
  // Runs the patch window; empty: its modal Setup. Returns whether the fixture map must zoom
  // to fit.
  std::function<bool(TfrmShowSetUp &window, const TShowSetUpOptions &options)> RunSetUp;
};
