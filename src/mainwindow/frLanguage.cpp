#include "mainwindow/frLanguage.h"
#include "ui/DMXUtilsForms.h"
#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
struct TLanguageChoice {
  const char *caption;  // UTF-8
  const char *code;
};
constexpr TLanguageChoice kChoices[3] = {
    {"English", "en"}, {"Portugu\u00eas (br)", "br"}, {"Espa\u00f1ol", "sp"}};
}  // namespace

TfrmLanguage::TfrmLanguage(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmLanguage"));
  // The question reads the same in every language; it stands in the window as well as in its
  // title, which a screen without window frames does not show.
  const QString question = lLanguageWindow.isEmpty() ? QStringLiteral("Language / Idioma") : lLanguageWindow;
  setWindowTitle(question);
  auto *layout = new QVBoxLayout(this);
  lbQuestion = new QLabel(question, this);
  lbQuestion->setObjectName(QStringLiteral("lbQuestion"));
  lbQuestion->setAlignment(Qt::AlignCenter);
  layout->addWidget(lbQuestion);
  auto *row = new QHBoxLayout;
  layout->addLayout(row);
  TsBitBtn **buttons[3] = {&btEnglish, &btPortugues, &btSpanish};
  const char *names[3] = {"btEnglish", "btPortugues", "btSpanish"};
  for (int i = 0; i < 3; ++i) {
    auto *b = new TsBitBtn(QString::fromUtf8(kChoices[i].caption), this);
    b->setObjectName(QLatin1String(names[i]));
    b->setAutoDefault(false);
    b->setMinimumSize(150, 48);
    const QString code = QLatin1String(kChoices[i].code);
    connect(b, &QPushButton::clicked, this, [this, code] {
      FChosen = code;
      tmrClose.stop();
      accept();
    });
    row->addWidget(b);
    *buttons[i] = b;
  }
  lbCountdown = new QLabel(this);
  lbCountdown->setObjectName(QStringLiteral("lbCountdown"));
  lbCountdown->setAlignment(Qt::AlignCenter);
  lbCountdown->hide();
  layout->addWidget(lbCountdown);
  tmrClose.setInterval(1000);
  connect(&tmrClose, &QTimer::timeout, this, [this] {
    --FCount;
    if (FCount < 0) {
      tmrClose.stop();
      FChosen = AUTOMATIC_CHOICE;
      accept();
      return;
    }
    showCountdown();
  });
}

QPushButton *TfrmLanguage::button(const QString &code) const {
  QPushButton *const buttons[3] = {btEnglish, btPortugues, btSpanish};
  for (int i = 0; i < 3; ++i)
    if (code == QLatin1String(kChoices[i].code))
      return buttons[i];
  return nullptr;
}

void TfrmLanguage::showCountdown() {
  // The count shown is the seconds left before the automatic choice is taken.
  const int left = FCount + 1;
  for (const TLanguageChoice &c : kChoices) {
    const QString caption = QString::fromUtf8(c.caption);
    if (AUTOMATIC_CHOICE != QLatin1String(c.code)) {
      button(QLatin1String(c.code))->setText(caption);
      continue;
    }
    button(QLatin1String(c.code))->setText(QStringLiteral("%1 (%2)").arg(caption).arg(left));
    lbCountdown->setText(QStringLiteral("%1: %2 s").arg(caption).arg(left));
  }
  lbCountdown->show();
  // The captions were written afresh: each takes its letter again (the same one, as the count
  // stands at the end of its caption).
  PutAccelInForm(this);
}

QString TfrmLanguage::SetUp(bool autoClose, int countdown) {
  FChosen.clear();
  FCount = countdown;
  if (autoClose) {
    if (QPushButton *b = button(AUTOMATIC_CHOICE))
      b->setFocus();
    showCountdown();
    tmrClose.start();
  }
  exec();
  tmrClose.stop();
  return FChosen;
}
