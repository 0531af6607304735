// The fixture's visualiser records checked byte by byte, the pixel decoding of every colour
// mode, the pixel order of the fill modes and the refresh of the built-in models.
#include "model/classDevice.h"

#include "engine/ShowDefinition.h"
#include "model/classProcessOutputExt.h"
#include "model/DMXColors.h"
#include "model/3DStageObject.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {
// Couples one fixture with the channel table it reads, so a test can map roles, set values and
// then ask the fixture for records. Fixture channels count from 1: with a StartChannel of 11,
// fixture channel 2 is entry 12 of the table.
struct RecordsBed {
  std::unique_ptr<TProcessOutputExt> po = std::make_unique<TProcessOutputExt>();
  TDevice d;
  explicit RecordsBed(TFixtureType type, int32_t start = 1) {
    d.FixType = type;
    d.StartChannel = start;
    d.DeviceName = QStringLiteral("Spot_1");
  }
  // Sets the channel number and the availability flag together, so no role is left half mapped.
  void role(int type, int32_t fixtureChannel) {
    d.ChannelType[static_cast<size_t>(type)] = fixtureChannel;
    d.ChannelAvalability[static_cast<size_t>(type)] = true;
  }
  void set(int32_t c, int32_t v) { po->channels[static_cast<size_t>(d.StartChannel + c - 1)] = v; }
};

// Expected held bytes: zeros, length, identifier, then little-endian fields at their offsets.
struct Field {
  // Counted from the start of the whole record, so the two length bytes and the identifier take
  // offsets 0 to 2 and the first field starts at 3.
  size_t at;
  size_t size;
  int64_t value;
};
// Builds the whole record, so a comparison also proves that each byte not listed is zero. The
// length leaves out its own two bytes: 914 bytes give 912, stored as 0x90 0x03. Negative values
// keep their two's complement, so -10 in two bytes becomes 0xF6 0xFF. Writes are not range
// checked; each field must end within N.
template <size_t N> std::array<uint8_t, N> bytes(char id, const std::vector<Field> &fields) {
  std::array<uint8_t, N> b{};
  b[0] = static_cast<uint8_t>((N - 2) & 0xFF);
  b[1] = static_cast<uint8_t>((N - 2) >> 8);
  b[2] = static_cast<uint8_t>(id);
  for (const Field &f : fields)
    for (size_t i = 0; i < f.size; ++i)
      b[f.at + i] = static_cast<uint8_t>((static_cast<uint64_t>(f.value) >> (8 * i)) & 0xFF);
  return b;
}

// A fixture of each kind, 4 columns x 3 rows where it has pixels.
struct KindSetup {
  uint8_t kind;
  TFixtureType type;
  int32_t fill;
  bool useZ;
  // Expected values of the eight two-byte parameters. GetParam counts them from 1, so params[7] is
  // GetParam(8).
  std::array<uint16_t, 8> params;
};

TEST(Device3DRecords, CreateRecordOfEachKind) {
  const KindSetup kinds[] = {
      {'I', ftScan, 0, false, {}},
      {'M', ftMovingHead, 0, false, {}},
      {'P', ftLEDRGBRound, 0, false, {}},
      {'T', ftLEDRGBRect, 0, false, {}},
      {'C', ftLED1Round, 0, false, {}},
      {'K', ftLED1Rect, 0, false, {}},
      {'V', ftLEDPanel, 4, false, {4, 3, 1, 0, 100, 0, 0, 0}},
      {'W', ftLEDPanel, 5, true, {32, 16, 0, 0, 100, 0, 0, 0}},
      {'J', ftLEDPanel, 0, true, {4, 3, 1, 0, 100, 0, 0, 0}},
      {'N', ftLEDPanel, 1, false, {4, 3, 1, 0, 100, 0, 0, 0}},
      {'H', ftMovingPanel, 0, false, {4, 3, 1, 0, 100, 30, 8, 0}},
      {'G', ftMovingPanelRound, 0, false, {4, 3, 1, 0, 100, 30, 8, 0}},
      {'R', ftRibalta, 0, false, {4, 3, 1, 0, 100, 30, 100, 0}},
      {'B', ftMiniBrut, 0, false, {2, 2, 0, 0, 0, 0, 0, 0}},
  };
  for (const KindSetup &k : kinds) {
    RecordsBed b(k.type);
    if (k.kind == 'C' || k.kind == 'K')
      b.role(CHANNEL_ZOOM, 1);
    b.d.SetLedFrameFillMode(k.fill);
    b.d.SetLedFrameCols(4);
    b.d.SetLedFrameRows(3);
    b.d.LedFrameInvertHorizontal = true;
    b.d.LedFrameUseZ = k.useZ;
    ASSERT_EQ(b.d.Get3DFixtureType(), k.kind);
    // Starts at -1 so that the 0 expected below shows the call wrote it.
    int32_t extra = -1;
    // These sizes are globals shared by all tests. They differ from the usual 20 x 20 so that kind
    // 'W' proves it takes its first two parameters from them and not from the 4 x 3 set on the
    // fixture. They are put back before the checks, because the direct map test relies on 20.
    LEDMaxWidth = 32;
    LEDMaxHeight = 16;
    const TKVis3aCreateObj &rec = b.d.Get3DCreateCommand(7, extra);
    LEDMaxWidth = LEDMaxHeight = 20;
    std::vector<Field> f = {{7, 4, 7},  {11, 1, k.kind}, {12, 4, 1}, {16, 4, 1},
                            {20, 4, 1}, {45, 1, 30},     {46, 1, b.d.GetLightIntensityPercent()}};
    // The parameters fill offsets 47 to 62, two bytes each, so the name follows directly at 63.
    // With its 30 bytes the record ends at 93.
    for (size_t n = 0; n < 8; ++n)
      f.push_back({47 + 2 * n, 2, k.params[n]});
    const char name[] = "Spot_1";
    for (size_t i = 0; i < 6; ++i)
      f.push_back({63 + i, 1, name[i]});
    EXPECT_EQ(rec.Raw(), bytes<93>('+', f)) << "kind " << k.kind;
    EXPECT_EQ(extra, 0) << "kind " << k.kind; // no pixel of the map or list is in use
  }
}

