/*
 * Builds a small modal dialog of fixed size with two spin boxes and three push buttons. Each push
 * button writes its own number to AlternateButton and then calls accept(), so the number is in
 * place by the time the caller sees the accepted result. Keys pass through keyPressEvent, while
 * the close box goes through closeEvent into reject(). FCloseBox is what lets reject() tell the
 * close box from its other callers.
 */
#include "extrafunctions/frCuesOptions.h"

#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/sSpinEdit.h"
#include "ui/sBitBtn.h"

#include <QGridLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

TfrmCuesOptions::TfrmCuesOptions(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmCuesOptions"));
  setModal(true);
  setFixedSize(408, 192);
  auto *grid = new QGridLayout(this);
  // Rows and columns share these limits, so neither count can be entered below 2 or above 10.
  const auto spin = [this](const char *name) {
    auto *box = new TsSpinEdit(this);
    box->setObjectName(QLatin1String(name));
    box->setRange(2, 10);
    box->setFixedWidth(79);
    return box;
  };
  lbRowCount = new QLabel(lfrmCuesOptionsRowCount, this);
  lbRowCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edRowCount = spin("edRowCount");
  lbColCount = new QLabel(lfrmCuesOptionsColCount, this);
  lbColCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edColCount = spin("edColCount");
  btSuperLEDFunctions = new TsBitBtn(lfrmCuesOptionsSuperLEDFunction, this);
  btSuperLEDFunctions->setObjectName(QStringLiteral("btSuperLEDFunctions"));
  btSuperLEDFunctions->setFixedWidth(221);
  btReset = new TsBitBtn(lfrmCuesOptionsClearAll, this);
  btReset->setObjectName(QStringLiteral("btReset"));
  btReset->setFixedWidth(221);
  btOk = new TsBitBtn(lOk, this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setFixedWidth(136);
  btOk->setDefault(true);
  QFont bold = btOk->font();
  bold.setBold(true);
  btOk->setFont(bold);
  grid->addWidget(lbRowCount, 0, 1);
  grid->addWidget(edRowCount, 0, 2);
  grid->addWidget(lbColCount, 1, 1);
  grid->addWidget(edColCount, 1, 2);
  grid->addWidget(btSuperLEDFunctions, 2, 0);
  grid->addWidget(btReset, 3, 0);
  grid->addWidget(btOk, 3, 1, 1, 2, Qt::AlignRight);
  setWindowTitle(lfrmCuesOptions);
  connect(btOk, &QPushButton::clicked, this, [this] {
    AlternateButton = 0;
    accept();
  });
  connect(btSuperLEDFunctions, &QPushButton::clicked, this, [this] {
    AlternateButton = 1;
    accept();
  });
  // Clearing needs no confirmation: the button's caption says it all.
  connect(btReset, &QPushButton::clicked, this, [this] {
    AlternateButton = 2;
    accept();
  });
}

// QDialog::closeEvent calls reject() on a visible dialog before it returns, so the flag has to be
// up around that call. Lowering it afterwards keeps later reject() calls on the accepting path.
void TfrmCuesOptions::closeEvent(QCloseEvent *event) {
  FCloseBox = true;
  QDialog::closeEvent(event);
  FCloseBox = false;
}

void TfrmCuesOptions::reject() {
  if (FCloseBox) {
    QDialog::reject();
    return;
  }
  // A dialog that is shown again may still hold 1 or 2 from an earlier button, so the number is
  // reset before accepting.
  AlternateButton = 0;
  accept();
}

void TfrmCuesOptions::keyPressEvent(QKeyEvent *event) {
  // OK is the cancel button too: Escape applies the shown sizes; only the close box cancels.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    AlternateButton = 0;
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
