/*
 * Turns the interface list into editable text and back. Edit fills the memo, runs the window
 * modally and, after OK, has the memo's text parsed into the same list object. Until then the text
 * in the memo is the working state and the list is only read. Typing, Replace and the first fill
 * all lead to Verify, which alone decides whether btOk is enabled.
 */
#include "interfaces/frHardwareSetupEditAsText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextBlock>
#include <QVBoxLayout>

#include "interfaces/HardwareSetupEditAsText.h"
#include "interfaces/InterfacesInfo.h"
#include "ui/DialogRoutines.h"
#include "ui/DMXUtils.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"

namespace {
// Counted in characters and shared by both fields; a full IPv4 address needs at most 15, so it
// fits.
constexpr int SEARCH_MAX_LENGTH = 25;

}  // namespace

TfrmHardwareSetupEditAsText::TfrmHardwareSetupEditAsText(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setWindowTitle(lHardwareSetupManual);
  auto *layout = new QVBoxLayout(this);
  auto addLabel = [&](const QString &text, bool mono) {
    auto *label = new TsLabel(this);
    label->setText(text);
    if (mono) {
      QFont font(QStringLiteral("monospace"));
      font.setStyleHint(QFont::Monospace);
      label->setFont(font);
    }
    layout->addWidget(label);
    return label;
  };
  lbController = addLabel(llbHardwareSetupManualArtNetController, false);
  lbControllerSyntax = addLabel(llbHardwareSetupManualArtNetControllerSintax, true);
  lbControllerSample = addLabel(QStringLiteral("C 0.0.0.0 255.255.255.255 000 000 Comments"), true);
  lbNode = addLabel(llbHardwareSetupManualArtNetNode, false);
  lbNodeSyntax = addLabel(llbHardwareSetupManualArtNetNodeSintax, true);
  lbNodeSample = addLabel(QStringLiteral("N 0.0.0.0 000 99 Comments"), true);

  memo = new TLineNumberMemo(this);
  QFont font(QStringLiteral("monospace"));
  font.setStyleHint(QFont::Monospace);
  memo->setFont(font);
  layout->addWidget(memo, 1);

  auto *search = new QHBoxLayout;
  lbSearchFor = new TsLabel(this);
  lbSearchFor->setText(llbSearchFor);
  edSearch = new TsEdit(this);
  edSearch->setMaxLength(SEARCH_MAX_LENGTH);
  lbReplaceBy = new TsLabel(this);
  lbReplaceBy->setText(llbReplaceBy);
  edReplace = new TsEdit(this);
  edReplace->setMaxLength(SEARCH_MAX_LENGTH);
  btReplace = new TsBitBtn(this);
  btReplace->setText(lbtReplace);
  search->addWidget(lbSearchFor);
  search->addWidget(edSearch);
  search->addWidget(lbReplaceBy);
  search->addWidget(edReplace);
  search->addWidget(btReplace);
  layout->addLayout(search);

  auto *buttons = new QHBoxLayout;
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk")); // the controller's confirm finds it by name
  btOk->setText(lOk);
  btOk->setEnabled(false);
  btCancel = new TsBitBtn(this);
  btCancel->setText(lCancel);
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  layout->addLayout(buttons);

  resize(ScaleToScreen(640), ScaleToScreen(480));
  // Verify uses btOk, so the signal is connected only once that button exists.
  connect(memo, &QPlainTextEdit::textChanged, this, [this] { Verify(); });
  connect(btReplace, &QPushButton::clicked, this, &TfrmHardwareSetupEditAsText::btReplaceClick);
  connect(btOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TfrmHardwareSetupEditAsText::InterfacesToText(const TInterfacesInfo &list) {
  // The :: is needed: without it the name finds this method, which takes the same argument and
  // would call itself without end.
  memo->setPlainText(::InterfacesToText(list));
  Verify();
}

bool TfrmHardwareSetupEditAsText::Verify() {
  const QList<int> bad = InvalidLines(memo->toPlainText());
  memo->MarkLines(bad);
  btOk->setEnabled(bad.isEmpty());
  return bad.isEmpty();
}

void TfrmHardwareSetupEditAsText::btReplaceClick() {
  if (edSearch->text().isEmpty())
    return;  // replacing the empty text would insert the replacement between every character
  QString text = memo->toPlainText();
  text.replace(edSearch->text(), edReplace->text(), Qt::CaseSensitive);
  memo->setPlainText(text);
  Verify();
}

bool TfrmHardwareSetupEditAsText::Edit(TInterfacesInfo &list) {
  InterfacesToText(list);
  // The order matters: Cancel returns before the check, and after OK the text is checked once
  // more, so the list is not written from text that fails it.
  if (exec() != mrOk || !Verify())
    return false;
  TextToInterfaces(memo->toPlainText(), list);
  return true;
}