TEST(Device3DRecords, CreateRecordNameSimpleBeamAndRebuild) {
  RecordsBed b(ftMovingHead);
  b.d.DeviceName = QString(40, QChar(0x141)); // beyond Latin-1: "?", and only the first 30
  // The result is dropped; the kind is asked for so that the fixture has settled it before a
  // record is built. The other tests that build or update records keep the same order.
  b.d.Get3DFixtureType();
  // A global again: saved, switched on for one call and restored before any check can fail, so
  // other tests keep the former setting.
  const bool simple = wp3DExternalSimpleBeam;
  wp3DExternalSimpleBeam = true;
  int32_t extra = 0;
  // The reference stays bound to the fixture's own record, which the next create call rebuilds in
  // place. That is why the checks after the second call read `rec` without fetching it again.
  const TKVis3aCreateObj &rec = b.d.Get3DCreateCommand(1, extra);
  wp3DExternalSimpleBeam = simple;
  EXPECT_EQ(rec.GetParam(8), 1);
  for (size_t i = 0; i < 30; ++i)
    EXPECT_EQ(rec.GetData30()[i], '?');
  b.d.DeviceName = "Wash_Left";
  b.d.Get3DCreateCommand(1, extra);
  EXPECT_EQ(rec.GetData30()[8], 't');
  EXPECT_EQ(rec.GetData30()[9], 0); // the longer name before is gone
}

TEST(Device3DRecords, PixelListPanelOf600Pixels) {
  RecordsBed b(ftLEDPanel);
  b.d.SetLedFrameFillMode(4);
  b.d.SetLedFrameCols(30);
  b.d.SetLedFrameRows(20);
  // Fills just the cells the map has at this moment, so it comes after the columns and rows are
  // set. A non-zero cell counts as a used pixel.
  std::fill(b.d.aCustomLEDMap.begin(), b.d.aCustomLEDMap.end(), 1);
  ASSERT_EQ(b.d.Get3DFixtureType(), 'V');
  int32_t extra = 0;
  b.d.Get3DCreateCommand(3, extra);
  // A layout record holds 250 coordinate pairs, so 600 pixels take two full records and 100 places
  // of a third.
  ASSERT_EQ(extra, 3);
  EXPECT_EQ(b.d.wKVisLastArrayCnt, 3);
  // The update records are counted differently: 300 pixels each plus one more, so 600 / 300 + 1
  // gives 3 here as well. The two counts agree only for some sizes.
  EXPECT_EQ(b.d.wKVis3bUpdateObjMatrixArray.size(), 3u);
  for (int s = 0; s < 3; ++s) {
    const TKVis3aCreateMatrixPixels &rec = b.d.Get3DCreateCommandAdditionalData(s);
    EXPECT_EQ(rec.GetMyId(), 3u);
    EXPECT_EQ(rec.GetSequence(), s);
  }
  const TKVis3aCreateMatrixPixels &last = b.d.Get3DCreateCommandAdditionalData(2);
  EXPECT_EQ(last.GetX(0), 500 % 30); // pixel 500
  EXPECT_EQ(last.GetY(0), 500 / 30);
  EXPECT_EQ(last.GetX(99), 599 % 30);
  // Places without a pixel carry 9999 in both coordinates, since 0, 0 would be a real position.
  for (int i = 100; i < 250; ++i) {
    EXPECT_EQ(last.GetX(i), 9999);
    EXPECT_EQ(last.GetY(i), 9999);
  }
  // Unused map cells leave no place in the layout.
  b.d.aCustomLEDMap[0] = 0;
  // Returns the number of used cells: 600 less the one just cleared. The first pair then belongs
  // to cell 1, so its x is 1.
  EXPECT_EQ(b.d.AllocMemoryForLEDPanelsIn3D(3), 599);
  EXPECT_EQ(b.d.Get3DCreateCommandAdditionalData(0).GetX(0), 1);
  b.d.FreeMemoryForLEDPanelsIn3D();
  EXPECT_TRUE(b.d.wKVis3aCreateMatrixPixelsListArray.empty());
  EXPECT_EQ(b.d.wKVisLastArrayCnt, 0);
}

