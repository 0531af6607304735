#pragma once
// The import dialog the patch window asks for a fixture file and how to place its copies: the
// fixture library's browser (TfrmImportFixture) in the program, a fake in tests.

#include "setup/PatchEditor.h"

#include <functional>
#include <memory>

class QWidget;

class IFixtureImportDialog {
public:
  virtual ~IFixtureImportDialog() = default;
  // Asks for the file and the placement; false when cancelled.
  virtual bool Import(TFixtureImportChoice &choice) = 0;
};

using TFixtureImportDialogFactory = std::function<std::unique_ptr<IFixtureImportDialog>(QWidget *parent)>;
