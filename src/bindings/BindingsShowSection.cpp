#include "bindings/BindingsShowSection.h"

#include "bindings/classAction.h"

void TBindingSetShowSection::ReadSection(TXMLNode node) { FSet.Define(node, true); }

void TBindingSetShowSection::WriteSection(TXMLNode root) { FSet.getXML(AddChild(root, FName), true); }

void TBindingSetShowSection::NewShow() {
  FSet.Clear();
  // The name belongs to the show it was read from.
  FSet.name.clear();
}