TEST(Device3DRecords, DirectPixelMapPanel) {
  RecordsBed b(ftLEDPanel);
  b.d.SetLedFrameFillMode(5);
  b.d.LedFrameUseZ = true;
  b.d.LedFrameColorMode = 2;
  // Each entry gives x, y and the first channel of the pixel. The channel is an entry of the whole
  // table and not relative to the fixture. Layout and colour data both follow the order in which
  // entries were added, so pixel n means the same lamp in both records.
  b.d.LedFrameXYChannelList->AddXYChannel(4, 1, 1000);
  b.d.LedFrameXYChannelList->AddXYChannel(0, 7, 500);
  b.d.LedFrameXYChannelList->AddXYChannel(9, 9, CHANNEL_COUNT_EXT_CONST); // runs off the end
  for (int c = 0; c < 3; ++c) {
    b.po->channels[static_cast<size_t>(1000 + c)] = 10 + c;
    b.po->channels[static_cast<size_t>(500 + c)] = 20 + c;
  }
  b.po->channels[CHANNEL_COUNT_EXT_CONST] = 30;
  ASSERT_EQ(b.d.Get3DFixtureType(), 'W');
  int32_t extra = 0, size = 0;
  const TKVis3aCreateObj &rec = b.d.Get3DCreateCommand(6, extra);
  EXPECT_EQ(rec.GetParam(1), 20); // the show's LED matrix
  EXPECT_EQ(rec.GetParam(2), 20);
  ASSERT_EQ(extra, 1);
  const TKVis3aCreateMatrixPixels &layout = b.d.Get3DCreateCommandAdditionalData(0);
  // Pair i has x at 9 + 4i and y at 11 + 4i; the last one, i = 249, ends exactly at byte 1009. The
  // sequence number at offset 7 is 0 and therefore not listed.
  std::vector<Field> pairs = {{3, 4, 6}, {9, 2, 4}, {11, 2, 1}, {13, 2, 0}, {15, 2, 7}, {17, 2, 9}, {19, 2, 9}};
  for (size_t i = 3; i < 250; ++i) {
    pairs.push_back({9 + 4 * i, 2, 9999});
    pairs.push_back({11 + 4 * i, 2, 9999});
  }
  EXPECT_EQ(layout.Raw(), bytes<1009>('!', pairs));
  const TKVis3bUpdateRef ref = b.d.Get3DUpdateCommand(6, size, *b.po);
  ASSERT_EQ(size, 1);
  std::vector<Field> f = {{3, 2, 6}, {9, 1, 255}};
  // The third pixel starts on the last entry of the table: its red is read as 30, while green and
  // blue would lie beyond the end and come out as 0.
  const int expected[9] = {10, 11, 12, 20, 21, 22, 30, 0, 0};
  for (size_t i = 0; i < 9; ++i)
    f.push_back({14 + i, 1, expected[i]});
  EXPECT_EQ(ref.Matrix()[0].Raw(), bytes<914>('3', f));
}

