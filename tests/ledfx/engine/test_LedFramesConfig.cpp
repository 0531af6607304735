/*
 * Checks how the places of LED frames are read from a show's XML, put onto the canvas and written
 * back. A configuration is filled from XML or from live frames, then applied to frames or written
 * out, with entries matched to frames by name. The last test takes the same path through the show
 * section, which also sizes the canvas from the global width and height.
 */
#include "ledfx/engine/LedFramesConfig.h"

#include "LedTestUtil.h"
#include "engine/ShowDefinition.h"
#include "ledfx/engine/classLedFrame.h"
#include "model/classDevices.h"

#include <gtest/gtest.h>

namespace {

TXMLDocument parse(const char *xml) {
  TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, QByteArray(xml));
  return doc;
}

TEST(LedFramesConfig, ReadsWhatItCanAndSkipsWhatHasNoName) {
  TXMLDocument doc = parse(R"(<vandrel><ledFramesConfig>
      <ledFrameConfig posX="16" posY="4" active="true" ledFrameName="B"/>
      <ledFrameConfig posX="x" posY="5" active="false" ledFrameName="A"/>
      <ledFrameConfig posX="3" posY="3" ledFrameName="A"/>
      <other posX="1" posY="1" ledFrameName="C"/>
      <ledFrameConfig posX="2" posY="2" active="false"/>
      <ledFrameConfig posX=" $10" posY="-2" active="TRUE" ledFrameName="D"/>
    </ledFramesConfig></vandrel>)");
  TLedFramesConfig config;
  // Four of the six elements remain: the one with another tag and the one without a name are
  // dropped, while the second "A" stays in the list. " $10" is read as hexadecimal, giving 16
  // despite the leading space.
  config.Define(DocumentElement(doc));
  ASSERT_EQ(config.LedFrameConfig.size(), 4u);
  const auto &e = config.LedFrameConfig;
  EXPECT_EQ(e[0]->LedFrameName, "B");
  EXPECT_EQ(e[0]->PosX, 16);
  EXPECT_EQ(e[0]->PosY, 4);
  EXPECT_TRUE(e[0]->Active);
  EXPECT_EQ(e[1]->PosX, 0); // posX not a number: both positions 0
  EXPECT_EQ(e[1]->PosY, 0);
  EXPECT_FALSE(e[2]->Active); // no "active": false
  EXPECT_EQ(e[3]->PosX, 16);
  EXPECT_EQ(e[3]->PosY, -2);
  EXPECT_TRUE(e[3]->Active);
  // Duplicate names: the first one wins.
  EXPECT_EQ(config.GetLedFrameConfigByName("A"), e[1].get());
  EXPECT_EQ(config.GetLedFrameConfigByName("a"), nullptr);

  config.Define(DocumentElement(parse("<vandrel/>")));
  EXPECT_TRUE(config.LedFrameConfig.empty());
}

TEST(LedFramesConfig, PlacesGoBackOntoTheCanvasAndAreWrittenInOrder) {
  TDevices devices;
  devices.AddDevice(LedPanel("Panel A", 1, 4, 2));
  devices.AddDevice(LedPanel("Panel B", 100, 4, 2));
  devices.AddDevice(LedPanel("Panel C", 200, 12, 12));
  TLedFrames frames(20, 20);
  frames.SyncronizeWithDevices(devices);

  TLedFramesConfig config;
  config.Define(DocumentElement(parse(R"(<vandrel><ledFramesConfig>
      <ledFrameConfig posX="18" posY="0" active="false" ledFrameName="Panel A"/>
      <ledFrameConfig posX="6" posY="9" active="false" ledFrameName="Panel C"/>
      <ledFrameConfig posX="1" posY="1" active="false" ledFrameName="Nobody"/>
    </ledFramesConfig></vandrel>)")));
  // Moved off 0 first, so that the reset of a frame without an entry shows.
  frames.GetFrame("Panel B")->PosX = 5;
  // A place is pulled back until the frame fits. Panel C is 12 high, so posY 9 becomes 20 - 12 =
  // 8; posX 6 stays, as 6 + 12 is within 20.
  config.SetConfig(&frames);
  EXPECT_EQ(frames.GetFrame("Panel A")->PosX, 16); // 4 wide on 20 columns
  EXPECT_EQ(frames.GetFrame("Panel B")->PosX, 0);  // no entry: (0, 0)
  EXPECT_EQ(frames.GetFrame("Panel C")->PosX, 6);  // larger than half the canvas
  EXPECT_EQ(frames.GetFrame("Panel C")->PosY, 8);

  TLedFramesConfig snapshot;
  snapshot.GetConfig(&frames);
  TXMLDocument out = GetNewXMLDocument();
  TXMLNode root = out->append_child("vandrel");
  snapshot.getXML(root);
  QStringList written;
  for (TXMLNode e : root.child("ledFramesConfig").children()) {
    QString line = QString::fromUtf8(e.name());
    for (pugi::xml_attribute a : e.attributes())
      line += QStringLiteral(" %1=%2").arg(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
    written << line;
  }
  // The order follows the frames, not the entries read: Panel B had no entry and still comes
  // between A and C.
  EXPECT_EQ(written, (QStringList{"ledFrameConfig posX=16 posY=0 active=false ledFrameName=Panel A",
                                  "ledFrameConfig posX=0 posY=0 active=false ledFrameName=Panel B",
                                  "ledFrameConfig posX=6 posY=8 active=false ledFrameName=Panel C"}));
  snapshot.GetConfig(nullptr); // nothing happens
  EXPECT_EQ(snapshot.LedFrameConfig.size(), 3u);
}

TEST(LedFramesConfig, TheShowSectionSynchronisesAroundThePlaces) {
  TDevices devices;
  devices.AddDevice(LedPanel("Panel A", 1, 4, 2));
  TLedFrames frames(20, 20);
  int pauses = 0;
  // The callback has to run the change it is given, or the section's work on the frames would not
  // take place.
  TLedFramesShowSection section(frames, devices, [&](const std::function<void()> &change) {
    ++pauses;
    change();
  });
  // These globals outlive the test, so their values are kept and put back at the end.
  const int32_t width = LEDMaxWidth, height = LEDMaxHeight;
  LEDMaxWidth = 10;
  LEDMaxHeight = 8;
  TXMLDocument doc = parse(R"(<vandrel><ledFramesConfig>
      <ledFrameConfig posX="9" posY="7" active="false" ledFrameName="Panel A"/></ledFramesConfig></vandrel>)");
  section.ReadSection(DocumentElement(doc).child("ledFramesConfig"));
  ASSERT_NE(frames.GetFrame("Panel A"), nullptr);
  EXPECT_EQ(frames.MaxWidth(), 10);
  // The canvas must take its new size before the places are applied. On 10 x 8 the place (9, 7)
  // becomes (10 - 4, 8 - 2); the old 20 x 20 canvas would have left it alone.
  EXPECT_EQ(frames.GetFrame("Panel A")->PosX, 6);
  EXPECT_EQ(frames.GetFrame("Panel A")->PosY, 6);
  EXPECT_EQ(pauses, 2);
  section.NewShow();
  EXPECT_EQ(frames.GetActiveFramesCount(), 0);
  LEDMaxWidth = width;
  LEDMaxHeight = height;
}

} // namespace
