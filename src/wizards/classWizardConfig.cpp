/*
 * Keeps the settings of wizards as texts and moves them to and from XML. Two tables in the same
 * order, one of member pointers and one of attribute names, let clearing, comparing, reading and
 * writing run as loops over the parameter kinds. TWizardConfigs adds the scene level: it holds the
 * twenty configurations and stores each under its index. Empty texts and empty configurations are
 * not written, and since reading clears first, they come back as empty.
 */
#include "wizards/classWizardConfig.h"

// The order must be that of TWizardConfigKind, because Text() indexes with the kind unchecked. A
// missing entry would still compile and leave a null member pointer at the end.
const std::array<QString TWizardConfig::*, WIZARD_PARAMETER_COUNT> TWizardConfig::FIELDS{
    &TWizardConfig::WizardParameterDimmer,    &TWizardConfig::WizardParameterDimmers,
    &TWizardConfig::WizardParameterColor,     &TWizardConfig::WizardParameterPanTilt,
    &TWizardConfig::WizardParameterGobo,      &TWizardConfig::WizardParameterStrobe,
    &TWizardConfig::WizardParameterPrisma,    &TWizardConfig::WizardParameterPrismaRot,
    &TWizardConfig::WizardParameterGoboRot,   &TWizardConfig::WizardParameterFocus,
    &TWizardConfig::WizardParameterZoom,      &TWizardConfig::WizardParameterWash,
    &TWizardConfig::WizardParameterSpecial,   &TWizardConfig::WizardParameterSpecial2,
    &TWizardConfig::WizardParameterSpecial3,  &TWizardConfig::WizardParameterSpecial4,
    &TWizardConfig::WizardParameterSpecial5,  &TWizardConfig::WizardParameterSpecial6,
    &TWizardConfig::WizardParameterMacro};

// Runs parallel to FIELDS: index 3 is wckPanTilt in both.
const std::array<const char *, WIZARD_PARAMETER_COUNT> TWizardConfig::ATTRIBUTES{
    "Dimmer", "Dimmers", "Color",   "PanTilt",  "Gobo",     "Strobe",   "Prisma",
    "PrismaRot", "GoboRot", "Focus", "Zoom",    "Wash",     "Special",  "Special2",
    "Special3", "Special4", "Special5", "Special6", "Macro"};

void TWizardConfig::Clear() {
  for (auto field : FIELDS)
    (this->*field).clear();
}

bool TWizardConfig::Empty() const {
  for (auto field : FIELDS)
    if (!(this->*field).isEmpty())
      return false;
  return true;
}

bool TWizardConfig::operator==(const TWizardConfig &other) const {
  for (auto field : FIELDS)
    if (this->*field != other.*field)
      return false;
  return true;
}

void TWizardConfig::Define(TXMLNode node) {
  Clear();
  for (int k = 0; k < WIZARD_PARAMETER_COUNT; ++k)
    if (TXMLAttribute a = node.attribute(ATTRIBUTES[static_cast<size_t>(k)]))
      this->*FIELDS[static_cast<size_t>(k)] = getAttributeString(a, QString());
}

void TWizardConfig::getXML(TXMLNode node) const {
  for (int k = 0; k < WIZARD_PARAMETER_COUNT; ++k) {
    const QString &text = this->*FIELDS[static_cast<size_t>(k)];
    if (!text.isEmpty())
      setAttributeString(node, ATTRIBUTES[static_cast<size_t>(k)], text);
  }
}

// Every slot is filled here, since Get() dereferences without a test.
TWizardConfigs::TWizardConfigs() {
  for (auto &item : FItems)
    item = std::make_unique<TWizardConfig>();
}

void TWizardConfigs::Clear() {
  for (auto &item : FItems)
    item->Clear();
}

void TWizardConfigs::Assign(const TWizardConfigs &from) {
  if (from.Count() != Count())
    return;
  for (int i = 0; i < COUNT; ++i)
    Get(i).Assign(from.Get(i));
}

bool TWizardConfigs::operator==(const TWizardConfigs &other) const {
  for (int i = 0; i < COUNT; ++i)
    if (!(Get(i) == other.Get(i)))
      return false;
  return true;
}

void TWizardConfigs::Define(TXMLNode node) {
  Clear();
  for (TXMLNode child : node.child("wizards").children()) {
    if (child.type() != pugi::node_element)
      continue;
    TXMLAttribute id = child.attribute("id");
    if (!id)
      continue;
    int32_t index = -1;
    // Get() does not check its index, so an id such as 20 must be stopped here.
    if (TryAttributeInteger(id, index) && index >= 0 && index < COUNT)
      Get(index).Define(child);
  }
}

void TWizardConfigs::getXML(TXMLNode node) const {
  TXMLNode wizards = AddChild(node, "wizards");
  for (int i = 0; i < COUNT; ++i) {
    // The skipped indexes survive as gaps: with only 0 and 7 in use, two children with the ids 0
    // and 7 are written.
    if (Get(i).Empty())
      continue;
    TXMLNode wizard = AddChild(wizards, "wizard");
    addAttributeInteger(wizard, "id", i);
    Get(i).getXML(wizard);
  }
}
