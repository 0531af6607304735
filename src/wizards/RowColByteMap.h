#pragma once
// A resizable grid of bytes, row by row, with a default byte for new cells: the colour wizard's
// table of colour codes (each column a fixture or block of fixtures, each row one step). It
// travels in parameter texts as upper-case hexadecimal: the row count, the column count, then
// every cell as two digits, row by row.
//
// The cells are one contiguous array, so that the output cycle's reads never allocate. The grid
// holds at most 255 rows and 255 columns: a larger one would write a count of three digits that
// no longer reads back.
//
// Threads: edited on the user-interface thread, read by the output cycle (plain bytes).

#include <QString>
#include <cstdint>
#include <vector>

class TRowColByteMap {
public:
  static constexpr int32_t MAX_COUNT = 255;

  explicit TRowColByteMap(uint8_t defaultValue);

  int32_t RowCount() const { return FRowCount; }
  int32_t ColCount() const { return FColCount; }
  uint8_t DefaultValue() const { return FDefaultValue; }

  // The 1 x 1 grid of the default byte (callers use it only on an empty grid).
  void CreateDefault();
  // No rows and no columns.
  void Clear();
  // Clear, then the default grid.
  void Reset();
  // Inserts a default column / row at index 0..count; other indexes and a full grid change
  // nothing.
  void AddCol(int32_t index);
  void AddRow(int32_t index);
  // Removes an existing column / row; other indexes change nothing.
  void DeleteCol(int32_t index);
  void DeleteRow(int32_t index);
  // Column first, then row; 0 outside the grid. Never allocates.
  uint8_t GetData(int32_t col, int32_t row) const {
    if (col < 0 || col >= FColCount || row < 0 || row >= FRowCount)
      return 0;
    return FCells[static_cast<size_t>(row) * static_cast<size_t>(FColCount) + static_cast<size_t>(col)];
  }
  // Ignored outside the grid.
  void SetData(int32_t col, int32_t row, uint8_t value);
  void SetAllValues(uint8_t value);

  QString GetAsText() const;
  // A text of the wrong length gives the default grid; digits are read by the data model's
  // digit rule (anything but 0-9 and A-E counts as 15).
  void SetAsText(const QString &text);

private:
  std::vector<uint8_t> FCells;
  int32_t FRowCount = 0;
  int32_t FColCount = 0;
  uint8_t FDefaultValue;
};
