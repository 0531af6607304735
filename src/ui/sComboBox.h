#pragma once
// TsComboBox: the program's combo box. Windows place it instead of the plain widget so that the
// navigation by controller and the touch helpers recognise it by its class. In touch mode its
// focus opens a pop-up at the right edge of the screen with one large button per item; the list
// of buttons can be dragged when it is taller than the screen.

#include <QComboBox>
#include <QPointer>

class QToolButton;

class TsComboBox : public QComboBox {
  Q_OBJECT
public:
  explicit TsComboBox(QWidget *parent = nullptr);
  ~TsComboBox() override;

  // The open pop-up and the panel carrying its item buttons (nullptr when none).
  QWidget *OptForm() const { return FOptForm; }
  QWidget *OptScroll() const { return FOptScroll; }
  QList<QToolButton *> OptButtons() const;
  bool OptCanClick() const { return FOptCanClick; }

  void DestroyOptionsForm();
  // Chooses the item of the button (a drag before it only re-arms the next tap).
  void OptClick(int index);
  // Moves every item button by delta when the list stays within its ends.
  void MoveButtons(int delta);

protected:
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void EnterNew();
  void UpdateOptionsForm(QWidget *window);

  bool FOptCanClick = true;
  int FOptY = 0;
  QPointer<QWidget> FOptForm;
  QPointer<QWidget> FOptScroll;
};
