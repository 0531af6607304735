#pragma once
// The sections of a show for the windows a controller drives beside the scenes: three dimmers
// "Dim_1".."Dim_3" on channels 1..3 in wizard groups 0..2, the LED presets "A", "B" and "C", and
// `cuePages` (at least 3) cue pages "Cues 1".. of 4 x 4 whose only cue, on page 2 slot 0, sets
// channel 10 to 99. Wrap them with DeskShowXml, with any sections of the caller's.

#include <QString>

#include "common/DeskHarness.h"

inline QString DeskPanelsSections(int cuePages) {
  QString xml = QStringLiteral("<devices>");
  for (int g = 0; g < 3; ++g)
    xml += QStringLiteral("<device name=\"Dim_%1\" StartChannel=\"%1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                          "DimmerChannel=\"1\" WizardGroup=\"%2\"/>")
               .arg(g + 1)
               .arg(g);
  xml += QStringLiteral("</devices><superFastEffectController><preset name=\"A\" value=\"\"/>"
                        "<preset name=\"B\" value=\"\"/><preset name=\"C\" value=\"\"/></superFastEffectController>"
                        "<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages>");
  for (int p = 1; p <= cuePages; ++p)
    xml += QStringLiteral("<page name=\"Cues %1\" onlyOne=\"false\"/>").arg(p);
  xml += QStringLiteral("</pages>");
  for (int i = 0; i < 32; ++i)
    xml += QStringLiteral("<extraFunction functionType=\"0\" name=\"\"/>");
  return xml + DeskManualValuesFunction(QStringLiteral("Page 3 cue"), 10, 99) + QStringLiteral("</extraFunctionsCues>");
}
