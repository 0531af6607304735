#pragma once
// The user-interface texts the interface list and simple mode show (English). They stand here
// until the program-wide text tables carry them; the language loader may overwrite them.

#include <QString>

namespace InterfacesTexts {
inline QString lHardwareSetupWait = QStringLiteral("Searching for Art-Net interfaces...");
inline QString lHardwareConfigSimple = QStringLiteral("Simplified mode");
inline QString lHardwareConfigAdvanced = QStringLiteral("Advanced mode");
}  // namespace InterfacesTexts
