/*
 * Keeps one preset list per wizard parameter kind and moves the lists between memory and the show
 * file's XML. The section object hands the read, write and new-show calls on to the controller it
 * refers to. Two orders meet here: FByType is indexed by the enum value, while FILE_ORDER gives
 * the element names and the order of writing. Reading accepts two layouts, the one getXML writes
 * and an older one with a shared "additional" element.
 */
#include "wizards/classWizardParameterListController.h"

namespace {
struct TListRow {
  TWizardParameterItemType type;
  const char *node;
};
// The file's order of the lists.
constexpr TListRow FILE_ORDER[] = {
    {wpitStrobe, "strobe"},       {wpitDimmer, "dimmer"},     {wpitColor, "color"},
    {wpitPanTilt, "panTilt"},     {wpitGobo, "gobo"},         {wpitDimmers, "dimmers"},
    {wpitPrisma, "prisma"},       {wpitPrismaRot, "prismaRot"}, {wpitGoboRot, "goboRot"},
    {wpitFocus, "focus"},         {wpitZoom, "zoom"},         {wpitWash, "wash"},
    {wpitSpecial, "special"},     {wpitSpecial2, "special2"}, {wpitSpecial3, "special3"},
    {wpitSpecial4, "special4"},   {wpitSpecial5, "special5"}, {wpitSpecial6, "special6"},
    {wpitMacro, "macro"},
};
// The lists an older "additional" element fills (not the macro list).
constexpr TWizardParameterItemType ADDITIONAL[] = {
    wpitDimmers, wpitPrisma, wpitPrismaRot, wpitGoboRot, wpitFocus,    wpitZoom,    wpitWash,
    wpitSpecial, wpitSpecial2, wpitSpecial3, wpitSpecial4, wpitSpecial5, wpitSpecial6};
}  // namespace

TWizardParameterListController::TWizardParameterListController() {
  // The position in this array is the enum value, so the order must follow
  // TWizardParameterItemType exactly: wpitColor is 2 and finds the colour list at index 2. The
  // entries are addresses of this object's own members, so they hold only while the controller
  // stays where it was built.
  FByType = {&WizarParameterListDimmer,   &WizarParameterListGobo,     &WizarParameterListColor,
             &WizarParameterListStrobe,   &WizarParameterListPanTilt,  &WizarParameterListDimmers,
             &WizarParameterListPrisma,   &WizarParameterListPrismaRot, &WizarParameterListGoboRot,
             &WizarParameterListFocus,    &WizarParameterListZoom,     &WizarParameterListWash,
             &WizarParameterListSpecial,  &WizarParameterListSpecial2, &WizarParameterListSpecial3,
             &WizarParameterListSpecial4, &WizarParameterListSpecial5, &WizarParameterListSpecial6,
             &WizarParameterListMacro};
}

TWizardParameterList &TWizardParameterListController::List(TWizardParameterItemType type) {
  return *FByType[static_cast<size_t>(type)];
}

const TWizardParameterList &TWizardParameterListController::List(TWizardParameterItemType type) const {
  return *FByType[static_cast<size_t>(type)];
}

const char *TWizardParameterListController::NodeName(TWizardParameterItemType type) {
  for (const TListRow &row : FILE_ORDER)
    if (row.type == type)
      return row.node;
  // Reached only by a value outside the enum, as FILE_ORDER has a row for each of the nineteen
  // kinds.
  return "";
}

void TWizardParameterListController::Define(TXMLNode node) {
  if (!node)
    return;
  auto read = [&](TWizardParameterItemType type, const char *name) {
    List(type).Define(node.child(name), type);
  };
  read(wpitStrobe, "strobe");
  read(wpitDimmer, "dimmer");
  read(wpitColor, "color");
  read(wpitGobo, "gobo");
  read(wpitPanTilt, "panTilt");
  // In the older layout the thirteen lists read the same items, but each passes its own type and
  // so gets its own automatic pictures. The return leaves the macro list as it was.
  if (TXMLNode additional = node.child("additional")) {
    for (TWizardParameterItemType type : ADDITIONAL)
      List(type).Define(additional, type);
    return;
  }
  for (TWizardParameterItemType type : {wpitDimmers, wpitPrisma, wpitPrismaRot, wpitGoboRot, wpitFocus,
                                        wpitZoom, wpitWash, wpitSpecial, wpitSpecial2})
    read(type, NodeName(type));
  // Shows older than the four last specials keep their presets in "special" only.
  for (TWizardParameterItemType type : {wpitSpecial3, wpitSpecial4, wpitSpecial5, wpitSpecial6}) {
    read(type, NodeName(type));
    // Presets held from before the read count too, so the fallback to "special" needs a list that
    // was empty beforehand.
    if (List(type).Count() == 0)
      List(type).Define(node.child("special"), type);
  }
  read(wpitMacro, "macro");
}

void TWizardParameterListController::getXML(TXMLNode node) const {
  // An empty list gets its element too, and the newer layout is written whichever layout was read.
  for (const TListRow &row : FILE_ORDER)
    FByType[static_cast<size_t>(row.type)]->getXML(AddChild(node, row.node));
}

void TWizardParameterListController::Reset() {
  for (TWizardParameterList *list : FByType)
    list->Reset();
}

void TWizardParametersShowSection::ReadSection(TXMLNode node) { FLists.Define(node); }

void TWizardParametersShowSection::WriteSection(TXMLNode root) {
  FLists.getXML(AddChild(root, "wizardparameters"));
}

void TWizardParametersShowSection::NewShow() { FLists.Reset(); }
