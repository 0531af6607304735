#pragma once
// The automatic picture of a preset that was stored without one. Computed from the kind and the
// preset's parameters; until the automatic pictures exist, a preset without picture has none.

#include <QString>

#include "wizards/classWizardParameterList.h"

QString WizardAutoImage(TWizardParameterItemType type, const TWizardParameterItem &item);
