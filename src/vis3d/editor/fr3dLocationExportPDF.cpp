/*
 * Lets the user choose the contents of a PDF report of the 3D stage, and writes that report when
 * it holds the fixture list alone. Both entry points run the dialog first and ask for a file only
 * after OK, leaving the choice in FileName. ShowExportDialog stops there, while ExportOnlyFixtures
 * goes on to build and save the report. Project and author live in wpProject and wpAuthor, outside
 * the dialog, so they are still there the next time it is built.
 */
#include "vis3d/editor/fr3dLocationExportPDF.h"

#include "engine/ShowDefinition.h"
#include "model/DMXPublicGui.h"
#include "platform/MessageHooks.h"
#include "ui/DialogButtons.h"
#include "ui/DialogRoutines.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/language3D.h"
#include "ui/sCheckBox.h"
#include "ui/sDialogs.h"
#include "ui/sEdit.h"
#include "vis3d/editor/class3dLocationExportPDF.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int EXPORT_PDF_TEXT_LENGTH = 25;

// The tick is set before the caller can connect to the box, so building the dialog triggers no
// toggled handler. ckPage1Click relies on this, as btOK does not exist yet when the page boxes are
// made.
TsCheckBox *exportPdfCheckBox(QWidget *parent, const QString &name, const QString &caption, bool ticked) {
  auto *box = new TsCheckBox(parent);
  box->setObjectName(name);
  box->setText(caption);
  box->setChecked(ticked);
  return box;
}

} // namespace

Tfrm3dLocationExportPDF::Tfrm3dLocationExportPDF(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm3dLocationExportPDF"));
  setWindowTitle(lExport3DAsPDF);
  auto *layout = new QVBoxLayout(this);

  auto *texts = new QFormLayout;
  edProject = new TsEdit(this);
  edProject->setObjectName(QStringLiteral("edProject"));
  edProject->setMaxLength(EXPORT_PDF_TEXT_LENGTH);
  // The stored text is cut to the same 25 characters the field accepts, so after OK wpProject
  // holds no more than that.
  edProject->setText(wpProject.left(EXPORT_PDF_TEXT_LENGTH));
  edAuthor = new TsEdit(this);
  edAuthor->setObjectName(QStringLiteral("edAuthor"));
  edAuthor->setMaxLength(EXPORT_PDF_TEXT_LENGTH);
  edAuthor->setText(wpAuthor.left(EXPORT_PDF_TEXT_LENGTH));
  texts->addRow(lExport3DProject, edProject);
  texts->addRow(lExport3DShowAuthor, edAuthor);
  layout->addLayout(texts);

  auto *columns = new QHBoxLayout;
  auto *layers = new QGroupBox(lExport3DAsPDFLayers, this);
  layers->setObjectName(QStringLiteral("gbLayers"));
  auto *layersLayout = new QVBoxLayout(layers);
  const QString layerNames[] = {lLayer1, lLayer2, lLayer3, lLayer4, lLayer5};
  for (size_t i = 0; i < ckLayer.size(); ++i) {
    // Names and captions count from 1 while the array counts from 0: i = 0 gives ckLayer1 with the
    // caption "1 - " and lLayer1. Only the first two layers start ticked.
    ckLayer[i] = exportPdfCheckBox(layers, QStringLiteral("ckLayer%1").arg(i + 1),
                                   QStringLiteral("%1 - ").arg(i + 1) + layerNames[i], i < 2);
    layersLayout->addWidget(ckLayer[i]);
  }
  columns->addWidget(layers);
  FLayersBox = layers;

  auto *pages = new QGroupBox(lExport3DPages, this);
  pages->setObjectName(QStringLiteral("gbPages"));
  auto *pagesLayout = new QGridLayout(pages);
  const QString pageNames[] = {lExport3DXZ, lExport3DXY, lExport3DFixtureList, lExport3DStructureList};
  for (size_t i = 0; i < ckPage.size(); ++i) {
    ckPage[i] = exportPdfCheckBox(pages, QStringLiteral("ckPage%1").arg(i + 1), pageNames[i], true);
    ckInfoPage[i] = exportPdfCheckBox(pages, QStringLiteral("ckInfoPage%1").arg(i + 1), lExport3DInfoBox, true);
    pagesLayout->addWidget(ckPage[i], static_cast<int>(i), 0);
    pagesLayout->addWidget(ckInfoPage[i], static_cast<int>(i), 1);
    connect(ckPage[i], &QCheckBox::toggled, this, [this] { ckPage1Click(); });
  }
  columns->addWidget(pages);
  FPagesBox = pages;
  layout->addLayout(columns);

  ckInfoBoxSimple = exportPdfCheckBox(this, QStringLiteral("ckInfoBoxSimple"), lExport3DInfoBox, true);
  ckInfoBoxSimple->hide();
  layout->addWidget(ckInfoBoxSimple);

  btOK = NewNamedButton(this, "btOK", lOk);
  btOK->setDefault(true);
  btCancel = NewNamedButton(this, "btCancel", lCancel);
  connect(btOK, &QPushButton::clicked, this, [this] {
    btOKClick();
    accept();
  });
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  layout->addLayout(buttons);
  // The window keeps to the size its layout asks for, so it shrinks when ExportOnlyFixtures hides
  // the two group boxes.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  HDPIResizeButtons(this);
  AutoSizeCheckBox(this);
  RegisterDialogRoutines(this);
}

// OK needs at least one ticked page; the info boxes do not count towards it.
void Tfrm3dLocationExportPDF::ckPage1Click() {
  bool any = false;
  for (TsCheckBox *page : ckPage)
    any = any || page->isChecked();
  btOK->setEnabled(any);
}

// Runs before accept(), so the two texts are kept even when the save dialog that follows is
// cancelled.
void Tfrm3dLocationExportPDF::btOKClick() {
  wpProject = edProject->text();
  wpAuthor = edAuthor->text();
}

// A cancelled save dialog leaves the earlier FileName untouched.
bool Tfrm3dLocationExportPDF::chooseFile() {
  const QString chosen = ChooseSaveFileName(this, QtDialogFilter(QStringLiteral("PDF (*.pdf)|*.pdf")));
  if (chosen.isEmpty())
    return false;
  FileName = ReportPdfFileName(chosen);
  return true;
}

bool Tfrm3dLocationExportPDF::ShowExportDialog() {
  if (exec() != QDialog::Accepted)
    return false;
  return chooseFile();
}

bool Tfrm3dLocationExportPDF::ExportOnlyFixtures(const TDevices &devices, const IWizardGroupNames *groupNames) {
  FLayersBox->hide();
  FPagesBox->hide();
  ckInfoBoxSimple->show();
  // The page boxes are hidden here and have no say, so OK must work whatever their ticks are.
  btOK->setEnabled(true);
  if (exec() != QDialog::Accepted || !chooseFile())
    return false;
  return ExportFixtures(devices, groupNames, FileName);
}

bool Tfrm3dLocationExportPDF::ExportFixtures(const TDevices &devices, const IWizardGroupNames *groupNames,
                                             const QString &fileName) {
  T3dLocationExportPDF report;
  report.StartReport();
  // The info box choice comes from the simple tick box, not from those of the pages, also when
  // this is called without showing the dialog; the box starts ticked.
  report.PreparePageFixtures(devices, groupNames, ckInfoBoxSimple->isChecked());
  if (!report.SavePDF(fileName)) {
    pErr(lErrSaveFile);
    return false;
  }
  return true;
}
