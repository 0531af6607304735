#pragma once
// The import dialog the patch window asks for a fixture file and how to place its copies. The
// fixture library's picker takes this place when it exists; until then TfrmFixtureImportStandIn
// (file, quantity, prefix, universe, channel) does.

#include "setup/PatchEditor.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class TsEdit;
class TsSpinEdit;
class TsButton;

class IFixtureImportDialog {
public:
  virtual ~IFixtureImportDialog() = default;
  // Asks for the file and the placement; false when cancelled.
  virtual bool Import(TFixtureImportChoice &choice) = 0;
  // Shows another console's text before its copies are read; false when cancelled.
  virtual bool ConfirmText(const QString &text) {
    (void)text;
    return true;
  }
};

using TFixtureImportDialogFactory = std::function<std::unique_ptr<IFixtureImportDialog>(QWidget *parent)>;

class TfrmFixtureImportStandIn : public QDialog, public IFixtureImportDialog {
  Q_OBJECT
public:
  explicit TfrmFixtureImportStandIn(QWidget *parent = nullptr);
  bool Import(TFixtureImportChoice &choice) override;

  // The choice the controls hold (the file type follows the file's extension).
  TFixtureImportChoice Choice() const;

  TsEdit *edFileName;
  TsButton *btBrowse;
  TsSpinEdit *edQtd;
  TsEdit *edPrefix;
  TsSpinEdit *edUniverse;
  TsSpinEdit *edChannel;
  TsButton *btOk;
  TsButton *btCancel;
};

// The file type the import reads for a file name: ".r20" Avolites, ".fxt" Regia, else a
// fixture file.
int FixtureImportFileType(const QString &fileName);
