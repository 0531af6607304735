/*
 * Checks reading and writing of fixtures as XML, from whole files down to single attributes. Small
 * helpers turn attribute text into a device element, feed it to a fixture and return the fixture's
 * written text, so a test can compare fields or the XML itself. The cases cover round trips,
 * defaults, older attribute forms, values out of range and the error type each kind of bad file
 * gives. The last part checks the limit on channels claimed by a whole list of fixtures, which is
 * tested on the XML before a fixture is built from it.
 */
#include "model/classDevice.h"

#include "engine/ShowDefinition.h"
#include "platform/Rtl.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString dataFile(const char *name) { return QStringLiteral(VELTRANO_TEST_DATA "/fixtures/") + QLatin1String(name); }

QByteArray fileBytes(const QString &fileName) {
  QFile f(fileName);
  // A file that cannot be opened gives an empty array, the same as an empty file, so callers must
  // rule out emptiness before comparing two results.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A "device" element parsed from text; the document lives as long as the holder.
struct TNode {
  // The node is only a handle into the document, so the document is kept beside it and must not go
  // away first.
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode node;
  explicit TNode(const QString &attributes, const QString &children = QString()) {
    ReadKorvaneXMLText(doc, QStringLiteral("<device %1>%2</device>").arg(attributes, children).toUtf8());
    node = DocumentElement(doc);
  }
};

void define(TDevice &d, const QString &attributes, const QString &children = QString(),
            const QString &newName = QString()) {
  // The parsed text is gone when this function returns. The checks that follow therefore see only
  // what the fixture took over for itself.
  TNode n(attributes, children);
  d.Define(newName, n.node, true);
}

QString written(const TDevice &d) {
  TXMLDocument doc = GetNewXMLDocument();
  d.getXML(*doc);
  return QString::fromUtf8(KorvaneXMLText(doc));
}

class DeviceXML : public ::testing::Test {
protected:
  // The channel parameters are global and outlive a fixture. They are cleared on both sides of a
  // test, and again inside tests that load several fixtures, so that one load cannot influence the
  // next.
  void SetUp() override { GlobalChannelParamClear(); }
  void TearDown() override { GlobalChannelParamClear(); }
};

// Files of the library are read and written back unchanged, byte for byte.
TEST_F(DeviceXML, FixtureFilesRoundTripByteForByte) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char *name : {"full.fixture", "ring_wash.fixture"}) {
    SCOPED_TRACE(name);
    GlobalChannelParamClear();
    TDevice d;
    d.LoadFromFixtureFile(dataFile(name), QString(), true);
    const QString out = dir.filePath(QLatin1String(name));
    d.SaveToFixtureFile(out);
    const QByteArray original = fileBytes(dataFile(name));
    // Without this check a missing original and a failed save would both read as empty and compare
    // equal.
    ASSERT_FALSE(original.isEmpty());
    EXPECT_EQ(fileBytes(out), original);
  }
}

