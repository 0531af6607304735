#pragma once
// Template scene generation: up to four pages of sixteen ready-made scenes, each built from its
// name alone, and on request nine ready-made functions on the main window's keys F1..F12. A name is a list of words saying which fixtures play ("LEDs", "Movings"), how the
// moving heads move ("Slow", "Fast"), what the dimmer does ("Flash", "Strobe"), whether the
// colours alternate ("Alt") and which colours play (letters R, G, B, C, M, Y, W, A). Every scene
// is made of group wizard settings only, plus its name, a button picture and a button colour.
//
// User-interface thread only.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <memory>
#include "ui/sBitBtn.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class TDevices;
class TExtraFunction;
class TExtraFunctionController;
struct TExtraFunctionContext;
class TState;
class TStates;

enum TGenerateSceneAttribute {
  gsaOnlyLEDs,
  gsaOnlyMovings,
  gsaMovingsSlow,
  gsaMovingsFast,
  gsaColorAlternate,
  gsaDimmerFlash,
  gsaStrobe,
  gsaCount_
};
using TGenerateSceneAttributes = std::bitset<gsaCount_>;

inline constexpr int GENERATE_SCENE_LISTS = 4;
inline constexpr int GENERATE_SCENES_PER_PAGE = 16;
using TGenerateSceneNames = std::array<const char *, GENERATE_SCENES_PER_PAGE>;
extern const TGenerateSceneNames SCENES_PAGE_5;
extern const TGenerateSceneNames SCENES_PAGE_6;
extern const TGenerateSceneNames SCENES_PAGE_7;
extern const TGenerateSceneNames SCENES_PAGE_8;
// The four name tables in the order of the dialog's lists.
extern const std::array<const TGenerateSceneNames *, GENERATE_SCENE_LISTS> GENERATE_SCENE_TABLES;

// The six 32 x 32 picture templates (colour-code images with "*" for the background, "X" for an
// outline and "1".."4" for the colours put in).
enum TGenerateSceneImage { SG_IMG_MOVING, SG_IMG_LED, SG_IMG_1_COLOR, SG_IMG_2_COLOR, SG_IMG_3_COLOR, SG_IMG_4_COLOR };
const QString &GenerateSceneImageTemplate(TGenerateSceneImage kind);

// What a name says: its attributes and its colour names, each colour word's letters taken in the
// fixed order R, G, B, C, M, Y, W, A.
struct TGenerateSceneName {
  TGenerateSceneAttributes Attributes;
  QStringList Colors;
};
TGenerateSceneName ParseGenerateSceneName(const QString &name);

// One generated scene (not yet placed): name, picture, button colour and the group wizard
// settings, for scene position (0..15) position.
std::unique_ptr<TState> PrepareTemplateScene(const TStates &scenes, const TDevices &devices, const QString &name,
                                             int position);

// Fills the target pages: pages[i] is the page (0..99) of name table i, or -1 to leave it. The
// scenes standing there are replaced inside one engine pause of the scene store.
void GenerateTemplateScenes(TStates &scenes, const TDevices &devices,
                            const std::array<int, GENERATE_SCENE_LISTS> &pages);

// The template extra functions: page 0 positions 0..3 (F1..F4) and 7..11 (F8..F12) of the main
// window's keys; F5..F7 are left as they are.
inline constexpr int TEMPLATE_EXTRA_FUNCTION_COUNT = 9;
extern const std::array<int, TEMPLATE_EXTRA_FUNCTION_COUNT> TEMPLATE_EXTRA_FUNCTION_POSITIONS;

// One template function (position is one of the positions above), made on the keys' context
// apart from their controller: "Fixed Pos 1"/"Fixed Pos 2" move every wizard group's pan/tilt to
// the named position, "Strobo Wiz slow"/"fast" strobe every wizard group's dimmers, "Gobo Rot",
// "Prisma", "Prisma Rot" and "Focus" put 200 on their channel type, "Fog" runs the fog machines.
std::unique_ptr<TExtraFunction> PrepareTemplateExtraFunction(const TExtraFunctionContext &context, int position);
// Whether one of the template positions holds a function already.
bool TemplateExtraFunctionsInUse(const TExtraFunctionController &keys);
// Puts the nine template functions in place: made beside the output, handed over in one change
// the output cycle sees whole.
void GenerateTemplateExtraFunctions(TExtraFunctionController &keys);

class TfrmGenerateTemplateScenes : public QDialog {
  Q_OBJECT
public:
  // keys: the main window's extra functions F1..F12 (null: the box stays disabled).
  TfrmGenerateTemplateScenes(TStates &scenes, const TDevices &devices, TExtraFunctionController *keys,
                             QWidget *parent = nullptr);

  // Runs the dialog modally; true when it closed with OK and what was chosen was generated.
  static bool Generate(TStates &scenes, const TDevices &devices, TExtraFunctionController *keys,
                       QWidget *parent = nullptr);

  QComboBox &PageList(int list) const { return *cbPage[static_cast<size_t>(list)]; }
  QCheckBox &ExtraFunctionBox() const { return *ckExtraFunction; }
  QPushButton &OkButton() const { return *btOk; }
  // The target page of a list (-1: not generated).
  int ChosenPage(int list) const;

private:
  void FillCombo();
  void btOkClick();

  TStates &FScenes;
  const TDevices &FDevices;
  TExtraFunctionController *FExtraFunctionController;
  std::array<QComboBox *, GENERATE_SCENE_LISTS> cbPage{};
  QCheckBox *ckExtraFunction = nullptr;
  TsBitBtn *btOk = nullptr;
  TsBitBtn *btCancel = nullptr;
};
