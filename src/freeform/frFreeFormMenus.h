#pragma once
// What the context menus of a free-form panel share with the rest of the program: the drag
// format of the wizard constructor's prepared function and the kinds of the drop menus' items.

#include <QMimeData>
#include <memory>

// The wizard constructor's button dragged onto an extra-function control (a panel's control, the
// main window's F1..F12, the cues): the control takes the constructor's prepared function. Only
// the process id travels along, so that another program's drag of the same type is refused.
inline constexpr const char *WIZARD_CONSTRUCTOR_DRAG_MIME_TYPE = "application/x-veltrano-wizard-constructor";
std::unique_ptr<QMimeData> WizardConstructorDragMimeData();
bool IsWizardConstructorDrag(const QMimeData *data);

// What a scene dropped on the area becomes, and what a scene dropped on a control does.
enum TFreeFormSceneDrop { fsdButton = 0, fsdFader = 1, fsdButtonShortcut = 2 };
enum TFreeFormSceneAdd { fsaAdd = 0, fsaReplace = 1, fsaShortcut = 2 };
