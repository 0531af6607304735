/*
 * Asks for a fixture file, a quantity, a name prefix and a start address, and hands them back as
 * one struct. The constructor builds the fields and wires the buttons; Import runs the dialog
 * modally and, once accepted, lets Choice read the widgets.
 */
#include "setup/FixtureImportDialog.h"

#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sEdit.h"
#include "ui/sSpinEdit.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>

// Judges by the file name's ending alone, ignoring case: "a.R20" gives 1, "a.fxt" gives 2, and
// anything else, ".fixture" or an empty name included, gives 0.
int FixtureImportFileType(const QString &fileName) {
  if (fileName.endsWith(QLatin1String(".r20"), Qt::CaseInsensitive))
    return 1;
  if (fileName.endsWith(QLatin1String(".fxt"), Qt::CaseInsensitive))
    return 2;
  return 0;
}

TfrmFixtureImportStandIn::TfrmFixtureImportStandIn(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFixtureImportStandIn"));
  setWindowTitle(lImportFixture);
  auto *form = new QFormLayout(this);
  auto *fileRow = new QHBoxLayout;
  edFileName = new TsEdit(this);
  edFileName->setObjectName(QStringLiteral("edFileName"));
  btBrowse = new TsButton(this);
  btBrowse->setObjectName(QStringLiteral("btBrowse"));
  btBrowse->setText(QStringLiteral("..."));
  fileRow->addWidget(edFileName, 1);
  fileRow->addWidget(btBrowse);
  form->addRow(QStringLiteral("File"), fileRow);
  edQtd = new TsSpinEdit(this);
  edQtd->setObjectName(QStringLiteral("edQtd"));
  edQtd->setRange(1, MAX_IMPORT_QUANTITY);
  form->addRow(QStringLiteral("Quantity"), edQtd);
  edPrefix = new TsEdit(this);
  edPrefix->setObjectName(QStringLiteral("edPrefix"));
  form->addRow(lPrefix, edPrefix);
  edUniverse = new TsSpinEdit(this);
  edUniverse->setObjectName(QStringLiteral("edUniverse"));
  // Universes count from 0, hence the minus one, while channels below count from 1.
  edUniverse->setRange(0, CHANNEL_COUNT_EXT_CONST / UNIVERSE_SIZE - 1);
  form->addRow(lUniverse, edUniverse);
  edChannel = new TsSpinEdit(this);
  edChannel->setObjectName(QStringLiteral("edChannel"));
  edChannel->setRange(1, UNIVERSE_SIZE);
  form->addRow(lChannel, edChannel);
  auto *buttons = new QHBoxLayout;
  btOk = new TsButton(this);
  btOk->setText(lOk);
  btOk->setDefault(true);
  btCancel = new TsButton(this);
  btCancel->setText(lCancel);
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  form->addRow(buttons);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btBrowse, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(
        this, lImportFixture, QString(), QStringLiteral("Fixtures (*.fixture *.r20 *.R20 *.fxt *.FXT);;All (*)"));
    // A cancelled file dialog returns an empty string; the name already entered then stays.
    if (!file.isEmpty())
      edFileName->setText(file);
  });
}

TFixtureImportChoice TfrmFixtureImportStandIn::Choice() const {
  TFixtureImportChoice c;
  c.FileName = edFileName->text();
  c.FileType = FixtureImportFileType(c.FileName);
  c.Qtd = edQtd->value();
  c.Prefix = edPrefix->text();
  // The two address fields are folded into a single start channel here, so callers never see the
  // universe separately.
  c.Channel = StartChannelOf(edUniverse->value(), edChannel->value());
  return c;
}

// Accepting with an empty file name counts as cancelling, and choice is left untouched whenever
// the result is false.
bool TfrmFixtureImportStandIn::Import(TFixtureImportChoice &choice) {
  if (exec() != QDialog::Accepted || edFileName->text().isEmpty())
    return false;
  choice = Choice();
  return true;
}
