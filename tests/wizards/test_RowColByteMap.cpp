/*
 * Checks a grid of bytes against its text form, in which two hexadecimal digits each give the row
 * count, the column count and then every cell, row by row. The cases read cells through one
 * helper, so a grid can be compared whole after it is loaded, reshaped or filled. Text that does
 * not fit its own counts must leave a usable 1 x 1 grid, and growth must stop where a count still
 * fits two digits.
 */
#include <gtest/gtest.h>

#include <QString>

#include "wizards/RowColByteMap.h"

namespace {
// The grid's cells row by row.
std::vector<std::vector<int>> mapCells(const TRowColByteMap &m) {
  std::vector<std::vector<int>> v(static_cast<size_t>(m.RowCount()));
  for (int r = 0; r < m.RowCount(); ++r)
    for (int c = 0; c < m.ColCount(); ++c)
      v[static_cast<size_t>(r)].push_back(m.GetData(c, r));
  return v;
}
}  // namespace

TEST(RowColByteMap, DefaultGridAndText) {
  TRowColByteMap m(23);
  EXPECT_EQ(m.RowCount(), 1);
  EXPECT_EQ(m.ColCount(), 1);
  EXPECT_EQ(m.GetAsText(), "010117");
  EXPECT_EQ(m.GetData(5, 0), 0) << "outside the grid";
  EXPECT_EQ(m.GetData(0, -1), 0);

  // Two rows of three, 23 everywhere but a 0 at row 1, column 2; upper-case digits.
  m.AddCol(1);
  m.AddCol(2);
  m.AddRow(1);
  m.SetData(2, 1, 0);
  m.SetData(0, 0, 0xAB);
  m.SetData(7, 7, 1);  // ignored
  EXPECT_EQ(m.GetAsText(), "0203AB1717171700");
  // Built with 0 rather than 23, so the matching cells can only have come from the text.
  TRowColByteMap back(0);
  back.SetAsText(m.GetAsText());
  EXPECT_EQ(mapCells(back), mapCells(m));
}

TEST(RowColByteMap, TextsThatDoNotFit) {
  // The length must be exactly 4 + 2 x rows x cols. "0003" therefore loads as 0 x 3 with no cells,
  // while "0000" falls back to the default grid.
  struct Case {
    const char *text;
    int rows, cols;
    std::vector<std::vector<int>> cells;
  } cases[] = {
      {"010117", 1, 1, {{23}}},
      {"", 1, 1, {{9}}},          // the default grid of the map's own byte
      {"01", 1, 1, {{9}}},
      {"010217", 1, 1, {{9}}},    // announces 1 x 2: needs 8 characters
      {"01021717FF", 1, 1, {{9}}},
      {"0000", 1, 1, {{9}}},
      {"0003", 0, 3, {}},
      {"0200", 2, 0, {{}, {}}},
      {"0101ab", 1, 1, {{0xFF}}},  // lower case reads as 15 for each digit
      {"0101AB", 1, 1, {{0xAB}}},
      {"0101ZZ", 1, 1, {{0xFF}}},
      {"0101zz", 1, 1, {{0xFF}}},
  };
  for (const Case &c : cases) {
    TRowColByteMap m(9);
    m.SetAsText(QString::fromLatin1(c.text));
    EXPECT_EQ(m.RowCount(), c.rows) << c.text;
    EXPECT_EQ(m.ColCount(), c.cols) << c.text;
    EXPECT_EQ(mapCells(m), c.cells) << c.text;
  }
}

TEST(RowColByteMap, ColumnsAndRowsMove) {
  TRowColByteMap m(23);
  m.SetAsText(QStringLiteral("0203010203040506"));
  m.AddCol(0);
  EXPECT_EQ(mapCells(m), (std::vector<std::vector<int>>{{23, 1, 2, 3}, {23, 4, 5, 6}}));
  // Index 4 equals the column count, so it appends; the count is then 5, which puts 6 outside.
  m.AddCol(4);  // appends
  m.AddCol(6);  // outside: nothing
  m.DeleteCol(2);
  EXPECT_EQ(mapCells(m), (std::vector<std::vector<int>>{{23, 1, 3, 23}, {23, 4, 6, 23}}));
  m.AddRow(0);
  m.DeleteRow(2);
  m.DeleteRow(-1);
  m.DeleteCol(9);
  EXPECT_EQ(mapCells(m), (std::vector<std::vector<int>>{{23, 23, 23, 23}, {23, 1, 3, 23}}));
  m.SetAllValues(7);
  EXPECT_EQ(mapCells(m), (std::vector<std::vector<int>>{{7, 7, 7, 7}, {7, 7, 7, 7}}));
  m.Reset();
  EXPECT_EQ(m.GetAsText(), "010117");
}

TEST(RowColByteMap, StopsAt255RowsAndColumns) {
  // A larger grid would write a three-digit count that does not read back.
  TRowColByteMap m(23);
  for (int i = 0; i < 300; ++i) {
    m.AddCol(0);
    m.AddRow(0);
  }
  EXPECT_EQ(m.RowCount(), 255);
  EXPECT_EQ(m.ColCount(), 255);
  // The last cell differs from the fill of 23, so a shifted or shortened read would show.
  m.SetData(254, 254, 0x42);
  TRowColByteMap back(0);
  back.SetAsText(m.GetAsText());
  EXPECT_EQ(back.RowCount(), 255);
  EXPECT_EQ(back.ColCount(), 255);
  EXPECT_EQ(back.GetData(254, 254), 0x42);
}
