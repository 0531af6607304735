#pragma once
// Where each LED frame lies on the canvas, for the effects and LED scripts that draw per frame.
// One entry per frame in the order of the frame list; an empty slot holds four zeros.
//
// Threads: rebuilt only inside an engine pause (the frame list's synchronisation); the output
// cycle reads it freely, taking its size when it reads.

#include <cstdint>
#include <vector>

struct TSuperFastFrameInfo {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  bool operator==(const TSuperFastFrameInfo &) const = default;
};

extern std::vector<TSuperFastFrameInfo> SuperFastFrameInfoArray;
