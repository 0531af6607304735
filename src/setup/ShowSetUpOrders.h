#pragma once
// What the patch window's order tabs compute: the description order merged with the patch's
// descriptions, the lines of the parameter and wizard orders, and the output sources' processing
// order with its 16 slot settings.

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// The stored description order against the patch's descriptions (compared without regard to
// case): names no fixture uses any more are dropped, the others take the patch's spelling and a
// name stored twice stays once; descriptions not yet in the order are appended in patch order.
QStringList MergeDescriptionOrder(const QStringList &stored, const QStringList &groupNames);

// The entries of aParametersOrder the list shows: each channel type once (its first entry), no
// number that is no channel type. The values are indexes into aParametersOrder.
std::vector<int> ParameterOrderLines();

// The wizard order without repeated kinds and without values that are no kind (2..20), the kinds
// in use first and 0 after them, then the kinds not in use recomputed.
void NormaliseWizardOrder();
// The kinds in use (aWizardOrder up to its first 0) and those not in use.
std::vector<uint8_t> WizardKindsInUse();
std::vector<uint8_t> WizardKindsNotInUse();
// Puts the kind into the first free entry of the order; false when it is full or holds the kind.
bool AddWizardKind(uint8_t kind);
// Removes the entry at index (the ones after it move forward, the last becomes 0).
void RemoveWizardKindAt(int index);
void SwapWizardKinds(int a, int b);

// One output source of the processing order: its name in the list and its slot setting.
struct TProcessingSource {
  QString Name;
  std::atomic<int32_t> *Slot = nullptr;
};
inline constexpr int PROCESSING_SLOT_COUNT = 16;
// The 16 sources in the order the list is filled: Edit DMX, playback, cues, extra functions,
// scene list, timeline, DMX input, the eight free-form panels (by these names), cloud remote.
std::vector<TProcessingSource> ProcessingSources(const std::array<QString, 8> &freeFormNames);
// The list: for each slot 0..15 the sources holding it, in source order; a source whose slot is
// off 0..15 follows at the end, so that every source is listed once.
QStringList ProcessingOrderLines(const std::vector<TProcessingSource> &sources);
// Each line's position into the slot of the sources of that name (run inside one engine pause).
void ApplyProcessingOrder(const QStringList &lines, const std::vector<TProcessingSource> &sources);

// The frame-rate button a period checks: 25 or 33 as they are, any other period 40.
int32_t ClockTimeChoice(int32_t clockTime);
