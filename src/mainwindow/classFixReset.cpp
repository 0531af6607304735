#include "mainwindow/classFixReset.h"

TFixResetMenuItem::TFixResetMenuItem(QObject *owner)
    : QAction(owner), FChannelMask(std::make_unique<TDMXArray>()), FChannelValues(std::make_unique<TDMXArray>()) {
  FChannelMask->fill(0);
  FChannelValues->fill(0);
  connect(this, &QAction::triggered, this, [this] {
    if (FOnFixReset)
      FOnFixReset(*this);
  });
}
