#pragma once
// Show parts for the LED budget's cases and benchmark: groups of two RGB pars, each group with a
// colour wizard that runs a plasma in matrix mode.

#include <QString>

struct TMatrixParGroups {
  QString Devices; // the <device> elements, without the enclosing <devices>
  QString Wizards; // one <wizard> element per group, for a scene
};

inline TMatrixParGroups MatrixParGroups(int groups) {
  TMatrixParGroups parts;
  for (int g = 0; g < groups; ++g) {
    for (int p = 0; p < 2; ++p)
      parts.Devices += QStringLiteral("<device name=\"Par_%1_%2\" StartChannel=\"%3\" ChannelCount=\"3\" IsRGB=\"True\" "
                                      "CChannel=\"1\" MChannel=\"2\" YChannel=\"3\" WizardGroup=\"%1\"/>")
                           .arg(g)
                           .arg(p)
                           .arg(1 + (g * 2 + p) * 3);
    parts.Wizards += QStringLiteral("<wizard id=\"%1\" Color=\"Solo=1,Off=0,EffectId=4,MatrixEffect=$colwizEffectId=3$\"/>")
                         .arg(g);
  }
  return parts;
}
