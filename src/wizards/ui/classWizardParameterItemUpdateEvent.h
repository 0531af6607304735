#pragma once
// The event a preset editor fires after a preset was saved over: the wizard controller, the saved
// preset and the class name of the edited parameter ("TWizardParameterColor", ...). The main
// window's handler brings the other holders of that preset up to date.

#include <QString>
#include <functional>

class TWizardController;
class TWizardParameterItem;
class TWizardParameter;

using TUpdateWizardParameterItemEvent =
    std::function<void(TWizardController *controller, TWizardParameterItem *preset, const QString &className)>;

// The class name of a parameter's kind, as the event and the engine's preset updates name it
// (defined with the wizards).
QString WizardParameterClassName(const TWizardParameter *parameter);

// What the parameter frames refresh after an edit: the wizard main panel and the simple-mode
// panel (either may be absent).
class IWizardPanelRefresh {
public:
  virtual ~IWizardPanelRefresh() = default;
  virtual void RefreshUI() = 0;
};
