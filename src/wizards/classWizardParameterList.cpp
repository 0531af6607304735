/*
 * Holds the presets of one parameter kind and moves them between XML and memory. The list owns its
 * items and hands out plain pointers, which stay valid while more are added but end with Reset or
 * a successful Define.
 */
#include "wizards/classWizardParameterList.h"

#include <cstring>

#include "wizards/classWizardAutoImages.h"

TWizardParameterItem *TWizardParameterList::Add(std::unique_ptr<TWizardParameterItem> item) {
  Items.push_back(std::move(item));
  return Items.back().get();
}

void TWizardParameterList::Define(TXMLNode node, TWizardParameterItemType type) {
  // A missing or childless node leaves the current presets untouched instead of emptying the list.
  if (!node || !node.first_child())
    return;
  // Read into a new list first: the presets loaded before stay when reading fails.
  std::vector<std::unique_ptr<TWizardParameterItem>> read;
  for (TXMLNode child : node.children()) {
    if (child.type() != pugi::node_element || std::strcmp(child.name(), "item") != 0)
      continue;
    auto item = std::make_unique<TWizardParameterItem>();
    item->Name = getAttributeString(child, "name", QString());
    item->SetParams(getAttributeString(child, "params", QString()));
    // An image attribute that is present wins, even if empty. The automatic image is chosen after
    // SetParams because it is given the filled item.
    if (hasAttribute(child, "image"))
      item->Image = getAttributeString(child, "image", QString());
    else
      item->Image = WizardAutoImage(type, *item);
    read.push_back(std::move(item));
  }
  Items = std::move(read);
}

void TWizardParameterList::getXML(TXMLNode node) const {
  for (const auto &item : Items) {
    TXMLNode child = AddChild(node, "item");
    setAttributeString(child, "name", item->Name);
    setAttributeString(child, "image", item->Image);
    setAttributeString(child, "params", item->GetParams());
  }
}

TWizardParameterItem *TWizardParameterList::FindByName(const QString &name) const {
  const int i = GetPresetIndex(name);
  return i >= 0 ? Get(i) : nullptr;
}

int TWizardParameterList::GetPresetIndex(const QString &name) const {
  // Names need not be unique; the first match wins.
  for (size_t i = 0; i < Items.size(); ++i)
    if (SameTextAZ(Items[i]->Name, name))
      return static_cast<int>(i);
  return -1;
}

void TWizardParameterList::Reset() {
  while (!Items.empty())
    Items.pop_back();
}
