#pragma once
// The LED image area changed as the patch window changes it: the sizes and the frames inside a
// pause, then the main window's own resize of the LED canvases (which runs beside the output).

#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "ledfx/engine/classLedFrame.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"

inline void ChangeLedAreaAsThePatchDoes(TfrmMain &main, int side) {
  {
    TEnginePause pause(*main.OutputCycle);
    LEDMaxWidth = side;
    LEDMaxHeight = side;
    main.LedFramesGlobal->Resize(side, side);
  }
  main.OnResizeLedFrames();
}
