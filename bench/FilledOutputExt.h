#pragma once
// An extended output buffer whose every channel holds a level (channel x 37 mod 256), so that
// every pixel and role of a 3D benchmark reads something that changes from channel to channel.
#include "model/classProcessOutputExt.h"

#include <memory>

inline std::unique_ptr<TProcessOutputExt> FilledOutputExt() {
  auto po = std::make_unique<TProcessOutputExt>();
  for (int ch = 1; ch <= CHANNEL_COUNT_EXT_CONST; ++ch)
    po->channels[static_cast<size_t>(ch)] = (ch * 37) % 256;
  return po;
}
