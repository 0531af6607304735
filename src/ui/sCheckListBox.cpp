/*
 * Keeps a list of checkable items and a context menu that changes many check states at once. The
 * constructor builds the menu through TestMenu; each opening runs CustomOnPopup, which refreshes
 * the captions and stores the prefix that MenuSelectText later matches. Each menu command ends in
 * CustomClick, which tells listeners about the change.
 */
#include "ui/sCheckListBox.h"

#include "ui/language.h"

#include <QMenu>

QString GetPrefixInString(const QString &s) {
  QString result = s;
  // isDigit() also accepts digits of other scripts; the test against 128 limits the cut to 0 to 9.
  while (result.size() >= 2 && result.back().isDigit() && result.back().unicode() < 128)
    result.chop(1);
  return result;
}

TsCheckListBox::TsCheckListBox(QWidget *parent) : QListWidget(parent) { TestMenu(); }

QListWidgetItem *TsCheckListBox::AddItem(const QString &text) {
  auto *item = new QListWidgetItem(text, this); // owned by the list
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  // The view draws a check box only for an item that has a check state, so the flag alone would
  // not show one.
  item->setCheckState(Qt::Unchecked);
  return item;
}

void TsCheckListBox::TestMenu() {
  if (FCustomPopupMenu)
    return;
  FCustomPopupMenu = new QMenu(this);
  // These two captions are taken once, here; the inverse and prefix actions start blank and are
  // filled at each opening.
  FCustomPopupMenu->addAction(lAll, this, &TsCheckListBox::MenuSelectAll);
  FCustomPopupMenu->addAction(lNone, this, &TsCheckListBox::MenuUnSelectAll);
  FCustomPopupMenu->addSeparator();
  FCustomItemInvert = FCustomPopupMenu->addAction(QString(), this, &TsCheckListBox::MenuInvertSelection);
  FCustomPopupMenu->addSeparator();
  FCustomItemText = FCustomPopupMenu->addAction(QString(), this, &TsCheckListBox::MenuSelectText);
  connect(FCustomPopupMenu, &QMenu::aboutToShow, this, &TsCheckListBox::CustomOnPopup);
  setContextMenuPolicy(Qt::CustomContextMenu);
  // An item view reports the position in viewport coordinates, so the viewport, not the list
  // itself, has to map it to the screen.
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &pos) { FCustomPopupMenu->popup(viewport()->mapToGlobal(pos)); });
}

void TsCheckListBox::CustomOnPopup() {
  int checked = 0;
  for (int i = 0; i < count(); ++i)
    if (item(i)->checkState() == Qt::Checked)
      ++checked;
  FCustomItemInvert->setText(lInverse + QStringLiteral(" (") + QString::number(checked) +
                             u' ' + lItems + u')');
  // Hidden first, so the action stays out of the menu when there is no current row or its text is
  // empty.
  FCustomItemText->setVisible(false);
  if (currentRow() >= 0) {
    FStartWithText = GetPrefixInString(currentItem()->text());
    if (!FStartWithText.isEmpty()) {
      FCustomItemText->setText(lMenuSelectStartingWith + QStringLiteral(" \"") +
                               FStartWithText + u'"');
      FCustomItemText->setVisible(true);
    }
  }
}

namespace {
// The check-all and check-none commands leave disabled and partially checked items as they are.
bool usable(const QListWidgetItem *item) {
  return (item->flags() & Qt::ItemIsEnabled) && item->checkState() != Qt::PartiallyChecked;
}
} // namespace

void TsCheckListBox::MenuSelectAll() {
  for (int i = 0; i < count(); ++i)
    if (usable(item(i)))
      item(i)->setCheckState(Qt::Checked);
  CustomClick();
}

void TsCheckListBox::MenuUnSelectAll() {
  for (int i = 0; i < count(); ++i)
    if (usable(item(i)))
      item(i)->setCheckState(Qt::Unchecked);
  CustomClick();
}

void TsCheckListBox::MenuInvertSelection() {
  for (int i = 0; i < count(); ++i)
    item(i)->setCheckState(item(i)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  CustomClick();
}

void TsCheckListBox::MenuSelectText() {
  // Only adds checks: items with another prefix keep their state, and case has to match.
  for (int i = 0; i < count(); ++i)
    if (item(i)->text().startsWith(FStartWithText, Qt::CaseSensitive))
      item(i)->setCheckState(Qt::Checked);
  CustomClick();
}

// Runs once per menu command, after the whole loop, even if no item changed its state.
void TsCheckListBox::CustomClick() {
  emit ClickCheck();
  emit Click();
}