TEST(Device3DRecords, SimpleUpdateRecord) {
  RecordsBed b(ftLEDRGBRound);
  b.role(CHANNEL_CYANRED, 1);
  b.d.SetMChannel(2);
  b.d.SetYChannel(3);
  b.set(1, 10);
  b.set(2, 20);
  b.set(3, 30);
  b.d.Get3DFixtureType();
  int32_t size = -1;
  const TKVis3bUpdateRef ref = b.d.Get3DUpdateCommand(0x0107, size, *b.po);
  ASSERT_NE(ref.Simple(), nullptr);
  EXPECT_EQ(size, 0);
  // The identifier 0x0107 needs both of its bytes, so a record that kept just the low one would
  // fail here.
  EXPECT_EQ(ref.Simple()->Raw(), bytes<10>('1', {{3, 2, 0x0107}, {5, 2, 100}, {7, 1, 10}, {8, 1, 20}, {9, 1, 30}}));
  // Black while the shutter is closed.
  b.role(CHANNEL_STROBE, 4);
  // The value 15 counts as closed. Only the colour bytes turn to 0; the identifier and the field
  // at offset 5 stay. The result of the call below is not needed, because `ref` still points at
  // the record being refilled.
  b.set(4, 15);
  b.d.Get3DUpdateCommand(0x0107, size, *b.po);
  EXPECT_EQ(ref.Simple()->Raw(), bytes<10>('1', {{3, 2, 0x0107}, {5, 2, 100}}));
}

TEST(Device3DRecords, BeamUpdateRecord) {
  RecordsBed b(ftLED1Round);
  b.d.Color3d = RGBColor(10, 20, 30);
  b.role(CHANNEL_ZOOM, 1);
  b.role(CHANNEL_FROST, 2);
  b.role(CHANNEL_GOBO1, 3);
  b.role(CHANNEL_PRISMA, 4);
  b.role(CHANNEL_GOBOROT, 5);
  b.role(CHANNEL_PRISMAROT, 6);
  // The slot reaches from 0 to 50 and stands for gobo 5; the prism slot below reaches from 100 to
  // 255 and stands for 3 faces. Channel values of 20 and 150 hit them, while the later 60 and 50
  // fall outside.
  b.d.ParametersValues[CHANNEL_GOBO1]->AddParameterValue("Star", "", 0, 0, 50, 0, 0, 5, 0, 0, 0, 0, 0, 0, QChar());
  b.d.ParametersValues[CHANNEL_PRISMA]->AddParameterValue("3 facets", "", 100, 0, 255, 0, 0, 3, 0, 0, 0, 0, 0, 0,
                                                          QChar());
  b.set(1, 255);
  b.set(2, 100);
  b.set(3, 20);
  b.set(4, 150);
  b.set(5, 200);
  b.set(6, 20);
  ASSERT_EQ(b.d.Get3DFixtureType(), 'C');
  int32_t size = -1;
  TKVis3bUpdateRef ref = b.d.Get3DUpdateCommand(2, size, *b.po);
  ASSERT_NE(ref.Complex(), nullptr);
  // Gobo number, gobo angle, face count and prism angle sit at 17, 19, 21 and 22. The angles are
  // signed: gobo rotation at 200 turns by -10 in one update, prism rotation at 20 by 3.
  EXPECT_EQ(ref.Complex()->Raw(),
            bytes<25>('2', {{3, 2, 2}, {5, 2, 100}, {7, 1, 10}, {8, 1, 20}, {9, 1, 30}, {17, 2, 5},
                            {19, 2, -10}, {21, 1, 3}, {22, 2, 3}, {24, 1, 100}}));
  // Rotations run on; between gobo slots the last gobo stays; no prism slot gives 0.
  b.set(3, 60);
  b.set(4, 50);
  b.d.Get3DUpdateCommand(2, size, *b.po);
  EXPECT_EQ(ref.Complex()->GetGoboRotateAngle(), -20);
  EXPECT_EQ(ref.Complex()->GetPrismaRotateAngle(), 6);
  EXPECT_EQ(ref.Complex()->GetGoboId(), 5);
  EXPECT_EQ(ref.Complex()->GetPrismaFaceCount(), 0);
  // Both values end the rotation, and the angle gathered so far goes back to 0 instead of being
  // held.
  b.set(5, 127);
  b.set(6, -1);
  b.d.Get3DUpdateCommand(2, size, *b.po);
  EXPECT_EQ(ref.Complex()->GetGoboRotateAngle(), 0);
  EXPECT_EQ(ref.Complex()->GetPrismaRotateAngle(), 0);
}

