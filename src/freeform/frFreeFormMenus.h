#pragma once
// What the context menus of a free-form panel share with the rest of the program: the drag
// format of the wizard constructor's prepared function and the kinds of the drop menus' items.

// The wizard constructor's prepared function dragged onto a panel. The data carries nothing:
// the panel takes the function from the constructor itself.
inline constexpr const char *WIZARD_FUNCTION_DRAG_MIME_TYPE = "application/x-veltrano-wizard-function";

// What a scene dropped on the area becomes, and what a scene dropped on a control does.
enum TFreeFormSceneDrop { fsdButton = 0, fsdFader = 1, fsdButtonShortcut = 2 };
enum TFreeFormSceneAdd { fsaAdd = 0, fsaReplace = 1, fsaShortcut = 2 };
