#pragma once
// TfrmColorDialog: picks one colour on a colour wheel (hue around, saturation outwards, with a
// brightness bar). ChooseColor shows it and returns the picked colour, or the given one when the
// operator cancels.

#include "platform/WinColor.h"
#include "ui/sBitBtn.h"

#include <QDialog>
#include <QWidget>

class TsPanel;

// The picker: SelectedColor is the colour under the selection; a double click emits
// DoubleClicked after selecting the point.
class THexaColorPicker : public QWidget {
  Q_OBJECT
public:
  explicit THexaColorPicker(QWidget *parent = nullptr);
  QColor SelectedColor() const { return FColor; }
  void SetSelectedColor(const QColor &color);
  // The colour at a point of the picker (invalid outside the wheel and the bar).
  QColor ColorAt(const QPoint &p) const;

signals:
  void Changed();
  void DoubleClicked();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
  QRect wheelRect() const;
  QRect barRect() const;
  void pick(const QPoint &p);
  QColor FColor = Qt::white;
};

class TfrmColorDialog : public QDialog {
  Q_OBJECT
public:
  explicit TfrmColorDialog(QWidget *parent = nullptr);
  void SetColor(TColor color);
  // Shows the dialog modally, takes the picker's colour (also after a cancel) and tells whether
  // the operator confirmed.
  bool Execute();

  TColor FColor = 0;
  TsPanel *pnl;
  THexaColorPicker *FHexa;
  TsBitBtn *btOk;
  TsBitBtn *btCancel;

  void reject() override;
};

TColor ChooseColor(TColor color);
