#pragma once
// TsCheckListBox: a list of check boxes with a menu to check all, none, the inverse, or every
// item that starts like the selected one ("Par 1", "Par 2", ... by "Par ").

#include <QListWidget>

class QMenu;
class QAction;

// The text without its trailing digits, keeping at least one character ("Par 12" gives "Par ",
// "123" gives "1").
QString GetPrefixInString(const QString &s);

class TsCheckListBox : public QListWidget {
  Q_OBJECT
public:
  explicit TsCheckListBox(QWidget *parent = nullptr);

  // Adds an item with a check box (unchecked).
  QListWidgetItem *AddItem(const QString &text);

  QMenu *CustomPopupMenu() const { return FCustomPopupMenu; }
  QAction *CustomItemInvert() const { return FCustomItemInvert; }
  QAction *CustomItemText() const { return FCustomItemText; }
  QString StartWithText() const { return FStartWithText; }

  // Runs when the menu opens: the item captions and whether the sixth item shows.
  void CustomOnPopup();
  void MenuSelectAll();
  void MenuUnSelectAll();
  void MenuInvertSelection();
  void MenuSelectText();

signals:
  // A check state was changed through the menu (as a click on a check box would).
  void ClickCheck();
  void Click();

private:
  void TestMenu();
  void CustomClick();

  QMenu *FCustomPopupMenu = nullptr; // child of this control
  QAction *FCustomItemInvert = nullptr;
  QAction *FCustomItemText = nullptr;
  QString FStartWithText;
};
