#pragma once
// The 3D menu's "3D editor": the show's locations in the location list window (the 3D view's
// default location active when the show has none), with the 3D timer held. The location made
// active there is the show's; the visualiser link is bound again with its settings, the 3D view
// rebuilt, the heads' aiming recalculated, and the timer runs again at the configured interval
// if it ran before.

class TfrmMain;

void RunMain3dLocationEditor(TfrmMain &main);
