#pragma once
// The show's wizard order: which of the 19 wizard parameter kinds the wizard panels show, and in
// which order. It is a show setting (root attribute "wizOrder": the 19 entries as decimal
// numbers joined by ",", zeros included). The kinds are TFixtureResourceFilter values 2..20.
//
// User-interface thread only.

#include <QString>
#include <array>
#include <cstdint>

inline constexpr int TOTAL_WIZARD_TYPES = 19;
using TWizardOrder = std::array<uint8_t, TOTAL_WIZARD_TYPES>;

// Strobe, dimmer, dimmers, colour, pan/tilt, gobo, prism, prism rotation, gobo rotation, focus,
// zoom, wash, special, special 2..6, macro.
inline constexpr TWizardOrder aWizardOrderDefault{6, 3, 7, 4, 2, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

// The kinds in use first, in their order, then 0 (all 0 until a show is created or opened).
// Entries are taken as they come: a kind may occur twice and a value outside 2..20 matches no
// kind (consumers skip such entries).
extern TWizardOrder aWizardOrder;
// The kinds of the default order that occur nowhere in aWizardOrder, in default order, then 0.
extern TWizardOrder aWizardOrderNotInUse;

void SetDefaultWizardOrder();
QString GetWizardInUseOrder();
// Reads up to 19 items as integers (each kept as a byte) until the first that is not one; a
// text whose first entry comes out 0 gives the default order.
void LoadWizardOrder(const QString &s);
void UpdateWizardNotInUse();
