#include "platform/Joystick.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr uint8_t JS_EVENT_AXIS = 0x02;
constexpr uint8_t JS_EVENT_INIT = 0x80;
constexpr size_t RECORD = 8;
} // namespace

uint16_t TJoystickDecoder::AxisPosition(int16_t value) {
  return uint16_t(std::clamp(int32_t(value) + int32_t(JOYSTICK_CENTRE), 0, 0xFFFF));
}

void TJoystickDecoder::Reset() {
  FPartialSize = 0;
  FX = FY = JOYSTICK_CENTRE;
}

void TJoystickDecoder::record(const uint8_t *r) {
  // time (4 bytes), value (int16, little endian), type, number
  const int16_t value = int16_t(uint16_t(r[4]) | uint16_t(r[5]) << 8);
  const uint8_t type = r[6] & uint8_t(~JS_EVENT_INIT);
  if (type != JS_EVENT_AXIS)
    return;
  if (r[7] == 0)
    FX = AxisPosition(value);
  else if (r[7] == 1)
    FY = AxisPosition(value);
}

void TJoystickDecoder::Feed(const uint8_t *bytes, size_t size) {
  while (size > 0) {
    const size_t take = std::min(size, RECORD - FPartialSize);
    std::memcpy(FPartial + FPartialSize, bytes, take);
    FPartialSize += take;
    bytes += take;
    size -= take;
    if (FPartialSize == RECORD) {
      record(FPartial);
      FPartialSize = 0;
    }
  }
}

TJoystick::TJoystick(QObject *parent) : QObject(parent) {}

TJoystick::~TJoystick() { Stop(); }

bool TJoystick::Start(const QString &device) {
  Stop();
  const int file = ::open(device.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0)
    return false;
  FFile = file;
  FNotifier = new QSocketNotifier(FFile, QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] { readAvailable(); });
  return true;
}

void TJoystick::Stop() {
  if (FNotifier) {
    FNotifier->setEnabled(false);
    delete FNotifier;
    FNotifier = nullptr;
  }
  if (FFile >= 0)
    ::close(FFile);
  FFile = -1;
  FDecoder.Reset();
}

void TJoystick::readAvailable() {
  uint8_t buffer[256];
  // A bounded number of reads per wake-up: a device that never stops talking cannot hold the
  // user-interface thread.
  for (int i = 0; i < 16; ++i) {
    const ssize_t n = ::read(FFile, buffer, sizeof buffer);
    if (n > 0) {
      FDecoder.Feed(buffer, size_t(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
      return;
    // End of file or an error: the device went away; the axes go back to the centre.
    Stop();
    return;
  }
}
