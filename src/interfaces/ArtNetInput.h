#pragma once
// The Art-Net DMX input buffer: 16 input slots of 512 channels, each listening for one
// Art-Net universe (Port-Address). Listener threads write it; the output cycle and the windows
// read it. Every byte and flag is written whole (atomics, relaxed), never under a lock.

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "model/DMXPublic.h"

inline constexpr int INPUT_SLOT_COUNT = 16;

// Art-Net universe each slot listens for; -1 = slot free.
extern std::array<std::atomic<int32_t>, INPUT_SLOT_COUNT> wpInputArtNetUniverse;
// Input channels 1..8192 (element 0 unused): slot i holds channels i*512+1 .. i*512+512.
extern std::array<std::atomic<uint8_t>, CHANNEL_COUNT_INPUT_CONST + 1> wpInputDMX;
// Arrival time (milliseconds of ArtNetInputClock) of the latest packet accepted per slot; 0 before the first.
extern std::array<std::atomic<int64_t>, INPUT_SLOT_COUNT> wpInputArtNetUniverseLastValidPackageTimestamp;
// Milliseconds between the latest two accepted packets per slot.
extern std::array<std::atomic<int64_t>, INPUT_SLOT_COUNT> wpInputArtNetUniverseLastValidPackageDeltaTime;
// Set after every accepted packet; the output cycle clears it when it scans the input.
extern std::atomic<bool> wpProcessInput;
// The output cycle's copy of the input buffer as last scanned (timer thread only).
extern std::array<uint8_t, CHANNEL_COUNT_INPUT_CONST + 1> ChannelIn;

// The clock of the timestamps, in milliseconds (wall clock by default); tests replace it.
using TArtNetInputClock = int64_t (*)();
extern std::atomic<TArtNetInputClock> ArtNetInputClock;

// Frees all 16 slots.
void ResetInputArtNetUniverses();

// The input as a desk starts with it: every channel at 0, as scanned and as received, and
// nothing waiting to be scanned. Only while no output cycle runs.
void ResetInputDMX();

// The ArtDmx listener of every input socket: checks the datagram and copies it into each slot
// that listens for its Port-Address. Malformed datagrams are dropped silently.
void ArtNetNodeUDPRead(std::span<const uint8_t> datagram);
