#pragma once
// Where a panel button draws its caption and picture (sizes in pixels at 96 dpi; integer
// division truncates toward zero).

#include "freeform/FreeFormFaderModel.h"

struct TFreeFormButtonLayout {
  bool Vertical = false;     // taller than 65 px
  bool DrawText = false;
  TFreeFormRect TextBox;     // 11 px high
  bool DrawPicture = false;
  int PictureX = 0, PictureY = 0;
};

TFreeFormButtonLayout FreeFormButtonLayout(int width, int height, int padding, bool hasCaption, bool hasPicture);