TEST(Device3DRecords, MovingUpdateRecords) {
  for (const uint8_t kind : {uint8_t('M'), uint8_t('I')}) {
    RecordsBed b(kind == 'M' ? ftMovingHead : ftScan);
    b.role(CHANNEL_PAN, 1);
    b.role(CHANNEL_TILT, 2);
    b.role(CHANNEL_ZOOM, 3);
    b.role(CHANNEL_FROST, 4);
    b.d.Wash3dLinear = false;
    b.set(1, 128);
    b.set(2, 0);
    b.set(3, 255);
    b.set(4, 127);
    // Steps far larger than the travel, so that the single Recalc3D call can bring the head to its
    // target instead of part of the way.
    b.d.FVisStepPan = b.d.FVisStepTilt = 1000;
    b.d.Get3DFixtureType();
    // Has to run between setting the channels and asking for the record: it works out the pan and
    // tilt that the record then carries in tenths of a degree, so 2700 means 270 degrees and 450
    // means 45.
    b.d.Recalc3D(*b.po, true);
    int32_t size = -1;
    const TKVis3bUpdateRef ref = b.d.Get3DUpdateCommand(4, size, *b.po);
    ASSERT_NE(ref.Complex(), nullptr);
    const int64_t pan = kind == 'M' ? 2700 : 0; // the scanner's travel is centred on 0
    EXPECT_EQ(ref.Complex()->Raw(), bytes<25>('2', {{3, 2, 4}, {5, 2, 150}, {13, 2, pan}, {15, 2, 450},
                                                    {24, 1, 255}}))
        << "kind " << kind;
  }
}

TEST(Device3DRecords, MatrixUpdateRecords) {
  RecordsBed b(ftMovingPanel);
  b.d.SetLedFrameCols(4);
  b.d.SetLedFrameRows(3);
  b.d.LedFrameColorMode = 2; // R, G, B per pixel
  b.d.LedFrameStartChannel = 3;
  b.role(CHANNEL_DIMMER, 1);
  b.set(1, 77);
  // 12 pixels of three channels take fixture channels 3 to 38. Each channel holds its own number,
  // so a byte that is shifted or swapped shows up at once.
  for (int c = 3; c < 3 + 36; ++c)
    b.set(c, c);
  // Angles go out in tenths without rounding up: 27.05 gives 270.5 and is sent as 270.
  b.d.FCurrentPan = 27.05;
  b.d.FCurrentTilt = 4.5;
  ASSERT_EQ(b.d.Get3DFixtureType(), 'H');
  int32_t extra = 0;
  // Builds the update records as well, so it must come before the update call; without it there is
  // nothing to fill.
  b.d.Get3DCreateCommand(9, extra);
  int32_t size = -1;
  const TKVis3bUpdateRef ref = b.d.Get3DUpdateCommand(9, size, *b.po);
  ASSERT_EQ(size, 1);
  ASSERT_EQ(ref.DatagramCount(), 1u);
  std::vector<Field> f = {{3, 2, 9}, {5, 2, 270}, {7, 2, 45}, {9, 1, 77}, {10, 2, 100}};
  for (int i = 0; i < 36; ++i)
    f.push_back({14 + static_cast<size_t>(i), 1, 3 + i});
  EXPECT_EQ(ref.Matrix()[0].Raw(), bytes<914>('3', f));

  // A panel of exactly 300 pixels gets an extra record; records after the first carry only
  // their id and position.
  RecordsBed n(ftLEDPanel);
  // 30 x 10 pixels give 300 / 300 + 1 = 2 records. The second has no pixel left, and its dimmer
  // byte is 0 although the first one carries 255.
  n.d.SetLedFrameCols(30);
  n.d.SetLedFrameRows(10);
  n.d.Get3DFixtureType();
  n.d.Get3DCreateCommand(5, extra);
  const TKVis3bUpdateRef two = n.d.Get3DUpdateCommand(5, size, *n.po);
  ASSERT_EQ(size, 2);
  EXPECT_EQ(two.Matrix()[0].GetDimmer(), 255);
  EXPECT_EQ(two.Matrix()[1].Raw(), bytes<914>('3', {{3, 2, 5}, {12, 2, 1}}));
}

