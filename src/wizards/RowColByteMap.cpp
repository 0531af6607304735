/*
 * Keeps a grid of bytes in one flat row-major array, where the cell at (row, col) sits at row *
 * FColCount + col. Each edit has to keep the array length equal to rows times columns, since the
 * indexing relies on it. Out-of-range indexes are ignored without a report. The text form carries
 * both counts ahead of the cells, so loading can check the length before it accepts the data.
 */
#include "wizards/RowColByteMap.h"

#include <algorithm>

#include "model/DMXPublic.h"

TRowColByteMap::TRowColByteMap(uint8_t defaultValue) : FDefaultValue(defaultValue) { CreateDefault(); }

void TRowColByteMap::CreateDefault() {
  FRowCount = 1;
  FColCount = 1;
  FCells.assign(1, FDefaultValue);
}

void TRowColByteMap::Clear() {
  FRowCount = 0;
  FColCount = 0;
  FCells.clear();
}

void TRowColByteMap::Reset() {
  Clear();
  CreateDefault();
}

void TRowColByteMap::AddCol(int32_t index) {
  if (index < 0 || index > FColCount || FColCount >= MAX_COUNT)
    return;
  const size_t cols = static_cast<size_t>(FColCount);
  // Rows from the last, so that the positions still to visit do not move.
  for (int32_t r = FRowCount; r-- > 0;)
    FCells.insert(FCells.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(r) * cols + static_cast<size_t>(index)),
                  FDefaultValue);
  ++FColCount;
}

void TRowColByteMap::AddRow(int32_t index) {
  if (index < 0 || index > FRowCount || FRowCount >= MAX_COUNT)
    return;
  const size_t cols = static_cast<size_t>(FColCount);
  FCells.insert(FCells.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(index) * cols), cols, FDefaultValue);
  ++FRowCount;
}

void TRowColByteMap::DeleteCol(int32_t index) {
  if (index < 0 || index >= FColCount)
    return;
  const size_t cols = static_cast<size_t>(FColCount);
  for (int32_t r = FRowCount; r-- > 0;)
    FCells.erase(FCells.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(r) * cols + static_cast<size_t>(index)));
  --FColCount;
}

// Deleting the last row keeps the column count, so a following AddRow(0) gives a row of the same
// width.
void TRowColByteMap::DeleteRow(int32_t index) {
  if (index < 0 || index >= FRowCount)
    return;
  const size_t cols = static_cast<size_t>(FColCount);
  const auto first = FCells.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(index) * cols);
  FCells.erase(first, first + static_cast<std::ptrdiff_t>(cols));
  --FRowCount;
}

void TRowColByteMap::SetData(int32_t col, int32_t row, uint8_t value) {
  if (col < 0 || col >= FColCount || row < 0 || row >= FRowCount)
    return;
  FCells[static_cast<size_t>(row) * static_cast<size_t>(FColCount) + static_cast<size_t>(col)] = value;
}

// FDefaultValue is untouched, so rows and columns added later still get the constructor's value.
void TRowColByteMap::SetAllValues(uint8_t value) { std::fill(FCells.begin(), FCells.end(), value); }

namespace {
void appendHex(QString &text, int32_t value, int width) {
  // Padding never shortens, so only values up to 255 keep the two-digit fields that SetAsText
  // slices by position.
  text += QString::number(value, 16).toUpper().rightJustified(width, u'0');
}
}  // namespace

// One row of two cells holding 10 and 255 gives "01020AFF".
QString TRowColByteMap::GetAsText() const {
  QString text;
  text.reserve(static_cast<qsizetype>(FCells.size() + 2) * 2);
  appendHex(text, FRowCount, 2);
  appendHex(text, FColCount, 2);
  for (uint8_t cell : FCells)
    appendHex(text, cell, 2);
  return text;
}

// The old contents are dropped first, so text of the wrong length leaves the 1 x 1 default.
void TRowColByteMap::SetAsText(const QString &text) {
  Clear();
  if (text.size() > 3) {
    const int32_t rows = hextobyte(QStringView(text).mid(0, 2));
    const int32_t cols = hextobyte(QStringView(text).mid(2, 2));
    // Two digits per cell plus four for the counts: 2 x 3 needs exactly 16 characters.
    if (text.size() == (static_cast<qsizetype>(rows) * cols + 2) * 2) {
      FRowCount = rows;
      FColCount = cols;
      FCells.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols));
      for (size_t k = 0; k < FCells.size(); ++k)
        FCells[k] = hextobyte(QStringView(text).mid(static_cast<qsizetype>(k + 2) * 2, 2));
    }
  }
  // A grid with just one count at zero, such as "0003", is kept as loaded.
  if (FRowCount == 0 && FColCount == 0)
    CreateDefault();
}
