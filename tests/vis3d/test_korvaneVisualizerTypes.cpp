/*
 * Checks the byte layout of the visualiser records by comparing each record's whole held array
 * with one assembled from offsets written out by hand. The tests go from fresh records, through
 * setters on each record type, to the reference that lists datagrams for sending. Because the
 * comparison covers the full array, a setter that writes outside its own field fails as surely as
 * one that writes a wrong value.
 */
#include "model/korvaneVisualizerTypes.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
// Expected held bytes built independently of the record classes: zeros, the length, the
// identifier, then each field written little-endian at its offset.
struct Field {
  // Offsets count from the start of the held bytes, so the two length bytes and the identifier
  // take 0 to 2 and the first field sits at 3.
  size_t at;
  size_t size;
  // Wide enough for both negative angles and unsigned 32-bit ids such as 0xA1B2C3D4.
  int64_t value;
};
template <size_t N>
std::array<uint8_t, N> expected(char id, std::initializer_list<Field> fields) {
  // Zeroed first, so any byte that no field names is expected to be zero.
  std::array<uint8_t, N> bytes{};
  // The length leaves out its own two bytes: for N = 1009 it is 1007 = 0x03EF, stored as EF 03.
  bytes[0] = static_cast<uint8_t>((N - 2) & 0xFF);
  bytes[1] = static_cast<uint8_t>((N - 2) >> 8);
  bytes[2] = static_cast<uint8_t>(id);
  // The cast to unsigned gives negative values their two's complement bytes: -900 in two bytes is
  // 0xFC7C, written as 7C FC.
  for (const Field &f : fields)
    for (size_t i = 0; i < f.size; ++i)
      bytes[f.at + i] = static_cast<uint8_t>((static_cast<uint64_t>(f.value) >> (8 * i)) & 0xFF);
  return bytes;
}

TEST(VisualiserRecords, FreshRecordsHoldOnlyTheirLengthAndIdentifier) {
  EXPECT_EQ(TKVis3aCreateObj().Raw(), (expected<93>('+', {})));
  EXPECT_EQ(TKVis3aCreateMatrixPixels().Raw(), (expected<1009>('!', {})));
  EXPECT_EQ(TKVis3bUpdateObjSimple().Raw(), (expected<10>('1', {})));
  EXPECT_EQ(TKVis3bUpdateObjComplex().Raw(), (expected<25>('2', {})));
  EXPECT_EQ(TKVis3bUpdateObjMatrix().Raw(), (expected<914>('3', {})));
  EXPECT_EQ(TKVis3aCreateObj().GetRecSize(), 91);
  EXPECT_EQ(TKVis3bUpdateObjMatrix().GetRecSize(), 912);
}

TEST(VisualiserRecords, CreateRecordFieldsSitAtTheirOffsetsLittleEndian) {
  TKVis3aCreateObj r;
  r.SetCommandID(0x01020304);
  r.SetMyId(0xA1B2C3D4);
  r.SetObjectType('M');
  r.SetScaleX(-2);
  r.SetScaleY(10000);
  r.SetScaleZ(0x7FFFFFFF);
  r.SetPosX(12500);
  r.SetPosY(-12500);
  r.SetPosZ(1);
  r.SetAngleX(-900);
  r.SetAngleY(900);
  r.SetAngleZ(0x1234);
  r.SetColorR(1);
  r.SetColorG(2);
  r.SetColorB(3);
  r.SetLightDistance(30);
  r.SetLightIntensity(100);
  // Parameters count from 1, and number n sits at 47 + 2 * (n - 1), so the eighth is at 61. Each
  // gets a different value, which exposes swapped slots.
  for (int n = 1; n <= 8; ++n)
    r.SetParam(n, static_cast<uint16_t>(0x100 * n + n));
  // The first and last of 30 bytes, at 63 and 92, pin both ends of the block to the record's end.
  r.Data30()[0] = 'A';
  r.Data30()[29] = 'Z';
  const auto want = expected<93>(
      '+', {{3, 4, 0x01020304}, {7, 4, 0xA1B2C3D4}, {11, 1, 'M'}, {12, 4, -2}, {16, 4, 10000},
            {20, 4, 0x7FFFFFFF}, {24, 4, 12500}, {28, 4, -12500}, {32, 4, 1}, {36, 2, -900}, {38, 2, 900},
            {40, 2, 0x1234}, {42, 1, 1}, {43, 1, 2}, {44, 1, 3}, {45, 1, 30}, {46, 1, 100},
            {47, 2, 0x101}, {49, 2, 0x202}, {51, 2, 0x303}, {53, 2, 0x404}, {55, 2, 0x505},
            {57, 2, 0x606}, {59, 2, 0x707}, {61, 2, 0x808}, {63, 1, 'A'}, {92, 1, 'Z'}});
  EXPECT_EQ(r.Raw(), want);
  EXPECT_EQ(r.GetAngleX(), -900);
  EXPECT_EQ(r.GetMyId(), 0xA1B2C3D4u);
  // The datagram leaves out the length: identifier first, RecSize bytes.
  ASSERT_EQ(r.Datagram().size(), 91u);
  EXPECT_EQ(r.Datagram()[0], '+');
  EXPECT_EQ(r.Datagram()[1], 0x04);
}

