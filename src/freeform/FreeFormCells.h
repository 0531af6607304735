#pragma once
// What a free-form panel asks of its extra-function controller beyond the controller's own
// operations: the cell of a slot (growing the rows until it exists), a free slot for a new
// control, and the settings of the kinds a panel control shows (scene shortcut, masters/subs
// role), read from the function's stored form.
//
// A panel's controller has one column, so slot i of page p is cell p x rows + i.

#include "engine/classSubDimmers.h"
#include "extrafunctions/classExtraFunctionController.h"

// The cell of slot id on page p; when it does not exist yet the row count becomes id + 1. Null
// for a negative slot, a page the controller does not hold, or a grid beyond the controller's
// bound.
TExtraFunction *GetExtraFunctionForFreeForm(TExtraFunctionController &c, int p, int id);
// Binds control to the first slot of page 0 without a bound control and returns it; when every
// slot is bound, a row is added and its slot used. -1 when the controller holds no page.
int FreeFormGetFreePositionId(TExtraFunctionController &c, void *control);

// The role of a masters/subs function; false for other kinds.
bool FreeFormMastersSubsRole(const TExtraFunction &f, TSubDimmersTypes &role);
// Makes f a masters/subs function of the role.
void FreeFormSetMastersSubs(TExtraFunction &f, TSubDimmersTypes role);
// The scene a scene-shortcut function changes to; false (page and scene -1) for other kinds.
bool FreeFormSceneShortcut(const TExtraFunction &f, int32_t &page, int32_t &scene);
