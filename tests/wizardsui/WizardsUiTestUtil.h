#pragma once
// What the wizard panel tests share: the real wizard controller over a few fixtures, with preset
// lists filled from short texts.

#include <QString>
#include <initializer_list>
#include <memory>
#include <utility>

#include "model/ChannelDefinition.h"
#include "wizards/WizardControllerTestUtil.h"
#include "wizards/WizardsUtils.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/classWizardParameterColor.h"
#include "wizards/classWizardParameterDimmers.h"
#include "wizards/classWizardParameterMacro.h"
#include "wizards/classWizardParameterPanTilt.h"

struct TWizardsUiShow : TControllerShow {
  TWizardController *wizards = nullptr;
  TWizardsUiShow() {
    SetDefaultWizardOrder();
    wizards = &Make();
  }
  // Appends presets (name, parameter text) to a list.
  static void AddPresets(TWizardParameterList &list, std::initializer_list<std::pair<const char *, const char *>> presets) {
    for (const auto &[name, params] : presets) {
      auto item = std::make_unique<TWizardParameterItem>();
      item->Name = QString::fromUtf8(name);
      item->SetParams(QString::fromUtf8(params));
      list.Add(std::move(item));
    }
  }
  TWizard &Group(int id) { return *wizards->GetWizard(id); }
  TWizard &Master() { return *wizards->MasterWizard; }
};
