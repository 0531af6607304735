#pragma once
// The contract of a kind frame of the extra-function editor: one frame per kind, all made with
// the editor and handed the function being edited. A frame writes every setting of its kind into
// the function at once, as the operator changes it; RefreshFrame only shows and never writes.
//
// Kinds register a frame factory here (from their own unit), so that the editor needs to know
// no kind frame; a kind without a registered frame shows an empty panel.
//
// Threads: the output cycle may be running the function while a frame edits it. Every write goes
// through the grid that holds the function: plain values inside its short edit lock, changes
// that add, remove or reorder entries (or rebuild a kind's output lists) inside its structural
// guard as well. Without a grid (a function edited on its own) the write is made directly.

#include "extrafunctions/classExtraFunctionTypes.h"
#include "platform/WinColor.h"

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class QLabel;
class QListWidget;
class QLayout;
class QPushButton;
class QSpinBox;
class TExtraFunction;
class TExtraFunctionController;
struct TExtraFunctionEditorRefs;

// The edit buffer's levels of the channels asked for, in their order (-1 where nothing set one), as
// a frame copies them: the main window reads them from what the output cycle published.
using TExtraFunctionEditLevels = std::function<std::vector<int32_t>(const std::vector<int32_t> &channels)>;

// A plain store into a function of the grid (the edit lock the tick also takes).
void ExtraFunctionEditStore(TExtraFunctionController *controller, const std::function<void()> &change);
// A change that adds, removes or reorders what the tick walks: the structural guard, then the lock.
void ExtraFunctionEditStructural(TExtraFunctionController *controller, const std::function<void()> &change);
// The text colour of a list row drawn on a colour (0x00BBGGRR, not black): black when
// round(0.9 x (0.114 x low byte + 0.587 x middle byte + 0.299 x high byte)) is 128 or more.
QColor ExtraFunctionRowTextColor(TColor background);

// A channel type's name in the UI language.
QString ExtraFunctionChannelTypeName(int type);
// The coarse channel types of the categories (TChannelCat numbers), in that order, each category's
// by sequence number 1, 2, 3 ... up to the first number no type carries.
std::vector<int> ExtraFunctionChannelTypesByCategory(std::initializer_list<int> categories);

// The comma text a wizard selection of that kind (a TDeviceSelection) stores: the chosen fixtures,
// the chosen device groups, or the ids of the ticked rows of the wizard-group list (each row holds
// its id as user data). Empty for the live selection, which names no entries.
QString ExtraFunctionSelectionText(int kind, const QStringList &fixtures, const QStringList &groups,
                                   const QListWidget &wizardGroups);

class TfrmExtraFunctionEditorFrame : public QWidget {
public:
  using QWidget::QWidget;
  ~TfrmExtraFunctionEditorFrame() override = default;
  // Remembers the function whose kind settings the frame edits (not owned; may be null).
  virtual void SetExtraFunction(TExtraFunction *function) = 0;
  // Shows the kind's settings of the function; options are the caller's editor options.
  virtual void RefreshFrame(TEFEditorOptions options) = 0;
  // The grid that holds the function: every write of the frame goes through it.
  virtual void SetExtraFunctionController(TExtraFunctionController *controller) { FGrid = controller; }
  // The operator confirmed the editor with the function of this frame's kind (the script kind
  // compiles its code then); nothing by default.
  virtual void Confirm() {}

protected:
  // Controls of the frame, named as the operator's texts refer to them.
  QLabel *NewLabel(const char *name, const QString &text);
  QSpinBox *NewSpin(const char *name, int low, int high, int step = 1);
  // A button, appended to `into` when given.
  QPushButton *NewButton(const char *name, const QString &text, QLayout *into = nullptr);
  void Store(const std::function<void()> &change) const { ExtraFunctionEditStore(FGrid, change); }
  void Structural(const std::function<void()> &change) const { ExtraFunctionEditStructural(FGrid, change); }
  TExtraFunctionController *FGrid = nullptr;
};

using TExtraFunctionEditorFrameFactory =
    std::function<TfrmExtraFunctionEditorFrame *(QWidget *parent, const TExtraFunctionEditorRefs &refs)>;

// Registers (or replaces) the frame of a kind; kind numbers outside 0..14 are ignored.
void RegisterExtraFunctionEditorFrame(TExtraFunctionType kind, TExtraFunctionEditorFrameFactory factory);
// The factory of a kind; empty when the kind has no frame.
TExtraFunctionEditorFrameFactory ExtraFunctionEditorFrameFactory(int kind);
// Registers the program's kind frames for every kind that has none yet (the editor calls it
// before it makes its frames; a frame a test registered first stays).
void RegisterExtraFunctionEditorKindFrames();
