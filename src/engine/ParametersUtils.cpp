/*
 * Builds, saves and restores the order in which channel types are presented, and turns a fixture's
 * channel type into a checked output channel. The default order, concatenated from the
 * per-category lists, also fixes the length that a loaded order must match, so
 * SetDefaultParameterOrder has to run before LoadParameterOrder.
 */
#include "engine/ParametersUtils.h"

#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "platform/CommaText.h"
#include "platform/Rtl.h"

#include <QStringList>

std::vector<int32_t> aParametersOrder;

std::vector<int32_t> CategoryChannelTypes(int category) {
  std::vector<int32_t> types;
  for (int32_t position = 1;; ++position) {
    int found = -1;
    for (int t = 0; t <= LAST_CHANNEL && found < 0; ++t) {
      const TChannelDefinition &d = GlobalChannelDefinition[static_cast<size_t>(t)];
      // When two coarse types share a category and Sequence, the lowest type number wins and the
      // other is left out of the list.
      if (d.Cat == category && d.Sequence == position && IsFineFrom(t) == -1)
        found = t;
    }
    if (found < 0)
      return types;
    types.push_back(found);
  }
}

std::vector<int32_t> DefaultParameterOrder() {
  std::vector<int32_t> order;
  for (int cat = ccDimmer; cat <= ccControl; ++cat) {
    const std::vector<int32_t> types = CategoryChannelTypes(cat);
    order.insert(order.end(), types.begin(), types.end());
  }
  return order;
}

void SetDefaultParameterOrder() { aParametersOrder = DefaultParameterOrder(); }

QString GetParameterOrder() {
  QStringList items;
  items.reserve(static_cast<qsizetype>(aParametersOrder.size()));
  for (int32_t t : aParametersOrder)
    items << QString::number(t);
  return items.join(u',');
}

void LoadParameterOrder(const QString &s) {
  const QStringList items = CommaTextToList(s);
  if (static_cast<size_t>(items.size()) != aParametersOrder.size())
    return;
  for (qsizetype k = 0; k < items.size(); ++k) {
    int32_t value = 0;
    // Entries are overwritten in place: with three entries, "7,x,9" changes the first and leaves
    // the other two.
    if (!TryStrToInt(items[k], value))
      return;
    aParametersOrder[static_cast<size_t>(k)] = value;
  }
}

int32_t CheckedOutputChannel(int64_t channel) {
  return channel >= 1 && channel <= CHANNEL_COUNT_CONST ? static_cast<int32_t>(channel) : 0;
}

int32_t DeviceParameterChannel(const TDevice &device, int type) {
  if (type < 0 || type > LAST_CHANNEL || !device.ChannelAvalability[static_cast<size_t>(type)])
    return 0;
  // The sum is formed in 64 bits so that it cannot overflow before the range check. StartChannel
  // 101 with ChannelType 3 gives channel 103.
  return CheckedOutputChannel(static_cast<int64_t>(device.StartChannel) +
                              device.ChannelType[static_cast<size_t>(type)] - 1);
}
