/*
 * Builds and reads relay frames in place and cuts them out of a byte stream. An outgoing frame
 * gets its markers once, in TRCDataObject's constructor; the fill functions write neither markers
 * nor IDs, so a frame can be refilled and keeps both. Incoming bytes enter the ring through
 * PutBytes, and RCPullFrame peeks with GetByte before PullByte removes them. The ring has no lock,
 * so filling and pulling must not overlap on two threads.
 */
#include "remote/RCFrame.h"

#include <algorithm>
#include <cstring>

void LRCSetDefault(TLRCObj &frame) {
  frame.Start1Identifier = RC_START1;
  frame.Start2Identifier = RC_START2;
  frame.EndIdentifier = RC_END;
}

bool LRCIsFrame(std::span<const uint8_t> bytes) {
  return bytes.size() >= static_cast<size_t>(PACKET_SIZE) && bytes[RC_OFFSET_START1] == RC_START1 &&
         bytes[RC_OFFSET_START2] == RC_START2 && bytes[RC_OFFSET_END] == RC_END;
}

bool LRCParse(std::span<const uint8_t> bytes, TLRCObj &frame) {
  if (!LRCIsFrame(bytes))
    return false;
  std::memcpy(&frame, bytes.data(), PACKET_SIZE);
  return true;
}

std::span<const uint8_t, PACKET_SIZE> LRCBytes(const TLRCObj &frame) {
  return std::span<const uint8_t, PACKET_SIZE>(reinterpret_cast<const uint8_t *>(&frame), PACKET_SIZE);
}

int32_t LRCGetRemoteId(const TLRCObj &frame) {
  // Each byte is widened to unsigned before its shift, so a high top byte cannot overflow a signed
  // int: FE FF FF FF gives -2.
  const uint32_t v = uint32_t(frame.RemoteId[0]) | (uint32_t(frame.RemoteId[1]) << 8) |
                     (uint32_t(frame.RemoteId[2]) << 16) | (uint32_t(frame.RemoteId[3]) << 24);
  return static_cast<int32_t>(v);
}

void LRCSetRemoteId(TLRCObj &frame, int32_t remote) {
  const uint32_t v = static_cast<uint32_t>(remote);
  for (int i = 0; i < 4; ++i)
    frame.RemoteId[i] = static_cast<uint8_t>(v >> (8 * i));
}

void LRCSetText(std::span<uint8_t> field, const QString &text, int max) {
  const size_t n = std::min({field.size(), static_cast<size_t>(std::max(max, 0)), static_cast<size_t>(text.size())});
  for (size_t i = 0; i < n; ++i)
    field[i] = static_cast<uint8_t>(text[static_cast<qsizetype>(i)].unicode() & 0xFF);
  // Clearing the rest keeps the tail of a longer, earlier text out of a refilled frame.
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), uint8_t(0));
}

void LRCFillButton(TLRCObj &frame, int index, uint32_t color, const QString &name) {
  frame.Command = RC_CMD_BUTTON;
  frame.Parameter[0] = static_cast<uint8_t>(index);
  frame.Data[0] = static_cast<uint8_t>(color & 0xFF);
  frame.Data[1] = static_cast<uint8_t>((color >> 8) & 0xFF);
  frame.Data[2] = static_cast<uint8_t>((color >> 16) & 0xFF);
  // 3 colour bytes and 29 characters fill all 32 data bytes, so a name of full length has no 0
  // after it.
  LRCSetText(std::span<uint8_t>(frame.Data + 3, RC_DATA_SIZE - 3), name, RC_BUTTON_NAME_CHARS);
}

bool LRCFillStatus(TLRCObj &frame, uint64_t selection, const QString &showName) {
  frame.Command = RC_CMD_STATUS;
  bool changed = false;
  for (int j = 0; j < RC_STATUS_BYTES; ++j) {
    const uint8_t b = static_cast<uint8_t>(selection >> (8 * j));
    // Compared before the byte is overwritten; the store stands apart, so every byte is written
    // even once a change is found.
    changed = changed || frame.Data[j] != b;
    frame.Data[j] = b;
  }
  LRCSetText(std::span<uint8_t>(frame.Data + RC_STATUS_BYTES, RC_DATA_SIZE - RC_STATUS_BYTES), showName,
             RC_SHOW_NAME_CHARS);
  return changed;
}

TRCDataObject::TRCDataObject() {
  std::memset(&a, 0, sizeof a);
  LRCSetDefault(a);
}

// At least one slot, so that the modulo in GetByte never divides by zero.
TRCRingBuffer::TRCRingBuffer(int capacity)
    : FCapacity(std::max(capacity, 1)), FFree(FCapacity), FBuffer(static_cast<size_t>(FCapacity), 0) {}

void TRCRingBuffer::PutByte(uint8_t b) {
  if (FFree <= 0)
    return;
  if (++FWriteIndex >= FCapacity)
    FWriteIndex = 0;
  FBuffer[static_cast<size_t>(FWriteIndex)] = b;
  --FFree;
}

size_t TRCRingBuffer::PutBytes(std::span<const uint8_t> bytes) {
  const size_t n = std::min(bytes.size(), static_cast<size_t>(FFree));
  for (size_t i = 0; i < n; ++i)
    PutByte(bytes[i]);
  return n;
}

uint8_t TRCRingBuffer::PullByte() {
  if (FFree >= FCapacity)
    return 0;
  if (++FReadIndex >= FCapacity)
    FReadIndex = 0;
  ++FFree;
  return FBuffer[static_cast<size_t>(FReadIndex)];
}

uint8_t TRCRingBuffer::GetByte(int pos) const {
  if (pos < 0 || pos >= GetBufferSize())
    return 0;
  // FReadIndex is the slot pulled last, so the oldest byte is one further: with capacity 4 and
  // FReadIndex 3, pos 0 reads slot 0.
  return FBuffer[static_cast<size_t>((FReadIndex + 1 + pos) % FCapacity)];
}

bool RCPullFrame(TRCRingBuffer &ring, TLRCObj &frame, int64_t &skipped) {
  while (ring.GetBufferSize() >= PACKET_SIZE) {
    if (ring.GetByte(RC_OFFSET_START1) == RC_START1 && ring.GetByte(RC_OFFSET_START2) == RC_START2 &&
        ring.GetByte(RC_OFFSET_END) == RC_END) {
      auto *bytes = reinterpret_cast<uint8_t *>(&frame);
      for (int i = 0; i < PACKET_SIZE; ++i)
        bytes[i] = ring.PullByte();
      return true;
    }
    // Only one byte goes, since a real frame may start at the very next one.
    ring.PullByte();
    ++skipped;
  }
  return false;
}
