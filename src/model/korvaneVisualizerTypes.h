#pragma once
// Records of the external visualiser link (UDP, one record per datagram).
//
// Each record is held in memory as its wire bytes behind a leading unsigned 16-bit length
// (RecSize); the datagram is everything after that length, so it starts with the record's
// identifier character and is RecSize bytes long. Every multi-byte integer is little-endian.
// Fields are read and written byte by byte at their offsets in the held bytes, so the layout
// never depends on the compiler's packing or on the host's byte order. Every byte a builder
// does not set stays 0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

// One record of N held bytes (length included) whose identifier is Id.
template <size_t N, char Id>
class TKVisRecord {
public:
  static constexpr size_t Size = N;
  static constexpr char Identifier = Id;

  TKVisRecord() {
    Bytes.fill(0);
    put<uint16_t>(0, static_cast<uint16_t>(N - 2));
    Bytes[2] = static_cast<uint8_t>(Id);
  }

  uint16_t GetRecSize() const { return get<uint16_t>(0); }
  // The bytes that travel: the record without its length field.
  std::span<const uint8_t> Datagram() const { return {Bytes.data() + 2, N - 2}; }
  // All held bytes, length included.
  const std::array<uint8_t, N> &Raw() const { return Bytes; }

protected:
  template <typename T> void put(size_t at, T value) {
    static_assert(std::is_integral_v<T>);
    auto u = static_cast<std::make_unsigned_t<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i) {
      Bytes[at + i] = static_cast<uint8_t>(u & 0xFF);
      if constexpr (sizeof(T) > 1)
        u = static_cast<decltype(u)>(u >> 8);
    }
  }
  template <typename T> T get(size_t at) const {
    static_assert(std::is_integral_v<T>);
    std::make_unsigned_t<T> u = 0;
    for (size_t i = sizeof(T); i-- > 0;)
      u = static_cast<decltype(u)>((sizeof(T) > 1 ? (u << 8) : 0) | Bytes[at + i]);
    return static_cast<T>(u);
  }

  std::array<uint8_t, N> Bytes;
};

// A field of a record: its offset in the held bytes and its typed getter and setter.
#define KVIS_FIELD(Name, Type, At)                                                                 \
  static constexpr size_t Name##Offset = At;                                                       \
  Type Get##Name() const { return this->template get<Type>(At); }                                  \
  void Set##Name(Type value) { this->template put<Type>(At, value); }

// "+": introduces an object or a fixture.
class TKVis3aCreateObj : public TKVisRecord<93, '+'> {
public:
  static constexpr size_t DataLength = 30;
  KVIS_FIELD(CommandID, uint32_t, 3)
  KVIS_FIELD(MyId, uint32_t, 7)
  KVIS_FIELD(ObjectType, uint8_t, 11)
  KVIS_FIELD(ScaleX, int32_t, 12)
  KVIS_FIELD(ScaleY, int32_t, 16)
  KVIS_FIELD(ScaleZ, int32_t, 20)
  KVIS_FIELD(PosX, int32_t, 24)
  KVIS_FIELD(PosY, int32_t, 28)
  KVIS_FIELD(PosZ, int32_t, 32)
  KVIS_FIELD(AngleX, int16_t, 36)
  KVIS_FIELD(AngleY, int16_t, 38)
  KVIS_FIELD(AngleZ, int16_t, 40)
  KVIS_FIELD(ColorR, uint8_t, 42)
  KVIS_FIELD(ColorG, uint8_t, 43)
  KVIS_FIELD(ColorB, uint8_t, 44)
  KVIS_FIELD(LightDistance, uint8_t, 45)
  KVIS_FIELD(LightIntensity, uint8_t, 46)
  static constexpr size_t Param1Offset = 47; // Param1..Param8, two bytes each
  static constexpr size_t Data30Offset = 63;

  // Param n, n = 1..8.
  uint16_t GetParam(int n) const { return get<uint16_t>(Param1Offset + 2 * static_cast<size_t>(n - 1)); }
  void SetParam(int n, uint16_t value) { put<uint16_t>(Param1Offset + 2 * static_cast<size_t>(n - 1), value); }
  std::span<const uint8_t, DataLength> GetData30() const {
    return std::span<const uint8_t, DataLength>(Bytes.data() + Data30Offset, DataLength);
  }
  std::span<uint8_t, DataLength> Data30() {
    return std::span<uint8_t, DataLength>(Bytes.data() + Data30Offset, DataLength);
  }
};

// "!": positions of up to 250 pixels of an LED panel.
class TKVis3aCreateMatrixPixels : public TKVisRecord<1009, '!'> {
public:
  static constexpr int PixelsPerRecord = 250;
  static constexpr uint16_t NoPixel = 9999;
  KVIS_FIELD(MyId, uint32_t, 3)
  KVIS_FIELD(Sequence, uint16_t, 7)
  static constexpr size_t XYPositionOffset = 9;

