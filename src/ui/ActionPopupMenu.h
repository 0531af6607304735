#pragma once
// What the windows need of the action pop-up menu (the MIDI and DMX binding menu, built over the
// two MIDI binding lists and the DMX binding list): a control is offered for binding inputs to
// a comma list of action codes, and gets the pop-up menu that learns and removes them.

class QAbstractButton;
class QMenu;
class QString;
class QWidget;

class IActionPopupMenu {
public:
  virtual ~IActionPopupMenu() = default;
  virtual void AddActionMenuButton(QAbstractButton *button, const QString &codes) = 0;
  virtual void AddActionMenuFader(QWidget *fader, const QString &codes) = 0;
  // Appends the binding entries of the codes to a window's own menu; a builder without binding
  // sets adds none.
  virtual void AddActionMenuExistingMenu(QMenu * /*menu*/, const QString & /*codes*/) {}
  // Forgets every attachment of the code (the window removes its menu entries itself).
  virtual void RemoveActionFromExistingMenu(const QString & /*code*/) {}
};
