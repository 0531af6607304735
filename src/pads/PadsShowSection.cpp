/*
 * Passes the show file's pad section and new-show requests to the pad list.
 */
#include "pads/PadsShowSection.h"

#include "pads/classPads.h"

void TPadsShowSection::ReadSection(TXMLNode node) { FPads.Define(node); }

void TPadsShowSection::WriteSection(TXMLNode root) { FPads.getXML(AddChild(root, "pads")); }

void TPadsShowSection::NewShow() { FPads.CreateDefaults(); }
