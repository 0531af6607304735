/*
 * Lets the user pick a binding file from a folder. A change of the folder field drives the window:
 * it refills the list, the refill selects the first row, and the selection sets the stored path,
 * the picture and the state of the OK button. Execute goes through Open first, so the list is
 * filled before the modal loop starts.
 */
#include "bindings/frInputMIDIOpenDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "bindings/frBindingControls.h"
#include "model/DMXPublic.h"
#include "ui/language.h"
#include "ui/sListBox.h"
#include "ui/DialogRoutines.h"

namespace {

// Pictures are of controllers: anything larger is not one, and would only cost memory.
constexpr qint64 kMaxPictureBytes = 32 * 1024 * 1024;

}  // namespace

TfrmInputMIDIOpenDialog::TfrmInputMIDIOpenDialog(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmInputMIDIOpenDialog"));
  setWindowTitle(lInputMIDIOpenDialog);
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  setSizeGripEnabled(true);
  resize(800, 600);

  edFolder = new QLineEdit(this);
  edFolder->setObjectName(QStringLiteral("edFolder"));
  btFolder = NewCommandButton(QStringLiteral("..."), this);
  btFolder->setObjectName(QStringLiteral("btFolder"));
  auto *folderRow = new QHBoxLayout;
  folderRow->addWidget(NewLabel(lInputMIDIOpenDialogFolder, this));
  folderRow->addWidget(edFolder, 1);
  folderRow->addWidget(btFolder);

  lstFiles = new TsListBox(this);
  lstFiles->setObjectName(QStringLiteral("lstFiles"));
  lstFiles->setSortingEnabled(true);
  lstFiles->setMaximumWidth(260);
  // No parent is given here because setWidget below hands the label to the scroll area, which then
  // owns it.
  imgPreview = new QLabel;
  imgPreview->setObjectName(QStringLiteral("imgPreview"));
  imgPreview->hide();
  scrPreview = new QScrollArea(this);
  scrPreview->setObjectName(QStringLiteral("scrPreview"));
  scrPreview->setWidget(imgPreview);
  scrPreview->setWidgetResizable(false);
  lbInfo = NewLabel(lInputMIDIOpenDialogInfoText, this);
  lbInfo->setObjectName(QStringLiteral("lbInfo"));
  lbInfo->setWordWrap(true);
  lbInfo->hide();
  auto *preview = new QVBoxLayout;
  preview->addWidget(lbInfo);
  preview->addWidget(scrPreview, 1);
  auto *body = new QHBoxLayout;
  body->addWidget(lstFiles);
  body->addLayout(preview, 1);

  auto *main = new QVBoxLayout(this);
  main->addLayout(folderRow);
  main->addLayout(body, 1);
  main->addLayout(NewOkCancelRow(this, btOk, btCancel));
  btOk->setEnabled(false);

  connect(edFolder, &QLineEdit::textChanged, this, [this] { RefreshList(); });
  connect(lstFiles, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
  connect(btFolder, &QPushButton::clicked, this, [this] { chooseFolder(); });
}

void TfrmInputMIDIOpenDialog::Open() {
  // setText emits textChanged only when the text differs, so an unchanged folder needs an explicit
  // refill to pick up files added or removed since the last opening.
  if (edFolder->text() == FInitialDir)
    RefreshList();
  else
    edFolder->setText(FInitialDir);
}

bool TfrmInputMIDIOpenDialog::Execute() {
  Open();
  setWindowState(windowState() | Qt::WindowMaximized);
  return exec() == QDialog::Accepted;
}

void TfrmInputMIDIOpenDialog::RefreshList() {
  imgPreview->hide();
  lbInfo->hide();
  scrPreview->horizontalScrollBar()->setValue(0);
  scrPreview->verticalScrollBar()->setValue(0);
  btOk->setEnabled(false);
  // Clearing and selecting would each run SelectionChanged; with the signals blocked it runs once,
  // at the end, also when the list stays empty.
  const QSignalBlocker block(lstFiles);
  lstFiles->clear();
  QStringList names;
  // mid(1) drops the leading dot of the extension. SelectionChanged appends the full ending to the
  // row text, so the rows have to hold names without it.
  GetFiles(edFolder->text(), MIDI_INPUT_ACTION_EXTENSION.mid(1), names, false, false, false);
  lstFiles->addItems(names);
  if (lstFiles->count() > 0)
    lstFiles->setCurrentRow(0);
  SelectionChanged();
}

void TfrmInputMIDIOpenDialog::SelectionChanged() {
  imgPreview->hide();
  lbInfo->hide();
  scrPreview->horizontalScrollBar()->setValue(0);
  scrPreview->verticalScrollBar()->setValue(0);
  QListWidgetItem *item = lstFiles->currentItem();
  const bool selected = item && item->isSelected();
  btOk->setEnabled(selected);
  // The path set earlier stays as it is when nothing is selected, so Filename means something only
  // after OK.
  if (!selected)
    return;
  const QDir folder(edFolder->text());
  FFilename = folder.filePath(item->text() + MIDI_INPUT_ACTION_EXTENSION);
  const QString picture = folder.filePath(item->text() + QStringLiteral(".jpg"));
  const QFileInfo info(picture);
  QImage image;
  // The limit is on the file's size and is checked before decoding. A missing, oversized or
  // unreadable picture leaves the image null, which brings up the info text.
  if (info.isFile() && info.size() <= kMaxPictureBytes) {
    QImageReader reader(picture);
    image = reader.read();
  }
  if (!image.isNull()) {
    imgPreview->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget, so the label takes the picture's full size
    // itself; scroll bars appear where that exceeds the view.
    imgPreview->resize(image.size());
    imgPreview->show();
  } else {
    lbInfo->show();
  }
}

void TfrmInputMIDIOpenDialog::chooseFolder() {
  const QString folder = QFileDialog::getExistingDirectory(this, windowTitle(), edFolder->text());
  if (!folder.isEmpty())
    edFolder->setText(folder);
}
