#pragma once
// The show's nineteen preset lists, one per wizard parameter kind, and the owner of the show
// file's "wizardparameters" section. The main window keeps one controller for the whole run;
// every wizard shares it; a new show empties the lists in place.
//
// User-interface thread.

#include <array>
#include <memory>

#include "engine/ShowFile.h"
#include "wizards/classWizardParameterList.h"

class TWizardParameterListController {
public:
  TWizardParameterListController();

  TWizardParameterList WizarParameterListStrobe, WizarParameterListDimmer, WizarParameterListColor,
      WizarParameterListPanTilt, WizarParameterListGobo, WizarParameterListDimmers,
      WizarParameterListPrisma, WizarParameterListPrismaRot, WizarParameterListGoboRot,
      WizarParameterListFocus, WizarParameterListZoom, WizarParameterListWash,
      WizarParameterListSpecial, WizarParameterListSpecial2, WizarParameterListSpecial3,
      WizarParameterListSpecial4, WizarParameterListSpecial5, WizarParameterListSpecial6,
      WizarParameterListMacro;

  // The list of a kind.
  TWizardParameterList &List(TWizardParameterItemType type);
  const TWizardParameterList &List(TWizardParameterItemType type) const;
  // The list's element name ("strobe" .. "macro").
  static const char *NodeName(TWizardParameterItemType type);

  // Reads every list from a "wizardparameters" element (an older "additional" element fills the
  // thirteen lists dimmers .. special6; an empty special3..6 takes the "special" presets).
  void Define(TXMLNode node);
  // One child per list, in the file's order.
  void getXML(TXMLNode node) const;
  void Reset();

private:
  std::array<TWizardParameterList *, WIZARD_PARAMETER_ITEM_TYPE_COUNT> FByType{};
};

// The "wizardparameters" section of the show file.
class TWizardParametersShowSection : public TShowSectionOwner {
public:
  explicit TWizardParametersShowSection(TWizardParameterListController &lists) : FLists(lists) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;

private:
  TWizardParameterListController &FLists;
};
