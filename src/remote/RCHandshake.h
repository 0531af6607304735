#pragma once
// The relay's challenge and the desk's answer: right after connecting, the relay sends one
// frame; the desk answers with command 100 whose bytes 18..21 are computed from the challenge's
// bytes at the same offsets, each by its own formula ((c x mul + add) div divisor) mod 256. The
// relay applies the same formulas to check the answer; the fake relay of the tests includes
// this header so that both sides share one set of constants.

#include <array>
#include <cstdint>

#include "remote/RCFrame.h"

inline constexpr int CIRROVA_UNIT_PORT = 12110;

struct TRCHandshakeFormula {
  uint32_t Mul, Add, Div;
};

// One formula for Page and each of the three Parameter bytes (offsets 18, 19, 20, 21).
inline constexpr std::array<TRCHandshakeFormula, 4> RC_HANDSHAKE_FORMULAS{{
    {37, 11, 3},
    {101, 7, 5},
    {59, 203, 2},
    {83, 29, 7},
}};

// The answer byte for challenge byte `c` at position `i` (0 = Page, 1..3 = Parameter).
constexpr uint8_t RCHandshakeAnswer(int i, uint8_t c) {
  const TRCHandshakeFormula f = RC_HANDSHAKE_FORMULAS[static_cast<size_t>(i)];
  return static_cast<uint8_t>(((uint32_t(c) * f.Mul + f.Add) / f.Div) % 256);
}

// Writes the answer to `challenge` into `reply`'s Page and Parameter bytes and its command.
inline void RCFillHandshakeAnswer(const TLRCObj &challenge, TLRCObj &reply) {
  reply.Command = RC_CMD_HANDSHAKE;
  reply.Page = RCHandshakeAnswer(0, challenge.Page);
  for (int i = 0; i < RC_PARAMETER_SIZE; ++i)
    reply.Parameter[i] = RCHandshakeAnswer(i + 1, challenge.Parameter[i]);
}
