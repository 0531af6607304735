#pragma once
// The LED panel as the extra functions see it (ILedPanel): the requests of LED-generator
// functions, made on the output cycle, wait in a small ring until the user-interface thread
// carries them out on the main window's LED panel, in order. The output cycle only stores the
// request and, when the ring was idle, posts one wake-up event; it never touches a widget.
//
// One producer (the output cycle) and one consumer (the user-interface thread). A full ring
// drops the request and counts it.

#include "extrafunctions/classExtraFunctionSuperLED.h"

#include <QObject>
#include <array>
#include <atomic>
#include <functional>

class TfrmSuperLED;

class TExtraFunctionLedPanel final : public QObject, public ILedPanel {
public:
  static constexpr int RING_SIZE = 64;
  // panel: the LED panel of the moment (null while there is none).
  explicit TExtraFunctionLedPanel(std::function<TfrmSuperLED *()> panel, QObject *parent = nullptr);
  ~TExtraFunctionLedPanel() override;

  void Request(TRequest request, std::shared_ptr<const QString> name) override;
  QStringList PresetNames() const override;
  // Carries out the waiting requests (user-interface thread; the wake-up event calls it).
  void Drain();
  int Dropped() const { return FDropped.load(); }

protected:
  void customEvent(QEvent *event) override;

private:
  void perform(TRequest request, const QString &name);
  struct TSlot {
    TRequest Request = lprNextLeft;
    std::shared_ptr<const QString> Name;
  };
  std::function<TfrmSuperLED *()> FPanel;
  std::array<TSlot, RING_SIZE> FRing;
  std::atomic<uint32_t> FHead{0};  // next slot to write
  std::atomic<uint32_t> FTail{0};  // next slot to read
  std::atomic<bool> FWakePosted{false};
  std::atomic<int> FDropped{0};
};
