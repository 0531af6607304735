#pragma once
// The UI parameters of a script extra function (TSCParameterList) and the 512 script variables
// that every script of either library shares.
//
// A script registers its parameters in ONREGISTER; the extra function keeps the list and stores
// the values as one line of text ("userParametersValues"): per item its values in decimal joined
// with "+", the items' fields joined with ",". Reading that text back limits every value to what
// its kind allows, so a hand-edited or damaged show cannot hand a script an impossible value.
//
// Threads: a list is filled on the user-interface thread (registration, editor) and read by its
// script on the output thread; whoever owns the list keeps the two apart. The script variables
// are atomic bytes: any thread reads and writes them without a lock.

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

enum TSCParameterListItemType : uint8_t {
  scplitText,
  scplitCheckbox,
  scplitCombobox,
  scplitValue,
  scplitFixturebox,
  scplitGroupbox,
  scplitPositionBox,
  scplitColorBox,
  scplitPixMixBox,
};

// The most UI parameters one registration keeps; a script registering more loses the rest.
inline constexpr int SC_MAX_PARAMETERS = 1000;

// The colour codes a colour box can hold (CL_WHITE .. CL_LIVE8).
inline constexpr int32_t SC_COLOR_CODE_MAX = 35;

class TSCParameterListItem {
public:
  int32_t iterator = 0;  // position of the UI walk over Value
  int32_t Id = -1;
  TSCParameterListItemType ItemType = scplitText;
  QString Text;
  QString Items;  // a combo box's choices as comma text
  int32_t DefaultValue = 0;
  int32_t Min = 0, Max = 0;
  std::vector<int32_t> Value;

  // Reads one field of the value text, limited by the item's kind.
  void SetValueAsString(const QString &field);
  // The values in decimal joined with "+"; empty for no value.
  QString GetValueAsString() const;
  void IteratorReset() { iterator = 0; }
  // The value at the walk position, advancing it; false once every value was given.
  bool IteratorRead(int32_t &value);
};

class TSCParameterList {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TSCParameterListItem &Item(int index) const { return *FItems[static_cast<size_t>(index)]; }

  TSCParameterListItem &AddParameter(int32_t id, TSCParameterListItemType itemType, const QString &text,
                                     const QString &items, int32_t defaultValue, int32_t min, int32_t max);
  // The first item of that id gets exactly one value; nothing when no item has the id.
  void SetValueById(int32_t id, int32_t value);
  // The first value of the first item of that id; 0 without such an item or without a value.
  int32_t GetValueById(int32_t id) const;
  TSCParameterListItem *GetById(int32_t id) const;

  QString GetParameterValuesAsString() const;
  // Gives each item, in order, the field of the same position; items beyond the last field keep
  // their values, fields beyond the last item are ignored.
  void SetParameterValuesAsString(const QString &text);
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TSCParameterListItem>> FItems;
};

// ---- the script variables: ids 1..512 (index 0 unused)
inline constexpr int32_t SC_GLOBAL_VAR_COUNT = 512;
extern std::array<std::atomic<uint8_t>, SC_GLOBAL_VAR_COUNT + 1> scriptGlobalsVarsArray1;
// Variable id, 0 outside 1..512.
uint8_t GetScriptGlobalVar(int32_t id);
// Sets variable id to the low eight bits of value; other ids are ignored.
void SetScriptGlobalVar(int32_t id, int32_t value);
// Every variable back to 0 (a new show, a script's ResetAllGlobalVars).
void ResetScriptGlobalsVars();
