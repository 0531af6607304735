#pragma once
// The 3D editor UI text table (3D location and object editors, location creator, PDF export),
// generated at build time from src/ui/texts/language3D.tsv. Its setters and pConfigLanguage live
// in namespace language3D, beside the main table's functions of the same names.

#include "ui/language.h"
#include "ui/language3D_texts.h"

namespace language3D {

// Applies wpLanguage to the 3D editor table alone, by the same rules as ::pConfigLanguage (which
// callers run first).
void pConfigLanguage();

}  // namespace language3D
