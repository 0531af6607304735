#pragma once
// The 3D menu's "3D editor": the active location (the 3D view's default one when the show has
// none) in the location editor, with the 3D timer held; the 3D view is rebuilt from it
// afterwards and the timer runs again at the configured interval if it ran before.

class TfrmMain;

void RunMain3dLocationEditor(TfrmMain &main);
