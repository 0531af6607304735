#pragma once
// The "wizardparameters" section of desk shows: two dimmer presets, "Full On" (255) and "Half"
// (128), every other kind without presets.

#include <QString>

inline QString DeskDimmerPresets() {
  return QStringLiteral(
      "<wizardparameters><strobe/>"
      "<dimmer><item name=\"Full On\" image=\"\" params=\"EffectId=0,ValueOn=255,Speed=25\"/>"
      "<item name=\"Half\" image=\"\" params=\"EffectId=0,ValueOn=128,Speed=25\"/></dimmer>"
      "<color/><panTilt/><gobo/><dimmers/><prisma/><prismaRot/><goboRot/><focus/><zoom/><wash/><special/><special2/>"
      "<special3/><special4/><special5/><special6/><macro/></wizardparameters>");
}
