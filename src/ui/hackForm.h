#pragma once
// Two operations on any window or container: placing a window as a strip at the right edge of
// the main window's monitor, and finding the control that follows another in the tab order.

class QWidget;

namespace THackForm {
// Makes the window a borderless strip 250 pixels wide, as high as the whole monitor nearest to
// the main window (mainWindow nullptr: the program's main window), at the monitor's right edge.
// The monitor comes from ScreenGeometry.
void InitialPosition(QWidget *window, QWidget *mainWindow = nullptr);
// The control after x among container's direct children, in tab order, that can take the focus;
// wraps around; x itself when no other qualifies (and x does); nullptr when none qualifies.
QWidget *NextControl(QWidget *container, QWidget *x);
} // namespace THackForm
