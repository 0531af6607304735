// libFuzzer target: a ".fixture" file as the patch and the fixture library read it, through the
// fixture's own reader, into a show of the largest LED area. A refused file is an answer; a
// fixture that reads must claim no more channels than a rig can patch (channel count and LED
// pixels), keep its pixels within the area, have a name for each channel, and write itself out and
// read back to the same count and geometry.
// Built by the project's build and replayed over its seeds by CI (fuzz/README).
#include "fuzz_support.h"
#include "model/DMXPublic.h"
#include "model/XMLUtil.h"
#include "model/classDevice.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzGuiApplication("fuzz_fixture_file");
  static const QString file = FuzzFolder("fuzz_fixture_file") + QStringLiteral("/fuzz.fixture");
  FuzzWriteFile(file, data, size);
  LEDMaxWidth = LEDMaxHeight = MAX_LED_PANEL_SIZE;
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
