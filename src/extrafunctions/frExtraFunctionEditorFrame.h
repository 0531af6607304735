#pragma once
// The contract of a kind frame of the extra-function editor: one frame per kind, all made with
// the editor and handed the function being edited. A frame writes every setting of its kind into
// the function at once, as the operator changes it; RefreshFrame only shows and never writes.
//
// Kinds register a frame factory here (from their own unit), so that the editor needs to know
// no kind frame; a kind without a registered frame shows an empty panel.

#include "extrafunctions/classExtraFunctionTypes.h"

#include <QWidget>
#include <functional>

class TExtraFunction;
class TExtraFunctionController;
struct TExtraFunctionEditorRefs;

class TfrmExtraFunctionEditorFrame : public QWidget {
public:
  using QWidget::QWidget;
  ~TfrmExtraFunctionEditorFrame() override = default;
  // Remembers the function whose kind settings the frame edits (not owned; may be null).
  virtual void SetExtraFunction(TExtraFunction *function) = 0;
  // Shows the kind's settings of the function; options are the caller's editor options.
  virtual void RefreshFrame(TEFEditorOptions options) = 0;
  // The grid that holds the function (frames that look at other cells use it).
  virtual void SetExtraFunctionController(TExtraFunctionController *controller) { (void)controller; }
};

using TExtraFunctionEditorFrameFactory =
    std::function<TfrmExtraFunctionEditorFrame *(QWidget *parent, const TExtraFunctionEditorRefs &refs)>;

// Registers (or replaces) the frame of a kind; kind numbers outside 0..14 are ignored.
void RegisterExtraFunctionEditorFrame(TExtraFunctionType kind, TExtraFunctionEditorFrameFactory factory);
// The factory of a kind; empty when the kind has no frame.
TExtraFunctionEditorFrameFactory ExtraFunctionEditorFrameFactory(int kind);
