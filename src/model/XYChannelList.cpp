/*
 * Keeps pixel entries in insertion order and converts them to and from one hexadecimal text.
 * Editing takes two steps: Select sets the marks on the entries, then MoveSelected or
 * DeleteSelected acts on them. The marks are not part of the text, so entries read by SetAsText
 * start unselected. Positions are searched linearly and may repeat.
 */
#include "model/XYChannelList.h"

#include "model/DMXPublic.h"

#include <algorithm>

bool TXYChannelList::AddXYChannel(uint16_t x, uint16_t y, int32_t channel) {
  if (List.size() >= MAX_ENTRIES)
    return false;
  // The position is not checked, so a second entry at the same (x, y) is simply appended.
  auto item = std::make_unique<TXYChannel>();
  item->X = x;
  item->Y = y;
  item->Channel = channel;
  List.push_back(std::move(item));
  return true;
}

bool TXYChannelList::UpdateXYChannel(uint16_t x, uint16_t y, int32_t channel) {
  for (auto &item : List)
    if (item->X == x && item->Y == y) {
      item->Channel = channel;
      return true;
    }
  return false;
}

void TXYChannelList::DeleteSelected() {
  std::erase_if(List, [](const std::unique_ptr<TXYChannel> &item) { return item->Selected; });
}

void TXYChannelList::DeleteXY(uint16_t x, uint16_t y) {
  std::erase_if(List, [x, y](const std::unique_ptr<TXYChannel> &item) { return item->X == x && item->Y == y; });
}

bool TXYChannelList::HasXY(uint16_t x, uint16_t y) const {
  return std::any_of(List.begin(), List.end(), [x, y](const auto &item) { return item->X == x && item->Y == y; });
}

int32_t TXYChannelList::GetMinChannelValue() const {
  int32_t result = CHANNEL_COUNT_EXT_CONST;
  for (const auto &item : List)
    result = std::min(result, item->Channel);
  return result == CHANNEL_COUNT_EXT_CONST ? 1 : result;
}

void TXYChannelList::ResetSelected() {
  for (auto &item : List)
    item->Selected = false;
}

void TXYChannelList::Select(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const auto [xl, xh] = std::minmax(x1, x2);
  const auto [yl, yh] = std::minmax(y1, y2);
  // The mark is assigned, not added to: entries outside the rectangle lose an earlier selection.
  for (auto &item : List)
    item->Selected = item->X >= xl && item->X <= xh && item->Y >= yl && item->Y <= yh;
}

bool TXYChannelList::MoveSelected(int32_t deltaX, int32_t deltaY, int32_t maxX, int32_t maxY) {
  for (const auto &item : List) {
    if (!item->Selected)
      continue;
    // Summed in 64 bits so that a large delta cannot overflow; X = 3 with deltaX = -4 gives -1 and
    // refuses the move.
    const int64_t tx = int64_t(item->X) + deltaX, ty = int64_t(item->Y) + deltaY;
    if (tx < 0 || ty < 0 || tx >= maxX || ty >= maxY)
      return false;
    // Only unselected entries can block. Selected ones all shift by the same amount, so one may
    // take the place another is leaving.
    for (const auto &other : List)
      if (!other->Selected && other->X == tx && other->Y == ty)
        return false;
  }
  // Runs only after every target has passed, which keeps a refused move from shifting part of the
  // selection.
  for (auto &item : List)
    if (item->Selected) {
      item->X = static_cast<uint16_t>(item->X + deltaX);
      item->Y = static_cast<uint16_t>(item->Y + deltaY);
    }
  return true;
}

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
  // One entry with X 1, Y 2 and channel 256 gives "0001" + "0001" + "0002" + "000100". Only the
  // low 24 bits of the channel are kept.
  for (const auto &item : List)
    text += hex(item->X, 4) + hex(item->Y, 4) + hex(static_cast<uint32_t>(item->Channel) & 0xFFFFFF, 6);
  return text;
}

namespace {
// Hexadecimal digits by value in either case; any other character counts as 15 (the program's
// digit rule).
int32_t hexValue(QStringView digits) {
  int32_t v = 0;
  for (QChar c : digits) {
    const char16_t u = c.unicode();
    int d = 15;
    if (u >= u'0' && u <= u'9')
      d = u - u'0';
    else if (u >= u'A' && u <= u'F')
      d = u - u'A' + 10;
    else if (u >= u'a' && u <= u'f')
      d = u - u'a' + 10;
    v = v * 16 + d;
  }
  return v;
}
} // namespace

void TXYChannelList::SetAsText(const QString &text) {
  Clear();
  if (text.length() < 4)
    return;
  const int32_t n = hexValue(QStringView(text).left(4));
  // A count of "0002" needs exactly 4 + 2 * 14 = 32 characters. "0000" alone passes and leaves the
  // list empty.
  if (text.length() != 4 + 14 * static_cast<qsizetype>(n))
    return;
  List.reserve(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    const QStringView entry = QStringView(text).mid(4 + 14 * k, 14);
    AddXYChannel(static_cast<uint16_t>(hexValue(entry.mid(0, 4))), static_cast<uint16_t>(hexValue(entry.mid(4, 4))),
                 hexValue(entry.mid(8, 6)));
  }
}
