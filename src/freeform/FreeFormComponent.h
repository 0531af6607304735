#pragma once
// What the panel's rules, tags and bindings see of a control: its component tag, the id that
// MIDI and DMX bindings, PC keys and group rules store. The window classes implement it.

#include <cstdint>
#include <vector>

class IFreeFormComponent {
public:
  virtual ~IFreeFormComponent() = default;
  virtual int64_t GetTag() const = 0;
  virtual void SetTag(int64_t tag) = 0;
};

// Makes the tags of the controls (in component order) unique: a control keeps its tag unless an
// earlier control holds the same value; such a duplicate gets the lowest value 0, 1, ... that no
// control holds. Tags out of the usual range are kept as they are, so that the bindings and keys
// stored with them keep finding their control.
void TagComponentsForExternalCommand(const std::vector<IFreeFormComponent *> &components);
