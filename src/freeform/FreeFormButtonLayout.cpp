/*
 * Computes from a button's size, padding and content where its caption and its 32 px picture go;
 * without a caption the picture is centred.
 */
#include "freeform/FreeFormButtonLayout.h"

TFreeFormButtonLayout FreeFormButtonLayout(int W, int H, int P, bool hasCaption, bool hasPicture) {
  TFreeFormButtonLayout l;
  l.Vertical = H > 65;
  l.DrawText = hasCaption;
  int top = 0;
  int left = P, right = W - P;
  if (!hasCaption) {
    l.DrawPicture = hasPicture;
    l.PictureX = P + (W - 32) / 2;
    l.PictureY = P + (H - 32) / 2;
    return l;
  }
  if (l.Vertical) {
    const int h = H - 30;
    if (hasPicture) {
      top = P + (h - 45) / 2 + 13;
      l.DrawPicture = true;
      l.PictureX = P + (W - 32) / 2;
      l.PictureY = top + 13;
    } else {
      top = P + (h - 11) / 2 + 10;
    }
  } else {
    const int h = H - 14;
    // A button lower than 38 px drops the picture, and the caption then starts at the padding, not
    // 34 px further in.
    if (hasPicture && H >= 38) {
      left = P + 34;
      l.DrawPicture = true;
      l.PictureX = P + 2;
      l.PictureY = P + (H - 32) / 2;
    }
    top = P + (h - 11) / 2 + 10;
  }
  l.TextBox = {left, top, right, top + 11};
  return l;
}
