/*
 * Asks for the place of a missing file in a small modal dialog. LocateFile alternates between this
 * dialog and a file picker until a file is chosen or the user discards it; the buttons only accept
 * or reject.
 */
#include "timelines/frFileNotFound.h"

#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// These flags give a title bar without a close button; Escape still rejects and so counts as
// discarding.
TfrmFileNotFound::TfrmFileNotFound(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("frmFileNotFound"));
  setWindowTitle(lFileNotFound);
  auto *layout = new QVBoxLayout(this);
  lbInfo1 = new QLabel(lFileNotFoundInfo, this);
  lbFilename = new QLabel(this);
  lbFilename->setObjectName(QStringLiteral("lbFilename"));
  layout->addWidget(lbInfo1);
  layout->addWidget(lbFilename);
  auto *buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  btLocate = new TsBitBtn(lFileNotFoundLocate, this);
  btLocate->setObjectName(QStringLiteral("btLocate"));
  btLocate->setDefault(true);
  btCancel = new TsBitBtn(lFileNotFoundDiscardResource, this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  buttons->addWidget(btLocate);
  buttons->addWidget(btCancel);
  connect(btLocate, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  RegisterDialogRoutines(this);
}

bool TfrmFileNotFound::LocateFile(QString &fileName) {
  lbFilename->setText(fileName);
  // Cancelling the picker returns to this dialog. For song.wav the filter reads "song.wav
  // (song.wav)". On a discard fileName keeps the name passed in.
  for (;;) {
    if (exec() != QDialog::Accepted)
      return false;
    // Only files of exactly this name are listed.
    const QString filter = fileName + QStringLiteral(" (") + fileName + u')';
    const QString chosen = ChooseFile ? ChooseFile(filter)
                                      : QFileDialog::getOpenFileName(this, lFileNotFound, QString(), filter);
    if (!chosen.isEmpty()) {
      fileName = chosen;
      return true;
    }
  }
}

bool FileNotFoundLocateFile(QString &fileName, QWidget *parent) {
  TfrmFileNotFound dialog(parent);
  return dialog.LocateFile(fileName);
}
