/*
 * Asks how a new show should start: empty, from an existing show file or from a template.
 * ChooseModel fills the template list, runs the dialog and reads the radio buttons afterwards,
 * returning a template, filling in a file name, or doing neither for an empty or cancelled choice.
 * The radio buttons decide which controls are enabled, and picking a file closes the dialog as
 * accepted at once. The template list is borrowed from the caller and is valid only while
 * ChooseModel runs. A separate function tests whether a file can be read as a show and supplies
 * the reason if not.
 */
#include "mainwindow/frNewShowModel.h"

#include "model/DMXPublic.h"
#include "model/DMXPublicGui.h"
#include "model/XMLUtil.h"
#include "ui/ReadErrorText.h"
#include "ui/DialogRoutines.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/DialogButtons.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include "ui/sListBox.h"
#include "ui/sRadioButton.h"

TfrmNewShowModel::TfrmNewShowModel(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmNewShowModel"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(lNewShowChooseType);
  auto *layout = new QVBoxLayout(this);
  // The three buttons share the dialog as parent, and Qt makes such radio buttons exclusive by
  // itself, so no button group is needed.
  const auto radio = [&](const char *name, const QString &caption) {
    auto *r = new TsRadioButton(caption, this);
    r->setObjectName(QLatin1String(name));
    connect(r, &QRadioButton::clicked, this, &TfrmNewShowModel::radioClick);
    layout->addWidget(r);
    return r;
  };
  rbEmpty = radio("rbEmpty", lNewShowEmpty);
  rbExistingShow = radio("rbExistingShow", lNewShowExistingShow);
  btOpenExitingShowFile = new TsBitBtn(this);
  btOpenExitingShowFile->setObjectName(QStringLiteral("btOpenExitingShowFile"));
  btOpenExitingShowFile->setText(lHintMenuOpenShow);
  // Keeps Enter from opening the file dialog while this button has the focus; OK is the default
  // button.
  btOpenExitingShowFile->setAutoDefault(false);
  connect(btOpenExitingShowFile, &QPushButton::clicked, this, &TfrmNewShowModel::btOpenExitingShowFileClick);
  auto *openRow = new QHBoxLayout;
  openRow->addSpacing(24);
  openRow->addWidget(btOpenExitingShowFile);
  openRow->addStretch(1);
  layout->addLayout(openRow);
  rbModel = radio("rbModel", lNewShowModel);
  auto *models = new QHBoxLayout;
  lstModels = new TsListBox(this);
  lstModels->setObjectName(QStringLiteral("lstModels"));
  lstModels->setMinimumSize(200, 180);
  // Reacts to the keyboard and to rows set by code as well as to the mouse.
  connect(lstModels, &QListWidget::currentRowChanged, this, [this] { lstModelsClick(); });
  connect(lstModels, &QListWidget::itemDoubleClicked, this, [this] {
    if (btOk->isEnabled())
      btOk->click();
  });
  models->addWidget(lstModels);
  auto *right = new QVBoxLayout;
  imgModel = new QLabel(this);
  imgModel->setObjectName(QStringLiteral("imgModel"));
  imgModel->setFixedSize(240, 135);
  imgModel->setScaledContents(true);
  right->addWidget(imgModel);
  lstDescription = new QPlainTextEdit(this);
  lstDescription->setObjectName(QStringLiteral("lstDescription"));
  lstDescription->setReadOnly(true);
  right->addWidget(lstDescription);
  models->addLayout(right);
  layout->addLayout(models);
  ckShowMeOnNextTime = new TsCheckBox(this);
  ckShowMeOnNextTime->setObjectName(QStringLiteral("ckShowMeOnNextTime"));
  ckShowMeOnNextTime->setText(lOptionsShowModelWindowOnNewShow);
  ckShowMeOnNextTime->setChecked(wpShowModelWindowOnNewShow);
  layout->addWidget(ckShowMeOnNextTime);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btOk = NewNamedButton(this, "btOk", lOk);
  btOk->setDefault(true);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(btOk);
  layout->addLayout(buttons);

  opendlg = new QFileDialog(this);
  opendlg->setObjectName(QStringLiteral("opendlg"));
  opendlg->setOption(QFileDialog::DontUseNativeDialog);
  opendlg->setFileMode(QFileDialog::ExistingFile);
  opendlg->setAcceptMode(QFileDialog::AcceptOpen);
  // The filter text as stored, "description|pattern|description|pattern".
  const QStringList parts = (QStringLiteral("Veltrano (*.show)|*.show") + lAllFiles).split(u'|');
  QStringList filters;
  // Takes parts 0, 2 and so on. Qt reads the pattern from the parentheses in the description, so
  // the separate pattern is skipped, and a last description without one is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i];
  opendlg->setNameFilters(filters);

  rbEmpty->setChecked(true);
  // setChecked emits no clicked signal, so the enabled states are set by hand.
  radioClick();
  AutoSizeCheckBox(this);
  HDPIResizeButtons(this);
}

