#pragma once
// What the desk's readability cases check of a window (DeskReadable offscreen, FramedCaptions
// under a window manager): every caption whole inside its control by the font's metrics, none an
// internal name, no tool bar hiding a control, every list row, column title and tab whole, and a
// title the title bar shows whole as the window manager draws it.

#include <QSize>
#include <QString>
#include <QStringList>
#include <set>

class QWidget;
class TDeskHarness;

namespace readable {

// A caption as it reads: without its accelerator marks and outer blanks.
QString ReadableText(QString text);
// A window's name for messages and picture files: its object name, else its class.
QString WindowNameOf(const QWidget *window);
// Every text of the language tables in the active language.
std::set<QString> TableTexts();
// The caption a control shows (button, plain label, group box), or empty.
QString TextOf(QWidget *w);
// Every fault of a window's visible controls and of the menus its buttons and controls open.
void CheckWindow(QWidget *window, const QString &where, const std::set<QString> &texts, QStringList &faults);
// Every text of the window's lists, column titles and tab pages that does not show whole, a
// wrapping button whose lines do not fit, and a title the title bar cuts.
void CheckItemTexts(QWidget *window, const QString &where, QStringList &faults);
// The width a title bar needs to show the window's whole title as the window manager draws it:
// the title with the program's name after it (as the window system is given it), in the window
// manager's bold title font or the window's own bold font, whichever is wider, beside the window
// manager's picture and its three buttons (each as wide as the bar is high) and their margins.
int TitleBarNeeds(const QWidget &window);
// The width the window's title bar has: its frame's width inside the frame's borders where a
// window manager framed it, else the window's own width.
int TitleBarHas(const QWidget &window);
// The inside of a window that a window manager frames to fill a screen of that size: less a title
// bar and borders a little larger than openbox's (1, 20, 1, 5), so that an offscreen window, which
// has no frame, gets no more room than a framed one.
QSize FramedInside(const QSize &screen);
// Runs the layout requests and resizes a resize starts until every control of the window stands
// still.
void SettleWindow(TDeskHarness &desk, QWidget &window);
// The folder the walks save their pictures in (VELTRANO_SCREENSHOT_DIR, made when named); empty:
// no pictures.
QString ScreenshotFolder();
// The harness configuration in another interface language ("en", "br", "sp").
QString ConfigInLanguage(const char *language);
// A show the wizard panel shows rows and parameters of: a moving head with colour in group 1, a
// dimmer in group 2, both groups named, and dimmer presets.
QString WizardPanelShow();

}  // namespace readable
