#pragma once
// The two 256 x 256 colour pictures the colour pads pick from: a hue field (hue from left to
// right with a grey strip at the right edge; white at the top, full colour in the middle row,
// black at the bottom) and a grid of 6 x 4 uniform patches. A pixel column or row is the high
// byte of a pad coordinate. Made once and never changed, so pads read them without a lock.

#include <QImage>

QImage CreatePadHuePicture();
QImage CreatePadPatchPicture();
