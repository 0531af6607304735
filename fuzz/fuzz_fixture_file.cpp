// libFuzzer target: a ".fixture" file as the patch and the fixture library read it, through the
// fixture's own reader, into a show of the largest LED area. A refused file is an answer; a
// fixture that reads must claim no more channels than a rig can patch (channel count and LED
// pixels), keep its pixels within the area, have a name for each channel, and write itself out and
// read back to the same count and geometry.
// Build and run with fuzz/build_fuzz_fixture_file.sh; CI does not run it.
#include "model/DMXPublic.h"
#include "model/XMLUtil.h"
#include "model/classDevice.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_fixture_file";
  static char *argv[] = {name, nullptr};
  static QGuiApplication *app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;veltrano.*=false");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  LEDMaxWidth = LEDMaxHeight = MAX_LED_PANEL_SIZE;
  static QTemporaryDir dir;
  static const QString file = dir.filePath(QStringLiteral("fuzz.fixture"));
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      std::abort();
    f.write(reinterpret_cast<const char *>(data), qint64(size));
  }
  TDevice d;
  try {
    d.LoadFromFixtureFile(file, QString(), true);
  } catch (const std::exception &) {
    return 0;  // refused with its error
  }
  if (d.ChannelCount < 0 || d.ChannelCount > CHANNEL_COUNT_EXT_CONST || d.ChannelDesc.size() < d.ChannelCount ||
      d.ChannelClaim() > CHANNEL_CLAIM_LIMIT)
    std::abort();
  if (d.GetLedFrameCols() < 1 || d.GetLedFrameCols() > LEDMaxWidth || d.GetLedFrameRows() < 1 ||
      d.GetLedFrameRows() > LEDMaxHeight || d.aCustomLEDMap.size() > size_t(PixelCountMax))
    std::abort();
  // Written and read again, the fixture keeps its channels.
  const TXMLDocument doc = GetNewXMLDocument();
  d.getXML(doc->append_child("devices"));
  TDevice again;
  try {
    again.Define(QString(), doc->child("devices").child("device"), true);
  } catch (const std::exception &) {
    std::abort();  // what the reader wrote, it must read
  }
  if (again.ChannelCount != d.ChannelCount || again.GetLedFrameCols() != d.GetLedFrameCols() ||
      again.GetLedFrameRows() != d.GetLedFrameRows())
    std::abort();
  return 0;
}
