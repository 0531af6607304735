#pragma once
// Monitors of fixed geometry for window tests on the offscreen platform, installed for the
// lifetime of the object.

#include "ui/ScreenGeometry.h"

#include <QList>
#include <QRect>

class TFixedScreenGeometry final : public IScreenGeometry {
public:
  QRect Monitor;
  QList<QRect> Areas;
  QRect MonitorOf(const QWidget *) const override { return Monitor; }
  QList<QRect> WorkAreas() const override { return Areas; }
};

class TFixedScreens {
public:
  TFixedScreens(QRect monitor, QList<QRect> areas) {
    auto fixed = std::make_unique<TFixedScreenGeometry>();
    FGeometry = fixed.get();
    fixed->Monitor = monitor;
    fixed->Areas = std::move(areas);
    FPrevious = SetScreenGeometry(std::move(fixed));
  }
  ~TFixedScreens() { SetScreenGeometry(std::move(FPrevious)); }
  TFixedScreens(const TFixedScreens &) = delete;
  TFixedScreens &operator=(const TFixedScreens &) = delete;
  // Monitors plugged or unplugged while a window is open.
  void Change(QRect monitor, QList<QRect> areas) {
    FGeometry->Monitor = monitor;
    FGeometry->Areas = std::move(areas);
  }

private:
  TFixedScreenGeometry *FGeometry = nullptr;
  std::unique_ptr<IScreenGeometry> FPrevious;
};
