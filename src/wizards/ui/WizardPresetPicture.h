#pragma once
// The 32 x 32 picture of a wizard preset for the preset editor's preview, drawn as every
// colour-code picture is (the automatic pictures are 1,024-key pictures too).

#include <QImage>
#include <QString>

QImage WizardPresetPicture(const QString &image);
