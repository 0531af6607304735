#pragma once
// Keeps every control of a tool bar row in reach on a narrow screen. A tool bar too short for its
// controls would hide the last ones behind its extension arrow, where an operator in the dark
// neither sees a status panel nor finds a command. Instead, while the row is too short, the
// buttons that show a picture beside their caption drop the caption, the widest first, until the
// row fits; the caption moves into the tool tip, above the hint. When the row widens again the
// captions come back in the reverse order, so a screen wide enough shows the row as designed. A
// control that grows into the room the row leaves (the message line) counts at its minimum width:
// it gives way before any caption does.
//
// The row is fitted whenever it changes size or its contents change (a caption of another
// language, a status panel shown or hidden); nothing else has to call it.

#include <QString>

class QToolBar;
class QWidget;

// Makes the tool bar fit its width from now on (once per tool bar; a second call does nothing).
void KeepToolBarInReach(QToolBar *bar);

// The caption a button of such a row dropped to let the row fit; empty while it shows its caption.
QString DroppedCaption(const QWidget *button);
