/*
 * Lets the user pick one timeline by name in a modal window and returns that name, or the caller's
 * own name when nothing is picked. The collection pointer is stored first, then runModal empties
 * the filter, fills the list and waits for the window to close. Typing in the filter refills the
 * list through names(), a virtual method that a derived picker overrides to list something else.
 */
#include "clocks/frTimelineChoose.h"

#include "timelines/Timeline.h"
#include "ui/ScreenDPI.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sEdit.h"
#include "ui/sListBox.h"

#include <QLabel>

TfrmTimelineChoose::TfrmTimelineChoose(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTimelineChoose"));
  setWindowTitle(TextOr(lTimelineChoose, "Choose timeline"));
  lbFilter = new QLabel(TextOr(lFilterInShowSetup, "Search/filter"), this);
  lbFilter->setObjectName(QStringLiteral("lbFilter"));
  lbFilter->setGeometry(ScaleToScreen(8), ScaleToScreen(8), ScaleToScreen(304), ScaleToScreen(18));
  edFilter = new TsEdit(this);
  edFilter->setObjectName(QStringLiteral("edFilter"));
  edFilter->setGeometry(ScaleToScreen(8), ScaleToScreen(28), ScaleToScreen(304), ScaleToScreen(24));
  lstTimelines = new TsListBox(this);
  lstTimelines->setObjectName(QStringLiteral("lstTimelines"));
  lstTimelines->setGeometry(ScaleToScreen(8), ScaleToScreen(60), ScaleToScreen(304), ScaleToScreen(300));
  btOk = new TsButton(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setText(TextOr(lOk, "OK"));
  btOk->setGeometry(ScaleToScreen(124), ScaleToScreen(370), ScaleToScreen(90), ScaleToScreen(28));
  btOk->setDefault(true);
  btOk->setEnabled(false);
  btCancel = new TsButton(this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  btCancel->setText(TextOr(lCancel, "Cancel"));
  btCancel->setGeometry(ScaleToScreen(222), ScaleToScreen(370), ScaleToScreen(90), ScaleToScreen(28));
  // Without auto-default, focus on Cancel does not take the default role away from OK.
  btCancel->setAutoDefault(false);
  // The margin is 8 on each side: 222 + 90 + 8 = 320 across and 370 + 28 + 8 = 406 down.
  setFixedSize(ScaleToScreen(320), ScaleToScreen(406));
  HDPIResizeButtons(this);

  connect(edFilter, &QLineEdit::textChanged, this, [this] { refreshNames(); });
  connect(lstTimelines, &QListWidget::itemSelectionChanged, this, [this] { updateButtons(); });
  // A double click goes through OK, so it obeys the same enabled state.
  connect(lstTimelines, &QListWidget::itemDoubleClicked, this, [this] {
    if (btOk->isEnabled())
      btOk->click();
  });
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList TfrmTimelineChoose::names(const QString &filter) const {
  QStringList result;
  if (FTimelines)
    FTimelines->FillStringList(result, filter);
  return result;
}

// The current item can be unselected, so both are checked before its text counts as a choice.
QString TfrmTimelineChoose::SelectedName() const {
  const QListWidgetItem *item = lstTimelines->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

// A name that is not listed leaves the selection as it is; of several equal names the first is
// taken.
void TfrmTimelineChoose::select(const QString &name) {
  const QList<QListWidgetItem *> found = lstTimelines->findItems(name, Qt::MatchExactly);
  if (!found.isEmpty())
    lstTimelines->setCurrentItem(found.first());
}

void TfrmTimelineChoose::updateButtons() { btOk->setEnabled(!SelectedName().isEmpty()); }

void TfrmTimelineChoose::refreshNames() {
  // Read before clear(), which drops the selection.
  const QString remembered = SelectedName();
  {
    // One batch: no repaint and no selection signal per name.
    const QSignalBlocker block(lstTimelines);
    lstTimelines->setUpdatesEnabled(false);
    lstTimelines->clear();
    lstTimelines->addItems(names(edFilter->text().trimmed()));
    if (!remembered.isEmpty())
      select(remembered);
    lstTimelines->setUpdatesEnabled(true);
  }
  // The blocked list sent no selection signal, so OK is brought up to date here.
  updateButtons();
}

QString TfrmTimelineChoose::runModal(const QString &selected) {
  {
    // Clearing a non-empty filter would trigger a refill, and clearing an empty one would not;
    // blocking the signal leaves exactly one refill, the call below.
    const QSignalBlocker block(edFilter);
    edFilter->clear();
  }
  refreshNames();
  if (!selected.isEmpty())
    select(selected);
  updateButtons();
  if (exec() != QDialog::Accepted)
    return selected;
  const QString name = SelectedName();
  return name.isEmpty() ? selected : name;
}

QString TfrmTimelineChoose::ChooseByName(const TTimelines &pTimelines, const QString &selected) {
  // Only the address is kept, and refills during the modal run read through it, so the collection
  // must outlive the call.
  FTimelines = &pTimelines;
  return runModal(selected);
}

QString TimelineChooseByName(const TTimelines &pTimelines, const QString &selected, QWidget *owner) {
  TfrmTimelineChoose window(owner);
  return window.ChooseByName(pTimelines, selected);
}
