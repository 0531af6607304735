#pragma once
// The storage of one script's texts: blocks of texts the script dropped are kept, by size class
// (16, 32, ... 64 KiB of characters), for its next texts of the same class, so that a script
// that makes texts in every run takes them from here once warm instead of from the heap. Longer
// texts come from the heap and go back to it. Used by the thread that runs the script.
#include <cstdint>

class TScriptTextBlocks {
public:
  TScriptTextBlocks() = default;
  ~TScriptTextBlocks();
  TScriptTextBlocks(const TScriptTextBlocks&) = delete;
  TScriptTextBlocks& operator=(const TScriptTextBlocks&) = delete;

  // A block that holds `header` bytes and then `len` characters: a kept one of the text's size
  // class, else one from the heap; null when the heap has none.
  void* Take(int64_t header, int64_t len);
  // The block of a text of `len` characters the script no longer holds.
  void Give(void* block, int64_t len);

private:
  static constexpr int kClasses = 13;
  static int classOf(int64_t len);
  void* FKept[kClasses] = {};
};
