#pragma once
// The presets of one wizard parameter kind, in display order (owned). Read from and written to
// one list element of the show's "wizardparameters" section.
//
// User-interface thread; the output cycle never reads the lists.

#include <QString>
#include <memory>
#include <vector>

#include "model/XMLUtil.h"
#include "platform/Rtl.h"
#include "wizards/classWizardParameterItem.h"

// The kind of a list (chooses the automatic pictures).
enum TWizardParameterItemType : uint8_t {
  wpitDimmer = 0,
  wpitGobo,
  wpitColor,
  wpitStrobe,
  wpitPanTilt,
  wpitDimmers,
  wpitPrisma,
  wpitPrismaRot,
  wpitGoboRot,
  wpitFocus,
  wpitZoom,
  wpitWash,
  wpitSpecial,
  wpitSpecial2,
  wpitSpecial3,
  wpitSpecial4,
  wpitSpecial5,
  wpitSpecial6,
  wpitMacro,
};
inline constexpr int WIZARD_PARAMETER_ITEM_TYPE_COUNT = 19;

class TWizardParameterList {
public:
  std::vector<std::unique_ptr<TWizardParameterItem>> Items;

  int Count() const { return static_cast<int>(Items.size()); }
  TWizardParameterItem *Get(int index) const { return Items[static_cast<size_t>(index)].get(); }
  TWizardParameterItem *Add(std::unique_ptr<TWizardParameterItem> item);

  // A node with children replaces the list by its "item" children ("name", "image", "params");
  // a node without children leaves the list as it was. A preset without "image" gets the
  // automatic picture of the kind.
  void Define(TXMLNode node, TWizardParameterItemType type);
  // One "item" per preset, in list order.
  void getXML(TXMLNode node) const;
  // First preset whose name equals name, letters a..z compared without regard to case.
  TWizardParameterItem *FindByName(const QString &name) const;
  int GetPresetIndex(const QString &name) const;
  void Reset();
};
