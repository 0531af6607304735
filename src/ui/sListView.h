#pragma once
// TsListView: the program's list view. For touch use it can treat every left press as one with
// Ctrl or Shift held, so that a tap toggles or extends the selection.

#include <QTreeWidget>

class TsListView : public QTreeWidget {
  Q_OBJECT
  Q_PROPERTY(bool ForceKeyCtrl READ ForceKeyCtrl WRITE SetForceKeyCtrl)
  Q_PROPERTY(bool ForceKeyShift READ ForceKeyShift WRITE SetForceKeyShift)
public:
  explicit TsListView(QWidget *parent = nullptr);

  bool ForceKeyCtrl() const { return FForceKeyCtrl; }
  void SetForceKeyCtrl(bool value) { FForceKeyCtrl = value; }
  bool ForceKeyShift() const { return FForceKeyShift; }
  void SetForceKeyShift(bool value) { FForceKeyShift = value; }

protected:
  void mousePressEvent(QMouseEvent *event) override;

private:
  bool FForceKeyCtrl = false;
  bool FForceKeyShift = false;
};
