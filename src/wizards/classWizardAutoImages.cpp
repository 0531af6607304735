#include "wizards/classWizardAutoImages.h"

QString WizardAutoImage(TWizardParameterItemType, const TWizardParameterItem &) { return QString(); }
