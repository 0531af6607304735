#pragma once
// The year calendar of the scheduler window: twelve month rows of 37 day columns, every row
// starting on a Monday, weekend columns shaded, the hours that hold events drawn as thin stripes
// inside each day and the selected day outlined. A click selects a day and tells the owner.
// Sizes are 96-dpi pixels (device-independent here); month names and weekday letters are fixed
// English texts, as the control always drew them.
//
// When the year changes and the selected day does not exist in the new year (29 February), the
// selection moves to 28 February.

#include "clocks/classScheduler.h"

#include <QColor>
#include <QDate>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class TSchedulerViewer : public QWidget {
  Q_OBJECT
public:
  static constexpr int MONTHS = 12, COLUMNS = 37;

  explicit TSchedulerViewer(QWidget *AOwner = nullptr);

  // The events to mark; the owner fills it and the next paint shows it.
  TSchedulerEventList FSchedulerEventList;

  // Colours take effect at the next paint (they do not repaint by themselves).
  void SetBackgroundColor(const QColor &c) { FBackgroundColor = c; }
  void SetTextColor(const QColor &c) { FTextColor = c; }
  void SetEventColor(const QColor &c) { FEventColor = c; }
  void SetWeekendColor(const QColor &c) { FWeekendColor = c; }
  // Sizes re-lay the control out and repaint it.
  void SetDayColumnWidth(int v);
  void SetMonthColumnWidth(int v);
  void SetRowHeight(int v);
  void SetOnDateChange(std::function<void(TSchedulerViewer *)> e) { FOnDateChange = std::move(e); }
  void SetYear(int year);
  void SetSelectedDate(const QDate &date);

  int Year() const { return FYear; }
  QDate SelectedDate() const { return FSelectedDate; }
  int SelectedX() const { return FSelectedX; }
  int SelectedY() const { return FSelectedY; }
  // The day number shown in a cell (0: empty).
  int DateAt(int monthRow, int column) const { return FDateArray[size_t(monthRow)][size_t(column)]; }
  // The top-left corner of a day cell's interior, in the control's pixels.
  QPoint CellOrigin(int monthRow, int column) const;
  int DayColumnWidth() const { return FDayColumnWidth; }
  int MonthColumnWidth() const { return FMonthColumnWidth; }
  int RowHeight() const { return FRowHeight; }

  void ChangeSize();
  void FillDateArray();
  // A press at (x, y); only the left button selects.
  void MouseDown(Qt::MouseButton button, int x, int y);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

private:
  void select(const QDate &date);

  QColor FBackgroundColor, FEventColor{Qt::red}, FTextColor, FWeekendColor;
  int FDayColumnWidth = 16, FMonthColumnWidth = 100, FRowHeight = 26;
  std::array<std::array<int, COLUMNS>, MONTHS> FDateArray{};
  QStringList FMonths, FWeekdays;
  int FYear = 0;
  int MonthColumnWidth3 = 0, MonthColumnWidth2 = 0, DayColumnWidth1 = 0, RowHeight1 = 0, FVertFactor = 0;
  QDate FSelectedDate;
  int FSelectedX = 0, FSelectedY = 0;
  std::function<void(TSchedulerViewer *)> FOnDateChange;
};