TEST_F(DeviceXML, FullFixtureReadsEveryPart) {
  TDevice d;
  d.LoadFromFixtureFile(dataFile("full.fixture"), QString(), true);
  EXPECT_EQ(d.DeviceName, "Spot_Panel");
  EXPECT_EQ(d.Model, "Spot Panel 14 & Matrix");
  EXPECT_EQ(d.GetImage().length(), 1024);
  EXPECT_EQ(d.StartChannel, 513);
  EXPECT_EQ(d.ChannelCount, 33);
  EXPECT_EQ(d.FixType, ftMovingPanel);
  EXPECT_TRUE(d.GetFinePanAvailable());
  EXPECT_EQ(d.GetFinePanChannel(), 2);
  EXPECT_TRUE(d.GetChannelAvailable(CHANNEL_DIMMERFINE));
  EXPECT_EQ(d.ChannelType[CHANNEL_DIMMERFINE], 6);
  EXPECT_TRUE(d.GetChannelAvailable(CHANNEL_CYANRED));
  EXPECT_FALSE(d.GetUseColorAsCMY());
  EXPECT_EQ(d.GetMChannel(), 11);
  EXPECT_EQ(d.ParametersValues[CHANNEL_COLOR1]->Count(), 3);
  EXPECT_EQ(d.ParametersValues[CHANNEL_COLOR1]->GetParameter(20)->ParameterName, "Red");
  EXPECT_EQ(d.ParametersValues[CHANNEL_GOBO1]->Count(), 2);
  ASSERT_EQ(d.Macros.Count(), 2);
  EXPECT_EQ(d.Macros.Get("Reset")->Count(), 2);
  // A single text holds the whole list, and its entries are channel positions in the fixture, not
  // output addresses; the fixture itself starts at 513.
  EXPECT_EQ(d.DimmerChannels.GetCommaText(), "4,14");
  EXPECT_EQ(d.ChannelDesc.size(), 33);
  EXPECT_EQ(d.GetChannelName(15), "Ring <outer>");
  EXPECT_TRUE(d.WizardColors[0].active);
  EXPECT_TRUE(d.WizardColors[29].active);
  EXPECT_EQ(d.WizardColors[29].u, 60);
  EXPECT_EQ(d.WizardColors[29].colorIFine, 7);
  EXPECT_FALSE(d.WizardColors[1].active);
  ASSERT_EQ(d.aCustomLEDMap.size(), 6u);
  EXPECT_EQ(d.aCustomLEDMap[0], 16);
  EXPECT_EQ(d.aCustomLEDMap[5], 31);
  EXPECT_EQ(d.LedFrameColorCorrectionC, 190);
  EXPECT_TRUE(d.GetUseVirtualDimmer());
  EXPECT_EQ(d.WizardGroup, 3);
  EXPECT_EQ(d.LightIntensityLumens, 12000);
  EXPECT_EQ(d.Strobe3dCloseEnd, 9);
  EXPECT_EQ(d.PTCorrPan, 120);

  TDevice r;
  // A name passed by the caller replaces the one in the file, while the empty name used above
  // keeps the file's own.
  r.LoadFromFixtureFile(dataFile("ring_wash.fixture"), QStringLiteral("Wash_7"), false);
  EXPECT_EQ(r.DeviceName, "Wash_7");
  EXPECT_TRUE(r.GetUseColorAsCMY());
  EXPECT_EQ(r.LedFrameXYChannelList->GetCount(), 4);
  EXPECT_EQ(r.LedFrameXYChannelList->Get(3)->Channel, 13);
  EXPECT_EQ(r.RingChannels[2].GetCommaText(), "10,11,12");
  // Rings without channels still have their place, so ring 2 keeps its index although ring 1 is
  // empty.
  EXPECT_EQ(r.RingChannels[1].Count(), 0);
  EXPECT_EQ(r.ParametersValues[CHANNEL_SPECIAL3]->Items(0)->Value3DData, 4);
  EXPECT_EQ(r.Color3d, 255);
}

TEST_F(DeviceXML, NodeWithOnlyANameTakesTheDefaults) {
  TDevice d;
  define(d, "name=\"Par\"");
  EXPECT_EQ(d.gridx, 1);
  EXPECT_EQ(d.gridy, 1);
  EXPECT_EQ(d.GetImage(), QString());
  EXPECT_EQ(d.ChannelCount, 1);
  EXPECT_EQ(d.StartChannel, 0);
  EXPECT_FALSE(d.GetPanAvailable());
  // The number defaults to 1 even though the role is not available, so availability has to be
  // asked separately. CHANNEL_OTHER and CHANNEL_LEDPANEL start at 0 instead.
  EXPECT_EQ(d.GetPanChannel(), 1);
  EXPECT_EQ(d.GetSpecialChannel(), 1);
  EXPECT_EQ(d.ChannelType[CHANNEL_OTHER], 0);
  EXPECT_EQ(d.ChannelType[CHANNEL_LEDPANEL], 0);
  EXPECT_EQ(d.GetLedFrameFillMode(), 0);
  EXPECT_EQ(d.GetLedFrameRows(), 1);
  EXPECT_EQ(d.GetLedFrameCols(), 1);
  EXPECT_EQ(d.LightIntensityLumens, 5000);
  EXPECT_EQ(d.Color3d, clWhite);
  EXPECT_EQ(d.LaserType, "G");
  EXPECT_EQ(d.Strobe3dCloseStart, 0);
  EXPECT_EQ(d.Strobe3dCloseEnd, 10);
  EXPECT_EQ(d.Strobe3dStrobeStart, 11);
  // This 200 is not a plain default for one missing attribute: with Strobe3dCloseEnd="5" given and
  // no strobe end, the legacy cases expect 0.
  EXPECT_EQ(d.Strobe3dStrobeEnd, 200);
  EXPECT_EQ(d.WizardGroup, -1);
  // There is one name for each channel. With one channel and no role available, that single name
  // stays blank.
  EXPECT_EQ(d.ChannelDesc, QStringList{QString()});
  EXPECT_EQ(d.FixType, ftNone);
  EXPECT_EQ(d.LedFrameZ, 1);
  EXPECT_EQ(d.Row3d, 2);
  EXPECT_TRUE(d.Wash3dLinear);
}

