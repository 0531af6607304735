#pragma once
// The UI texts that the foundation's dialogs and routines read, in one place. Each returns the
// English value until the text tables (units language/language1) are part of the build; then
// each body becomes `return ::lOk;` and so on, and every caller follows the chosen language.

#include <QString>

namespace uitx {
inline QString lOk() { return QStringLiteral("&OK"); }
inline QString lCancel() { return QStringLiteral("&Cancel"); }
inline QString lYes() { return QStringLiteral("Yes"); }
inline QString lNo() { return QStringLiteral("No"); }
inline QString lAttention() { return QStringLiteral("Attention"); }
inline QString lNone() { return QStringLiteral("None"); }
inline QString lAll() { return QStringLiteral("All"); }
inline QString lInverse() { return QStringLiteral("Inverse"); }
inline QString lItems() { return QStringLiteral("item(s)"); }
inline QString lMenuSelectStartingWith() { return QStringLiteral("Select all starting with"); }
inline QString lWaitWebServer() { return QStringLiteral("Connecting to server, please wait..."); }
inline QString lChooseColor() { return QStringLiteral("Choose color"); }
inline QString lOrganizeList() { return QStringLiteral("Organize list"); }
inline QString lOrganizeListChangeName() { return QStringLiteral("Change name"); }
inline QString lErrInvalidVersion() {
  return QStringLiteral("File version invalid or newer than software version, try to open the file?");
}
inline QString lVersion54Warning() {
  return QStringLiteral("The file you are opening is from an old version of Veltrano.\r"
                        "This file may have some incompatibilities in the Dimmer, Strobo, and Gobo "
                        "Wizards with the current version.Check out these Wizards before use this "
                        "show file.\rA copy of the old file was created at:\r");
}
} // namespace uitx
