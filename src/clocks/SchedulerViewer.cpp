/*
 * Draws a year as one row per month, with days lined up under weekday columns and the scheduled
 * hours as bars behind the day numbers. FDateArray maps each row and column to a day number, 0 for
 * an empty cell; painting, hit testing and selection all read it, so it is refilled before a date
 * in another year is selected. A left click is turned into a cell, then a date, and goes through
 * SetSelectedDate to select, which places the highlight and calls FOnDateChange.
 */
#include "clocks/SchedulerViewer.h"

#include "ui/language.h"
#include "ui/TextOr.h"
#include "platform/CommaText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace {
// Position of a date's weekday in a Monday-first week: 1 = Monday .. 7 = Sunday.
int SchedulerDayOfWeekMon2Sun(const QDate &date) {
  // Weekday number 2 gives 1, and 1 gives (1 - 2 + 7) % 7 + 1 = 7; adding 7 keeps the remainder
  // from going negative.
  constexpr int START_OF_WEEK = 2;
  return (SchedulerWeekDay(date) - START_OF_WEEK + 7) % 7 + 1;
}
}  // namespace

TSchedulerViewer::TSchedulerViewer(QWidget *AOwner) : QWidget(AOwner) {
  setObjectName(QStringLiteral("sv"));
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(7);
  setFont(f);
  const QPalette p = palette();
  FBackgroundColor = p.color(QPalette::Base);
  FTextColor = p.color(QPalette::Text);
  FWeekendColor = p.color(QPalette::Button);
  // paintEvent indexes both lists directly, so a translation needs twelve months and seven weekday
  // letters, Sunday first.
  FMonths = CommaTextToList(TextOr(lSchedulerMonthsShort, "Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec"));
  FWeekdays = CommaTextToList(TextOr(lSchedulerWeekdaysShort, "S,M,T,W,T,F,S"));
  setFocusPolicy(Qt::StrongFocus);
  ChangeSize();
  SetSelectedDate(QDate::currentDate());
}

// Must run after each change of a column width or the row height, because painting and CellOrigin
// use the sums cached here.
void TSchedulerViewer::ChangeSize() {
  MonthColumnWidth3 = FMonthColumnWidth + 3;
  MonthColumnWidth2 = FMonthColumnWidth + 2;
  DayColumnWidth1 = FDayColumnWidth + 1;
  RowHeight1 = FRowHeight + 1;
  // Whole pixels per hour: a row height of 50 gives 2, and one below 24 gives 0, which leaves the
  // hour bars without height.
  FVertFactor = FRowHeight / 24;
  // The height is 13 rows (heading and twelve months), each with a grid line, plus the closing
  // line: 13 * (FRowHeight + 1) + 1.
  setFixedSize(FDayColumnWidth * COLUMNS + FMonthColumnWidth + 40, FRowHeight * 13 + 14);
}

void TSchedulerViewer::SetDayColumnWidth(int v) {
  if (v == FDayColumnWidth)
    return;
  FDayColumnWidth = v;
  ChangeSize();
  update();
}

void TSchedulerViewer::SetMonthColumnWidth(int v) {
  if (v == FMonthColumnWidth)
    return;
  FMonthColumnWidth = v;
  ChangeSize();
  update();
}

void TSchedulerViewer::SetRowHeight(int v) {
  if (v == FRowHeight)
    return;
  FRowHeight = v;
  ChangeSize();
  update();
}

void TSchedulerViewer::FillDateArray() {
  for (int m = 1; m <= MONTHS; ++m) {
    auto &row = FDateArray[size_t(m - 1)];
    row.fill(0);
    const QDate first(FYear, m, 1);
    if (!first.isValid())
      continue;
    // January 2026 starts on a Thursday, so start is 3 and the days fill columns 3 to 33. The
    // longest case, start 6 with 31 days, needs 37 columns.
    const int start = SchedulerDayOfWeekMon2Sun(first) - 1;
    for (int d = 1; d <= first.daysInMonth(); ++d)
      row[size_t(start + d - 1)] = d;
  }
}

void TSchedulerViewer::SetYear(int year) {
  if (year == FYear)
    return;
  FYear = year;
  // Refilled before select, which searches the new year's cells.
  FillDateArray();
  if (FSelectedDate.isValid() && FSelectedDate.year() != year) {
    // A selected leap day in a year without one becomes the last day of February.
    const int day = std::min(FSelectedDate.day(), QDate(year, FSelectedDate.month(), 1).daysInMonth());
    select(QDate(year, FSelectedDate.month(), day));
  }
  update();
}

// FDateArray must already hold the date's year, since the highlighted column is found by looking
// for the day number in the month's row. Repainting is left to the caller.
void TSchedulerViewer::select(const QDate &date) {
  FSelectedDate = date;
  FSelectedY = date.month() - 1;
  FSelectedX = 0;
  const auto &row = FDateArray[size_t(FSelectedY)];
  for (int c = 0; c < COLUMNS; ++c)
    if (row[size_t(c)] == date.day()) {
      FSelectedX = c;
      break;
    }
  if (FOnDateChange)
    FOnDateChange(this);
}

void TSchedulerViewer::SetSelectedDate(const QDate &date) {
  if (!date.isValid() || date == FSelectedDate)
    return;
  // The year is switched here and not through SetYear, so select runs once and FOnDateChange is
  // called once.
  if (date.year() != FYear) {
    FSelectedDate = date;  // SetYear keeps the day as it is in its own year
    FYear = date.year();
    FillDateArray();
  }
  select(date);
  update();
}

