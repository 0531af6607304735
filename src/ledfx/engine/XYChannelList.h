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
  void AddXYChannel(uint16_t x, uint16_t y, int32_t channel);
  void Clear();
  int GetCount() const { return static_cast<int>(List.size()); }
  int Count() const { return GetCount(); }
  TXYChannel *Get(int index) const { return List[static_cast<size_t>(index)].get(); }
  // Largest channel, at least 1 (1 for an empty list).
  int32_t GetMaxChannelValue() const;
  // Empty for an empty list; else 4 hex digits of the count, then per entry 4 digits of X,
  // 4 of Y and 6 of the channel, upper case.
  QString GetAsText() const;
  // Clears the list; a text whose length does not match its count leaves it empty.
  void SetAsText(const QString &text);

  std::vector<std::unique_ptr<TXYChannel>> List;
};
