#pragma once
// Show sections for the desk-level cases of the fixture kinds: three strobes, a dimmer and a fog
// machine, and cue grids holding one function of each kind.
#include <QString>

// Strobes at 1, 11 and 21 (fixture channel 1), a dimmer at 31, a fog machine of two channels at 201.
inline QString KindsDevices() {
  QString devices = QStringLiteral("<devices>");
  for (int k = 0; k < 3; ++k)
    devices += QStringLiteral("<device name=\"Strobe %1\" StartChannel=\"%2\" ChannelCount=\"2\" "
                              "StrobeAvailable=\"True\" StrobeChannel=\"1\" WizardGroup=\"0\"/>")
                   .arg(k + 1)
                   .arg(1 + 10 * k);
  devices += QStringLiteral("<device name=\"Dim\" StartChannel=\"31\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                            "DimmerChannel=\"1\"/><device name=\"Fog\" StartChannel=\"201\" ChannelCount=\"2\" "
                            "FixtureType=\"11\"/></devices>");
  return devices;
}

// A cue grid of 4 x 4 with the given function nodes from cell 0 on; running: the cells saved running.
inline QString KindsCues(const QString &functions, const QString &running = {}) {
  return QStringLiteral("<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" "
                        "onlyOne=\"false\"/></pages>%1<inUse>%2</inUse></extraFunctionsCues>")
      .arg(functions, running);
}

inline QString ApplyStrobesFunction() {
  return QStringLiteral("<extraFunction functionType=\"3\" name=\"Strobes\"><extraFunctionApplyParameters><item "
                        "advancedMode=\"false\" simpleValue=\"255\" applyParametersChannelType=\"16\"/>"
                        "</extraFunctionApplyParameters></extraFunction>");
}