TEST(VisualiserRecords, PixelLayoutRecord) {
  TKVis3aCreateMatrixPixels r;
  r.SetMyId(7);
  r.SetSequence(0x0102);
  r.SetXY(0, 1, 2);
  // Entry i keeps X at 9 + 4 * i and Y at 11 + 4 * i. Entry 249 therefore ends at byte 1008, the
  // last of the record.
  r.SetXY(249, 9999, 0xABCD);
  EXPECT_EQ(r.Raw(), (expected<1009>('!', {{3, 4, 7}, {7, 2, 0x0102}, {9, 2, 1}, {11, 2, 2},
                                            {9 + 249 * 4, 2, 9999}, {11 + 249 * 4, 2, 0xABCD}})));
  EXPECT_EQ(r.GetY(249), 0xABCD);
}

TEST(VisualiserRecords, UpdateRecords) {
  TKVis3bUpdateObjSimple s;
  s.SetObjectId(0x0203);
  s.SetOpeningAngle(-150);
  s.SetColorR(10);
  s.SetColorG(20);
  s.SetColorB(30);
  EXPECT_EQ(s.Raw(), (expected<10>('1', {{3, 2, 0x0203}, {5, 2, -150}, {7, 1, 10}, {8, 1, 20}, {9, 1, 30}})));

  TKVis3bUpdateObjComplex c;
  c.SetObjectId(5);
  c.SetOpeningAngle(100);
  c.SetColor1R(1);
  c.SetColor1G(2);
  c.SetColor1B(3);
  c.SetColor2R(4);
  c.SetColor2G(5);
  c.SetColor2B(6);
  c.SetPanAngle(-2700);
  c.SetTiltAngle(3150);
  c.SetGoboId(0x0809);
  c.SetGoboRotateAngle(-10);
  c.SetPrismaFaceCount(3);
  c.SetPrismaRotateAngle(0x1122);
  c.SetWash(255);
  EXPECT_EQ(c.Raw(), (expected<25>('2', {{3, 2, 5}, {5, 2, 100}, {7, 1, 1}, {8, 1, 2}, {9, 1, 3}, {10, 1, 4},
                                        {11, 1, 5}, {12, 1, 6}, {13, 2, -2700}, {15, 2, 3150},
                                        {17, 2, 0x0809}, {19, 2, -10}, {21, 1, 3}, {22, 2, 0x1122},
                                        {24, 1, 255}})));

  TKVis3bUpdateObjMatrix m;
  m.SetObjectId(9);
  m.SetPanAngle(2700);
  m.SetTiltAngle(-450);
  m.SetDimmer(128);
  m.SetOpeningAngle(150);
  m.SetPosition(0x0A0B);
  m.Data()[0] = 0x11;
  m.Data()[899] = 0x22;
  EXPECT_EQ(m.Raw(), (expected<914>('3', {{3, 2, 9}, {5, 2, 2700}, {7, 2, -450}, {9, 1, 128}, {10, 2, 150},
                                         {12, 2, 0x0A0B}, {14, 1, 0x11}, {913, 1, 0x22}})));
}

TEST(VisualiserRecords, UpdateReferenceListsTheDatagramsToSend) {
  EXPECT_TRUE(TKVis3bUpdateRef().IsNil());
  EXPECT_EQ(TKVis3bUpdateRef().DatagramCount(), 0u);
  TKVis3bUpdateObjSimple s;
  const TKVis3bUpdateRef one(s);
  ASSERT_EQ(one.DatagramCount(), 1u);
  EXPECT_EQ(one.Datagram(0).size(), 8u);
  std::vector<TKVis3bUpdateObjMatrix> records(3);
  // Braces are needed here: with parentheses this line would declare a function taking a span
  // named records.
  const TKVis3bUpdateRef many{std::span<const TKVis3bUpdateObjMatrix>(records)};
  EXPECT_FALSE(many.IsNil());
  ASSERT_EQ(many.DatagramCount(), 3u);
  // Equal addresses show that the reference points into the records themselves, so they must
  // outlive it.
  EXPECT_EQ(many.Datagram(2).data(), records[2].Datagram().data());
  EXPECT_EQ(many.Datagram(2).size(), 912u);
}
} // namespace
