#include "ui/DialogRoutines.h"
#include "ui/frChooseStringList.h"

#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"

#include <QPushButton>

TfrmChooseStringList::TfrmChooseStringList(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmChooseStringList"));
  FArea = new QWidget(this);
  FArea->setObjectName(QStringLiteral("pnlStrings"));
  btOk = new TsBitBtn(lOk.isEmpty() ? QStringLiteral("&OK") : lOk, this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  SetButtonArea(467, 349);
}

void TfrmChooseStringList::SetButtonArea(int width, int height) {
  // The buttons have the whole area; OK sits in a strip of its own below it, so that no button
  // of the last row lies under it.
  const int w = ScaleToScreen(width), h = ScaleToScreen(height), strip = ScaleToScreen(44);
  FArea->setGeometry(0, 0, w, h);
  btOk->setGeometry(w - ScaleToScreen(100), h + (strip - ScaleToScreen(28)) / 2, ScaleToScreen(90), ScaleToScreen(28));
  setFixedSize(w, h + strip);
}

void TfrmChooseStringList::BuildButtons(const QStringList &strings) {
  qDeleteAll(FButtons);
  FButtons.clear();
  const int W = FArea->width(), H = FArea->height();
  const int h = ScaleToScreen(20), gap = ScaleToScreen(5), bottom = int(H * 0.8);
  // The fewest columns in which the buttons fit 80 % of the height, each column holding its
  // share of them and no more rows than the area holds, so that the columns the width allows
  // hold every item.
  const int count = int(strings.size());
  const int maxRows = std::max(1, (H - ScaleToScreen(10) + gap) / (h + gap));
  int c = 1;
  while (c < count && (count * h / c > bottom || (count + c - 1) / c > maxRows))
    ++c;
  const int rows = std::max(1, (count + c - 1) / c);
  // A very long list still gets buttons wide enough to read; those for which no column is left
  // inside the window get none.
  const int w = std::max((W - ScaleToScreen(20)) / c - gap, ScaleToScreen(40));
  int left = ScaleToScreen(10), top = ScaleToScreen(10);
  for (int k = 0; k < count; ++k) {
    if (left + w <= W) {
      auto *b = new QPushButton(strings[k], FArea);
      b->setObjectName(QStringLiteral("btString%1").arg(k));
      b->setGeometry(left, top, w, h);
      b->setToolTip(strings[k]);
      b->show();
      connect(b, &QPushButton::clicked, this, [this, text = strings[k]] {
        if (FOnClick)
          FOnClick(text);
      });
      FButtons.append(b);
    }
    top += h + gap;
    if ((k + 1) % rows == 0) {
      left += w + gap;
      top = ScaleToScreen(10);
    }
  }
}

void TfrmChooseStringList::ChooseStringList(const QString &caption, const QStringList &strings) {
  setWindowTitle(caption);
  BuildButtons(strings);
  exec();
}
