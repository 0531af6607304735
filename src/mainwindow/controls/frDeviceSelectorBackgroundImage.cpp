/*
 * Lets the operator load, save, clear and resize the fixture map's background picture. SetUp binds
 * the dialog to a map and shows its values; before that the handlers return at once. Each handler
 * then works directly on the map's model and, except for saving, calls refreshPanels, so the OK
 * button only closes the dialog and has nothing left to apply.
 */
#include "mainwindow/controls/frDeviceSelectorBackgroundImage.h"

#include "mainwindow/controls/classDeviceSelector.h"
#include "mainwindow/frMainTexts.h"
#include "platform/MessageHooks.h"
#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/sSpinEdit.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBackgroundImage, "veltrano.selector.background")

const QString TfrmDeviceSelectorBackgroundImage::FileFilter = QStringLiteral(
    "All (*.jpg;*.jpeg;*.png)|*.jpg;*.jpeg;*.png|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
    "Portable Network Graphics (*.png)|*.png");

TfrmDeviceSelectorBackgroundImage::TfrmDeviceSelectorBackgroundImage(QWidget *owner) : QDialog(owner) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmDeviceSelectorBackgroundImage"));
  setWindowTitle(lDeviceSelectorBackgroundImage);
  auto *grid = new QGridLayout(this);
  btLoadImage = new TsBitBtn(this);
  btLoadImage->setText(lImportFile);
  btSaveImage = new TsBitBtn(this);
  btSaveImage->setText(lExportFile);
  btClear = new TsBitBtn(this);
  btClear->setText(lClear);
  ckChangeSize = new TsCheckBox(this);
  ckChangeSize->setText(lChangeSize);
  edWidth = new TsSpinEdit(this);
  edHeight = new TsSpinEdit(this);
  // The range has to be set before SetUp fills in values: a plain QSpinBox stops at 99 and would
  // cut a width of 1920 to that.
  for (TsSpinEdit *e : {edWidth, edHeight})
    e->setRange(BACKGROUND_MIN_SIZE, BACKGROUND_MAX_SIZE);
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk")); // the controller's confirm finds it by name
  btOk->setText(lOk);
  btOk->setDefault(true);
  grid->addWidget(btLoadImage, 0, 0);
  grid->addWidget(btSaveImage, 0, 1);
  grid->addWidget(btClear, 0, 2);
  grid->addWidget(ckChangeSize, 1, 0, 1, 3);
  grid->addWidget(new QLabel(lWidth, this), 2, 0);
  grid->addWidget(edWidth, 2, 1);
  grid->addWidget(new QLabel(lHeight, this), 3, 0);
  grid->addWidget(edHeight, 3, 1);
  grid->addWidget(btOk, 4, 2);
  const QStringList filters = FileFilterToQt(FileFilter);
  ChooseOpenFile = [this, filters] {
    return QFileDialog::getOpenFileName(this, QString(), QString(), filters.join(QStringLiteral(";;")));
  };
  ChooseSaveFile = [this, filters] {
    return QFileDialog::getSaveFileName(this, QString(), QString(), filters.join(QStringLiteral(";;")));
  };
  connect(btLoadImage, &QPushButton::clicked, this, &TfrmDeviceSelectorBackgroundImage::btLoadImageClick);
  connect(btSaveImage, &QPushButton::clicked, this, &TfrmDeviceSelectorBackgroundImage::btSaveImageClick);
  connect(btClear, &QPushButton::clicked, this, &TfrmDeviceSelectorBackgroundImage::btClearClick);
  // setChecked does not emit clicked, so SetUp can set the box freely; valueChanged below is also
  // emitted by setValue, which is why edSizeChange checks FSetting.
  connect(ckChangeSize, &QCheckBox::clicked, this, &TfrmDeviceSelectorBackgroundImage::ckChangeSizeClick);
  connect(edWidth, &QSpinBox::valueChanged, this, &TfrmDeviceSelectorBackgroundImage::edSizeChange);
  connect(edHeight, &QSpinBox::valueChanged, this, &TfrmDeviceSelectorBackgroundImage::edSizeChange);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
}

// The map is dereferenced here and kept as a plain pointer, so it must not be null and has to
// outlive its use by the dialog.
void TfrmDeviceSelectorBackgroundImage::SetUp(TDeviceSelector *selector, std::function<void()> updateBackground) {
  FSelector = selector;
  FUpdateBackground = std::move(updateBackground);
  // Without this flag edWidth->setValue would run edSizeChange, which writes both fields to the
  // map, and the old edHeight value would replace the map's height before it is read below.
  FSetting = true;
  const TDeviceSelectorModel &m = selector->Model();
  ckChangeSize->setChecked(m.BackgroundResize());
  edWidth->setValue(m.BackgroundWidth());
  edHeight->setValue(m.BackgroundHeight());
  edWidth->setEnabled(m.BackgroundResize());
  edHeight->setEnabled(m.BackgroundResize());
  FSetting = false;
}

void TfrmDeviceSelectorBackgroundImage::refreshPanels() {
  if (FUpdateBackground)
    FUpdateBackground();
}

void TfrmDeviceSelectorBackgroundImage::btLoadImageClick() {
  if (!FSelector)
    return;
  const QString file = ChooseOpenFile ? ChooseOpenFile() : QString();
  if (file.isEmpty())
    return;
  QString told;
  const QString error = FSelector->Model().BackgroundOpen(file, &told);
  // Called before the error check, so the panels are refreshed whether or not the file could be
  // opened.
  refreshPanels();
  if (!error.isEmpty()) {
    qCInfo(lcBackgroundImage).noquote() << "background picture" << file << "refused:" << error;
    pErr(lErr + QStringLiteral(": ") + told);
    return;
  }
  // Setting the fields passes the picture's size on to the map through edSizeChange, once per
  // field that changes: going from 800 x 600 to a 1920 x 1080 picture, the map gets 800 x 1080 and
  // then 1920 x 1080. A size outside the fields' range is limited to it.
  edHeight->setValue(FSelector->Model().BackgroundPicture().height());
  edWidth->setValue(FSelector->Model().BackgroundPicture().width());
}

void TfrmDeviceSelectorBackgroundImage::btSaveImageClick() {
  if (!FSelector)
    return;
  const QString file = ChooseSaveFile ? ChooseSaveFile() : QString();
  if (file.isEmpty())
    return;
  QString told;
  const QString error = FSelector->Model().BackgroundSave(file, &told);
  if (!error.isEmpty()) {
    // The log gets error with the file name, while the operator sees the text in told.
    qCWarning(lcBackgroundImage).noquote() << "background picture not saved to" << file << ":" << error;
    pErr(lErr + QStringLiteral(": ") + told);
  }
}

void TfrmDeviceSelectorBackgroundImage::btClearClick() {
  if (!FSelector)
    return;
  FSelector->Model().BackgroundClear();
  refreshPanels();
}

void TfrmDeviceSelectorBackgroundImage::ckChangeSizeClick() {
  if (!FSelector)
    return;
  const bool on = ckChangeSize->isChecked();
  // With resizing off the fields are locked but keep their numbers for the next time.
  edWidth->setEnabled(on);
  edHeight->setEnabled(on);
  FSelector->Model().SetBackgroundResize(on);
  refreshPanels();
}

void TfrmDeviceSelectorBackgroundImage::edSizeChange() {
  if (!FSelector || FSetting)
    return;
  // Both sizes are written whichever field changed, so one handler serves the two.
  FSelector->Model().SetBackgroundWidth(edWidth->value());
  FSelector->Model().SetBackgroundHeight(edHeight->value());
  refreshPanels();
}
