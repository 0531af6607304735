#pragma once
// The wizard area of the main window: a panel ("pnlWizard") that shows a wizard view in a
// viewport with a vertical scroll bar beside it. The view sets its own height (the sum of its
// rows); the area keeps the scroll bar's range, follows the bar, and refreshes the view each
// time the area is shown. The main window's wizard button shows and hides it.
//
// User-interface thread only.

#include <QWidget>

class QAbstractButton;
class QScrollBar;
class TfrmWizardByGroup;

class TWizardArea : public QWidget {
  Q_OBJECT
public:
  explicit TWizardArea(QWidget *parent = nullptr);

  // The viewport the view is to be created in.
  QWidget *Viewport() const { return FViewport; }
  QScrollBar *ScrollBar() const { return FScrollBar; }
  // Takes the view (a child of Viewport) and hands it the scroll bar.
  void SetView(TfrmWizardByGroup *view);
  TfrmWizardByGroup *View() const { return FView; }
  // The toggle button that shows and hides the area.
  void AttachButton(QAbstractButton *button);
  // The scroll bar's range from the view's height.
  void UpdateScrollBar();

protected:
  void showEvent(class QShowEvent *event) override;
  void resizeEvent(class QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *FViewport;
  QScrollBar *FScrollBar;
  TfrmWizardByGroup *FView = nullptr;
};