TEST(Device3DRecords, PanelsLargerThanTheOldFixedTableAndGrownGeometry) {
  // 1,500 x 1,500 pixels need 7,501 records.
  RecordsBed big(ftLEDPanel);
  big.d.SetLedFrameCols(1500);
  big.d.SetLedFrameRows(1500);
  big.d.LedFrameStartChannel = 1;
  big.d.Get3DFixtureType();
  int32_t extra = 0;
  big.d.Get3DCreateCommand(0, extra);
  // In colour mode 0 a pixel takes one channel, and pixel 0 reads entry 1, so this pixel reads the
  // last entry of the table. It lies in record 873 at place 243, which is byte 729 of the colour
  // data.
  big.po->channels[CHANNEL_COUNT_EXT_CONST] = 77; // pixel 262,143 in colour mode 0
  int32_t size = 0;
  const TKVis3bUpdateRef ref = big.d.Get3DUpdateCommand(0, size, *big.po);
  EXPECT_EQ(size, 7501);
  EXPECT_EQ(ref.DatagramCount(), 7501u);
  EXPECT_EQ(ref.Matrix()[262143 / 300].Data()[(262143 % 300) * 3], 77);
  EXPECT_EQ(ref.Matrix()[7500].GetPosition(), 7500);

  // Grown after the create record: only the records built are filled and handed out.
  RecordsBed grown(ftLEDPanel);
  grown.d.SetLedFrameCols(2);
  grown.d.SetLedFrameRows(2);
  grown.d.Get3DFixtureType();
  grown.d.Get3DCreateCommand(0, extra);
  // 1,600 pixels would need six records, but the create call made one for the 2 x 2 panel. The
  // update has to stop at that one.
  grown.d.SetLedFrameCols(40);
  grown.d.SetLedFrameRows(40);
  grown.d.Get3DUpdateCommand(0, size, *grown.po);
  EXPECT_EQ(size, 1);

  // No create record yet: nothing to hand out.
  RecordsBed fresh(ftLEDPanel);
  fresh.d.SetLedFrameCols(2);
  fresh.d.SetLedFrameRows(2);
  fresh.d.Get3DFixtureType();
  // An empty result and a nil one differ: a panel without a create record gives a reference
  // holding no records, while the dimmer below has no update record at all.
  EXPECT_EQ(fresh.d.Get3DUpdateCommand(0, size, *fresh.po).DatagramCount(), 0u);
  EXPECT_EQ(size, 0);

  RecordsBed dimmer(ftDimmer);
  dimmer.d.Get3DFixtureType();
  EXPECT_TRUE(dimmer.d.Get3DUpdateCommand(0, size, *dimmer.po).IsNil());
}

TEST(Device3DRecords, DecodeOfEveryColourMode) {
  // The entries at 10, 20 and 40 serve the planar modes, where a colour lies one whole plane after
  // the other. With the 10 pixels passed below, mode 5 reads offsets 0, 10 and 20, and mode 9,
  // with two channels per pixel, reads 0, 20 and 40.
  const std::map<int, int> multi = {{0, 10}, {1, 20}, {2, 30}, {3, 40}, {4, 50}, {5, 60}, {10, 100}, {20, 200}, {40, 240}};
  const std::map<int, int> one = {{0, 0xCA}}; // bit fields 110 010 10
  struct Case {
    int mode;
    const std::map<int, int> *in;
    // `advance` is the return value: how many channels to step on to reach the next pixel.
    int r, g, b, advance;
  };
  const TColor star = STARColorValueToTColor(0xCA), star2 = STAR2ColorValueToTColor(0xCA);
  // Mode 1 splits 0xCA into 110, 010 and 10, giving 6 x 32 = 192, 2 x 32 = 64 and 2 x 64 = 128.
  // Mode 25 splits it into 11, 001 and 010 for blue, green and red. Mode 21 adds the fourth
  // channel to the others: 10 + 40 = 50. Amber adds fully to red, half to green and nothing to
  // blue: in mode 29, 10 + 40 + 50 = 100, 20 + 40 + 25 = 85 and 30 + 40 = 70.
  const Case cases[] = {
      {0, &one, 0xCA, 0xCA, 0xCA, 1}, {1, &one, 192, 64, 128, 1},
      {2, &multi, 10, 20, 30, 3},     {3, &multi, 10, 20, 30, 4},
      {4, &multi, 20, 30, 40, 4},     {5, &multi, 10, 100, 200, 1},
      {6, &multi, 245, 235, 225, 3},  {7, &multi, 245, 235, 225, 6},
      {8, &multi, 10, 20, 30, 6},     {9, &multi, 10, 200, 240, 2},
      {10, &one, GetRValue(star), GetGValue(star), GetBValue(star), 1},
      {11, &multi, 20, 30, 10, 3},    {12, &multi, 30, 10, 20, 3},
      {13, &multi, 10, 30, 20, 3},    {14, &multi, 30, 20, 10, 3},
      {15, &multi, 20, 10, 30, 3},    {16, &one, 64, 128, 192, 1},
      {17, &one, 128, 192, 64, 1},    {18, &one, 192, 128, 64, 1},
      {19, &one, 128, 64, 192, 1},    {20, &one, 64, 192, 128, 1},
      {21, &multi, 50, 60, 70, 4},    {22, &one, 192, 64, 64, 1},
      {23, &multi, 225, 235, 245, 3}, {24, &multi, 225, 235, 245, 6},
      {25, &one, 64, 32, 192, 1},
      {26, &one, GetRValue(star2), GetGValue(star2), GetBValue(star2), 1},
      {27, &multi, 50, 40, 30, 4},    {28, &multi, 100, 90, 80, 5},
      {29, &multi, 100, 85, 70, 5},   {30, &multi, 30, 40, 50, 4},
      {31, &multi, 60, 70, 50, 4},    {32, &multi, 70, 50, 60, 4},
      {33, &multi, 50, 70, 60, 4},    {34, &multi, 70, 60, 50, 4},
      {35, &multi, 60, 50, 70, 4},    {36, &one, 0xCA, 0xCA, 0xCA, 1},
  };
  auto po = std::make_unique<TProcessOutputExt>();
  for (const Case &c : cases) {
    // Clears what the case before left behind, as `one` sets a single channel and `multi` nine.
    po->ResetChannelsFull();
    for (const auto &[offset, value] : *c.in)
      po->channels[static_cast<size_t>(1000 + offset)] = value;
    // No mode yields -9, so a colour the decoder leaves unset is noticed.
    int32_t r = -9, g = -9, b = -9;
    EXPECT_EQ(TDevice::Decode3DPixel(c.mode, *po, 1000, 10, r, g, b), c.advance) << "mode " << c.mode;
    EXPECT_EQ(r, c.r) << "mode " << c.mode;
    EXPECT_EQ(g, c.g) << "mode " << c.mode;
    EXPECT_EQ(b, c.b) << "mode " << c.mode;
  }
  // The white and amber sums stop at 255.
  po->ResetChannelsFull();
  for (int i = 0; i < 5; ++i)
    po->channels[static_cast<size_t>(1000 + i)] = 200;
  int32_t r = 0, g = 0, b = 0;
  TDevice::Decode3DPixel(21, *po, 1000, 1, r, g, b);
  EXPECT_EQ(r + g + b, 3 * 255);
  TDevice::Decode3DPixel(28, *po, 1000, 1, r, g, b);
  EXPECT_EQ(r + g + b, 3 * 255);
}

