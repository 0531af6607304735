/*
 * Shows a frameless picker for pages 1 to 100 and returns the choice counted from 0. A decade
 * button and a page button combine into a page, and quick buttons jump straight to pages that hold
 * scenes. Both ways end in choose, which stores the page and accepts the dialog. ChoosePage runs
 * the whole sequence and gives back the current page if the picker is dismissed.
 */
#include "ui/DialogRoutines.h"
#include "scenes/frChoosePage.h"

#include "scenes/classState.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QPushButton>
#include <QStringList>

namespace {
const char *const TENS_CAPTIONS[10] = {"0+", "1+ (S)", "2+ (C)", "3+ (CS)", "4+", "5+", "6+", "7+", "8+", "9+"};
constexpr int BUTTON_W = 60, BUTTON_H = 36, MARGIN = 8;
}  // namespace

TfrmChoosePage::TfrmChoosePage(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmChoosePage"));
  setWindowTitle(lPage);
  const int w = ScaleToScreen(BUTTON_W), h = ScaleToScreen(BUTTON_H), m = ScaleToScreen(MARGIN);
  auto *tens = new QButtonGroup(this);
  tens->setExclusive(true);
  for (int d = 0; d < 10; ++d) {
    auto *b = new QPushButton(QLatin1String(TENS_CAPTIONS[d]), this);
    // tensDown and SetPage find the decade buttons by these names, "bt0x" to "bt9x", so a change
    // here must be made there too.
    b->setObjectName(QStringLiteral("bt%1x").arg(d));
    b->setCheckable(true);
    b->setChecked(d == 0);
    b->setGeometry(m, m + d * h, w, h);
    tens->addButton(b, d);
  }
  for (int u = 0; u < 10; ++u) {
    auto *b = new QPushButton(QString::number(u + 1), this);
    // Named after the last digit of the caption, so the button "10" is "bt0".
    b->setObjectName(QStringLiteral("bt%1").arg((u + 1) % 10));
    b->setGeometry(2 * m + w, m + u * h, w, h);
    // The decade is read at the click, not when the button is made. "2+" with "5" gives 10 * 2 + 4
    // = 24, which is page 25; "9+" with "10" gives 99.
    connect(b, &QPushButton::clicked, this, [this, u] { choose(10 * tensDown() + u); });
  }
  // The decade and page buttons are the picker's digits and stay plain; Cancel is its one command.
  auto *btCancel = new TsBitBtn(lCancel.isEmpty() ? QStringLiteral("&Cancel") : lCancel, this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  btCancel->setGeometry(m, 2 * m + 10 * h, 2 * w + m, h);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  bv = new QFrame(this);
  bv->setObjectName(QStringLiteral("bv"));
  bv->setFrameShape(QFrame::VLine);
  // Starts exactly at the window's right edge, so it has room once AddQuickButtons widens the
  // dialog.
  bv->setGeometry(3 * m + 2 * w, m, 2, 10 * h);
  bv->hide();
  setFixedSize(3 * m + 2 * w, 3 * m + 11 * h);
}

bool TfrmChoosePage::event(QEvent *e) {
  // Switching to another window cancels the picker. A result other than 0 means a page was already
  // accepted, and it must not be turned into a cancel.
  if (e->type() == QEvent::WindowDeactivate && isVisible() && result() == 0)
    reject();
  return QDialog::event(e);
}

int32_t TfrmChoosePage::tensDown() const {
  for (int32_t d = 0; d < 10; ++d)
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("bt%1x").arg(d)); b && b->isChecked())
      return d;
  return 0;
}

void TfrmChoosePage::choose(int32_t page) {
  FPage = page;
  accept();
}

void TfrmChoosePage::SetPage(int32_t page) {
  FPage = page;
  // Truncated toward zero: pages -9..-1 still press "0+".
  const int32_t tens = page / 10;
  // Page 24 presses "2+", and the exclusive group releases the decade pressed before. For a page
  // beyond the ten decades the pressed button stays, though FPage still takes the value.
  if (tens >= 0 && tens <= 9)
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("bt%1x").arg(tens)))
      b->setChecked(true);
}

void TfrmChoosePage::AddQuickButtons(const QString &pagesWithScenes) {
  const QStringList items = pagesWithScenes.split(u',', Qt::SkipEmptyParts);
  if (items.isEmpty())
    return;
  bv->show();
  int width = this->width() + ScaleToScreen(30);
  const int qw = ScaleToScreen(50), qh = ScaleToScreen(36);
  for (qsizetype i = 0; i < items.size(); ++i) {
    // Each column holds five buttons. At a scale of 1 the width goes from 144 to 174, then to 224
    // for the first column, whose buttons start at 224 - 80 = 144.
    if (i % 5 == 0)
      width += qw;
    bool ok = false;
    const int32_t number = items[i].trimmed().toInt(&ok);
    // Skipped after the column was counted, so an unusable entry leaves a gap and the others keep
    // their places.
    if (!ok || number < 1 || number > 100)
      continue;
    auto *b = new QPushButton(items[i].trimmed(), this);
    b->setObjectName(QStringLiteral("btQuick%1").arg(number));
    b->setGeometry(width - ScaleToScreen(80), ScaleToScreen(16) + qh * static_cast<int>(i % 5), qw, qh);
    // The list counts pages from 1 and choose counts from 0, so "5" picks page 4.
    connect(b, &QPushButton::clicked, this, [this, number] { choose(number - 1); });
    FQuick.push_back(b);
  }
  setFixedSize(width, height());
}

void TfrmChoosePage::PlaceAbove(const QWidget *nearFrom) {
  if (!nearFrom)
    return;
  const QPoint origin = nearFrom->mapToGlobal(QPoint(0, 0));
  // Lines up the left edges and leaves a scaled gap of 10 between the picker and the widget below.
  // It uses the final height, which the constructor fixes.
  move(origin.x(), origin.y() - height() - ScaleToScreen(10));
}

int32_t ChoosePage(const TStates &scenes, const QWidget *nearFrom, int32_t currentPage) {
  TfrmChoosePage picker;
  picker.SetPage(currentPage);
  // Done before exec, because Qt does not show child widgets by itself when they are added to a
  // window already visible.
  picker.AddQuickButtons(scenes.GetPageWithScenesList());
  picker.PlaceAbove(nearFrom);
  return picker.exec() == QDialog::Accepted ? picker.Page() : currentPage;
}
