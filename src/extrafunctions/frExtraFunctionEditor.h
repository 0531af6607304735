#pragma once
// The modal editor of one extra function (TfrmExtraFunctionEditor). It works on the caller's
// function itself: kind, flags, times and the channel table are written at once, so the output
// cycle plays them from its next tick; the name, the colour and the two icons are held in the
// window and written when it closes (or when the operator steps to another cell). There is no
// Cancel: OK, Escape and the close box all keep everything.
//
// Every caller opens it through EditExtraFunction with its own option set, which decides the
// kinds offered and the common controls shown. User-interface thread only.

#include "extrafunctions/classExtraFunctionTypes.h"
#include "extrafunctions/frExtraFunctionEditorFrame.h"
#include "platform/WinColor.h"
#include "ui/sListView.h"
#include "wizards/ui/classWizardParameterItemUpdateEvent.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TExtraFunction;
class TExtraFunctionController;
class TfrmExtraFunctionEditorFrame;

class TDevices;
class TDeviceGroups;
class TStates;
class TSceneLists;
class ILedPanel;
class TScripts;
class ITimelineNames;
class TWizardController;
class TWizardFixturePositionsList;
class TWizardParameterListController;

// The show objects the kind frames work with (not owned); the main window sets them when it
// makes its windows and again after a show is opened or made.
struct TExtraFunctionEditorRefs {
  TDevices *Devices = nullptr;
  TDeviceGroups *DeviceGroups = nullptr;
  // The manual-values frame copies fixtures' current levels from the edit buffer through it.
  TExtraFunctionEditLevels EditLevels;
  TStates *Scenes = nullptr;
  TSceneLists *SceneLists = nullptr;
  // The LED panel whose presets the LED-generator frame offers.
  ILedPanel *LedPanel = nullptr;
  TWizardController *MainWizardController = nullptr;
  TWizardParameterListController *MainWizardParameterListController = nullptr;
  ITimelineNames *TimelineController = nullptr;
  // The master wizard's saved positions and the extra functions' script library.
  TWizardFixturePositionsList *WizardFixturePositions = nullptr;
  TScripts *Scripts = nullptr;
  // A preset saved over in a wizard parameter's editor reaches every other holder of it.
  TUpdateWizardParameterItemEvent OnUpdateWizardParameterItem;
};
extern TExtraFunctionEditorRefs ExtraFunctionEditorRefs;

// The image editor for a 32x32 colour-code image: true with the edited image, false on cancel.
// Unset, it cancels.
extern std::function<bool(QString &image)> ExtraFunctionEditorImageEditor;
// The scene picker: true with the chosen scene's page and index, false when cancelled. Unset,
// the execute-scene frame cannot add scenes.
extern std::function<bool(int32_t &page, int32_t &index)> ExtraFunctionEditorChooseScene;
// Marks the show modified (the program's wModified); unset does nothing.
extern std::function<void()> ExtraFunctionEditorSetModified;

// The option sets of the callers.
inline constexpr TEFEditorOptions EF_EDITOR_ALL_BUT_MASTERS_SUBS =
    static_cast<TEFEditorOptions>(0x3FF & ~(1u << efeoShowMastersSubs));  // main keys, cues
inline constexpr TEFEditorOptions EF_EDITOR_SCENE = 0;                        // a scene's functions

// The one entry point: marks the show modified, then edits the function, a cell of controller
// (the grid used by Test and previous/next; may be null), modally. A null function returns at once.
void EditExtraFunction(QWidget *parent, TExtraFunction *function, TExtraFunctionController *controller,
                       TEFEditorOptions options, bool stayOnTop = true);

class TfrmExtraFunctionEditor : public QDialog {
  Q_OBJECT

public:
  TfrmExtraFunctionEditor(QWidget *parent, const TExtraFunctionEditorRefs &refs);
  ~TfrmExtraFunctionEditor() override;

  // Configures the window for the options and, with a function, loads it, runs the window
  // modally and writes the held settings back.
  void EditExtraFunction(TExtraFunction *function, TExtraFunctionController *controller, TEFEditorOptions options);
  // The same without the modal run (the caller shows the window; VerifyExtraFunction at close).
  void Prepare(TExtraFunction *function, TExtraFunctionController *controller, TEFEditorOptions options);
  void VerifyExtraFunction();

  // The kind list's entry texts and the kind each carries.
  int KindAt(int entry) const;
  TExtraFunction *ExtraFunction() const { return FFunction; }
  QString ImageCopy() const { return FImage; }
  QString ImageOffCopy() const { return FImageOff; }
  TColor SwatchColor() const { return FColor; }
  // The colour of the button marked, or -1 when none is.
  int MarkedColorButton() const;
  // The frame of a kind (null when the kind has none).
  TfrmExtraFunctionEditorFrame *Frame(int kind) const { return FFrames[static_cast<size_t>(kind)]; }

  static constexpr std::array<TColor, 8> BUTTON_COLORS = {0x000000, 0x0000FF, 0x008000, 0xFF0000,
                                                          0x00FFFF, 0xFFFF00, 0x800080, 0x0080FF};

  QLineEdit *edQuickMacroName;
  QComboBox *cbFunction;
  QPushButton *btReset;
  QFrame *shColor;
  std::array<QToolButton *, 8> c{};
  QPushButton *btChangeColor;
  QLabel *lbImg, *img, *lbImgOff, *imgOff;
  QPushButton *btChangeImage, *btClearImage, *btChangeImageOff, *btClearImageOff;
  QPushButton *btPrior, *btNext, *btTest, *btOk;
  QTabWidget *pg;
  QWidget *tsParameters, *tsFadePriority, *pnl;
  QLabel *lbFadeIn, *lbFadeOut;
  QSpinBox *edFadeIn, *edFadeOut, *edAutoOff;
  QCheckBox *ckActiveWhilePressed, *ckBlackout, *ckSolo, *ckAutoOff, *ckChangeFadePriority;
  QPushButton *btAllLTP, *btCopyGlobalTable;
  TsListView *lvChannels;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void setTexts();
  void loadExtraFunction(TExtraFunction *function);
  void refreshFrames();
  void refreshForm();
  void refreshFunctionPanel();
  void refreshChannelFadePriority();
  void refreshCaption();
  void markColor(TColor color);
  void setSwatch(TColor color);
  void showImages();
  void channelClick(const QPoint &pos);
  void stepTo(bool next);
  // Plain stores into the function, and changes that may free its parts (the engine pause).
  void store(const std::function<void()> &change);
  void structural(const std::function<void()> &change);

  std::array<TfrmExtraFunctionEditorFrame *, EXTRA_FUNCTION_TYPE_COUNT> FFrames{};
  TfrmExtraFunctionEditorFrame *FShownFrame = nullptr;
  TExtraFunction *FFunction = nullptr;
  TExtraFunctionController *FController = nullptr;
  TEFEditorOptions FOptions = 0;
  QString FImage, FImageOff;
  TColor FColor = 0;
  bool FFilling = false;
};
