#include "ui/frChooseStringList.h"

#include "ui/language.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int BUTTON_WIDTH = 140;
constexpr int BUTTON_HEIGHT = 30;
constexpr int GAP = 4;
}  // namespace

TfrmChooseStringList::TfrmChooseStringList(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmChooseStringList"));
  resize(467, 349);
  auto *layout = new QVBoxLayout(this);
  FArea = new QWidget(this);
  FArea->setObjectName(QStringLiteral("pnlStrings"));
  layout->addWidget(FArea, 1);
  btOk = new QPushButton(lOk.isEmpty() ? QStringLiteral("&OK") : lOk, this);
  btOk->setObjectName(QStringLiteral("btOk"));
  layout->addWidget(btOk, 0, Qt::AlignRight);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmChooseStringList::BuildButtons(const QStringList &strings) {
  qDeleteAll(FButtons);
  FButtons.clear();
  // As many rows as fit in 80 % of the window's height, then the next column.
  const int rows = std::max(1, (height() * 8 / 10) / (BUTTON_HEIGHT + GAP));
  for (int k = 0; k < strings.size(); ++k) {
    auto *b = new QPushButton(strings[k], FArea);
    b->setObjectName(QStringLiteral("btString%1").arg(k));
    b->setGeometry((k / rows) * (BUTTON_WIDTH + GAP), (k % rows) * (BUTTON_HEIGHT + GAP), BUTTON_WIDTH,
                   BUTTON_HEIGHT);
    b->show();
    connect(b, &QPushButton::clicked, this, [this, text = strings[k]] {
      if (FOnClick)
        FOnClick(text);
    });
    FButtons.append(b);
  }
}

void TfrmChooseStringList::ChooseStringList(const QString &caption, const QStringList &strings) {
  setWindowTitle(caption);
  BuildButtons(strings);
  exec();
}
