#pragma once
// The 55-byte frame that the desk and the Cirrova relay exchange, in plain bytes: its layout,
// command codes, builders and parsers, the holder of one frame and the byte ring in which the
// relay client collects the TCP stream until whole frames can be cut out of it.
//
// A byte sequence is a frame only when bytes 0 and 1 are "K" and "q" and byte 54 is "E"; every
// parser checks the length and those markers before it reads any other byte. Multi-byte numbers
// are little-endian. Text is one byte per character (the low 8 bits of each UTF-16 unit), with 0
// after its end. No allocation anywhere in this unit after construction.

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

inline constexpr int PACKET_SIZE = 55;

inline constexpr int RC_OFFSET_START1 = 0;
inline constexpr int RC_OFFSET_START2 = 1;
inline constexpr int RC_OFFSET_COMMAND = 2;
inline constexpr int RC_OFFSET_MYID = 3;
inline constexpr int RC_OFFSET_REMOTEID = 13;
inline constexpr int RC_OFFSET_FORM = 17;
inline constexpr int RC_OFFSET_PAGE = 18;
inline constexpr int RC_OFFSET_PARAMETER = 19;
inline constexpr int RC_OFFSET_DATA = 22;
inline constexpr int RC_OFFSET_END = 54;

inline constexpr int RC_MYID_SIZE = 10;
inline constexpr int RC_PARAMETER_SIZE = 3;
inline constexpr int RC_DATA_SIZE = 32;

inline constexpr uint8_t RC_START1 = 'K';
inline constexpr uint8_t RC_START2 = 'q';
inline constexpr uint8_t RC_END = 'E';

// Command codes (byte 2). 2 is "status" from the desk and "press" from a remote.
inline constexpr uint8_t RC_CMD_BUTTON = 1;       // desk: one button of the panel
inline constexpr uint8_t RC_CMD_STATUS = 2;       // desk: selection bits and show name
inline constexpr uint8_t RC_CMD_PRESS = 2;        // remote: press Parameter[0]
inline constexpr uint8_t RC_CMD_RELEASE = 3;      // remote: release Parameter[0]
inline constexpr uint8_t RC_CMD_HELLO = 4;        // remote: announces itself
inline constexpr uint8_t RC_CMD_SEND_ALL = 50;    // remote: every button frame, then the status
inline constexpr uint8_t RC_CMD_SEND_STATUS = 51; // remote: the status frame
inline constexpr uint8_t RC_CMD_BYE = 52;         // remote: leaves
inline constexpr uint8_t RC_CMD_HANDSHAKE = 100;  // desk: answer to the relay's challenge ("d")
inline constexpr uint8_t RC_CMD_KEEPALIVE = 190;  // either side; needs no password

// Element kinds of the relay's panel descriptions (unused by the cloud remote panel).
inline constexpr int RC_TYPE_FADER = 0;
inline constexpr int RC_TYPE_BUTTON = 1;
inline constexpr int RC_TYPE_BUTTON_PAGE = 2;
inline constexpr int RC_TYPE_TEXT = 3;
inline constexpr int RC_TYPE_PANEL = 4;

// The panel the frames describe: 40 buttons, their selection in 5 status bytes.
inline constexpr int RC_PANEL_BUTTONS = 40;
inline constexpr int RC_STATUS_BYTES = 5;
inline constexpr int RC_BUTTON_NAME_CHARS = 29;
inline constexpr int RC_SHOW_NAME_CHARS = 27;

#pragma pack(push, 1)
struct TLRCObj {
  uint8_t Start1Identifier;
  uint8_t Start2Identifier;
  uint8_t Command;
  uint8_t MyId[RC_MYID_SIZE];
  uint8_t RemoteId[4];
  uint8_t Form;
  uint8_t Page;
  uint8_t Parameter[RC_PARAMETER_SIZE];
  uint8_t Data[RC_DATA_SIZE];
  uint8_t EndIdentifier;
};
#pragma pack(pop)
using PLRCObj = TLRCObj *;
static_assert(sizeof(TLRCObj) == PACKET_SIZE);
static_assert(offsetof(TLRCObj, MyId) == RC_OFFSET_MYID);
static_assert(offsetof(TLRCObj, RemoteId) == RC_OFFSET_REMOTEID);
static_assert(offsetof(TLRCObj, Page) == RC_OFFSET_PAGE);
static_assert(offsetof(TLRCObj, Parameter) == RC_OFFSET_PARAMETER);
static_assert(offsetof(TLRCObj, Data) == RC_OFFSET_DATA);
static_assert(offsetof(TLRCObj, EndIdentifier) == RC_OFFSET_END);

// Sets the start and end markers; touches nothing else.
void LRCSetDefault(TLRCObj &frame);
// True when `bytes` holds at least a frame's length and carries the three markers.
bool LRCIsFrame(std::span<const uint8_t> bytes);
// Copies the first frame of `bytes` into `frame`; false (and `frame` untouched) when `bytes` is
// no frame (see LRCIsFrame).
bool LRCParse(std::span<const uint8_t> bytes, TLRCObj &frame);
// The frame's bytes as they go on the wire.
std::span<const uint8_t, PACKET_SIZE> LRCBytes(const TLRCObj &frame);
// RemoteId as a little-endian 32-bit signed number.
int32_t LRCGetRemoteId(const TLRCObj &frame);
void LRCSetRemoteId(TLRCObj &frame, int32_t remote);
// Writes `text` one byte per character into `field`, at most `max` characters, 0 after them.
void LRCSetText(std::span<uint8_t> field, const QString &text, int max);

// The button frame of panel button `index`: its colour (0x00BBGGRR) and the first 29 characters
// of its name.
void LRCFillButton(TLRCObj &frame, int index, uint32_t color, const QString &name);
// The status frame: 40 selection bits (bit k of byte j = button j x 8 + k) and the first 27
// characters of the show's name. True when a selection byte changed (the name alone does not
// count).
bool LRCFillStatus(TLRCObj &frame, uint64_t selection, const QString &showName);

// One frame, zeroed and with its markers set.
class TRCDataObject {
public:
  TRCDataObject();
  void SetRemote(int32_t remote) { LRCSetRemoteId(a, remote); }
  TLRCObj a;
};
// The cloud remote panel's frames: one per button in index order, then the status frame.
using TRCDataObjectList = std::vector<std::unique_ptr<TRCDataObject>>;

// A first-in first-out byte store of fixed capacity. Both indexes advance before they are used;
// a byte put into a full ring is dropped.
class TRCRingBuffer {
public:
  explicit TRCRingBuffer(int capacity);
  void PutByte(uint8_t b);
  // Puts as many of `bytes` as fit; returns how many were taken.
  size_t PutBytes(std::span<const uint8_t> bytes);
  // The oldest byte, removed; 0 when empty.
  uint8_t PullByte();
  // The byte `pos` places after the oldest one, not removed; 0 outside the stored bytes.
  uint8_t GetByte(int pos) const;
  int GetBufferSize() const { return FCapacity - FFree; }
  int GetFree() const { return FFree; }
  int Capacity() const { return FCapacity; }

private:
  int FCapacity;
  int FReadIndex = 0;
  int FWriteIndex = 0;
  int FFree;
  std::vector<uint8_t> FBuffer;
};

// Cuts the next frame out of the ring: while at least 55 bytes are stored, a position whose
// bytes 0, 1 and 54 are not the markers loses its first byte (counted in `skipped`); a frame
// found is pulled whole into `frame`. False when fewer than 55 bytes are left.
bool RCPullFrame(TRCRingBuffer &ring, TLRCObj &frame, int64_t &skipped);
