#pragma once
// The LED effect slots left out for lack of memory, and the room given back offered to them. A
// slot the budget (LedEffectBudget.h) refuses keeps its parameters and waits here; whenever an
// effect goes (a playback stops, a scene is recalled, a list's step is let go, the LED area
// shrinks), the room is offered to the waiting slots in the show's order: the slots made first
// (the show's scenes, then their wizard groups in turn, as the show is read) before those made
// later, each taking what it fits. The same rule admits the effects at a change of the LED area,
// so the same show on the same area always runs the same effects, whatever the area was before.
//
// A slot made while a wait scope is open (the decks a scene list prepares for its next step)
// takes room at once only while no other slot waits for it; otherwise it waits quietly, holds no
// canvases, and is offered room after the slots that were there before it, so a step prepared
// ahead never takes room the step that plays needs. A slot waiting quietly is not told to the
// operator.
//
// A slot that gave its room back keeping its look (TSuperFastEffectContainer::GiveRoomKeepingLook:
// the outgoing step of a GO that waits for room, a playback stopping) waits quietly too, behind
// every slot that waited before it. So does a slot of that outgoing set that was waiting already
// (StepBack): a set that goes never takes room before the set that comes in.
//
// Threads: the user-interface thread; Offer inside an engine pause (it only notes the effects to
// make: the open batch makes them with the output running, LedEffectBatch.h).

#include <QString>
#include <QStringList>
#include <cstdint>

class TSuperFastEffectContainer;

namespace LedEffectRoom {

// Slots made on this thread while one is open wait for room instead of asking the budget; with
// admitWhatFits those that fit are made at once and only the rest wait (a step prepared while no
// other slot waits for room).
class TWaitScope {
public:
  explicit TWaitScope(bool admitWhatFits = false);
  ~TWaitScope();
  TWaitScope(const TWaitScope &) = delete;
  TWaitScope &operator=(const TWaitScope &) = delete;

private:
  bool FOuterAdmits;
};
bool WaitScopeOpen();
bool WaitScopeAdmitsWhatFits();

// A slot starts or stops waiting (called by the slot).
void Wait(TSuperFastEffectContainer *slot);
void StopWaiting(TSuperFastEffectContainer *slot);
// A slot waiting steps back behind every slot waiting now (those that step back later go behind
// it), until it stops waiting.
void StepBack(TSuperFastEffectContainer *slot);

// Slots waiting now (quietly or left out).
int Waiting();
// Slots left out and told (not those waiting quietly).
int LeftOutWaiting();
// Whether a slot started to wait quietly since the last call (room may be there for it).
bool TakeOfferDue();
// Offers the budget's room to the waiting slots in order; the count admitted.
int Offer();

// The operator's names of the slots left out (not those waiting quietly), in order: "wizard
// group 3 'Pars', colour: Mosaic".
QStringList LeftOutHolders();
// The same slots' keys, in no language (TSuperFastEffectContainer::HolderKey).
QStringList LeftOutKeys();

}  // namespace LedEffectRoom