void TSchedulerViewer::MouseDown(Qt::MouseButton button, int x, int y) {
  if (button != Qt::LeftButton)
    return;
  const int dx = x - FMonthColumnWidth - 3, dy = y - FRowHeight - 2;
  // A small negative offset would divide to 0 below and count as the first row or column, so
  // clicks on the headings stop here.
  if (dx <= 0 || dy <= 0)
    return;
  const int row = dy / (FRowHeight + 1);
  if (row >= MONTHS)
    return;  // below the last month
  // Columns 6 to 27 hold a day in every month, so the search from either side of column 15 moves
  // towards the filled cells. In January 2026 a click in column 1 ends at column 3, the 1st, and
  // one in column 35 at column 33, the 31st.
  int column = std::min(dx / (FDayColumnWidth + 1), COLUMNS - 1);
  const auto &cells = FDateArray[size_t(row)];
  // A click before the first day selects the first day, one after the last day the last.
  if (column > 15)
    while (column > 0 && cells[size_t(column)] == 0)
      --column;
  else
    while (column < COLUMNS - 1 && cells[size_t(column)] == 0)
      ++column;
  // Still 0 only when the whole row is empty, as for a year without valid dates.
  if (cells[size_t(column)] == 0)
    return;
  SetSelectedDate(QDate(FYear, row + 1, cells[size_t(column)]));
  update();
}

void TSchedulerViewer::mousePressEvent(QMouseEvent *event) {
  const QPoint p = event->position().toPoint();
  MouseDown(event->button(), p.x(), p.y());
  QWidget::mousePressEvent(event);
}

QPoint TSchedulerViewer::CellOrigin(int monthRow, int column) const {
  return {DayColumnWidth1 * column + MonthColumnWidth3, RowHeight1 * (monthRow + 1)};
}

void TSchedulerViewer::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const int w = width(), h = height();
  const int DCW1 = DayColumnWidth1, MCW2 = MonthColumnWidth2, MCW3 = MonthColumnWidth3, RH1 = RowHeight1,
            V = FVertFactor;
  p.fillRect(0, 0, w, h, FBackgroundColor);
  // Column 0 is a Monday, so 5 and 6 are the first weekend. QRect includes both corner points,
  // hence the - 1.
  for (int k : {5, 12, 19, 26, 33})
    p.fillRect(QRect(QPoint(MCW2 + DCW1 * k, 0), QPoint(MCW2 + DCW1 * (k + 2) - 1, h - 1)), FWeekendColor);
  p.setPen(FWeekendColor);
  for (int r = 0; r <= 13; ++r)
    p.drawLine(0, RH1 * r, w, RH1 * r);
  p.drawLine(0, 0, 0, h);
  for (int c = 0; c <= COLUMNS; ++c)
    p.drawLine(MCW2 + DCW1 * c, 0, MCW2 + DCW1 * c, h);

  const QFontMetrics fm(font());
  const int textHeight = fm.height();
  const auto textAt = [&](int x, int y, const QString &text) { p.drawText(x, y + fm.ascent(), text); };
  // Names and letters keep the pen colour the last day number left.
  p.setPen(palette().color(QPalette::WindowText));
  // The letters start with Sunday but the columns with Monday, so this begins at 1 and wraps to 0
  // at each Sunday.
  int weekday = 1;
  for (int y = 0; y < MONTHS; ++y) {
    const QString &month = FMonths[y];
    textAt((FMonthColumnWidth - fm.horizontalAdvance(month)) / 2 + 2, RH1 * (y + 1) + (FRowHeight - textHeight) / 2,
           month);
    for (int x = 0; x < COLUMNS; ++x) {
      if (y == 0) {
        const QString &letter = FWeekdays[weekday];
        textAt(DCW1 * x + MCW3 + (FDayColumnWidth - fm.horizontalAdvance(letter)) / 2, (FRowHeight - textHeight) / 2,
               letter);
        weekday = (weekday + 1) % 7;
      }
      const int d = FDateArray[size_t(y)][size_t(x)];
      if (d == 0)
        continue;
      // Bit n stands for the hour from n. With V = 2, hour 9 fills pixels 19 and 20 below the
      // row's top line.
      const uint32_t hours = FSchedulerEventList.UsedHoursInDay(FYear, y + 1, d);
      for (int hour = 0; hour < 24; ++hour)
        if (hours & (1u << hour))
          p.fillRect(QRect(QPoint(DCW1 * x + MCW3, RH1 * (y + 1) + hour * V + 1),
                           QPoint(DCW1 * x + MCW3 + FDayColumnWidth - 1, RH1 * (y + 1) + (hour + 1) * V)),
                     FEventColor);
      // Drawn after the hour bars so that the number stays readable on top of them.
      const QString day = QString::number(d);
      p.setPen(FTextColor);
      textAt(DCW1 * x + MCW3 + (FDayColumnWidth - fm.horizontalAdvance(day)) / 2,
             RH1 * (y + 1) + (FRowHeight - textHeight) / 2, day);
      if (x == FSelectedX && y == FSelectedY) {
        p.setPen(QPen(FTextColor, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(QPoint(DCW1 * x + MCW3, RH1 * (y + 1) + 2), QPoint(DCW1 * (x + 1) + MCW3, RH1 * (y + 2))));
        p.setPen(QPen(FTextColor, 1));
      }
    }
  }
}
