#pragma once
// The window half of the program's shared routines: accelerator letters for a window's captions,
// list-view and menu helpers, and bringing a window back onto a monitor. The routines that need
// no window are in DMXUtils.h; the colour-name list rows are drawn by ColorItemDelegate.h.
//
// User-interface thread only.

class QWidget;
class QMenu;
class QPushButton;
class QSize;
class QString;
class TsListView;

// Gives the captions of the window's bitmap buttons (TsBitBtn), tab pages (TsPageControl,
// TsTabControl), radio buttons (TsRadioButton), menu items and check boxes (TsCheckBox), each
// class with its subclasses, accelerator letters that do not collide. Letters already marked
// with "&" are reserved first; then buttons and tab pages choose, then radio buttons, menu items
// and check boxes, each the first letter of its caption not yet used (compared without case).
// Empty captions, captions already marked with "&" and those whose letters are all used stay as
// they are. "&&" is a shown ampersand: it marks nothing and is never chosen, so a caption that
// holds only such pairs gets a letter like any other. Blanks and line breaks are never chosen.
// Labels, speed buttons and plain push buttons are left alone.
void PutAccelInForm(QWidget *window);
// A text for a caption that reads "&" as the mark of its letter, written so that every "&" of the
// text shows as it is ("Size & position" on a tab).
QString CaptionAsWritten(const QString &text);
// What such a caption shows: "&&" an ampersand, a lone "&" nothing (it marks the letter).
QString DrawnCaption(const QString &text);
// The room a push button keeps around its caption as its style draws it: left and right
// together, above and below together.
QSize ButtonCaptionFrame(const QPushButton *button);

// Scrolls the view so that the selected item sits at half its height; nothing without one.
void CenterListView(TsListView *view);
// The caption of the n-th selected item (from 0, in list order); empty when fewer are selected.
QString GetListViewSelectedCaption(TsListView *view, int n);
// Swaps the rows i and j whole (every column, picture and data), repainting once.
void MoveListViewItem(TsListView *view, int i, int j);
// Removes and frees every item of the menu, the sub-menus' items first, from the last item.
void ClearMenuChilds(QMenu *menu);

// Moves a window that lies outside every monitor's work area back: its left edge to 0 when no
// work area holds it horizontally (from the area's left edge to 20 pixels before its right
// edge), its top edge to 0 when none holds it vertically. The two axes are judged apart, so two
// monitors may satisfy one each.
void IsFormInMonitor(QWidget *window);
// Makes the window call IsFormInMonitor each time it is activated.
void KeepFormInMonitor(QWidget *window);
