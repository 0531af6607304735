/*
 * Keeps the pixel entries in insertion order and converts them to and from fixed-width text, in
 * which Selected is not stored.
 */
#include "ledfx/engine/XYChannelList.h"

#include "model/DMXPublic.h"

#include <algorithm>

void TXYChannelList::AddXYChannel(uint16_t x, uint16_t y, int32_t channel) {
  auto item = std::make_unique<TXYChannel>();
  item->X = x;
  item->Y = y;
  item->Channel = channel;
  List.push_back(std::move(item));
}

// Destroys the entries, so pointers obtained from Get dangle afterwards, also when SetAsText then
// rejects its text.
void TXYChannelList::Clear() {
  while (!List.empty())
    List.pop_back();
}

int32_t TXYChannelList::GetMaxChannelValue() const {
  int32_t result = 1;
  for (const auto &item : List)
    result = std::max(result, item->Channel);
  return result;
}

QString TXYChannelList::GetAsText() const {
  if (List.empty())
    return QString();
  const auto hex = [](int64_t v, int digits) {
    return QString::number(v, 16).toUpper().rightJustified(digits, QLatin1Char('0'), true);
  };
  QString text = hex(static_cast<int64_t>(List.size()) & 0xFFFF, 4);
  text.reserve(4 + 14 * static_cast<qsizetype>(List.size()));
  // Masking through uint32_t keeps a negative channel at six digits without a minus sign: -1
  // becomes FFFFFF.
  for (const auto &item : List)
    text += hex(item->X, 4) + hex(item->Y, 4) + hex(static_cast<uint32_t>(item->Channel) & 0xFFFFFF, 6);
  return text;
}

void TXYChannelList::SetAsText(const QString &text) {
  Clear();
  if (text.length() < 4)
    return;
  const int32_t n = hex4tobyte(QStringView(text).left(4));
  // Checked before reserving, so a mismatched count allocates nothing; a count of 0002 needs
  // exactly 32 characters.
  if (text.length() != 4 + 14 * static_cast<qsizetype>(n))
    return;
  List.reserve(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    // Entry 1 starts at character 18, after the count and entry 0.
    const QStringView entry = QStringView(text).mid(4 + 14 * k, 14);
    AddXYChannel(static_cast<uint16_t>(hex4tobyte(entry.mid(0, 4))), static_cast<uint16_t>(hex4tobyte(entry.mid(4, 4))),
                 hex6tobyte(entry.mid(8, 6)));
  }
}