// The red byte of each pixel place of a 3 x 2 panel in colour mode 0 whose pixel i reads
// fixture channel i + 1 (value 10 x (i + 1)).
std::vector<int> places(TFixtureType type, int32_t fill, const std::vector<int32_t> &map = {}) {
  RecordsBed b(type);
  b.d.SetLedFrameFillMode(fill);
  b.d.SetLedFrameCols(3);
  b.d.SetLedFrameRows(2);
  if (!map.empty())
    b.d.aCustomLEDMap = map;
  b.d.LedFrameStartChannel = 1;
  for (int c = 1; c <= 6; ++c)
    b.set(c, 10 * c);
  b.d.Get3DFixtureType();
  int32_t extra = 0, size = 0;
  b.d.Get3DCreateCommand(0, extra);
  const TKVis3bUpdateRef ref = b.d.Get3DUpdateCommand(0, size, *b.po);
  std::vector<int> out;
  for (int p = 0; p < 6; ++p)
    out.push_back(ref.Matrix()[0].Data()[p * 3]);
  return out;
}

TEST(Device3DRecords, PixelOrderOfTheFillModes) {
  // Results read row by row. Mode 1 runs down each column; mode 2 runs along the rows and turns
  // back in the second; mode 3 goes down the first column, up the second and down the third, so
  // the top row reads 10, 40, 50.
  EXPECT_EQ(places(ftLEDPanel, 0), (std::vector<int>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(places(ftLEDPanel, 1), (std::vector<int>{10, 30, 50, 20, 40, 60}));
  EXPECT_EQ(places(ftLEDPanel, 2), (std::vector<int>{10, 20, 30, 60, 50, 40}));
  EXPECT_EQ(places(ftLEDPanel, 3), (std::vector<int>{10, 40, 50, 20, 30, 60}));
  // Custom map: a panel lists its used cells one after another, a moving panel keeps the cells.
  EXPECT_EQ(places(ftLEDPanel, 4, {3, 0, 1, 0, 2, 0}), (std::vector<int>{30, 10, 20, 0, 0, 0}));
  EXPECT_EQ(places(ftMovingPanel, 4, {3, 0, 1, 0, 2, 0}), (std::vector<int>{30, 0, 10, 0, 20, 0}));
}

// A built-in model that records what the fixture hands it.
class RecordingModel final : public T3DStageObject {
public:
  explicit RecordingModel(T3DModelClass c) : FClass(c) {}
  T3DModelClass ModelClass() const override { return FClass; }
  void SetPanAngle(double a) override { pan = a; }
  void SetTiltAngle(double a) override { tilt = a; }
  void SetColor(TColor c) override { color = c; }
  void SetDimmer(uint8_t d) override { dimmer = d; }
  void SetRowCount(int32_t r) override { rows = r; }
  void SetColCount(int32_t c) override { cols = c; }
  std::span<uint8_t> DMXValues() override { return values; }
  std::span<const int32_t> DMXChannels() const override { return channels; }
  std::vector<bool> *Pixels() override { return &visible; }
  void RefreshPixels() override { ++pixelRebuilds; }
  void Refresh(const TDevice &) override { ++refreshes; }

  T3DModelClass FClass;
  double pan = -1, tilt = -1;
  TColor color = -1;
  int dimmer = -1, rows = -1, cols = -1, refreshes = 0, pixelRebuilds = 0;
  std::vector<uint8_t> values;
  std::vector<int32_t> channels;
  std::vector<bool> visible;
};

// A model of a class of its own that keeps nothing of what the fixture hands it.
class TOtherModel final : public T3DStageObject {
public:
  T3DModelClass ModelClass() const override { return mc3dOther; }
};

TEST(Device3DRecords, BuiltInModels) {
  RecordsBed head(ftMovingHead);
  RecordingModel m(mc3dMovehead);
  // A plain pointer to a local object: the fixture uses the model but does not own it.
  head.d.Model3d = &m;
  head.d.FCurrentPan = 10;
  head.d.FCurrentTilt = 20;
  head.d.FVis3dColor = RGBColor(1, 2, 3);
  head.d.RefreshInternal3DScene(*head.po);
  // The model's zero position differs from the fixture's: 270 is added to pan and 180 to tilt.
  EXPECT_EQ(m.pan, 280);
  EXPECT_EQ(m.tilt, 200);
  EXPECT_EQ(m.color, RGBColor(1, 2, 3));
  head.d.FVis3dBlackOut = true;
  head.d.RefreshInternal3DScene(*head.po);
  EXPECT_EQ(m.color, clBlack);
  // Two refreshes, two counts.
  EXPECT_EQ(head.d.wStrobeCount, 2);

  RecordsBed batten(ftRibalta, 11);
  RecordingModel r(mc3dRibalta);
  // Three bytes make the fixture read three channels, here table entries 12 to 14. The 9s would
  // show through if a byte were skipped.
  r.values.assign(3, 9);
  batten.d.Model3d = &r;
  batten.d.LedFrameStartChannel = 2;
  batten.set(2, 5);
  batten.set(3, -1);
  batten.set(4, 300);
  batten.d.RefreshInternal3DScene(*batten.po);
  // A channel at -1 gives 0, whereas 300 is cut to its low byte, 44, and not limited to 255.
  EXPECT_EQ(r.values, (std::vector<uint8_t>{5, 0, 300 & 0xFF}));
  EXPECT_EQ(r.dimmer, 255);
  EXPECT_EQ(r.tilt, 180);
  EXPECT_EQ(r.refreshes, 1);

  RecordsBed frame(ftLEDPanel);
  RecordingModel f(mc3dLedFrame);
  f.values.assign(2, 0);
  // In fill mode 5 the model names the table entry for each value. The second one lies past the
  // end and must give 0.
  f.channels = {CHANNEL_COUNT_EXT_CONST, CHANNEL_COUNT_EXT_CONST + 1};
  frame.d.SetLedFrameFillMode(5);
  frame.d.Model3d = &f;
  frame.po->channels[CHANNEL_COUNT_EXT_CONST] = 42;
  frame.d.RefreshInternal3DScene(*frame.po);
  EXPECT_EQ(f.values, (std::vector<uint8_t>{42, 0}));

  RecordsBed panel(ftMovingPanel);
  RecordingModel p(mc3dMoveheadPanel);
  panel.d.Model3d = &p;
  panel.d.SetLedFrameFillMode(4);
  panel.d.SetLedFrameCols(2);
  panel.d.SetLedFrameRows(2);
  panel.d.aCustomLEDMap = {1, 0, 3, 0};
  panel.d.RefreshInternal3DFixtures(20, 20);
  // The vector starts empty, so the fixture also sizes it. Any non-zero cell makes a pixel
  // visible, whatever its number.
  EXPECT_EQ(p.visible, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(p.rows, 2);
  EXPECT_EQ(p.pixelRebuilds, 1);

  RecordsBed none(ftMovingHead);
  TOtherModel other;
  none.d.Model3d = &other;
  // Nothing is compared here; the calls just have to get through a model that leaves the other
  // methods as the base class has them.
  none.d.RefreshInternal3DScene(*none.po);
  none.d.RefreshInternal3DFixtures(20, 20);
}
} // namespace
