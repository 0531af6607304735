#pragma once
// The options of the PDF stage report: project and author for the info box, the layers to show,
// the pages to write and an info box per page; then the file to write. The patch window uses
// it for the fixture list alone (ExportOnlyFixtures).

#include <QDialog>
#include <QString>

#include <array>
#include "ui/sBitBtn.h"

class IWizardGroupNames;
class QLabel;
class TDevices;
class TsCheckBox;
class TsEdit;

class Tfrm3dLocationExportPDF : public QDialog {
  Q_OBJECT

public:
  explicit Tfrm3dLocationExportPDF(QWidget *parent = nullptr);

  // True when the dialog closes with OK and the save dialog then returns a file (FileName).
  bool ShowExportDialog();
  // The fixture list alone: asks with the reduced dialog, then for the file, and writes it.
  // False when cancelled or when the file could not be written (reported).
  bool ExportOnlyFixtures(const TDevices &devices, const IWizardGroupNames *groupNames);
  // Writes the fixture list report to fileName; a failure shows "Error saving the file." and
  // leaves the file that was there.
  bool ExportFixtures(const TDevices &devices, const IWizardGroupNames *groupNames, const QString &fileName);

  void ckPage1Click();
  void btOKClick();

  QString FileName; // the save dialog's choice, ".pdf" added where the name lacks it
  TsEdit *edProject = nullptr;
  TsEdit *edAuthor = nullptr;
  std::array<TsCheckBox *, 5> ckLayer{};
  std::array<TsCheckBox *, 4> ckPage{};
  std::array<TsCheckBox *, 4> ckInfoPage{};
  TsCheckBox *ckInfoBoxSimple = nullptr;
  TsBitBtn *btOK = nullptr;
  TsBitBtn *btCancel = nullptr;

private:
  // Asks for the file; false when cancelled.
  bool chooseFile();
  QWidget *FLayersBox = nullptr;
  QWidget *FPagesBox = nullptr;
};