// Older attribute forms and the fix-ups of reading.
TEST_F(DeviceXML, LegacyAttributesAndFixUps) {
  // Where two forms of a setting meet, the order of precedence is fixed: x beats gridx,
  // FixtureType beats Model3dType, Light3dIntensity beats the lumens attribute, and LedCustomMap4
  // beats LedCustomMap. Model3dType also brings default angles, such as 540 and 270 for a moving
  // head, but once one angle is given the other stays 0.
  struct Case {
    const char *attributes;
    std::function<void(const TDevice &)> check;
  };
  // Universe 2 with start 5 gives 2 * 512 + 5 = 1029. Universe 258 gives the same because only its
  // low byte counts (258 - 256 = 2), and PTCorrPan 300 becomes 44 in the same way. A start of
  // 262144 is kept, while 300000 falls back to 1. Pixel maps are cut into two-digit or four-digit
  // entries and filled with zeros up to rows times columns, so "0009" on a 2 x 2 panel gives 9, 0,
  // 0, 0.
  const Case cases[] = {
      {"name=\"a\" x=\"175\" gridx=\"9\" gridy=\"4\"", [](const TDevice &d) { EXPECT_EQ(d.gridx, 3); EXPECT_EQ(d.gridy, 4); }},
      {"name=\"a\" y=\"-120\"", [](const TDevice &d) { EXPECT_EQ(d.gridy, -2); }},
      {"name=\"a\" StartChannel=\"300000\"", [](const TDevice &d) { EXPECT_EQ(d.StartChannel, 1); }},
      {"name=\"a\" StartChannel=\"262144\"", [](const TDevice &d) { EXPECT_EQ(d.StartChannel, 262144); }},
      {"name=\"a\" Universe=\"2\" StartChannel=\"5\"", [](const TDevice &d) { EXPECT_EQ(d.StartChannel, 1029); }},
      {"name=\"a\" Universe=\"0\" StartChannel=\"-2\"", [](const TDevice &d) { EXPECT_EQ(d.StartChannel, -2); }},
      {"name=\"a\" Universe=\"258\" StartChannel=\"5\"", [](const TDevice &d) { EXPECT_EQ(d.StartChannel, 1029); }},
      {"name=\"a\" IsRGB=\"true\"",
       [](const TDevice &d) { EXPECT_TRUE(d.GetChannelAvailable(CHANNEL_YELLOWBLUE)); EXPECT_FALSE(d.GetUseColorAsCMY()); }},
      {"name=\"a\" IsCMY=\"TRUE\"",
       [](const TDevice &d) { EXPECT_TRUE(d.GetChannelAvailable(CHANNEL_CYANRED)); EXPECT_TRUE(d.GetUseColorAsCMY()); }},
      {"name=\"a\" IsRGB=\"true\" IsCMY=\"true\"", [](const TDevice &d) { EXPECT_TRUE(d.GetUseColorAsCMY()); }},
      {"name=\"a\" IsRGB=\"1\" UseColorAsCMY=\"True\"", [](const TDevice &d) { EXPECT_TRUE(d.GetUseColorAsCMY()); }},
      {"name=\"a\" caCHANNEL_CYANRED=\"true\"", [](const TDevice &d) { EXPECT_FALSE(d.GetChannelAvailable(CHANNEL_CYANRED)); }},
      {"name=\"a\" Model3dType=\"simple_movehead\"",
       [](const TDevice &d) { EXPECT_EQ(d.FixType, ftMovingHead); EXPECT_EQ(d.Angle3DPan, 540); EXPECT_EQ(d.Angle3DTilt, 270); }},
      {"name=\"a\" Model3dType=\"simple_scan\"",
       [](const TDevice &d) { EXPECT_EQ(d.FixType, ftScan); EXPECT_EQ(d.Angle3DPan, 170); EXPECT_EQ(d.Angle3DTilt, 100); }},
      {"name=\"a\" Model3dType=\"simple_movehead_panel\" FixtureType=\"9\"", [](const TDevice &d) { EXPECT_EQ(d.FixType, ftStrobe); }},
      {"name=\"a\" FixtureType=\"3\" Angle3dPan=\"360\"", [](const TDevice &d) { EXPECT_EQ(d.Angle3DPan, 360); EXPECT_EQ(d.Angle3DTilt, 0); }},
      {"name=\"a\" color3d=\"0\"", [](const TDevice &d) { EXPECT_EQ(d.Color3d, clWhite); }},
      // Twenty groups, 0..19: anything else is no group, so that every view of the patch agrees.
      {"name=\"a\" WizardGroup=\"21\"", [](const TDevice &d) { EXPECT_EQ(d.WizardGroup, -1); }},
      {"name=\"a\" WizardGroup=\"20\"", [](const TDevice &d) { EXPECT_EQ(d.WizardGroup, -1); }},
      {"name=\"a\" WizardGroup=\"19\"", [](const TDevice &d) { EXPECT_EQ(d.WizardGroup, 19); }},
      {"name=\"a\" WizardGroup=\"0\"", [](const TDevice &d) { EXPECT_EQ(d.WizardGroup, 0); }},
      {"name=\"a\" WizardGroup=\"-5\"", [](const TDevice &d) { EXPECT_EQ(d.WizardGroup, -1); }},
      {"name=\"a\" WizardGroup=\"2147483647\"", [](const TDevice &d) { EXPECT_EQ(d.WizardGroup, -1); }},
      {"name=\"a\" Light3dIntensity=\"50\" Light3dIntensityLumens=\"900\"", [](const TDevice &d) { EXPECT_EQ(d.LightIntensityLumens, 10000); }},
      {"name=\"a\" SimulateBeam3D=\"True\" OpenAngle3dStart=\"30\"", [](const TDevice &d) { EXPECT_EQ(d.OpenAngle3DStart, 2); }},
      {"name=\"a\" UseVirtualDimmer=\"yes\"", [](const TDevice &d) { EXPECT_FALSE(d.GetUseVirtualDimmer()); }},
      {"name=\"a\" PTCorrPan=\"300\"", [](const TDevice &d) { EXPECT_EQ(d.PTCorrPan, 44); }},
      {"name=\"a\" Strobe3dCloseEnd=\"5\"", [](const TDevice &d) { EXPECT_EQ(d.Strobe3dCloseEnd, 5); EXPECT_EQ(d.Strobe3dStrobeEnd, 0); }},
      {"name=\"2nd spot\"", [](const TDevice &d) { EXPECT_EQ(d.DeviceName, "fix2nd_spot"); }},
      // The older pixel-map text, two digits an entry; the newer one wins when both are there.
      {"name=\"a\" LedFrameFillMode=\"4\" LedFrameRows=\"2\" LedFrameCols=\"2\" LedCustomMap=\"01020304\"",
       [](const TDevice &d) { EXPECT_EQ(d.aCustomLEDMap, (std::vector<int32_t>{1, 2, 3, 4})); }},
      {"name=\"a\" LedFrameFillMode=\"4\" LedFrameRows=\"2\" LedFrameCols=\"2\" LedCustomMap=\"01020304\" LedCustomMap4=\"0009\"",
       [](const TDevice &d) { EXPECT_EQ(d.aCustomLEDMap, (std::vector<int32_t>{9, 0, 0, 0})); }},
      {"name=\"a\" LedFrameFillMode=\"3\" LedCustomMap4=\"0009\" LedDirectMap=\"000100010001000001\"",
       [](const TDevice &d) { EXPECT_TRUE(d.aCustomLEDMap.empty()); EXPECT_EQ(d.LedFrameXYChannelList->GetCount(), 0); }},
      {"name=\"a\" LedFrameRows=\"21\" LedFrameCols=\"20\"",
       [](const TDevice &d) { EXPECT_EQ(d.GetLedFrameRows(), 1); EXPECT_EQ(d.GetLedFrameCols(), 20); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.attributes);
    GlobalChannelParamClear();
    TDevice d;
    define(d, QString::fromUtf8(c.attributes));
    c.check(d);
  }
}

TEST_F(DeviceXML, NewNameKeepsTheGridAndChildrenFillTheNames) {
  TDevice d;
  d.gridx = 7;
  d.gridy = 8;
  // Passing a new name means the caller has already placed the fixture, so both the gridx and the
  // older x in the node are ignored. Three names for five channels are padded with blanks.
  define(d, "name=\"Old\" gridx=\"1\" x=\"500\" ChannelCount=\"5\"",
         "<ChannelDescription><desc>A</desc><desc>B</desc><desc>C</desc></ChannelDescription>", "New_Name");
  EXPECT_EQ(d.DeviceName, "New_Name");
  EXPECT_EQ(d.gridx, 7);
  EXPECT_EQ(d.gridy, 8);
  EXPECT_EQ(d.ChannelDesc, (QStringList{"A", "B", "C", "", ""}));

  // A fixture object read again is reset where the node rebuilds it.
  d.WizardColors[3].active = true;
  d.WizardColors[30].active = true;
  d.DimmerChannels.Add(3);
  // This node has no channel descriptions and no dimmer number. The dimmer takes the default
  // channel 1, so the automatic name "Dimmer" lands on the first entry and the second stays blank.
  define(d, "name=\"Again\" ChannelCount=\"2\" DimmerAvailable=\"True\"");
  EXPECT_FALSE(d.WizardColors[3].active);
  EXPECT_TRUE(d.WizardColors[30].active); // slots 28..31 are not the node's to reset
  EXPECT_EQ(d.DimmerChannels.Count(), 0);
  EXPECT_EQ(d.ChannelDesc, (QStringList{"Dimmer", ""})); // all blank: automatic names
}

TEST_F(DeviceXML, WriterConditions) {
  TDevice d;
  define(d, "name=\"w\" ChannelCount=\"3\" color3d=\"0\" LedFrameFillMode=\"5\"");
  QString xml = written(d);
  // The attribute must be written once only, since a repeated attribute would make the XML
  // invalid.
  EXPECT_EQ(xml.count(QStringLiteral("ChannelCount=")), 1);
  // The 0 in the node was already turned into white while reading; 16777215 is 0xFFFFFF.
  EXPECT_TRUE(xml.contains(QStringLiteral("color3d=\"16777215\"")));
  EXPECT_FALSE(xml.contains(QStringLiteral("LedDirectMap"))); // empty map: not written
  EXPECT_FALSE(xml.contains(QStringLiteral("LedCustomMap4")));
  EXPECT_FALSE(xml.contains(QStringLiteral("wizardColors")));
  EXPECT_FALSE(xml.contains(QStringLiteral("DimmerChannels")));
  EXPECT_FALSE(xml.contains(QStringLiteral("RingsChannels")));
  // The closing bracket in the search text pins IsCMY and IsRGB as the last attributes, in that
  // order, which the byte-for-byte round trip depends on.
  EXPECT_TRUE(xml.contains(QStringLiteral("IsCMY=\"false\" IsRGB=\"false\">")));
  EXPECT_EQ(xml.count(QStringLiteral("<desc />")), 3);

  // A custom map keeps entry 0 and drops the trailing zero entries.
  define(d, "name=\"w\" LedFrameFillMode=\"4\" LedFrameRows=\"1\" LedFrameCols=\"4\" LedCustomMap4=\"0000000000000000\"");
  // Four zero entries of four digits each shrink to the first one. Dropping that one too would
  // leave no map at all.
  EXPECT_TRUE(written(d).contains(QStringLiteral("LedCustomMap4=\"0000\"")));
}

// Damaged and hostile files give an error or the defaults, never a crash or a runaway.
TEST_F(DeviceXML, BadFilesGiveTheirErrors) {
  struct Case {
    const char *file;
    bool convertError;
    bool xmlError;
  };
  // Each row expects exactly one kind of error. XML that cannot be used, including a missing file,
  // gives EXMLError; XML that parses but holds refused content gives EConvertError.
  const Case cases[] = {
      {"bad_number.fixture", true, false},   {"missing_name.fixture", true, false},
      {"bad_ring.fixture", true, false},     {"not_a_fixture.fixture", false, true},
      {"truncated.fixture", false, true},    {"no_such_file.fixture", false, true},
      // More channels than a rig can patch, in one fixture or in the file's fixtures together.
      {"too_many_channels.fixture", true, false}, {"claims_too_many.fixture", true, false},
      // An LED panel whose pixels claim more channels than a rig can patch.
      {"huge_panel.fixture", true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    TDevice d;
    if (c.convertError) {
      EXPECT_THROW(d.LoadFromFixtureFile(dataFile(c.file), QString(), true), EConvertError);
    }
    if (c.xmlError) {
      EXPECT_THROW(d.LoadFromFixtureFile(dataFile(c.file), QString(), true), EXMLError);
    }
  }
  // What was read before the error stays.
  TDevice d;
  // The name and manufacturer checked next show that reading is not undone on an error, so a
  // caller must not take a fixture that threw for an untouched one.
  EXPECT_THROW(d.LoadFromFixtureFile(dataFile("bad_number.fixture"), QString(), true), EConvertError);
  EXPECT_EQ(d.DeviceName, "Bad_Count");
  EXPECT_EQ(d.Manufacturer, "Test");
}

TEST_F(DeviceXML, HostileValuesAreBounded) {
  TDevice d;
  d.LoadFromFixtureFile(dataFile("hostile.fixture"), QString(), true);
  // Names are made usable instead of being refused: one that starts with a digit gets "fix" in
  // front, and blanks become underscores, as with "2nd spot" above.
  EXPECT_EQ(d.DeviceName, "fix9_hostile_name_");
  EXPECT_EQ(d.ChannelCount, CHANNEL_COUNT_EXT_CONST);
  EXPECT_EQ(d.ChannelDesc.size(), CHANNEL_COUNT_EXT_CONST);
  EXPECT_EQ(d.ChannelDesc[1], "Two");
  // A negative start address is kept as it is. Code that turns it into an output index has to
  // check the range itself.
  EXPECT_EQ(d.StartChannel, -40);
  EXPECT_EQ(d.FixType, ftNone);
  EXPECT_EQ(d.GetLedFrameRows(), 1);
  EXPECT_EQ(d.GetLedFrameCols(), 1);
  EXPECT_LE(d.aCustomLEDMap.size(), static_cast<size_t>(PixelCountMax));
  EXPECT_EQ(d.DimmerChannels.GetCommaText(), "3"); // the rest after a bad entry is skipped
  EXPECT_EQ(d.LedFrameColorCorrectionC, 255);
  EXPECT_EQ(d.WizardGroup, -1);
  EXPECT_TRUE(d.WizardColors[31].active);
  EXPECT_EQ(d.WizardColors[31].r, 44);
  EXPECT_EQ(d.WizardColors[31].g, 255);
  // Exactly one slot may be active, so a bad slot number in the file must not have switched on
  // another one.
  EXPECT_EQ(std::count_if(d.WizardColors.begin(), d.WizardColors.end(), [](const auto &s) { return s.active; }), 1);

  // Writing such a fixture back works and is bounded as well.
  EXPECT_EQ(written(d).count(QStringLiteral("<desc")), CHANNEL_COUNT_EXT_CONST);
}

TEST_F(DeviceXML, NegativeChannelCountGivesNoNames) {
  TDevice d;
  define(d, "name=\"n\" ChannelCount=\"-3\"");
  // The count is raised to 0 before the name list is sized from it, since a negative size has no
  // meaning there.
  EXPECT_EQ(d.ChannelCount, 0);
  EXPECT_TRUE(d.ChannelDesc.isEmpty());
}

// A fixture built in memory, written and read back, keeps its values (a black 3D colour comes
// back white).
TEST_F(DeviceXML, WrittenFixtureReadsBackTheSame) {
  TDevice a;
  a.DeviceName = QStringLiteral("Built");
  a.ChannelCount = 6;
  a.StartChannel = 40;
  a.FixType = ftLEDRGBRect;
  a.SetDimmerAvailable(true);
  a.SetDimmerChannel(1);
  a.SetChannelAvailable(CHANNEL_SPECIAL6, true);
  a.ChannelType[CHANNEL_SPECIAL6] = 6;
  for (int t = CHANNEL_CYANRED; t <= CHANNEL_YELLOWBLUE; ++t)
    a.SetChannelAvailable(t, true);
  a.SetCChannel(2);
  a.SetMChannel(3);
  a.SetYChannel(4);
  a.SetUseColorAsCMY(true);
  // Black is chosen because it does not survive reading; the comparison at the end allows for this
  // one difference.
  a.Color3d = 0;
  a.SetLedFrameCols(4);
  a.SetLedFrameFillMode(5);
  a.SetLedFrameRows(2);
  a.LedFrameXYChannelList->AddXYChannel(0, 0, 41);
  a.SetPan2Wizard(true);
  a.InvertTilt3d = true;
  a.Wash3dLinear = false;
  a.LedFrameUseZ = true;
  a.PTCorrFineTilt = 3;
  a.WizardGroup = 19;
  // The blank fifth name has to stay blank. Automatic names are filled in only when the whole list
  // is blank.
  a.ChannelDesc = QStringList{"Dim", "C", "M", "Y", "", "S6"};
  a.DimmerChannels.Add(0);
  a.Macros.Add(QStringLiteral("Go"))->Add(5, 99);
  // Slot 31 lies outside the range that reading resets, yet it must still be written and read
  // back.
  a.WizardColors[31].active = true;
  a.WizardColors[31].w = 77;
  const QString first = written(a);

  TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, first.toUtf8());
  TDevice b;
  // The empty new name lets the fixture take "Built" from the node.
  b.Define(QString(), FindNode(*doc, "device"), true);
  EXPECT_EQ(b.Color3d, clWhite);
  EXPECT_EQ(b.LedFrameXYChannelList->GetCount(), 1);
  EXPECT_EQ(b.WizardColors[31].w, 77);
  QString expected = first;
  expected.replace(QStringLiteral("color3d=\"0\""), QStringLiteral("color3d=\"16777215\""));
  // Comparing the two written texts covers each attribute and child the writer puts out, without a
  // separate check for every field.
  EXPECT_EQ(written(b), expected);
}

} // namespace

