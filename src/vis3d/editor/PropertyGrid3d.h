#pragma once
// The property grid of the 3D editors: one row per configuration item, key on the left, value on
// the right. A value is edited as free text, as text with an ellipsis button that opens a
// picker, or by a pick list; whichever way the edit ends (Enter, leaving the cell, a pick), the
// grid hands the row's new text to its owner, which applies and may correct it.

#include "vis3d/class3dconfig.h"

#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>

// The class name the grids record for a row of that item kind ("T3dconfigItemReal", ...).
QString ConfigItemClassName3d(T3dconfigItemKind kind);
// A row's value text: reals with four decimals in the locale's form, colours by name or "$"
// hexadecimal, other items as stored.
QString ConfigItemGridText3d(const T3dconfigItem &item);
// The value labels of the sliders: metres ("1.5000m") and degrees ("90.0000º").
QString ScaleValueLabel3d(double value);
QString AngleValueLabel3d(double value);

class QTableWidget;
class QWidget;

// The row of a grid whose key column holds key, -1 when none.
int PropertyGridRow3d(const QTableWidget &grid, const QString &key);

// The ellipsis of a grid row, kinds being the class names of the rows. A colour row: the colour
// dialog from the row's colour (black when its text names none), the result written and applied.
// The "filename" row, when the grid has a "library" row: the library picker (owned by owner);
// when confirmed the library is written and applied, then the file. setText writes a row's value
// text, validate applies a row.
void PropertyGridEllipsis3d(QWidget *owner, const QTableWidget &grid, const QStringList &kinds, int row,
                            const std::function<void(int row, const QString &text)> &setText,
                            const std::function<void(int row)> &validate);

class QLabel;
class QSlider;

// The six placement sliders of a 3D editor in this order, with their value labels: width, height
// and depth in hundredths of a metre, then the X, Y and Z angles in degrees.
extern const char *const kPlacementSliderKeys3d[6];
struct TPlacementSliders3d {
  QSlider *Slider[6];
  QLabel *Label[6];
};
// Each label from its slider's position.
void RefreshPlacementLabels3d(const TPlacementSliders3d &sliders);
// Sliders and labels from the items of a configuration (0 for an item it lacks, or without one);
// a slider goes to the value truncated, within its range.
void SetPlacementSliders3d(const TPlacementSliders3d &sliders, const T3dconfig *config);

enum TPropEditStyle3d : uint8_t { pesText, pesEllipsis, pesPickList };

// The delegate of a grid's value column; its parent is the grid.
class TPropertyGridDelegate3d : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  std::function<TPropEditStyle3d(int row)> RowStyle;
  std::function<QStringList(int row)> PickList;
  // The row's text as the edit left it, to apply.
  std::function<void(int row, const QString &text)> Commit;
  // The ellipsis button of a row was pressed; text is what the cell's editor held.
  std::function<void(int row, const QString &text)> Ellipsis;

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};
