#pragma once
// The joystick: the Linux joystick device (/dev/input/js0) read without blocking through a
// socket notifier on the user-interface thread. Its first two axes are kept as 16-bit positions
// with 0x7FFF as the centre, as the key timer moves the active pad by them. A device that is
// absent, cannot be opened or goes away leaves both axes centred; nothing is reported.

#include <QObject>
#include <QString>
#include <cstddef>
#include <cstdint>

class QSocketNotifier;

inline constexpr uint16_t JOYSTICK_CENTRE = 0x7FFF;

// Turns the device's byte stream into axis positions. Records are 8 bytes (time, signed value,
// type, number); a record split across reads is completed by the next read, and records of any
// other type or number are skipped, so bytes of any kind never do more than move the axes.
class TJoystickDecoder {
public:
  void Feed(const uint8_t *bytes, size_t size);
  void Reset();
  uint16_t X() const { return FX; }
  uint16_t Y() const { return FY; }
  // An axis value of the device (-32768..32767) as a 16-bit position, 0 centred at 0x7FFF.
  static uint16_t AxisPosition(int16_t value);

private:
  void record(const uint8_t *r);
  uint8_t FPartial[8]{};
  size_t FPartialSize = 0;
  uint16_t FX = JOYSTICK_CENTRE;
  uint16_t FY = JOYSTICK_CENTRE;
};

class TJoystick : public QObject {
public:
  explicit TJoystick(QObject *parent = nullptr);
  ~TJoystick() override;
  // Opens the device (any open one is closed first); false, with both axes centred, when it
  // cannot be opened.
  bool Start(const QString &device = QStringLiteral("/dev/input/js0"));
  void Stop();
  bool Active() const { return FFile >= 0; }
  uint16_t X() const { return FDecoder.X(); }
  uint16_t Y() const { return FDecoder.Y(); }

private:
  void readAvailable();
  int FFile = -1;
  QSocketNotifier *FNotifier = nullptr;
  TJoystickDecoder FDecoder;
};
