#pragma once
// The shared helpers that measure, size or draw widgets: caption widths, highlight frames
// behind controls, repaint suspension, the folder picker and window positions kept in the
// configuration document.

#include "model/XMLUtil.h"
#include "platform/WinColor.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

class QAbstractButton;

// Widens every TsCheckBox and TsRadioButton below container (exactly those classes, not their
// descendants) to the width of its caption in its own font plus 25 pixels for the box.
void AutoSizeCheckBox(QWidget *container);

// Sets the button's caption to s shortened from its end, one character at a time, until its
// width in the application's default font fits the button's width (possibly empty).
void SetNameWidth(QAbstractButton *button, const QString &s);

// The filled frame HighlightComponent puts behind a control; it follows the control's moves and
// size changes and is deleted with it.
class THighlightShape : public QWidget {
  Q_OBJECT
public:
  static constexpr int HighlightTag = 999;

  THighlightShape(QWidget *owner, const QColor &colour);
  QWidget *owner() const { return FOwner; }
  QColor colour() const { return FColour; }
  int Tag() const { return HighlightTag; }

protected:
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void follow();
  QWidget *FOwner;
  QColor FColour;
};

// Puts a shape filled with colour behind c, in c's parent, 2 pixels beyond c on every side
// (3 at the right and bottom). A control without a parent widget gets none: nullptr.
THighlightShape *HighlightComponent(QWidget *c, TColor colour);
// Removes every shape put by HighlightComponent for c or for any control inside c.
void RemoveHighlightComponents(QWidget *c);

// Stops a widget from repainting, and lets it repaint again; when visible it is then repainted
// whole, with all its children.
void DisableUpdate(QWidget *w);
void EnableUpdate(QWidget *w);

// The folder picker, starting at startFolder; the chosen folder, or the empty text when
// cancelled.
QString selectdir(const QString &caption, const QString &startFolder);

// Window positions in the child element "Form_" + the window's object name, attributes "top",
// "left", "width", "height" (position of the frame, size of the window's inside).
// Restoring applies each attribute present and is true only when all four are; without the
// element nothing changes and the result is false.
// A place that lies off every screen (such as the off-screen place of the main window while it
// is being created) is neither restored nor stored: restoring it changes nothing and gives
// false, storing it leaves the element as it was.
bool SetFormPosition(QWidget *form, TXMLNode node);
// Storing creates the element when missing and sets "top", "width", "height", "left".
void GetFormPosition(QWidget *form, TXMLNode node);
// The same with the place given (a frame position with the inside's size), for a window that is
// no longer shown: once hidden, a window manager has taken its frame away, and the window's own
// position is its inside's.
void GetFormPosition(QWidget *form, TXMLNode node, const QRect &place);
// Whether a window frame at rect shows at least a corner of 20 x 20 pixels on some screen
// (true when the system knows no screen).
bool IsOnSomeScreen(const QRect &rect);
