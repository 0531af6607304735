/*
 * Lets the user pick one place on one page of an extra-function controller and hands the pair back
 * to the caller. Choose stores the controller, fills the page list, has lstPageClick fill the
 * places, then runs the dialog modally. lstPageClick also runs on later page changes and works
 * from the stored controller pointer, so the controller must live as long as the dialog is in use.
 * Row numbers in both lists serve directly as page and place numbers, which is why empty places
 * get a row too.
 */
#include "clocks/frChooseCues.h"

#include "extrafunctions/classExtraFunctionController.h"
#include "ui/ScreenDPI.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sListBox.h"

#include <QLabel>
#include "ui/DialogRoutines.h"

TfrmChooseCues::TfrmChooseCues(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmChooseCues"));
  setWindowTitle(TextOr(lChooseCue, "Choose cue"));
  lbPage = new QLabel(TextOr(lPage, "Page"), this);
  lbPage->setObjectName(QStringLiteral("lbPage"));
  lbPage->setGeometry(ScaleToScreen(8), ScaleToScreen(8), ScaleToScreen(200), ScaleToScreen(18));
  lstPage = new TsListBox(this);
  lstPage->setObjectName(QStringLiteral("lstPage"));
  lstPage->setGeometry(ScaleToScreen(8), ScaleToScreen(28), ScaleToScreen(200), ScaleToScreen(332));
  lbCue = new QLabel(TextOr(lCues, "Cues"), this);
  lbCue->setObjectName(QStringLiteral("lbCue"));
  lbCue->setGeometry(ScaleToScreen(216), ScaleToScreen(8), ScaleToScreen(376), ScaleToScreen(18));
  lstIndex = new TsListBox(this);
  lstIndex->setObjectName(QStringLiteral("lstIndex"));
  lstIndex->setGeometry(ScaleToScreen(216), ScaleToScreen(28), ScaleToScreen(376), ScaleToScreen(332));
  // Two columns of places, top to bottom, as many rows as fit.
  lstIndex->setFlow(QListView::TopToBottom);
  lstIndex->setWrapping(true);
  lstIndex->setResizeMode(QListView::Adjust);
  lstIndex->setGridSize(QSize(ScaleToScreen(180), ScaleToScreen(20)));
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setText(TextOr(lOk, "OK"));
  btOk->setGeometry(ScaleToScreen(404), ScaleToScreen(370), ScaleToScreen(90), ScaleToScreen(28));
  btOk->setDefault(true);
  btCancel = new TsBitBtn(this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  btCancel->setText(TextOr(lCancel, "Cancel"));
  btCancel->setGeometry(ScaleToScreen(502), ScaleToScreen(370), ScaleToScreen(90), ScaleToScreen(28));
  btCancel->setAutoDefault(false);
  setFixedSize(ScaleToScreen(600), ScaleToScreen(406));
  HDPIResizeButtons(this);

  // Keyboard moves arrive only as a row change. The click also refills the places when the clicked
  // page is already the current one, which puts the selection back on the first place.
  connect(lstPage, &QListWidget::itemClicked, this, [this] { lstPageClick(); });
  connect(lstPage, &QListWidget::currentRowChanged, this, [this] { lstPageClick(); });
  connect(lstIndex, &QListWidget::itemDoubleClicked, this, [this] {
    if (lstIndex->currentRow() >= 0)
      btOk->click();
  });
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmChooseCues::lstPageClick() {
  lstIndex->clear();
  const int page = lstPage->currentRow();
  if (page < 0 || !FExtraFunctionController)
    return;
  const TExtraFunctionController &c = *FExtraFunctionController;
  const QString none = TextOr(lNone, "None");
  QStringList texts;
  const int count = c.CountInPage(page);
  texts.reserve(count);
  for (int v = 0; v < count; ++v) {
    // An Off cell is an empty place.
    bool hasFunction = false, active = false;
    c.Status(page, v, hasFunction, active);
    if (hasFunction) {
      const QString name = c.GetName(page, v);
      // A function without a name shows its bare number: place 3 reads "3", or "3 - Fog" once it
      // is named.
      texts << (name.isEmpty() ? QString::number(v) : QString::number(v) + QStringLiteral(" - ") + name);
    } else {
      texts << none;
    }
  }
  lstIndex->addItems(texts);
  if (lstIndex->count() > 0)
    lstIndex->setCurrentRow(0);
}

bool TfrmChooseCues::Choose(const TExtraFunctionController &ExtraFunctionController, int32_t &Page, int32_t &Index) {
  FExtraFunctionController = &ExtraFunctionController;
  const int pages = ExtraFunctionController.GetPageCount();
  if (pages <= 0)
    return false;
  {
    // Filling the list changes its current row, which would run lstPageClick on a half-built list.
    // With the signals held back it runs just once, from the call below.
    const QSignalBlocker block(lstPage);
    lstPage->clear();
    for (int p = 0; p < pages; ++p)
      lstPage->addItem(ExtraFunctionController.PageGetName(p));
    // The caller's page may not exist in this controller: with 3 pages, a Page of 5 or -1 opens
    // row 0.
    lstPage->setCurrentRow(Page >= 0 && Page < pages ? Page : 0);
  }
  lstPageClick();
  if (exec() != QDialog::Accepted)
    return false;
  Page = lstPage->currentRow();
  const QListWidgetItem *cue = lstIndex->currentItem();
  // A list can have a current row that is not selected, and a page without places has no current
  // item at all; both give -1.
  Index = cue && cue->isSelected() ? lstIndex->currentRow() : -1;
  return true;
}
