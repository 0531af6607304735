#pragma once
// TsSpinEdit: the program's spin edit. Windows place it instead of the plain widget so that the
// navigation by controller and the list and touch helpers recognise it by its class. In touch
// mode its focus opens a pop-up at the right edge of the screen: a number pad, "-" and "+", and
// a column of ready values; the mouse wheel steps it by Increment in every mode.

#include <QPointer>
#include <QSpinBox>

class QScrollArea;

class TsSpinEdit : public QSpinBox {
  Q_OBJECT
public:
  explicit TsSpinEdit(QWidget *parent = nullptr);
  ~TsSpinEdit() override;

  int Value() const { return value(); }
  void SetValue(int v) { setValue(v); }
  int MinValue() const { return minimum(); }
  int MaxValue() const { return maximum(); }
  int Increment() const { return singleStep(); }
  void UpClick() { stepBy(1); }
  void DownClick() { stepBy(-1); }

  // The open pop-up (nullptr when none) and the digits typed on its pad since it opened.
  QWidget *OptForm() const { return FOptForm; }
  QString TouchValue() const { return FTouchValue; }
  // The pad's buttons by tag (digits, -1 "Back", -2 "Enter") and the ready values' column.
  void OptNumberClick(int tag);
  void OptValuesClick(int value);
  QScrollArea *ValuesColumn() const;

  void DestroyOptionsForm();

protected:
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;

private:
  void EnterNew();
  void ExitNew();
  void UpdateOptionsForm(QWidget *window);
  void focusNext();

  QPointer<QWidget> FOptForm;
  QPointer<QWidget> FValues; // the ready values' scroll area
  QString FTouchValue;
};
