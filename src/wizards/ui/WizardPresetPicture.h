#pragma once
// The 32 x 32 picture of a wizard preset for the preset editor's preview: 1,024-key and one-key
// pictures as every picture is drawn; the 400-key automatic pictures (20 x 20) drawn at their
// size and scaled up, so that they do not show blank.

#include <QImage>
#include <QString>

inline constexpr int WIZARD_AUTO_IMAGE_SIDE = 20;

QImage WizardPresetPicture(const QString &image);
