#pragma once
// The wizard area of the main window: a panel ("pnlWizard") that holds the wizard main panel
// client-aligned and refreshes it each time the area is shown. Shown, it stands in the room of
// the panels it replaces (the fixture area and the parameter column), those are hidden, and the
// panels it keeps keep their widths; the main window's pad column shows and hides it.
//
// User-interface thread only.

#include <QPointer>
#include <QWidget>
#include <vector>

class QBoxLayout;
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

  // Puts the area into `columns` right after `first`, the first of the panels it replaces, with
  // the stretch of all of them together. Shown, it takes their room, and each of the `kept`
  // columns keeps the width it had; the area starts hidden.
  void PlaceInstead(QBoxLayout &columns, QWidget &first, const std::vector<QWidget *> &others,
                    const std::vector<QWidget *> &kept);
  // Shows the area and hides the panels it replaces, or the reverse.
  void ShowInPlace(bool shown);
  bool ShownInPlace() const { return !isHidden(); }

protected:
  void showEvent(class QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  struct TKeptColumn {
    QPointer<QWidget> Column;
    int MinimumWidth = 0, MaximumWidth = 0;
  };
  TfrmWizardMain *FPanel = nullptr;
  QPointer<QBoxLayout> FColumns;
  std::vector<QPointer<QWidget>> FReplaced;
  std::vector<TKeptColumn> FKept;
  void keepWidths(bool keep);
};

// Moves a wizard view that is taller than its parent by -deltaY within the parent (top edge at
// most 0, bottom edge not above the parent's) and keeps its scroll bar on the new place; a move
// that would leave the parent sets deltaY to 0 and leaves the view where it is.
void WizardViewScrollBy(QWidget &view, QScrollBar *bar, int &deltaY);
