/*
 * Ties a panel's group rules to its controls through their tags, so that the rules survive being
 * written and read back. Tags are first made unique, because reading resolves a rule's tag to the
 * first control that holds it. In memory a rule points at the control itself and takes the tag
 * from it when writing. The list owns its rules but not the controls, so a control's rules have to
 * go before the control is freed.
 */
#include "freeform/classFreeFormRules.h"

#include "freeform/classXMLInterface.h"
#include "platform/Rtl.h"

#include <algorithm>
#include <unordered_set>

// The first holder of a tag keeps it and later holders are renumbered. All tags are collected
// beforehand so that a new number cannot collide with a control further down the list: tags 5, 5,
// 0 become 5, 1, 0.
void TagComponentsForExternalCommand(const std::vector<IFreeFormComponent *> &components) {
  std::unordered_set<int64_t> held;
  held.reserve(components.size() * 2);
  for (IFreeFormComponent *c : components)
    held.insert(c->GetTag());
  std::unordered_set<int64_t> owned;
  owned.reserve(components.size() * 2);
  // Carries on across the loop without restarting, since held only gains values.
  int64_t next = 0;
  for (IFreeFormComponent *c : components) {
    if (owned.insert(c->GetTag()).second)
      continue;
    // A true duplicate: the lowest value no control holds.
    while (held.count(next))
      ++next;
    c->SetTag(next);
    held.insert(next);
    owned.insert(next);
  }
}

namespace {
struct TRuleAttr {
  const char *name;
  int32_t TFreeFormRule::*field;
};
// The numbers in the order they are written.
constexpr TRuleAttr RULE_ATTRS[] = {
    {"groupTurnOffId", &TFreeFormRule::FGroupTurnOffId},
    {"groupTurnOnId", &TFreeFormRule::FGroupTurnOnId},
    {"groupTurnOffWhenOffId", &TFreeFormRule::FGroupTurnOffWhenOffId},
    {"groupTurnOnWhenOffId", &TFreeFormRule::FGroupTurnOnWhenOffId},
    {"groupOnId", &TFreeFormRule::FGroupOnId},
    {"groupOffId", &TFreeFormRule::FGroupOffId},
    {"groupId", &TFreeFormRule::FGroupId},
};
}  // namespace

bool TFreeFormRule::Define(TXMLNode node, const std::vector<IFreeFormComponent *> &components) {
  FControl = nullptr;
  int64_t tag = -1;
  if (!TryStrToInt64(FreeFormRequiredString(node, "tag"), tag))
    tag = -1;
  // -1 stands for an unreadable tag, so a rule cannot name a control tagged -1.
  if (tag == -1)
    return false;
  const auto it = std::find_if(components.begin(), components.end(),
                               [tag](IFreeFormComponent *c) { return c->GetTag() == tag; });
  if (it == components.end())
    return false;
  FControl = *it;
  for (const TRuleAttr &a : RULE_ATTRS)
    this->*a.field = getAttributeInteger(node, a.name, 0);
  FPage = getAttributeInteger(node, "page", 0);
  return true;
}

void TFreeFormRule::getXML(TXMLNode node) const {
  for (const TRuleAttr &a : RULE_ATTRS)
    if (this->*a.field != 0)
      addAttributeInteger(node, a.name, this->*a.field);
  FreeFormAddInt64(node, "tag", FControl ? FControl->GetTag() : 0);
  addAttributeInteger(node, "page", FPage);
}

TFreeFormRule &TFreeFormRules::GetComponentRule(int32_t page, IFreeFormComponent *control) {
  // The returned reference survives later additions, because a growing vector moves the owning
  // pointers and not the rules. It ends when the rule is deleted.
  for (const auto &r : FItems)
    if (r->FControl == control && r->FPage == page)
      return *r;
  auto rule = std::make_unique<TFreeFormRule>();
  rule->FControl = control;
  rule->FPage = page;
  FItems.push_back(std::move(rule));
  return *FItems.back();
}

void TFreeFormRules::DeleteComponent(IFreeFormComponent *control) {
  std::erase_if(FItems, [control](const auto &r) { return r->FControl == control; });
}

void TFreeFormRules::Define(TXMLNode node, const std::vector<IFreeFormComponent *> &components) {
  Clear();
  for (TXMLNode child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element || std::strcmp(child.name(), "rule") != 0)
      continue;
    auto rule = std::make_unique<TFreeFormRule>();
    if (rule->Define(child, components))
      FItems.push_back(std::move(rule));
  }
}

void TFreeFormRules::getXML(TXMLNode node) const {
  for (const auto &r : FItems)
    r->getXML(node.append_child("rule"));
}
