/*
 * Stores named sets of fixture coordinates and moves them to and from the show's XML. The section
 * object drives the list, the list drives its positions, and each position reads or writes its own
 * entries. Names are not kept unique on either level: lookups take the first match, so order
 * decides which duplicate counts. Reading can leave the list without the built-in position, which
 * is why the section calls CheckDefaultPositions before it notifies.
 */
#include "engine/classWizardPosition.h"

#include "platform/Rtl.h"

namespace {
// A stored coordinate as 16 bits: the number modulo 65536 (negative numbers wrap the same way);
// a text that is no number reads as 0.
uint16_t coordinate(TXMLAttribute a) {
  bool ok = false;
  const qlonglong wide = TrimText(getAttributeString(a, QString())).toLongLong(&ok);
  // Masking keeps the low 16 bits: 65537 becomes 1 and -1 becomes 65535.
  if (ok)
    return static_cast<uint16_t>(static_cast<unsigned long long>(wide) & 0xFFFFu);
  return static_cast<uint16_t>(static_cast<uint32_t>(getAttributeInteger(a, 0)) & 0xFFFFu);
}
}  // namespace

// Entries are allocated singly, so the returned reference stays valid while the vector grows,
// until that entry is deleted or cleared.
TWizardFixturePosition &TWizardFixturePositions::Add() {
  FItems.push_back(std::make_unique<TWizardFixturePosition>());
  return *FItems.back();
}

void TWizardFixturePositions::Delete(int index) {
  if (index >= 0 && index < Count())
    FItems.erase(FItems.begin() + index);
}

void TWizardFixturePositions::Clear() {
  while (!FItems.empty())
    FItems.pop_back();
}

void TWizardFixturePositions::Copy(const TWizardFixturePositions *from) {
  if (!from || from == this)
    return;
  // Existing entries stay in front, so for a fixture named in both, GetPosition goes on returning
  // the old coordinates.
  FItems.reserve(FItems.size() + from->FItems.size());
  for (const auto &item : from->FItems)
    FItems.push_back(std::make_unique<TWizardFixturePosition>(*item));
}

bool TWizardFixturePositions::GetPosition(const QString &fixtureName, uint16_t &x, uint16_t &y) const {
  for (const auto &item : FItems)
    if (item->FixtureName == fixtureName) {
      // x and y are written only on a match; a caller may preset them as fallback.
      x = item->X;
      y = item->Y;
      return true;
    }
  return false;
}

void TWizardFixturePositions::SetPosition(const QString &fixtureName, uint16_t x, uint16_t y) {
  for (const auto &item : FItems)
    if (item->FixtureName == fixtureName) {
      item->X = x;
      item->Y = y;
      return;
    }
  TWizardFixturePosition &item = Add();
  item.FixtureName = fixtureName;
  item.X = x;
  item.Y = y;
}

// Renaming to a name already present leaves two entries, of which the earlier one is found.
void TWizardFixturePositions::RenameDevice(const QString &oldName, const QString &newName) {
  for (const auto &item : FItems)
    if (item->FixtureName == oldName)
      item->FixtureName = newName;
}

bool TWizardFixturePositions::Define(TXMLNode node) {
  Name = getAttributeString(node, "name", QString());
  // Name is already set when this refuses. Entries read below are added to those present, so the
  // list passes in a fresh object.
  if (Name.startsWith(u'*') && Name != ALL_CENTER_POSITION_NAME)
    return false;
  for (TXMLNode child : node.children("position")) {
    TWizardFixturePosition &item = Add();
    item.FixtureName = getAttributeString(child, "fixtureName", QString());
    item.X = coordinate(child.attribute("x"));
    item.Y = coordinate(child.attribute("y"));
  }
  return true;
}

void TWizardFixturePositions::getXML(TXMLNode node) const {
  addAttributeString(node, "name", Name);
  for (const auto &item : FItems) {
    TXMLNode child = AddChild(node, "position");
    addAttributeString(child, "fixtureName", item->FixtureName);
    addAttributeInteger(child, "x", item->X);
    addAttributeInteger(child, "y", item->Y);
  }
}

TWizardFixturePositionsList::TWizardFixturePositionsList() { CheckDefaultPositions(); }

TWizardFixturePositions &TWizardFixturePositionsList::Add(const QString &name) {
  FItems.push_back(std::make_unique<TWizardFixturePositions>());
  FItems.back()->Name = name;
  return *FItems.back();
}

void TWizardFixturePositionsList::Delete(int index) {
  if (index >= 0 && index < Count())
    FItems.erase(FItems.begin() + index);
}

void TWizardFixturePositionsList::Clear() {
  while (!FItems.empty())
    FItems.pop_back();
}

void TWizardFixturePositionsList::CheckDefaultPositions() {
  if (!GetPositions(ALL_CENTER_POSITION_NAME))
    Add(ALL_CENTER_POSITION_NAME);
}

TWizardFixturePositions *TWizardFixturePositionsList::GetPositions(const QString &name) const {
  for (const auto &item : FItems)
    if (item->Name == name)
      return item.get();
  return nullptr;
}

void TWizardFixturePositionsList::RenameDevice(const QString &oldName, const QString &newName) {
  for (const auto &item : FItems)
    item->RenameDevice(oldName, newName);
}

void TWizardFixturePositionsList::Define(TXMLNode node) {
  Clear();
  for (TXMLNode child : node.children("positions")) {
    // Filled before it joins the list, so a refused position is simply destroyed here.
    auto positions = std::make_unique<TWizardFixturePositions>();
    if (positions->Define(child))
      FItems.push_back(std::move(positions));
  }
}

void TWizardFixturePositionsList::getXML(TXMLNode node) const {
  for (const auto &item : FItems)
    item->getXML(AddChild(node, "positions"));
}

void TWizardPositionsShowSection::ReadSection(TXMLNode node) {
  // Define destroys the former positions, so pointers obtained from GetPositions or Get are dead
  // by the time of the callback, which runs last and sees the complete list.
  FList.Define(node);
  FList.CheckDefaultPositions();
  if (FOnChanged)
    FOnChanged();
}

void TWizardPositionsShowSection::WriteSection(TXMLNode root) { FList.getXML(AddChild(root, "wizardpositions")); }

void TWizardPositionsShowSection::NewShow() {
  // Same order as reading: the built-in position is back, empty, before the callback looks at the
  // list.
  FList.Clear();
  FList.CheckDefaultPositions();
  if (FOnChanged)
    FOnChanged();
}
