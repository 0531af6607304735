#pragma once
// A fixture's direct pixel map (LED fill mode 5): pixels placed freely on the LED canvas, each
// with its own first channel in the extended output, and the hexadecimal text form the fixture
// stores in its node.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TXYChannel {
public:
  uint16_t X = 0;
  uint16_t Y = 0;
  int32_t Channel = 0; // absolute channel of the extended output
  bool Selected = false;
};

class TXYChannelList {
public:
  // The most entries the text form can count (4 hexadecimal digits).
  static constexpr int MAX_ENTRIES = 0xFFFF;

  // Appends an unselected entry; false (nothing added) once the list holds MAX_ENTRIES, so
  // that every list can be written and read back.
  bool AddXYChannel(uint16_t x, uint16_t y, int32_t channel);
  // Gives the first entry at (x, y) the channel; false when no entry lies there.
  bool UpdateXYChannel(uint16_t x, uint16_t y, int32_t channel);
  void Clear();
  void DeleteSelected();
  // Removes every entry at (x, y), duplicates included.
  void DeleteXY(uint16_t x, uint16_t y);
  bool HasXY(uint16_t x, uint16_t y) const;
  // Smallest channel; 1 for an empty list (and when every channel is 262,144 or more).
  int32_t GetMinChannelValue() const;
  void ResetSelected();
  // Marks exactly the entries inside the rectangle (bounds included, corners in any order).
  void Select(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // Moves the selected entries together by (deltaX, deltaY); refused (false, nothing moved)
  // when a target lies off 0..maxX - 1, 0..maxY - 1 or on an entry that is not selected.
  bool MoveSelected(int32_t deltaX, int32_t deltaY, int32_t maxX, int32_t maxY);
  int GetCount() const { return static_cast<int>(List.size()); }
  int Count() const { return GetCount(); }
  TXYChannel *Get(int index) const { return List[static_cast<size_t>(index)].get(); }
  // Largest channel, at least 1 (1 for an empty list).
  int32_t GetMaxChannelValue() const;
  // Empty for an empty list; else 4 hex digits of the count, then per entry 4 digits of X, 4 of
  // Y and 6 of the channel, upper case.
  QString GetAsText() const;
  // Clears the list; a text whose length does not match its count leaves it empty. Digits are
  // read by value in either letter case; any other character counts as 15.
  void SetAsText(const QString &text);

  std::vector<std::unique_ptr<TXYChannel>> List;
};
