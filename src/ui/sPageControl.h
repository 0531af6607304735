#pragma once
// TsPageControl: the program's TabWidget. Windows place it instead of the plain widget so that the
// navigation by controller and the touch and screen-scale helpers recognise it by its class.
//
// Its tabs always stand in sight: where the window is too narrow for every caption, the widest
// captions give way and are shortened with "…", each such tab showing its whole caption as its
// tool tip, instead of tabs hidden behind scroll arrows.

#include <QTabBar>
#include <QTabWidget>

class TsPageControl : public QTabWidget {
  Q_OBJECT
public:
  explicit TsPageControl(QWidget *parent = nullptr);
};

// The page control's tab bar: every tab in sight, a shortened caption whole in its tool tip.
class TsTabBar : public QTabBar {
  Q_OBJECT
public:
  explicit TsTabBar(QWidget *parent = nullptr);

protected:
  // Where the bar is too short for every caption, the widest tabs give way first, down to a
  // common width, so that the short captions stay whole.
  QSize tabSizeHint(int index) const override;
  void tabLayoutChange() override;

private:
  // The width no tab may pass for all of them to stand side by side; 0 where they all fit.
  int widestTabAllowed() const;
};
