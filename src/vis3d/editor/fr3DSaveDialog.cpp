/*
 * Asks for the name of a user object, offering the names already in the library "user". A row
 * picked in the list is copied into the edit field, whose textChanged signal cleans the text,
 * stores it in Filename and switches OK. Execute must fill the list before it sets the caller's
 * name, because filling selects the first row and overwrites the field.
 */
#include "vis3d/editor/fr3DSaveDialog.h"

#include "model/DMXPublic.h"
#include "ui/DialogButtons.h"
#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/sListBox.h"
#include "vis3d/editor/fr3DOpenDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QResizeEvent>
#include <QVBoxLayout>

Tfrm3DSaveDialog::Tfrm3DSaveDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm3DSaveDialog"));
  setWindowTitle(lSave3Dfile);
  setMinimumSize(600, 400);
  auto *layout = new QVBoxLayout(this);
  auto *lbFilename = new QLabel(lFilename, this);
  lbFilename->setObjectName(QStringLiteral("lbFilename"));
  edFilename = new QLineEdit(this);
  edFilename->setObjectName(QStringLiteral("edFilename"));
  auto *lbExistingFiles = new QLabel(lExistingFiles, this);
  lbExistingFiles->setObjectName(QStringLiteral("lbExistingFiles"));
  // The names run down three columns.
  lstFile = new TsListBox(this);
  lstFile->setObjectName(QStringLiteral("lstFile"));
  lstFile->setFlow(QListView::TopToBottom);
  lstFile->setWrapping(true);
  lstFile->setResizeMode(QListView::Adjust);
  lstFile->setUniformItemSizes(true);
  layout->addWidget(lbFilename);
  layout->addWidget(edFilename);
  layout->addWidget(lbExistingFiles);
  layout->addWidget(lstFile, 1);
  layout->addLayout(NewDialogOkCancel(this, btOk, btCancel, TOkCancelOrder::OkFirst));
  btOk->setEnabled(false);
  connect(edFilename, &QLineEdit::textChanged, this, [this] { edFilenameChange(); });
  connect(lstFile, &QListWidget::currentRowChanged, this, [this] { lstFileClick(); });
  // A click on the row that is already current changes no row, so this second signal brings its
  // name back after the user has typed another.
  connect(lstFile, &QListWidget::itemClicked, this, [this] { lstFileClick(); });
  RegisterDialogRoutines(this);
}

void Tfrm3DSaveDialog::resizeEvent(QResizeEvent *e) {
  QDialog::resizeEvent(e);
  // The 4 pixels of slack let three columns fit: a viewport of 604 gives cells of 200.
  const int width = std::max(40, (lstFile->viewport()->width() - 4) / 3);
  lstFile->setGridSize(QSize(width, lstFile->fontMetrics().height() + 4));
}

void Tfrm3DSaveDialog::RefreshFileList() {
  btOk->setEnabled(false);
  const QSignalBlocker block(lstFile);
  lstFile->clear();
  lstFile->addItems(List3dLibraryObjects(QStringLiteral("user")));
  if (lstFile->count() > 0)
    lstFile->setCurrentRow(0);
  lstFileClick();
}

void Tfrm3DSaveDialog::lstFileClick() {
  if (QListWidgetItem *item = lstFile->currentItem())
    edFilename->setText(item->text());
}

void Tfrm3DSaveDialog::edFilenameChange() {
  const QString cleaned = clear(edFilename->text());
  if (cleaned != edFilename->text()) {
    const int cursor = edFilename->cursorPosition();
    // setText would otherwise come back into this slot; it also moves the cursor to the end, hence
    // the saved position.
    const QSignalBlocker block(edFilename);
    edFilename->setText(cleaned);
    edFilename->setCursorPosition(cursor);
  }
  Filename = cleaned;
  // A name of blanks alone names no file.
  btOk->setEnabled(!cleaned.trimmed().isEmpty());
}

bool Tfrm3DSaveDialog::Execute(const QString &pFilename) {
  RefreshFileList();
  edFilename->setText(pFilename);
  // Needed when pFilename equals the text already there: textChanged stays silent then, and OK
  // would remain disabled from RefreshFileList.
  edFilenameChange();
  return exec() == QDialog::Accepted;
}
