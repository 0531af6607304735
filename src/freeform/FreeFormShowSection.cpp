/*
 * Connects one numbered show section to its panel, which does the parsing and writing itself.
 */
#include "freeform/FreeFormShowSection.h"

#include "freeform/frFreeForm.h"

TFreeFormShowSection::TFreeFormShowSection(TfrmFreeForm &panel, int index)
    : FPanel(panel), FName("freeForm" + std::to_string(index)) {}

void TFreeFormShowSection::ReadSection(TXMLNode node) {
  // An empty element, without attributes or children, clears the panel like a missing one.
  if (!node || (!node.first_attribute() && !node.first_child())) {
    NewShow();
    return;
  }
  FPanel.Define(node, false, false, true);
}

void TFreeFormShowSection::WriteSection(TXMLNode root) { FPanel.getXML(AddChild(root, FName.c_str()), false, false); }

void TFreeFormShowSection::NewShow() { FPanel.ClearShow(); }
