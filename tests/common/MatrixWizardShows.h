#pragma once
// Show parts for the LED cases and benchmarks: groups of two RGB pars, each group with a colour
// wizard that runs an effect in matrix mode (a plasma unless told otherwise).

#include <QString>

struct TMatrixParGroups {
  QString Devices; // the <device> elements, without the enclosing <devices>
  QString Wizards; // one <wizard> element per group, for a scene
};

// The colour parameter of a wizard in matrix mode: the effect's items as the show writes them
// ("$" for a quote, "|" for a comma, "_" for a blank), behind the colour wizard's prefix, at the
// given matrix speed.
inline QString MatrixColour(const QString &effectItems, int matrixSpeed = 0) {
  return QStringLiteral("Solo=1,Off=0,EffectId=4,%1MatrixEffect=$colwiz%2$")
      .arg(matrixSpeed != 0 ? QStringLiteral("MatrixSpeed=%1,").arg(matrixSpeed) : QString(), effectItems);
}

inline TMatrixParGroups MatrixParGroups(int groups, const QString &colour = MatrixColour(QStringLiteral("EffectId=3"))) {
  TMatrixParGroups parts;
  for (int g = 0; g < groups; ++g) {
    for (int p = 0; p < 2; ++p)
      parts.Devices += QStringLiteral("<device name=\"Par_%1_%2\" StartChannel=\"%3\" ChannelCount=\"3\" IsRGB=\"True\" "
                                      "CChannel=\"1\" MChannel=\"2\" YChannel=\"3\" WizardGroup=\"%1\"/>")
                           .arg(g)
                           .arg(p)
                           .arg(1 + (g * 2 + p) * 3);
    parts.Wizards += QStringLiteral("<wizard id=\"%1\" Color=\"%2\"/>").arg(g).arg(colour);
  }
  return parts;
}