  uint16_t GetX(int i) const { return get<uint16_t>(XYPositionOffset + 4 * static_cast<size_t>(i)); }
  uint16_t GetY(int i) const { return get<uint16_t>(XYPositionOffset + 4 * static_cast<size_t>(i) + 2); }
  void SetXY(int i, uint16_t x, uint16_t y) {
    put<uint16_t>(XYPositionOffset + 4 * static_cast<size_t>(i), x);
    put<uint16_t>(XYPositionOffset + 4 * static_cast<size_t>(i) + 2, y);
  }
};

// "1": state of a fixture that shows a colour only.
class TKVis3bUpdateObjSimple : public TKVisRecord<10, '1'> {
public:
  KVIS_FIELD(ObjectId, uint16_t, 3)
  KVIS_FIELD(OpeningAngle, int16_t, 5) // degrees x 10
  KVIS_FIELD(ColorR, uint8_t, 7)
  KVIS_FIELD(ColorG, uint8_t, 8)
  KVIS_FIELD(ColorB, uint8_t, 9)
};

// "2": state of a fixture with beam effects, and of moving fixtures.
class TKVis3bUpdateObjComplex : public TKVisRecord<25, '2'> {
public:
  KVIS_FIELD(ObjectId, uint16_t, 3)
  KVIS_FIELD(OpeningAngle, int16_t, 5)
  KVIS_FIELD(Color1R, uint8_t, 7)
  KVIS_FIELD(Color1G, uint8_t, 8)
  KVIS_FIELD(Color1B, uint8_t, 9)
  KVIS_FIELD(Color2R, uint8_t, 10)
  KVIS_FIELD(Color2G, uint8_t, 11)
  KVIS_FIELD(Color2B, uint8_t, 12)
  KVIS_FIELD(PanAngle, int16_t, 13)
  KVIS_FIELD(TiltAngle, int16_t, 15)
  KVIS_FIELD(GoboId, uint16_t, 17)
  KVIS_FIELD(GoboRotateAngle, int16_t, 19)
  KVIS_FIELD(PrismaFaceCount, uint8_t, 21)
  KVIS_FIELD(PrismaRotateAngle, int16_t, 22)
  KVIS_FIELD(Wash, uint8_t, 24)
};

// "3": state of a pixel fixture, 300 pixels per record.
class TKVis3bUpdateObjMatrix : public TKVisRecord<914, '3'> {
public:
  static constexpr int PixelsPerRecord = 300;
  static constexpr size_t DataLength = 900;
  KVIS_FIELD(ObjectId, uint16_t, 3)
  KVIS_FIELD(PanAngle, int16_t, 5)
  KVIS_FIELD(TiltAngle, int16_t, 7)
  KVIS_FIELD(Dimmer, uint8_t, 9)
  KVIS_FIELD(OpeningAngle, int16_t, 10)
  KVIS_FIELD(Position, uint16_t, 12)
  static constexpr size_t DataOffset = 14;

  uint8_t *Data() { return Bytes.data() + DataOffset; }
  const uint8_t *Data() const { return Bytes.data() + DataOffset; }
};

#undef KVIS_FIELD

// The update record or records of one fixture for one refresh, as the fixture hands them to
// the sender; empty ("nil") for fixtures that send no update. It refers to records the fixture
// owns and stays valid until the fixture's visualiser buffers are rebuilt.
class TKVis3bUpdateRef {
public:
  TKVis3bUpdateRef() = default;
  explicit TKVis3bUpdateRef(const TKVis3bUpdateObjSimple &record) : FSimple(&record) {}
  explicit TKVis3bUpdateRef(const TKVis3bUpdateObjComplex &record) : FComplex(&record) {}
  explicit TKVis3bUpdateRef(std::span<const TKVis3bUpdateObjMatrix> records)
      : FMatrix(records), FIsMatrix(true) {}

  bool IsNil() const { return !FSimple && !FComplex && !FIsMatrix; }
  const TKVis3bUpdateObjSimple *Simple() const { return FSimple; }
  const TKVis3bUpdateObjComplex *Complex() const { return FComplex; }
  std::span<const TKVis3bUpdateObjMatrix> Matrix() const { return FMatrix; }

  // The datagrams to send, in order.
  size_t DatagramCount() const { return FSimple || FComplex ? 1 : FMatrix.size(); }
  std::span<const uint8_t> Datagram(size_t i) const {
    if (FSimple)
      return FSimple->Datagram();
    if (FComplex)
      return FComplex->Datagram();
    return FMatrix[i].Datagram();
  }

private:
  const TKVis3bUpdateObjSimple *FSimple = nullptr;
  const TKVis3bUpdateObjComplex *FComplex = nullptr;
  std::span<const TKVis3bUpdateObjMatrix> FMatrix;
  bool FIsMatrix = false;
};

// The records of a full send in order, each as its datagram bytes; the records stay their
// builders' (a user object's, a primitive's, a fixture's).
using TVis3DRecordList = std::vector<std::span<const uint8_t>>;
