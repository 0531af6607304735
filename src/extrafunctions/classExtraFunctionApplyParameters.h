#pragma once
// The apply-parameters kind (TExtraFunctionApplyParameters): fixed levels on one channel type of
// the patched fixtures, item by item. In simple mode an item puts one level on every fixture
// that has its channel type; in advanced mode each ticked fixture gets a level of its own. The
// items resolve into a flat list of absolute channels and levels whenever they or the patch
// change; every output cycle the part writes that list into the function's buffer.
//
// Threads: Execute runs on the output cycle; everything else on the user-interface thread. The
// resolved list is published whole (ExtraFunctionResolvedList.h), so a tick writes either the
// old list or the new one, never a half-built one.

#include "extrafunctions/ExtraFunctionResolvedList.h"
#include "model/XMLUtil.h"
#include "model/classDeviceKeyValueList.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TDevices;
class TProcessOutput;

// Makes list hold exactly the wanted (fixture name, parameter id) entries: entries already held
// keep their place, level and tick, new ones are appended unticked at level 0, the others go.
// Linear in the list and the wanted entries (the patch may hold thousands of fixtures).
void ExtraFunctionVerifyKeyValues(TDeviceKeyValueList &list, const std::vector<std::pair<QString, int32_t>> &wanted);

// The older items' code for their channel type ("applyParametersType"): 1..16 name a type,
// anything else the strobe.
int32_t ApplyParametersTypeToChannelType(int32_t applyParametersType);

class TExtraFunctionApplyParametersItem {
public:
  explicit TExtraFunctionApplyParametersItem(TDevices *devices);

  TDevices *FDevices;
  bool FAdvancedMode = false;
  TDeviceKeyValueList FValues;  // fine values on
  uint32_t FSimpleValue = 255;
  uint32_t FSimpleValueFine = 0;  // stored and copied, never applied
  uint32_t FApplyParametersChannelType = 16;

  void Reset();
  void Assign(const TExtraFunctionApplyParametersItem &from);
  void SetAdvancedMode(bool v) { FAdvancedMode = v; }
  void SetSimpleValue(uint32_t v) { FSimpleValue = v; }
  void SetSimpleValueFine(uint32_t v) { FSimpleValueFine = v; }
  void SetApplyParametersChannelType(uint32_t v) { FApplyParametersChannelType = v; }
  // One entry per fixture that has the channel type (without a device list: unchanged).
  void RefreshValuesList();
  // Absolute channel of entry i; -1 when the fixture is gone, lost the type or lies outside the
  // output.
  int32_t GetDMXChannel(int i) const;
  // Throws what the key/value list throws on a malformed entry.
  void Define(TXMLNode node);
  void getXML(TXMLNode node) const;
};

class TExtraFunctionApplyParameters {
public:
  TExtraFunctionApplyParameters(TProcessOutput *buffer, TDevices *devices);
  ~TExtraFunctionApplyParameters();
  TExtraFunctionApplyParameters(const TExtraFunctionApplyParameters &) = delete;
  TExtraFunctionApplyParameters &operator=(const TExtraFunctionApplyParameters &) = delete;

  // The owning function's buffer, once it has one.
  void SetBuffer(TProcessOutput *buffer) { FProcessOutputEF = buffer; }

  void Reset();
  void Assign(const TExtraFunctionApplyParameters &from);
  void ClearList();
  void VerifyItems();
  int Count() const { return static_cast<int>(FListItems.size()); }
  TExtraFunctionApplyParametersItem *GetItem(int i) const;
  void SetEditingIndex(int i) { FEditingIndex = i; }
  int EditingIndex() const { return FEditingIndex; }
  TExtraFunctionApplyParametersItem *GetEditingItem();
  void InsertEditingItem();
  void RemoveEditingItem();
  void RefreshValuesList();
  // Rebuilds the resolved channels and levels and publishes them.
  void RefreshChannelAndValuesList();
  void RenameDevice(const QString &oldName, const QString &newName);
  // One output cycle into the function's buffer (the later of two items on a channel wins);
  // finished := false.
  void Execute(bool &finished) const;
  void Define(TXMLNode function);
  void getXML(TXMLNode function) const;

  // Whether the resolved list is complete (a new part has none until its first rebuild).
  bool CanChange() const { return FResolved.Ready(); }
  // The resolved list as published (user-interface thread; tests and the editor).
  const TResolvedChannelValues *Resolved() const { return FResolved.Current(); }

private:
  TProcessOutput *FProcessOutputEF;
  TDevices *FDevices;
  std::vector<std::unique_ptr<TExtraFunctionApplyParametersItem>> FListItems;
  int32_t FEditingIndex = 0;
  TPublishedChannelValues FResolved;
};
