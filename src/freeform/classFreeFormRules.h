#pragma once
// Group rules of a free-form panel: per control and per page of the panel's extra-function
// controller, the exclusive group, the on/off groups the control belongs to and the groups a
// button turns on or off when it turns on or off. The list owns its rules; the controls are the
// panel's.

#include "freeform/FreeFormComponent.h"
#include "model/XMLUtil.h"

#include <memory>
#include <vector>

class TFreeFormRule {
public:
  void SeTComponent(IFreeFormComponent *control) { FControl = control; }
  void SetPage(int32_t v) { FPage = v; }
  void SetGroupId(int32_t v) { FGroupId = v; }
  void SetGroupOnId(int32_t v) { FGroupOnId = v; }
  void SetGroupOffId(int32_t v) { FGroupOffId = v; }
  void SetGroupTurnOnId(int32_t v) { FGroupTurnOnId = v; }
  void SetGroupTurnOffId(int32_t v) { FGroupTurnOffId = v; }
  void SetGroupTurnOnWhenOffId(int32_t v) { FGroupTurnOnWhenOffId = v; }
  void SetGroupTurnOffWhenOffId(int32_t v) { FGroupTurnOffWhenOffId = v; }

  // Reads a "rule" element; false (the rule is to be dropped) when its "tag" is not a number or
  // names no control of components. A missing "tag" raises EConvertError.
  bool Define(TXMLNode node, const std::vector<IFreeFormComponent *> &components);
  void getXML(TXMLNode node) const;

  int32_t FGroupTurnOffId = 0;
  int32_t FGroupTurnOnId = 0;
  int32_t FGroupOnId = 0;
  int32_t FGroupOffId = 0;
  int32_t FGroupId = 0;
  IFreeFormComponent *FControl = nullptr;
  int32_t FPage = 0;
  int32_t FGroupTurnOnWhenOffId = 0;
  int32_t FGroupTurnOffWhenOffId = 0;
};

class TFreeFormRules {
public:
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TFreeFormRule &operator[](int i) const { return *FItems[static_cast<size_t>(i)]; }

  // The first rule of the control for the page; a new one (all numbers 0) is appended when none
  // matches.
  TFreeFormRule &GetComponentRule(int32_t page, IFreeFormComponent *control);
  // Removes every rule of the control.
  void DeleteComponent(IFreeFormComponent *control);

  // Replaces the list by the "rule" children of node whose control exists.
  void Define(TXMLNode node, const std::vector<IFreeFormComponent *> &components);
  // One "rule" child of node per rule, in list order.
  void getXML(TXMLNode node) const;

private:
  std::vector<std::unique_ptr<TFreeFormRule>> FItems;
};
