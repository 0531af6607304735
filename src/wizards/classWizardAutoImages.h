#pragma once
// The automatic picture of a wizard preset: what the preset does, drawn as a 32 x 32 colour-code
// picture. Dimmer-kind presets (every channel family, and the dimmers kind) are read as a
// channel-kind text and pictured by effect, speed, alternation and on value; pan/tilt presets by
// effect and spin locks; every other kind has none. The eighteen pictures are files of the
// program folder's "wizardimages" folder, read once.
//
// User-interface thread (the preset lists' reader and the preset editors).

#include <QString>

#include "wizards/classWizardParameterList.h"

class TWizardParameterItemAutoImage {
public:
  // Sets image to the preset's automatic picture, or to the empty text.
  void GetAutoImage(const TWizardParameterItem &wpi, TWizardParameterItemType wtype, QString &image);
};

QString WizardAutoImage(TWizardParameterItemType type, const TWizardParameterItem &item);

// The name of the picture a preset gets ("DIMMER_100", ...), empty for none: what
// GetAutoImage draws, without reading a file.
QString WizardAutoImageName(TWizardParameterItemType type, const TWizardParameterItem &item);
