/*
 * Cleans and edits the orders shown in the patch window, and translates output sources between
 * list lines and slot numbers. The wizard functions share the global aWizardOrder, a fixed array
 * whose first 0 ends the kinds in use; whenever the set of kinds may have changed,
 * UpdateWizardNotInUse has to run. ProcessingSources supplies the table through which
 * ProcessingOrderLines reads the slots and ApplyProcessingOrder writes them.
 */
#include "setup/ShowSetUpOrders.h"

#include "engine/ParametersUtils.h"
#include "engine/ShowDefinition.h"
#include "model/ChannelDefinition.h"
#include "platform/Rtl.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "wizards/WizardsUtils.h"

#include <algorithm>
#include <set>

namespace {

bool containsName(const QStringList &list, const QString &name) {
  return std::any_of(list.begin(), list.end(), [&](const QString &n) { return SameText(n, name); });
}

// The default order doubles as the set of valid kinds.
bool isWizardKind(uint8_t v) {
  return std::find(aWizardOrderDefault.begin(), aWizardOrderDefault.end(), v) != aWizardOrderDefault.end();
}

int wizardKindsInUseCount() {
  int n = 0;
  // The bound is tested first, because a full order has no closing 0.
  while (n < TOTAL_WIZARD_TYPES && aWizardOrder[static_cast<size_t>(n)] != 0)
    ++n;
  return n;
}

} // namespace

QStringList MergeDescriptionOrder(const QStringList &stored, const QStringList &groupNames) {
  // Stored "dimmer", "Old", "PAN" against "Pan", "Dimmer", "Tilt" gives "Dimmer", "Pan", "Tilt".
  QStringList merged;
  for (const QString &name : stored) {
    const auto known = std::find_if(groupNames.begin(), groupNames.end(),
                                    [&](const QString &g) { return SameText(g, name); });
    if (known != groupNames.end() && !containsName(merged, *known))
      merged << *known;
  }
  for (const QString &name : groupNames)
    if (!containsName(merged, name))
      merged << name;
  return merged;
}

std::vector<int> ParameterOrderLines() {
  std::vector<int> lines;
  std::set<int32_t> seen;
  for (size_t i = 0; i < aParametersOrder.size(); ++i) {
    const int32_t t = aParametersOrder[i];
    // The insert reports false for a type already seen, so valid types 4, 7, 4 give the indexes 0
    // and 1.
    if (t < 0 || t > LAST_CHANNEL || !seen.insert(t).second)
      continue;
    lines.push_back(static_cast<int>(i));
  }
  return lines;
}

void NormaliseWizardOrder() {
  // Starts as all zeros, so whatever follows the kept kinds closes the order; 3, 3, 99, 5 becomes
  // 3, 5 and zeros.
  TWizardOrder clean{};
  size_t n = 0;
  for (int i = 0; i < TOTAL_WIZARD_TYPES && aWizardOrder[static_cast<size_t>(i)] != 0; ++i) {
    const uint8_t kind = aWizardOrder[static_cast<size_t>(i)];
    if (isWizardKind(kind) && std::find(clean.begin(), clean.begin() + static_cast<ptrdiff_t>(n), kind) ==
                                  clean.begin() + static_cast<ptrdiff_t>(n))
      clean[n++] = kind;
  }
  aWizardOrder = clean;
  UpdateWizardNotInUse();
}

std::vector<uint8_t> WizardKindsInUse() {
  return {aWizardOrder.begin(), aWizardOrder.begin() + wizardKindsInUseCount()};
}

std::vector<uint8_t> WizardKindsNotInUse() {
  std::vector<uint8_t> kinds;
  for (uint8_t k : aWizardOrderNotInUse) {
    if (k == 0)
      break;
    kinds.push_back(k);
  }
  return kinds;
}

bool AddWizardKind(uint8_t kind) {
  const int n = wizardKindsInUseCount();
  // The count n is also the index of the first free entry, so a full order must be refused before
  // the store below.
  if (n >= TOTAL_WIZARD_TYPES || !isWizardKind(kind) ||
      std::find(aWizardOrder.begin(), aWizardOrder.begin() + n, kind) != aWizardOrder.begin() + n)
    return false;
  aWizardOrder[static_cast<size_t>(n)] = kind;
  UpdateWizardNotInUse();
  return true;
}

void RemoveWizardKindAt(int index) {
  if (index < 0 || index >= TOTAL_WIZARD_TYPES)
    return;
  // From 4, 7, 9, 0 removing index 1 leaves 4, 9, 0, 0. The ranges may overlap, as the target
  // starts before the source.
  std::copy(aWizardOrder.begin() + index + 1, aWizardOrder.end(), aWizardOrder.begin() + index);
  aWizardOrder.back() = 0;
  UpdateWizardNotInUse();
}

void SwapWizardKinds(int a, int b) {
  const int n = wizardKindsInUseCount();
  if (a < 0 || b < 0 || a >= n || b >= n)
    return;
  // Both indexes lie in the used part, so no 0 can slip between the kinds, and the kinds not in
  // use stay the same.
  std::swap(aWizardOrder[static_cast<size_t>(a)], aWizardOrder[static_cast<size_t>(b)]);
}

std::vector<TProcessingSource> ProcessingSources(const std::array<QString, 8> &freeFormNames) {
  std::vector<TProcessingSource> sources{{lEditDMX, &wpSequenceEditDMX},
                                         {lPlayback, &wpSequencePlayback},
                                         {lCues, &wpSequenceCues},
                                         {lExtraFunctions, &wpSequenceExtraFunction},
                                         {lSceneList, &wpSequenceSceneList},
                                         {lTimeline, &wpSequenceTimeline},
                                         {lInputDMX, &wpSequenceInputDMX}};
  for (size_t k = 0; k < freeFormNames.size(); ++k)
    sources.push_back({freeFormNames[k], &wpSequenceFreeForm[k]});
  sources.push_back({lCloudRemote, &wpSequenceCloudRemote});
  return sources;
}

QStringList ProcessingOrderLines(const std::vector<TProcessingSource> &sources) {
  QStringList lines;
  // Sources sharing a slot are all listed: slots 2, 0, 2 give the second source, then the first,
  // then the third.
  for (int slot = 0; slot < PROCESSING_SLOT_COUNT; ++slot)
    for (const TProcessingSource &s : sources)
      if (s.Slot->load() == slot)
        lines << s.Name;
  for (const TProcessingSource &s : sources) {
    const int32_t slot = s.Slot->load();
    if (slot < 0 || slot >= PROCESSING_SLOT_COUNT)
      lines << s.Name;
  }
  return lines;
}

void ApplyProcessingOrder(const QStringList &lines, const std::vector<TProcessingSource> &sources) {
  // There is no early exit: sources of equal name get the same slot, a name on two lines keeps the
  // later position, and a source on no line keeps its slot.
  for (qsizetype i = 0; i < lines.size(); ++i)
    for (const TProcessingSource &s : sources)
      if (s.Name == lines[i])
        s.Slot->store(static_cast<int32_t>(i));
}

int32_t ClockTimeChoice(int32_t clockTime) { return clockTime == 25 || clockTime == 33 ? clockTime : 40; }
