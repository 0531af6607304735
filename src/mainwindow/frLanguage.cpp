#include "mainwindow/frLanguage.h"
#include "ui/DMXUtilsForms.h"
#include "ui/DialogRoutines.h"
#include "ui/sBitBtn.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLocale>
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
  setWindowTitle(QStringLiteral("Language / Idioma"));
  auto *layout = new QVBoxLayout(this);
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
      FChosen = FAutomatic;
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
    if (FAutomatic != QLatin1String(c.code)) {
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

QString TfrmLanguage::SetUp(bool autoClose, const QString &automatic, int countdown) {
  FChosen.clear();
  FAutomatic = automatic;
  FCount = countdown;
  if (autoClose) {
    if (QPushButton *b = button(automatic))
      b->setFocus();
    showCountdown();
    tmrClose.start();
  }
  exec();
  tmrClose.stop();
  return FChosen;
}

QString TfrmLanguage::AutomaticChoice(const QLocale &system) {
  switch (system.language()) {
  case QLocale::English:
  case QLocale::C:
    return QStringLiteral("en");
  case QLocale::Portuguese:
    return QStringLiteral("br");
  case QLocale::Spanish:
    return QStringLiteral("sp");
  default:
    return QStringLiteral("br");
  }
}
