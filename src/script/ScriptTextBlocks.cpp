/*
 * Recycles text blocks through one singly linked list per size class; the link lives in the kept
 * block's own first bytes, so keeping a block needs no extra memory.
 */
#include "script/ScriptTextBlocks.h"

#include <cstdlib>
#include <cstring>

// A kept block holds the next kept block of its class at its start.
namespace {
void* nextOf(void* block) {
  void* next;
  std::memcpy(&next, block, sizeof next);
  return next;
}
} // namespace

TScriptTextBlocks::~TScriptTextBlocks() {
  for (void*& head : FKept)
    while (head) {
      void* next = nextOf(head);
      std::free(head);
      head = next;
    }
}

int TScriptTextBlocks::classOf(int64_t len) {
  for (int k = 0; k < kClasses; ++k)
    if (len <= (int64_t(16) << k)) return k;
  return -1;
}

void* TScriptTextBlocks::Take(int64_t header, int64_t len) {
  const int k = classOf(len);
  if (k < 0) return std::malloc(size_t(header + len));
  if (void* block = FKept[k]) {
    FKept[k] = nextOf(block);
    return block;
  }
  // Allocates the whole class size, since a later text of the class may be longer: 17 characters
  // get room for 32.
  return std::malloc(size_t(header + (int64_t(16) << k)));
}

void TScriptTextBlocks::Give(void* block, int64_t len) {
  const int k = classOf(len);
  if (k < 0) {
    std::free(block);
    return;
  }
  std::memcpy(block, &FKept[k], sizeof(void*));
  FKept[k] = block;
}
