#pragma once
// Relative encoders: endless knobs that send "so many steps down or up" instead of a position.
// A binding set's table turns such messages into an absolute data 2 of 0..127 before its bindings
// see them, so an encoder drives whatever a fader drives. Each encoder keeps one running value
// per shift layer; stepped encoders speed up when turned fast (one acceleration time for both
// layers). Running values and times are never stored: after loading both values are 0.
//
// User-interface thread only.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/XMLUtil.h"

class IClock;
struct TBindingReadReport;

class TMIDIEncoder {
public:
  uint16_t Data = 0;       // the status byte it listens to
  uint16_t Data1 = 0;      // the controller number it listens to
  uint16_t Data2Dec = 0;   // stepped mode: the data 2 of one step down
  uint16_t Data2Inc = 0;   // stepped mode: the data 2 of one step up
  bool Proportional = false;  // data 2 is a signed step count
  int16_t Value = 0;       // running value, shift off
  int16_t ValueShift = 0;  // running value, shift on
  // When the encoder last received a message (monotonic ms); none yet: the next step is 1.
  bool HasLastChange = false;
  int64_t LastChangeControlReceived = 0;
};

class TMIDIEncoders {
public:
  // Without a clock: the program's (SystemClock at each use).
  explicit TMIDIEncoders(IClock *clock = nullptr);
  ~TMIDIEncoders();
  TMIDIEncoders(const TMIDIEncoders &) = delete;
  TMIDIEncoders &operator=(const TMIDIEncoders &) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  const TMIDIEncoder &Item(int i) const { return *FItems[static_cast<size_t>(i)]; }

  // False, nothing changed, when an encoder listens to the same status and data 1 already.
  bool AddEncoder(uint16_t data, uint16_t data1, uint16_t data2Dec, uint16_t data2Inc, bool proportional);
  void DeleteEncoder(int i);
  void Clear() { FItems.clear(); }

  // Rewrites data 2 when the first encoder on (status, data 1) has one; every other message
  // passes unchanged.
  void ProcessEncoders(int status, int data1, int &data2, bool shift);

  // Reads the "encoders" element (none: an empty table). Items whose numbers are not numbers or
  // do not fit 16 bits are dropped into the report; repeated (status, data 1) pairs are kept as
  // read, the first one answering.
  void Define(TXMLNode node, TBindingReadReport &report);
  // Appends the "encoders" element.
  void getXML(TXMLNode parent) const;
  void Swap(TMIDIEncoders &other) { FItems.swap(other.FItems); }
  void SetClock(IClock *clock) { FClock = clock; }

private:
  int64_t now() const;
  std::vector<std::unique_ptr<TMIDIEncoder>> FItems;
  IClock *FClock;
};
