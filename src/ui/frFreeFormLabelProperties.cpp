/*
 * Edits a label's text, font and colour and keeps a sample up to date. The caller sets the mode,
 * font, PromptText and ValueText before showing the window; showEvent copies the texts into the
 * controls, and accept copies the static text back. The setters serve both the caller and the
 * controls' signals, so they block the signals of the control they update.
 */
#include "ui/DialogRoutines.h"
#include "ui/frFreeFormLabelProperties.h"

#include "ui/LineNumberMemo.h"
#include "ui/frColorDialog.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sComboBox.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"
#include "ui/sSpinEdit.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTextBlock>
#include <QVBoxLayout>
#include "ui/sRadioButton.h"

TfrmFreeFormLabelProperties::TfrmFreeFormLabelProperties(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmFreeFormLabelProperties"));
  auto *layout = new QVBoxLayout(this);
  auto *modes = new QHBoxLayout;
  layout->addLayout(modes);
  rbStatic = new TsRadioButton(lFreeFormTextStatic, this);
  rbPage = new TsRadioButton(lFreeFormTextPage, this);
  rbList = new TsRadioButton(lFreeFormTextList, this);
  for (QRadioButton *b : {rbStatic, rbPage, rbList}) {
    modes->addWidget(b);
    // A switch toggles two buttons, the one going off and the one coming on; only the latter
    // updates the window.
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
      if (on)
        modeChanged();
    });
  }
  lbPromptText = new TsLabel(this);
  layout->addWidget(lbPromptText);
  edValueText = new TsEdit(this);
  layout->addWidget(edValueText);
  edLines = new TLineNumberMemo(this);
  edLines->hide();
  layout->addWidget(edLines);
  lbSample = new QLabel(this);
  lbSample->setObjectName(QStringLiteral("lbSample"));
  lbSample->setWordWrap(true);
  lbSample->setAlignment(Qt::AlignCenter);
  lbSample->setMinimumHeight(60);
  layout->addWidget(lbSample, 1);
  auto *font = new QHBoxLayout;
  layout->addLayout(font);
  btColor = new TsBitBtn(this);
  btColor->setText(lChooseColor);
  cbFont = new TsComboBox(this);
  edSize = new TsSpinEdit(this);
  edSize->setRange(8, 64);
  font->addWidget(btColor);
  font->addWidget(cbFont, 1);
  font->addWidget(edSize);
  auto *buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  buttons->addStretch(1);
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk")); // the controller's confirm finds it by name
  btOk->setText(lOk);
  btOk->setDefault(true);
  btCancel = new TsBitBtn(this);
  btCancel->setText(lCancel);
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  connect(btOk, &QPushButton::clicked, this, &TfrmFreeFormLabelProperties::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(edValueText, &QLineEdit::textChanged, this, [this](const QString &text) {
    if (rbStatic->isChecked())
      lbSample->setText(text);
  });
  // Every change, key release and click in the line editor shows the line at the caret.
  connect(edLines, &QPlainTextEdit::cursorPositionChanged, this, &TfrmFreeFormLabelProperties::showLineAtCaret);
  connect(edLines, &QPlainTextEdit::textChanged, this, &TfrmFreeFormLabelProperties::showLineAtCaret);
  connect(cbFont, &QComboBox::textActivated, this, &TfrmFreeFormLabelProperties::SetFontName);
  connect(edSize, &QSpinBox::valueChanged, this, &TfrmFreeFormLabelProperties::SetFontSize);
  connect(btColor, &QPushButton::clicked, this, [this] { SetFontColor(ChooseColor(FFontColor)); });
}

void TfrmFreeFormLabelProperties::SetFontName(const QString &name) {
  FFontName = name;
  // The font list stays empty until the first call, which fills it once. A name that is not
  // installed leaves the box without a selection (findText gives -1), but FFontName keeps it.
  if (!FFontsListed) {
    FFontsListed = true;
    const QSignalBlocker block(cbFont);
    cbFont->addItems(QFontDatabase::families());
  }
  QFont f = lbSample->font();
  f.setFamily(name);
  lbSample->setFont(f);
  const QSignalBlocker block(cbFont);
  cbFont->setCurrentIndex(cbFont->findText(name));
}

void TfrmFreeFormLabelProperties::SetFontSize(int32_t size) {
  FFontSize = size;
  QFont f = lbSample->font();
  // Qt refuses point sizes below 1, so the sample gets at least 1.
  f.setPointSize(std::max(1, size));
  lbSample->setFont(f);
  // The box clamps to 8..64. With its signal blocked, a size of 72 shows as 64 while FFontSize
  // stays 72; unblocked, the box would call back and overwrite it with 64.
  const QSignalBlocker block(edSize);
  edSize->setValue(size);
}

void TfrmFreeFormLabelProperties::SetFontColor(TColor color) {
  FFontColor = color;
  lbSample->setStyleSheet(QStringLiteral("color: %1;").arg(ColorToQColor(color).name()));
}

void TfrmFreeFormLabelProperties::SetMode(int32_t mode) {
  QRadioButton *b = mode == 0 ? rbStatic : mode == 1 ? rbPage : rbList;
  b->setChecked(true);
  // setChecked signals nothing when the button is already on, so the update is also called
  // directly.
  modeChanged();
}

// Gives 2 as well while no button is checked, as before the first SetMode.
int32_t TfrmFreeFormLabelProperties::GetMode() const {
  if (rbPage->isChecked())
    return 1;
  if (rbStatic->isChecked())
    return 0;
  return 2;
}

// Shows the editor that belongs to the mode and resets the sample. In list mode the sample starts
// with the first line, wherever the caret is; later caret moves and edits replace it through
// showLineAtCaret.
void TfrmFreeFormLabelProperties::modeChanged() {
  edValueText->setVisible(rbStatic->isChecked());
  edLines->setVisible(rbList->isChecked());
  if (rbStatic->isChecked())
    lbSample->setText(edValueText->text());
  else if (rbPage->isChecked())
    lbSample->setText(lFreeFormTextPage);
  else
    lbSample->setText(edLines->document()->blockCount() > 0 && !edLines->document()->isEmpty()
                          ? edLines->document()->firstBlock().text()
                          : QString());
}

// Needs both signals: deleting the character after the caret changes the line without moving the
// caret.
void TfrmFreeFormLabelProperties::showLineAtCaret() {
  if (rbList->isChecked())
    lbSample->setText(edLines->textCursor().block().text());
}

void TfrmFreeFormLabelProperties::showEvent(QShowEvent *event) {
  // In static mode the change signal of this setText also refreshes the sample.
  edValueText->setText(ValueText);
  edValueText->selectAll();
  SetFontColor(FFontColor);
  lbPromptText->setText(PromptText);
  QDialog::showEvent(event);
}

// Only ValueText waits for OK. The font and colour fields change as soon as the operator picks
// them, so after a cancel the caller must go by the dialog's result and not by those fields.
void TfrmFreeFormLabelProperties::accept() {
  ValueText = edValueText->text();
  QDialog::accept();
}
