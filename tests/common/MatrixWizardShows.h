#pragma once
// Show parts for the LED cases and benchmarks: groups of two RGB pars, each group with a colour
// wizard that runs an effect in matrix mode (a plasma unless told otherwise).

#include <QString>
#include <QStringList>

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

// A scene at page 0 with the given wizards and the LED panel's configuration (each item quoted, as
// the show writes it).
inline QString LedPanelScene(int index, const QString &wizards, const QStringList &led = {}) {
  QString config;
  for (const QString &item : led)
    config += QStringLiteral("&quot;%1&quot;,").arg(item);
  return QStringLiteral("<state name=\"S%1\" stageIndex=\"0\" stateIndex=\"%1\" superfastLEDMode=\"0\" "
                        "superfastLEDConfig=\"%2\"><wizards>%3</wizards><wizardMaster/><padsConfig/></state>")
      .arg(index)
      .arg(config, wizards);
}

// The LED panel red throughout: a fixed colour on the left deck, which the master mixer (in the
// mode given) shows alone.
inline QStringList LedPanelRed(int masterMode) {
  return {QStringLiteral("MLMixerCrossfaderPosition=-127"), QStringLiteral("MLMixerMixMode=1"),
          QStringLiteral("MLLEffectId=1"), QStringLiteral("MLLEffect color=4294901760"),
          QStringLiteral("MMMixerCrossfaderPosition=-127"), QStringLiteral("MMMixerMixMode=%1").arg(masterMode)};
}

// A moving mosaic on the right deck (which the master leaves out) at the deck's speed: a render
// far longer than the cycle's wait.
inline QStringList LedPanelHeavyRightDeck(int speed) {
  return {QStringLiteral("MRMixerSpeed=%1").arg(speed), QStringLiteral("MRREffectId=27"),
          QStringLiteral("MRRCount X=50"), QStringLiteral("MRRCount Y=50"), QStringLiteral("MRRMove=true")};
}
