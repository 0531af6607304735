/*
 * Builds a fixed-size dialog with a centred, word-wrapped message, a check box and a single button
 * that accepts it. The constructor gives the message, the check box and the button no text, so the
 * caller fills them in before showing the dialog and reads the box afterwards.
 */
#include "mainwindow/frHelpHintWarning.h"

#include "ui/DialogRoutines.h"
#include "ui/ScreenDPI.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/sLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmHelpHintWarning::TfrmHelpHintWarning(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmHelpHintWarning"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  auto *layout = new QVBoxLayout(this);
  lbMessage = new TsLabel(this);
  lbMessage->setObjectName(QStringLiteral("lbMessage"));
  lbMessage->setWordWrap(true);
  lbMessage->setAlignment(Qt::AlignCenter);
  lbMessage->setMinimumWidth(420);
  layout->addWidget(lbMessage, 1);
  ckNoShowAgain = new TsCheckBox(this);
  ckNoShowAgain->setObjectName(QStringLiteral("ckNoShowAgain"));
  // A hidden widget takes no room in the layout, so the button row moves up under the message
  // until the box is shown.
  ckNoShowAgain->hide();
  layout->addWidget(ckNoShowAgain);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  btOk->setMinimumWidth(90);
  buttons->addWidget(btOk);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  HDPIResizeButtons(this);
}
