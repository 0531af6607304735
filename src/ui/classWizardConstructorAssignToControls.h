#pragma once
// The program-wide assign mode of the wizard constructor: while it is on, a left press on an
// extra-function button in any window puts the constructed wizard on that button instead of
// pressing it. Each window checks the flag in its own press handler. User-interface thread.

#include <functional>

extern bool WizardConstructorCanAssingTo;
// Releases the main window's assign button ("btWizCEFDrag"); set by the main window's creation.
extern std::function<void()> WizardConstructorButtonRelease;

// Sets the flag and starts the attention blink of the button grids.
void ActivateWizardConstructorAssingTo();
// Clears the flag, stops the attention blink and releases the assign button.
void DeActivateWizardConstructorAssingTo();
