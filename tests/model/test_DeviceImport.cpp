/*
 * Checks the import of fixture descriptions in two text formats, from splitting a line into fields
 * up to a filled TDevice. Sample files come from the test data folder and pass as text through the
 * loader of their format. The first loader also adds colours and gobos to global lists that
 * outlive the device, so its test clears them before and after.
 */
#include "model/DeviceImport.h"

#include "model/ChannelDefinition.h"
#include "model/DMXColors.h"
#include "model/classControls.h"
#include "model/classDevice.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
QString sample(const char *name) {
  QFile f(QStringLiteral(VELTRANO_TEST_DATA "/import/") + name);
  // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value. A
  // missing file fails the test and gives an empty text.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return QString::fromUtf8(f.readAll());
}

TEST(DeviceImport, FieldSplitting) {
  struct Case {
    const char *line;
    int field;
    const char *expected;
  };
  // Fields count from 1 and a run of blanks separates once, but a leading blank makes field 1
  // empty. Quotes keep blanks inside a field. A quote within a word drops what stood before it,
  // and the field runs on to the next blank: ab"c d"e gives "c de".
  const Case cases[] = {
      {"NAME \"Acme Lights\" Spot", 2, "Acme Lights"},
      {"NAME \"Acme Lights\" Spot", 3, "Spot"},
      {"a   b", 2, "b"},
      {"a b", 3, ""},
      {" ;comment x", 1, ""},
      {" ;comment x", 2, ";comment"},
      {"ab\"c d\"e f", 1, "c de"},
      {"x \"q\"", 2, "q"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(GetStringByPosition(c.line, c.field), c.expected) << c.line << " #" << c.field;
  // This splitter also separates at equals signs and commas, and a mixed run of separators counts
  // once, so "Dimmer" is field 3.
  EXPECT_EQ(GetRegiaStringByPosition("DMX_CHANNELS=12", 2), "12");
  EXPECT_EQ(GetRegiaStringByPosition("DMX_CHANNELS 12", 2), "12");
  EXPECT_EQ(GetRegiaStringByPosition("CHANNEL 1,  , Dimmer", 3), "Dimmer");
}

TEST(DeviceImport, ValuePictures) {
  const QString numbered = ImageFromNumber(3);
  EXPECT_EQ(newImage(1, "DARK_GREEN"), QString(1024, u'S'));
  EXPECT_EQ(newImage(1, "GREEN"), QString(1024, u'R'));
  EXPECT_EQ(newImage(1, "LIGHT_RED"), QString(1024, u'G'));
  EXPECT_EQ(newImage(3, "Green"), numbered);
  EXPECT_EQ(newImage(3, "Open"), numbered);
}

TEST(DeviceImport, AvolitesSample) {
  GlobalChannelParamClear();
  // Puts one of the sample's colours into the global list beforehand. The device ends with five
  // colours and the global list with five too, so only four were added.
  GlobalChannelParamColor.AddNew("GREEN", QString(1024, u'R'));
  TDevice d;
  // Old contents that the load must replace: a leftover description or dimmer channel would show
  // in the checks below.
  d.ChannelDesc = {"old"};
  d.DimmerChannels.Add(2);
  LoadFromAvolites(d, sample("spot.R20"));
  EXPECT_EQ(d.Manufacturer, "Acme Lights");
  EXPECT_EQ(d.Model, "Spot 250");
  EXPECT_EQ(d.ChannelCount, 6);
  EXPECT_EQ(d.ChannelDesc, QStringList({"Pan", "Tilt", "Colour wheel", "Gobo", "Dimmer", "Control"}));
  EXPECT_EQ(d.DimmerChannels.Count(), 0);
  EXPECT_EQ(d.FixType, ftScan);
  EXPECT_EQ(d.Angle3DPan, 360);
  EXPECT_EQ(d.Angle3DTilt, 180);
  EXPECT_TRUE(d.GetPanAvailable());
  EXPECT_EQ(d.GetPanChannel(), 1);
  EXPECT_EQ(d.GetColorIChannel(), 3);
  EXPECT_EQ(d.GetGoboIChannel(), 4);
  EXPECT_EQ(d.GetDimmerChannel(), 5);
  EXPECT_FALSE(d.GetStrobeAvailable()); // its line had no channel number

  const TDeviceParametersValues &colors = *d.ParametersValues[CHANNEL_COLOR1];
  ASSERT_EQ(colors.Count(), 5);
  EXPECT_EQ(colors.Items(1)->ParameterName, "DARK_GREEN");
  EXPECT_EQ(colors.Items(1)->MinValue, 16);
  EXPECT_EQ(colors.Items(1)->MaxValue, 31);
  EXPECT_EQ(colors.Items(4)->ParameterName, "Odd_name_");
  EXPECT_EQ(colors.Items(0)->IconReferenceColor, u'A');
  // GREEN was known: not added again.
  ASSERT_EQ(GlobalChannelParamColor.Count(), 5);
  EXPECT_EQ(GlobalChannelParamColor.GetByName("WHITE")->Image, QString(1024, u'A'));
  EXPECT_EQ(GlobalChannelParamColor.GetByName("DARK_GREEN")->Image, QString(1024, u'S'));
  EXPECT_EQ(GlobalChannelParamColor.GetByName("Green")->Image, ImageFromNumber(4));
  EXPECT_EQ(GlobalChannelParamColor.GetByName("Odd_name_")->Image, ImageFromNumber(5));
  EXPECT_EQ(d.ParametersValues[CHANNEL_GOBO1]->Count(), 1);
  EXPECT_EQ(GlobalChannelParamGobo.GetByName("Open")->Image, ImageFromNumber(1));
  GlobalChannelParamClear();
}

TEST(DeviceImport, RegiaSample) {
  TDevice d;
  LoadFromRegia(d, sample("wash.FXT"));
  EXPECT_EQ(d.Model, "Wash 12");
  EXPECT_EQ(d.Manufacturer, "Acme");
  EXPECT_EQ(d.ChannelCount, 12);
  EXPECT_EQ(d.ChannelDesc.size(), 12);
  EXPECT_FALSE(d.GetDimmerAvailable());
}

TEST(DeviceImport, MalformedTextsCreateNothing) {
  const std::pair<TFixtureImportKind, const char *> cases[] = {{fikAvolites, "bad.R20"}, {fikRegia, "bad.FXT"}};
  for (const auto &[kind, file] : cases) {
    QString message;
    EXPECT_EQ(ImportFixtureFromText(kind, sample(file), message), nullptr) << file;
    EXPECT_TRUE(message.startsWith("Invalid channel count")) << message.toStdString();
  }
  // A success must clear an older message. Text without any known line is no error: it gives a
  // device with no channels, not a null pointer.
  QString message = "stale";
  auto d = ImportFixtureFromText(fikRegia, "nothing here", message);
  ASSERT_TRUE(d);
  EXPECT_TRUE(message.isEmpty());
  EXPECT_TRUE(d->ChannelDesc.isEmpty());
}
} // namespace
