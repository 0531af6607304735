#pragma once
// The wizard area of the main window: a panel ("pnlWizard") that holds the wizard main panel
// client-aligned and refreshes it each time the area is shown. The main window's wizard button
// shows and hides it.
//
// User-interface thread only.

#include <QWidget>

class QAbstractButton;
class QScrollBar;
class TfrmWizardByGroup;
class TfrmWizardMain;

class TWizardArea : public QWidget {
  Q_OBJECT
public:
  explicit TWizardArea(QWidget *parent = nullptr);

  // Takes the panel (made a child of the area).
  void SetPanel(TfrmWizardMain *panel);
  TfrmWizardMain *Panel() const { return FPanel; }
  // The panel's by-group view (null without a panel).
  TfrmWizardByGroup *View() const;
  // The toggle button that shows and hides the area.
  void AttachButton(QAbstractButton *button);

protected:
  void showEvent(class QShowEvent *event) override;

private:
  TfrmWizardMain *FPanel = nullptr;
};

// Moves a wizard view that is taller than its parent by -deltaY within the parent (top edge at
// most 0, bottom edge not above the parent's) and keeps its scroll bar on the new place; a move
// that would leave the parent sets deltaY to 0 and leaves the view where it is.
void WizardViewScrollBy(QWidget &view, QScrollBar *bar, int &deltaY);
