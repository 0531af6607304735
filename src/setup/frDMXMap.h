#pragma once
// "DMX channel map": one universe of the show as 32 x 16 channel cells, every fixture's extent
// with seams where fixtures start and end, the chosen fixture in blue and every channel claimed
// twice in red; beside it the fixtures in conflict anywhere in the show, the universe's usage and
// the DIP switches of the clicked channel. The window changes nothing in the show.

#include "setup/DMXMap.h"
#include "ui/sBitBtn.h"

#include <QDialog>
#include <QFont>
#include <QStaticText>
#include <vector>
#include <QWidget>

class TDevices;
class TDipSwitch;
class TsComboBox;
class TsLabel;
class TsListBox;
class TsSpinEdit;

// The grid: 512 cells painted in one widget, the columns and rows sharing its size exactly.
class TDMXMapGrid : public QWidget {
  Q_OBJECT
public:
  TDMXMapGrid(QWidget *parent, const TDMXCellInfoArray &cells);
  // Left edge and width of column i, top edge and height of row j.
  int ColumnLeft(int column) const;
  int ColumnWidth(int column) const;
  int RowTop(int row) const;
  int RowHeight(int row) const;
  QRect CellRect(int column, int row) const;
  // The brush of a cell: red for a conflict, blue for the chosen fixture, green for another.
  QColor CellColor(const TDMXCellInfo &cell) const;

signals:
  // A cell was clicked: its channel within the universe (1..512).
  void SelectCell(int channel);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

private:
  int edge(int index, int count, int size) const;
  const TDMXCellInfoArray &FCells;
  std::vector<QStaticText> FNumbers;
  QFont FNumbersFont;
};

class TfrmDMXMap : public QDialog {
  Q_OBJECT
public:
  TfrmDMXMap(QWidget *parent, const TDevices *devices);

  // Chooses the fixture of that name (no choice when it is not offered) and shows its universe.
  void SelectDevice(const QString &deviceName);
  void RefreshDMXCellInfoArray();
  void cbSelectedChange();

  const TDevices *FDevices;
  TDMXCellInfoArray FDMXCellInfoArray;
  TDMXMapGrid *gridDMX;
  TsLabel *lbUniverse, *lbFixture, *lbConflict, *lbStat;
  TsSpinEdit *edUniverse;
  TsComboBox *cbSelected;
  TsListBox *lstConflict;
  TDipSwitch *dip;
  TsBitBtn *btOk;
};
