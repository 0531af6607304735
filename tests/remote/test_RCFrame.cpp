/*
 * Checks the 55-byte frame and what is built on it: writing and parsing it, the ring buffer that
 * cuts frames out of a byte stream, and the handshake answer. Most tests compare raw bytes
 * obtained through FrameBytesOf rather than struct fields, so a shifted field or a changed byte
 * order shows up. A frame has its markers at bytes 0, 1 and 54 and the remote's number at bytes 13
 * to 16.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "remote/RCFrame.h"
#include "remote/RCHandshake.h"

namespace {

// Returns a copy, so a test can alter, cut or extend the bytes without touching the frame they
// came from.
std::vector<uint8_t> FrameBytesOf(const TLRCObj &f) {
  const auto b = LRCBytes(f);
  return std::vector<uint8_t>(b.begin(), b.end());
}

TEST(RCFrame, ANewFrameIsZeroWithItsMarkersAndALittleEndianRemote) {
  struct TCase {
    int32_t remote;
    std::array<uint8_t, 4> bytes;
  };
  // 258 is 0x0102, so its bytes run 02 01 00 00. INT32_MIN has only the sign bit set, which must
  // land in the last of the four bytes.
  for (const TCase &c : {TCase{258, {0x02, 0x01, 0x00, 0x00}}, TCase{-1, {0xFF, 0xFF, 0xFF, 0xFF}},
                         TCase{0x12345678, {0x78, 0x56, 0x34, 0x12}}, TCase{INT32_MIN, {0, 0, 0, 0x80}}}) {
    TRCDataObject o;
    o.SetRemote(c.remote);
    const std::vector<uint8_t> b = FrameBytesOf(o.a);
    ASSERT_EQ(b.size(), 55u);
    // Goes through the whole frame, so a stray value in any byte that should be zero also fails.
    for (int i = 0; i < 55; ++i) {
      uint8_t expected = 0;
      if (i == 0)
        expected = 0x4B;
      else if (i == 1)
        expected = 0x71;
      else if (i == 54)
        expected = 0x45;
      else if (i >= 13 && i <= 16)
        expected = c.bytes[static_cast<size_t>(i - 13)];
      EXPECT_EQ(b[static_cast<size_t>(i)], expected) << "byte " << i << " of remote " << c.remote;
    }
    EXPECT_EQ(LRCGetRemoteId(o.a), c.remote);
  }
}

TEST(RCFrame, TheParserChecksLengthAndMarkersBeforeReadingAByte) {
  TRCDataObject good;
  good.a.Command = 2;
  const std::vector<uint8_t> frame = FrameBytesOf(good.a);
  struct TCase {
    std::vector<uint8_t> bytes;
    bool frame;
    const char *why;
  };
  // Works on a copy of the good frame, so each row is wrong in exactly one byte.
  auto with = [&](int at, uint8_t v) {
    std::vector<uint8_t> b = frame;
    b[static_cast<size_t>(at)] = v;
    return b;
  };
  // The extra byte is itself a start marker, as when the next frame follows directly: the parser
  // needs at least 55 bytes, not exactly 55.
  std::vector<uint8_t> longer = frame;
  longer.push_back(0x4B);
  const TCase cases[] = {
      {frame, true, "a frame"},
      {longer, true, "a frame with more bytes behind it"},
      {std::vector<uint8_t>(frame.begin(), frame.begin() + 54), false, "54 bytes"},
      {{}, false, "nothing"},
      {{0x4B, 0x71}, false, "only the start"},
      {with(0, 0x4C), false, "wrong first start byte"},
      {with(1, 0x51), false, "wrong second start byte (Q for q)"},
      {with(54, 0x65), false, "wrong end byte (e for E)"},
  };
  for (const TCase &c : cases) {
    TLRCObj out{};
    // 99 is neither the good frame's command (2) nor zero, so a refused parse that wrote or
    // cleared the command would be noticed.
    out.Command = 99;
    EXPECT_EQ(LRCIsFrame(c.bytes), c.frame) << c.why;
    EXPECT_EQ(LRCParse(c.bytes, out), c.frame) << c.why;
    EXPECT_EQ(out.Command, c.frame ? 2 : 99) << c.why << ": a refused frame leaves the target as it was";
  }
}

TEST(RCFrame, ButtonAndStatusFramesCutTheirTexts) {
  TRCDataObject button;
  const QString forty = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
  // The colour holds red in its lowest byte: 0x00336699 gives Data[0] = 0x99, then 0x66 and 0x33.
  // These three bytes leave 29 of the 32 in Data for the name.
  LRCFillButton(button.a, 39, 0x00336699, forty);
  EXPECT_EQ(button.a.Command, 1);
  EXPECT_EQ(button.a.Parameter[0], 39);
  EXPECT_EQ(button.a.Data[0], 0x99) << "red";
  EXPECT_EQ(button.a.Data[1], 0x66) << "green";
  EXPECT_EQ(button.a.Data[2], 0x33) << "blue";
  EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(button.a.Data + 3), 29), forty.left(29).toLatin1());
  // A shorter name afterwards leaves no rest of the longer one.
  LRCFillButton(button.a, 1, 0, QStringLiteral("Go"));
  EXPECT_EQ(button.a.Data[3], 'G');
  EXPECT_EQ(button.a.Data[4], 'o');
  for (int i = 5; i < 32; ++i)
    EXPECT_EQ(button.a.Data[i], 0) << i;
  // One byte per character: the low 8 bits of the code unit.
  LRCFillButton(button.a, 1, 0, QString::fromUtf8("\u00e9\u0141"));
  EXPECT_EQ(button.a.Data[3], 0xE9);
  // U+0141 loses its upper byte 0x01 and becomes 0x41, the letter A.
  EXPECT_EQ(button.a.Data[4], 0x41);

  TRCDataObject status;
  const QString thirty = QStringLiteral("Show_with_thirty_characters_x");
  struct TStep {
    uint64_t selection;
    QString name;
    bool changed;
    const char *why;
  };
  // The rows run in order on one frame, and each result depends on the selection the previous row
  // left there. Only a changed selection counts as a change; a new name is written but reported as
  // false.
  const TStep steps[] = {
      {0, thirty, false, "a new status with nothing selected"},
      {uint64_t(1) << 9, thirty, true, "button 9 on"},
      {uint64_t(1) << 9, QStringLiteral("Other"), false, "only the name changed"},
      {(uint64_t(1) << 39) | 1, QStringLiteral("Other"), true, "buttons 0 and 39"},
  };
  for (const TStep &s : steps)
    EXPECT_EQ(LRCFillStatus(status.a, s.selection, s.name), s.changed) << s.why;
  EXPECT_EQ(status.a.Command, 2);
  // The selection is stored as one bit per button, lowest byte first: button 0 is bit 0 of byte 0,
  // and button 39 = 4 * 8 + 7 is bit 7 of byte 4, hence 0x80.
  EXPECT_EQ(status.a.Data[0], 0x01);
  EXPECT_EQ(status.a.Data[4], 0x80);
  LRCFillStatus(status.a, uint64_t(1) << 9, thirty);
  EXPECT_EQ(status.a.Data[1], 0x02) << "button 9 is bit 1 of byte 1";
  // 40 buttons take 5 bytes, so the name starts at Data[5] and is cut to the remaining 27.
  EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(status.a.Data + 5), 27), thirty.left(27).toLatin1());
}

TEST(RCRingBuffer, KeepsWhatFitsAndWrapsAround) {
  // A full ring refuses new bytes and keeps the old ones, so 1 to 4 come out and 5 and 6 are lost.
  TRCRingBuffer full(4);
  for (uint8_t b = 1; b <= 6; ++b)
    full.PutByte(b);
  EXPECT_EQ(full.GetBufferSize(), 4) << "the 5th and 6th bytes are dropped";
  for (uint8_t b = 1; b <= 4; ++b)
    EXPECT_EQ(full.PullByte(), b);

  TRCRingBuffer ring(4);
  // An empty ring answers 0, which is also a valid byte; a reader has to ask GetBufferSize to tell
  // the two apart.
  EXPECT_EQ(ring.PullByte(), 0) << "empty";
  EXPECT_EQ(ring.GetByte(0), 0) << "empty";
  EXPECT_EQ(ring.GetBufferSize(), 0);
  // Moves the read and write positions on by three, so that the next four bytes have to cross the
  // end of the store.
  for (uint8_t b : {10, 11, 12})
    ring.PutByte(b);
  for (uint8_t b : {10, 11, 12})
    EXPECT_EQ(ring.PullByte(), b);
  for (uint8_t b : {20, 21, 22, 23})
    ring.PutByte(b);
  EXPECT_EQ(ring.GetBufferSize(), 4);
  EXPECT_EQ(ring.GetByte(0), 20);
  EXPECT_EQ(ring.GetByte(3), 23);
  EXPECT_EQ(ring.GetByte(4), 0) << "past the stored bytes";
  EXPECT_EQ(ring.GetByte(-1), 0);
  for (uint8_t b : {20, 21, 22, 23})
    EXPECT_EQ(ring.PullByte(), b) << "in order across the wrap";
  EXPECT_EQ(ring.GetBufferSize(), 0);
}

TEST(RCRingBuffer, FramesAreCutOutOfGarbage) {
  TRCDataObject frame;
  frame.a.Command = 4;
  const std::vector<uint8_t> bytes = FrameBytesOf(frame.a);
  struct TCase {
    std::vector<uint8_t> garbage;
    int64_t skipped;
    const char *why;
  };
  // In the second row a frame seems to start at byte 0, but 54 bytes further on lies byte 51 of
  // the real frame, which is zero and not the end marker. The search must then go on byte by byte
  // instead of giving up a whole frame length.
  const TCase cases[] = {
      {{1, 2, 3}, 3, "three garbage bytes"},
      {{0x4B, 0x71, 0x4B}, 3, "start markers with no end where a frame would end"},
      {{}, 0, "nothing before the frame"},
  };
  for (const TCase &c : cases) {
    TRCRingBuffer ring(1100);
    for (uint8_t b : c.garbage)
      ring.PutByte(b);
    TLRCObj out{};
    int64_t skipped = 0;
    EXPECT_FALSE(RCPullFrame(ring, out, skipped)) << c.why << ": fewer than 55 bytes";
    // With three garbage bytes the ring now holds 58: three are skipped, 55 are taken as the frame
    // and none are left.
    ring.PutBytes(bytes);
    EXPECT_TRUE(RCPullFrame(ring, out, skipped)) << c.why;
    EXPECT_EQ(out.Command, 4) << c.why;
    EXPECT_EQ(skipped, c.skipped) << c.why;
    EXPECT_EQ(ring.GetBufferSize(), 0) << c.why;
  }
}

TEST(RCHandshake, EachAnswerByteHasItsOwnFormula) {
  const TLRCObj challenge = [] {
    TRCDataObject o;
    o.a.Page = 200;
    o.a.Parameter[0] = 1;
    o.a.Parameter[1] = 2;
    o.a.Parameter[2] = 255;
    return o.a;
  }();
  TRCDataObject reply;
  RCFillHandshakeAnswer(challenge, reply.a);
  EXPECT_EQ(reply.a.Command, 100);
  // The sum is divided at full width and reduced to a byte last: 200 * 37 + 11 = 7411, / 3 = 2470,
  // % 256 = 166. Reducing first would give 243 / 3 = 81. The parameters come to 21, 160 and 211.
  EXPECT_EQ(reply.a.Page, ((200u * 37 + 11) / 3) % 256);
  EXPECT_EQ(reply.a.Parameter[0], ((1u * 101 + 7) / 5) % 256);
  EXPECT_EQ(reply.a.Parameter[1], ((2u * 59 + 203) / 2) % 256);
  EXPECT_EQ(reply.a.Parameter[2], ((255u * 83 + 29) / 7) % 256);
  // The same challenge byte gives different answers at different places.
  EXPECT_NE(RCHandshakeAnswer(0, 9), RCHandshakeAnswer(1, 9));
}

}  // namespace
