#pragma once
// Template scene generation: up to four pages of sixteen ready-made scenes, each built from its
// name alone. A name is a list of words saying which fixtures play ("LEDs", "Movings"), how the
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
class TExtraFunctionController;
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

class TfrmGenerateTemplateScenes : public QDialog {
  Q_OBJECT
public:
  TfrmGenerateTemplateScenes(TStates &scenes, const TDevices &devices, QWidget *parent = nullptr);

  // Runs the dialog modally; true when it closed with OK and the chosen pages were generated.
  static bool Generate(TStates &scenes, const TDevices &devices, QWidget *parent = nullptr);

  QComboBox &PageList(int list) const { return *cbPage[static_cast<size_t>(list)]; }
  QPushButton &OkButton() const { return *btOk; }
  // The target page of a list (-1: not generated).
  int ChosenPage(int list) const;

private:
  void FillCombo();
  void btOkClick();

  TStates &FScenes;
  const TDevices &FDevices;
  std::array<QComboBox *, GENERATE_SCENE_LISTS> cbPage{};
  QCheckBox *ckExtraFunction = nullptr;
  TsBitBtn *btOk = nullptr;
  TsBitBtn *btCancel = nullptr;
};
