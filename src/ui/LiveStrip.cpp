/*
 * Turns fader positions, controller values and typed text into labels, indexes and names. The free
 * functions keep no state here. The rename fan-out does: handlers are added to a list, which a
 * rename then walks.
 */
#include "ui/LiveStrip.h"

#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"

#include <algorithm>

QString MasterPercentLabel(int32_t level) { return QString::number(level) + u'%'; }

QString MasterStrobeLabel(int32_t strobe) {
  return strobe == 0 ? QStringLiteral("Off") : QString::number(strobe);
}

QString ChaseTimeLabel(int32_t position, int32_t max, int32_t clockMs) {
  if (position <= 1)
    return QStringLiteral("Audio");
  // The time shrinks as the fader rises: with max 10 and clockMs 20, position 10 gives 2500 and
  // position 9 gives 5000.
  return formatTime((max - position + 1) * clockMs * 125);
}

QString SceneFadeTimeLabel(int32_t position, int32_t max, int32_t clockMs) {
  return formatTime((max - position + 10) * clockMs);
}

int32_t FixtureGroupIndexForValue(int32_t value, int32_t count) {
  if (count <= 0)
    return -1;
  const int32_t v = std::clamp(value, 0, 255) / 2;
  // With 10 groups a step is 12.7: value 128 halves to 64 and gives index 5, while 255 halves to
  // 127 and gives 10, which is cut to 9. From 127 groups on, the halved value is itself the index.
  const double step = count < 127 ? 127.0 / count : 1.0;
  const auto index = static_cast<int32_t>(v / step);
  return std::min(index, count - 1);
}

QStringList GroupDeviceNames(const QString &devices) {
  QStringList names;
  QString piece;
  const auto flush = [&] {
    const QString name = piece.trimmed();
    if (!name.isEmpty())
      names << name;
    piece.clear();
  };
  for (const QChar c : devices) {
    if (c == u';' || c == u',')
      flush();
    else
      piece += c;
  }
  // The last name may have no separator after it, so what is left in piece is taken here.
  flush();
  return names;
}

QString CleanGroupName(const QString &typed) {
  QString name = typed;
  name.remove(u'*');
  return clear(name).trimmed();
}

int FineChannelTypeOf(int axis) {
  switch (axis) {
  case CHANNEL_PAN:
    return CHANNEL_PANFINE;
  case CHANNEL_TILT:
    return CHANNEL_TILTFINE;
  case CHANNEL_PAN2:
    return CHANNEL_PAN2FINE;
  case CHANNEL_TILT2:
    return CHANNEL_TILT2FINE;
  default:
    return -1;
  }
}

void TRenameFanOut::Add(const QString &name, THandler handler) { FHolders.emplace_back(name, std::move(handler)); }

void TRenameFanOut::Rename(const QString &oldName, const QString &newName) const {
  if (oldName == newName)
    return;
  // Calling an empty std::function would throw, hence the test. A handler must not add to this
  // list, as a growing vector would invalidate the loop.
  for (const auto &[name, handler] : FHolders)
    if (handler)
      handler(oldName, newName);
}

QStringList TRenameFanOut::Names() const {
  QStringList names;
  for (const auto &holder : FHolders)
    names << holder.first;
  return names;
}

bool TRenameFanOut::Filled(const QString &name) const {
  return std::any_of(FHolders.begin(), FHolders.end(),
                     [&](const auto &holder) { return holder.first == name && holder.second; });
}