void TfrmNewShowModel::radioClick() {
  lstModels->setEnabled(rbModel->isChecked());
  lstDescription->setEnabled(rbModel->isChecked());
  btOpenExitingShowFile->setEnabled(rbExistingShow->isChecked());
}

// Finds the template by the text of the current row. With two templates of the same name the first
// one wins. The pointer leads into the caller's list; it is null without a current row or outside
// ChooseModel.
const TNewShowTemplate *TfrmNewShowModel::selected() const {
  const QListWidgetItem *item = lstModels->currentItem();
  if (!item || !FShowModels)
    return nullptr;
  for (const TNewShowTemplate &t : *FShowModels)
    if (t.Name == item->text())
      return &t;
  return nullptr;
}

void TfrmNewShowModel::lstModelsClick() {
  const TNewShowTemplate *t = selected();
  // Cleared first, so that nothing of the previous template stays when there is no selection or no
  // picture.
  imgModel->clear();
  lstDescription->clear();
  if (!t)
    return;
  // A missing or unreadable picture shows none.
  QPixmap picture;
  if (!t->PictureFile.isEmpty() && QFileInfo::exists(t->PictureFile) && picture.load(t->PictureFile))
    imgModel->setPixmap(picture);
  QStringList lines = t->Description.split(u'\n');
  // Trimming also removes the carriage return that Windows line ends leave after the split.
  for (QString &line : lines)
    line = line.trimmed();
  lstDescription->setPlainText(lines.join(u'\n'));
}

void TfrmNewShowModel::btOpenExitingShowFileClick() {
  // Forgets an earlier pick, so a cancelled file dialog leaves an empty name and not the old one.
  FShowFileName.clear();
  opendlg->setDirectory(wpBaseDir + QStringLiteral("shows"));
  if (opendlg->exec() != QDialog::Accepted)
    return;
  const QStringList files = opendlg->selectedFiles();
  if (files.isEmpty() || !QFileInfo(files.first()).isFile())
    return;
  FShowFileName = files.first();
  // Closes this dialog too, without a press on OK. The button is enabled only while rbExistingShow
  // is checked, so ChooseModel then takes the file branch.
  accept();
}

// Plain Escape also sets the choice back to the empty show before it cancels; with a modifier held
// the key goes to the base class.
void TfrmNewShowModel::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    rbEmpty->setChecked(true);
    radioClick();
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Accepting, cancelling and closing all end here, so the check box is saved even when the dialog
// is cancelled.
void TfrmNewShowModel::done(int result) {
  wpShowModelWindowOnNewShow = ckShowMeOnNextTime->isChecked();
  QDialog::done(result);
}

// A null result covers the empty show, the existing file and a cancelled dialog. existingFileName
// is written only when the dialog was accepted with rbExistingShow checked, so the caller should
// pass it in empty to tell these apart.
const TNewShowTemplate *TfrmNewShowModel::ChooseModel(const std::vector<TNewShowTemplate> &showModels,
                                                      QString &existingFileName) {
  // Set before the list is filled, because row changes already call lstModelsClick, which looks
  // the template up here.
  FShowModels = &showModels;
  lstModels->clear();
  for (const TNewShowTemplate &t : showModels)
    lstModels->addItem(t.Name);
  if (lstModels->count() > 0)
    lstModels->setCurrentRow(0);
  // Called directly as well, because an empty list gets no current row and would otherwise keep
  // the last preview.
  lstModelsClick();
  const TNewShowTemplate *chosen = nullptr;
  if (exec() == QDialog::Accepted) {
    if (rbModel->isChecked())
      chosen = selected();
    else if (rbExistingShow->isChecked())
      existingFileName = FShowFileName;
  }
  // The list belongs to the caller and may be gone after the return, so the pointer is not kept.
  FShowModels = nullptr;
  return chosen;
}

// Parses the whole file and requires a "vandrel" element at its root. error is set only when the
// result is false; exceptions derived from std::exception become its text and do not reach the
// caller.
bool NewShowFileReadable(const QString &fileName, QString &error) {
  try {
    TXMLDocument doc = GetNewXMLDocument();
    ReadKorvaneXMLFile(doc, fileName);
    if (!doc->child("vandrel")) {
      error = QStringLiteral("the file is not a show");
      return false;
    }
    return true;
  } catch (const std::exception &e) {
    error = ReadErrorText(e);
    return false;
  }
}