namespace {

// A "devices" element of fixtures given as attribute texts.
bool claimRefused(std::initializer_list<QString> devices, QString *error = nullptr) {
  QString xml = QStringLiteral("<devices>");
  int i = 0;
  for (const QString &attributes : devices)
    xml += QStringLiteral("<device name=\"F%1\" %2/>").arg(i++).arg(attributes);
  const TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, (xml + QStringLiteral("</devices>")).toUtf8());
  try {
    CheckDevicesChannelClaim(DocumentElement(doc));
  } catch (const EConvertError &e) {
    if (error)
      *error = QString::fromUtf8(e.what());
    return true;
  }
  return false;
}

// The sides are passed as text so that a case can hold something that is not a number. Colour mode
// 2 means three channels a pixel and mode 0 one.
QString panel(const char *cols, const char *rows, int colorMode = 2) {
  return QStringLiteral("FixtureType=\"8\" ChannelCount=\"3\" LedFrameColorMode=\"%1\" LedFrameCols=\"%2\" "
                        "LedFrameRows=\"%3\"")
      .arg(colorMode)
      .arg(QLatin1String(cols), QLatin1String(rows));
}

} // namespace

// An LED panel claims its pixels' channels (columns x rows x channels per pixel) where they are
// more than its channel count, so that a file of a few kilobytes cannot name millions of pixels.
TEST_F(DeviceXML, LEDGeometryJoinsTheChannelClaim) {
  // One such panel claims 100 * 100 * 3 = 30000 channels, far above its channel count of 3, and
  // "big" claims 262144 by its channel count alone.
  const QString p100 = panel("100", "100"), big = QStringLiteral("ChannelCount=\"262144\"");
  struct TCase {
    const char *what;
    std::initializer_list<QString> devices;
    bool refused;
  };
  // The limit is 573440 for the list together. Sixteen panels make 480000 and pass, twenty make
  // 600000 and fail. Two big fixtures and one panel make 554288; a second panel brings 584288. A
  // mode without channels still counts one a pixel, so 800 x 800 gives 640000. The huge sides
  // guard the arithmetic: 65536 * 65536 would wrap to 0 in 32 bits, and the product of the largest
  // sides with three channels does not fit a signed 64-bit number.
  const TCase cases[] = {
      {"one 2048 x 2048 panel of one channel a pixel", {panel("2048", "2048", 0)}, true},
      {"a 65,536 x 65,536 panel", {panel("65536", "65536")}, true},
      {"a 2^31-1 x 2^31-1 panel", {panel("2147483647", "2147483647")}, true},
      {"a panel of 800 x 800 pixels in a colour mode without channels", {panel("800", "800", 40)}, true},
      {"a panel of 400 x 400 pixels in a colour mode without channels", {panel("400", "400", 40)}, false},
      {"sixteen panels of 100 x 100 RGB pixels", {p100, p100, p100, p100, p100, p100, p100, p100, p100, p100, p100,
                                                   p100, p100, p100, p100, p100},
       false},
      {"twenty panels of 100 x 100 RGB pixels", {p100, p100, p100, p100, p100, p100, p100, p100, p100, p100, p100,
                                                  p100, p100, p100, p100, p100, p100, p100, p100, p100},
       true},
      {"two full universes' worth and a panel", {big, big, p100}, false},
      {"two full universes' worth and two panels", {big, big, p100, p100}, true},
      {"panels of 0 and negative sides (one pixel each)", {panel("0", "0"), panel("-5", "-70000"), panel("1", "0")},
       false},
      {"a 65,536 x 1 panel (the read makes it one pixel wide)", {panel("65536", "1")}, false},
      {"a 256 x 256 panel", {panel("256", "256")}, false},
      // Left to the fixture's own read, which refuses it.
      {"columns that are no number", {panel("many", "2048")}, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(claimRefused(c.devices), c.refused);
  }
  QString error;
  // The first fixture is small and harmless, so the message must name the second one, F1, whose
  // pixels break the limit.
  ASSERT_TRUE(claimRefused({QStringLiteral("ChannelCount=\"12\""), panel("2048", "2048")}, &error));
  EXPECT_EQ(error, QStringLiteral("The fixtures claim more than 573440 channels together (fixture \"F1\": 2048 x 2048 "
                                  "LED pixels of 3 channels each)"));
  // A fixture read afterwards keeps only the geometry the show's area holds, and claims what it keeps.
  TDevice d;
  define(d, QStringLiteral("name=\"P\" ") + panel("65536", "1"));
  EXPECT_EQ(d.GetLedFrameCols(), 1);
  // The claim follows the geometry that was kept: 1 * 1 * 3 = 3, no more than the channel count of
  // 3, and not the 196608 that 65536 columns would give.
  EXPECT_EQ(d.ChannelClaim(), 3);
}
