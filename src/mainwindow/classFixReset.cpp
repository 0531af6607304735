/*
 * Hands a triggered menu item to its callback, if one is set, and keeps the channels that are in
 * range.
 */
#include "mainwindow/classFixReset.h"

#include "model/DMXPublic.h"

TFixResetMenuItem::TFixResetMenuItem(QObject *owner) : QAction(owner) {
  connect(this, &QAction::triggered, this, [this] {
    if (FOnFixReset)
      FOnFixReset(*this);
  });
}

void TFixResetMenuItem::AddChannel(int32_t channel, int32_t value) {
  if (channel >= 1 && channel <= CHANNEL_COUNT_CONST)
    FChannels.push_back({channel, value});
}
