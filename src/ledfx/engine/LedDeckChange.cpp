/*
 * Makes a deck change's noted effects in passes, one per place of making; a slot that already
 * holds an effect is skipped, so repeating a pass does not replace it.
 */
#include "ledfx/engine/LedDeckChange.h"

#include "ledfx/engine/SuperFastEffectContainer.h"

bool TLedDeckChange::makes(TLedSlotChange::TWhere where) const {
  for (const TLedSlotChange &slot : Slots)
    if (slot.What == TLedSlotChange::scMake && slot.Where == where && !slot.Effect)
      return true;
  return false;
}

int TLedDeckChange::Making() const {
  int count = 0;
  // Slots whose effect already exists still count here, unlike in makes.
  for (const TLedSlotChange &slot : Slots)
    count += slot.What == TLedSlotChange::scMake ? 1 : 0;
  return count;
}

void TLedDeckChange::make(TLedSlotChange::TWhere where) {
  TThreadRandomScope random(Random);
  for (TLedSlotChange &slot : Slots)
    if (slot.What == TLedSlotChange::scMake && slot.Where == where && !slot.Effect)
      TSuperFastEffectContainer::MakeChange(slot);
}
