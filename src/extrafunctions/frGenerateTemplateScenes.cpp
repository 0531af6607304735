/*
 * Fills show pages and function keys with ready-made scenes and extra functions. A scene starts as
 * a name from the tables: ParseGenerateSceneName turns its words into attributes and colours, and
 * PrepareTemplateScene derives the settings of the wizard groups, the picture and the scene's
 * colour from those. GenerateTemplateScenes and GenerateTemplateExtraFunctions build their results
 * aside first and then put them in place in a single step. The dialog collects the pages, asks
 * before replacing and calls both. A name's position in its table matters too, as it varies
 * movement and dimmer.
 */
#include "extrafunctions/frGenerateTemplateScenes.h"

#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "model/ChannelDefinition.h"
#include "model/DMXColors.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "extrafunctions/ShowSceneParts.h"
#include "scenes/classState.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sComboBox.h"
#include "platform/WinColor.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/classWizardParameterColor.h"
#include "wizards/classWizardParameterPanTilt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include "ui/sCheckBox.h"
#include "ui/DialogRoutines.h"
#include "ui/sBitBtn.h"

#include <algorithm>

// These names are both the titles of the scenes and the input of ParseGenerateSceneName, so
// rewording one changes what is generated. "LEDs R" gives the LEDs attribute and Red. The index in
// the table becomes the scene's place on the page and steers the variations in
// generateSceneWizard.
const TGenerateSceneNames SCENES_PAGE_5 = {
    "LEDs R",    "LEDs G",    "LEDs B",    "LEDs W",    "LEDs A",    "LEDs Y",    "LEDs C",    "LEDs M",
    "Movings R", "Movings G", "Movings B", "Movings W", "Movings A", "Movings C", "Movings Y", "Movings M"};
const TGenerateSceneNames SCENES_PAGE_6 = {
    "R Slow Flash", "G Slow Flash", "B Slow Flash", "W Slow Flash", "A Slow Flash", "Y Slow Flash",
    "C Slow Flash", "M Slow Flash", "RY Slow",      "RG Slow",      "RB Slow",      "GB Slow",
    "GC Slow",      "BM Slow",      "BC Slow",      "RGB Slow"};
const TGenerateSceneNames SCENES_PAGE_7 = {
    "RY Fast Flash",  "RG Fast Flash",  "RB Fast Flash",  "GB Fast Flash",  "GC Fast Flash",  "BM Fast Flash",
    "BC Fast Flash",  "RGB Fast Flash", "RYG Fast Flash", "RMB Fast Flash", "BCG Fast Flash", "BYM Fast Flash",
    "CMY Fast Flash", "RWY Fast Flash", "BWC Fast Flash", "AGR Fast Flash"};
const TGenerateSceneNames SCENES_PAGE_8 = {
    "Alt RW Slow", "Alt GW Fast", "Alt BW Slow", "Alt W Fast",  "Alt AW Slow",       "Alt RGB Fast",
    "Alt RGBW Slow", "Alt RYGCBM Fast", "Alt RG Slow", "Alt RB Fast", "Alt GB Slow", "Alt BM Fast",
    "Alt BC Slow", "Alt Strobe W Fast", "Alt Strobe RGB Fast", "Alt Strobe RYGCBM Fast"};
// Entry i belongs to pages[i] and to the dialog's combo box i, so the order here must match the
// captions in the constructor.
const std::array<const TGenerateSceneNames *, GENERATE_SCENE_LISTS> GENERATE_SCENE_TABLES = {
    &SCENES_PAGE_5, &SCENES_PAGE_6, &SCENES_PAGE_7, &SCENES_PAGE_8};

namespace {

// Colour letters of scene names and the named colours they stand for, in the order a colour
// word's letters are read.
struct TGenerateSceneColorLetter {
  char Letter;
  // Passed on unchanged to NameToColorKey, NameToColor and the colour wizard, so the spelling must
  // be one they know.
  const char *Name;
};
// The order here, not that in the word, decides the order of a scene's colours: "RYG" gives Red,
// Green, Yellow. The first colour found also becomes the scene's colour in the user interface.
constexpr std::array<TGenerateSceneColorLetter, 8> kGenerateSceneColorLetters = {{{'R', "Red"},
                                                                                 {'G', "Green"},
                                                                                 {'B', "Blue"},
                                                                                 {'C', "Cyan"},
                                                                                 {'M', "Magenta"},
                                                                                 {'Y', "Yellow"},
                                                                                 {'W', "White"},
                                                                                 {'A', "Ambar"}}};

// The pictures are simple shapes on a 32 x 32 grid, measured from the grid's centre.
bool generateSceneInDisc(int x, int y, double radius, double cx = 15.5, double cy = 15.5) {
  // Compares squares, so no root is needed. The centre 15.5 lies between pixels 15 and 16, which
  // keeps the shapes symmetric; a radius of 13.5 covers columns 3 to 28 in the two middle rows.
  const double dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= radius * radius;
}

// Returns one character per pixel, row after row: '*' is background, 'X' is outline, and the
// digits are colour slots that fillGenerateSceneTemplate replaces by keys.
QString drawGenerateSceneTemplate(TGenerateSceneImage kind) {
  QString image(VANDREL_IMAGE_LENGTH, u'*');
  for (int y = 0; y < VANDREL_IMAGE_SIZE; ++y)
    for (int x = 0; x < VANDREL_IMAGE_SIZE; ++x) {
      QChar c = u'*';
      switch (kind) {
      case SG_IMG_MOVING: {
        // Base, yoke, and the head with its lens.
        const bool base = y >= 26 && y <= 29 && x >= 8 && x <= 23 && (y == 26 || y == 29 || x == 8 || x == 23);
        const bool yoke = (y >= 12 && y <= 25 && (x == 4 || x == 27)) || (y == 25 && x >= 4 && x <= 27);
        const bool head = generateSceneInDisc(x, y, 9.5, 15.5, 13.5) && !generateSceneInDisc(x, y, 8.3, 15.5, 13.5);
        if (generateSceneInDisc(x, y, 5.5, 15.5, 13.5))
          c = u'1';
        else if (base || yoke || head)
          c = u'X';
        break;
      }
      case SG_IMG_LED: {
        // A projector body seen from the front, its lens field filled, on a small bracket.
        const bool body = y >= 5 && y <= 24 && x >= 3 && x <= 28;
        // The lens field starts two pixels inside this edge, so one line of background (x = 4, y =
        // 6) shows between them.
        const bool edge = body && (y == 5 || y == 24 || x == 3 || x == 28);
        const bool bracket = (y >= 25 && y <= 28 && (x == 15 || x == 16)) || (y == 28 && x >= 9 && x <= 22);
        if (edge || bracket)
          c = u'X';
        else if (body && y >= 7 && y <= 22 && x >= 5 && x <= 26)
          c = u'1';
        break;
      }
      case SG_IMG_1_COLOR:
        if (generateSceneInDisc(x, y, 13.5))
          c = u'1';
        break;
      case SG_IMG_2_COLOR:
        if (generateSceneInDisc(x, y, 13.5))
          c = x < 16 ? u'1' : u'2';
        break;
      // Slot 1 is the upper half, slot 2 the lower right and slot 3 the lower left quarter.
      case SG_IMG_3_COLOR:
        if (generateSceneInDisc(x, y, 13.5))
          c = y < 16 ? u'1' : x < 16 ? u'3' : u'2';
        break;
      case SG_IMG_4_COLOR:
        if (generateSceneInDisc(x, y, 13.5))
          c = y < 16 ? (x < 16 ? u'1' : u'2') : (x < 16 ? u'3' : u'4');
        break;
      }
      image[y * VANDREL_IMAGE_SIZE + x] = c;
    }
  return image;
}

// A template with the background made "B" and "1".."n" made the given keys.
QString fillGenerateSceneTemplate(TGenerateSceneImage kind, const QString &keys) {
  QString image = GenerateSceneImageTemplate(kind);
  // The replacements run over the whole picture one after another, so a key must not be a digit
  // that a later round looks for. Keys "RG" would turn 1 into R and 2 into G; 'X' stays as drawn.
  image.replace(u'*', u'B');
  for (qsizetype i = 0; i < keys.size(); ++i)
    image.replace(QChar(u'1' + static_cast<char16_t>(i)), keys[i]);
  return image;
}

// Movings scenes go to groups with at least one fixture of these types, and such groups also get
// the strobe channel setting.
bool generateSceneIsMoving(TFixtureType t) {
  return t == ftScan || t == ftMovingHead || t == ftMovingPanel || t == ftMovingPanelRound;
}

bool generateSceneIsLed(TFixtureType t) {
  return t == ftLEDRGBRound || t == ftLEDRGBRect || t == ftLED1Round || t == ftLED1Rect;
}

TWizardParameterContext generateSceneContext(int group) {
  TWizardParameterContext context;
  context.Id = group;
  return context;
}

// The settings of one group (counter c and scene position p as the generator counts them).
void generateSceneWizard(TWizardConfig &config, const TGenerateSceneName &scene, int group, int movingCount,
                         int c, int p) {
  // The blocks below each set up a temporary wizard parameter and store what its GetParameter
  // returns in the group's configuration. They do not depend on each other's order.
  const auto &a = scene.Attributes;
  if (movingCount > 0) {
    TWizardParameterChannelOptions o;
    o.Context = generateSceneContext(group);
    o.ChannelType = frfStrobe;
    TWizardParameterChannel strobe(o);
    strobe.SetOff(false);
    strobe.SetValueOn(255);
    config.WizardParameterStrobe = strobe.GetParameter();
  }
  {
    TWizardParameterColorOptions o;
    o.Context = generateSceneContext(group);
    TWizardParameterColor color(o);
    if (a[gsaColorAlternate]) {
      QStringList list = scene.Colors;
      // A single colour needs something to alternate with: "Alt W Fast" becomes White, Off. A
      // strobe scene keeps its one colour, as its dimmer already goes dark in between.
      if (!a[gsaStrobe] && list.size() == 1)
        list << QStringLiteral("Off");
      // Rotates the list c + 1 times, so successive groups start at different places in it. Red,
      // Green, Blue becomes Green, Blue, Red for c = 1, comes back to itself for c = 2 and becomes
      // Blue, Red, Green for c = 3.
      for (int i = 0; i < c + 1; ++i)
        list.prepend(list.takeLast());
      color.ColorList = list;
      color.SetAlternate(1);
    } else {
      // The k-th group holding fixtures (k = c - 1) takes colour k of the list, round again.
      const auto n = scene.Colors.size();
      // The list cannot be empty here, or % n would divide by zero; generateSceneWizards returns
      // early in that case. With three colours, c = 4 takes index 0 again.
      color.ColorList = QStringList{scene.Colors[(c - 1) % n]};
    }
    color.SetSpeed(25);
    color.SetOff(false);
    config.WizardParameterColor = color.GetParameter();
  }
  if (a[gsaMovingsSlow] || a[gsaMovingsFast]) {
    TWizardParameterPanTiltOptions o;
    o.Context = generateSceneContext(group);
    TWizardParameterPanTilt panTilt(o);
    panTilt.SetEffectId(PANTILT_EFFECT_SPIN);
    panTilt.SetUsePair(true);
    panTilt.SetSmooth(true);
    // The lower speed value goes with the fast scenes: 5 against 20. Slow wins if a name has both
    // words.
    const bool slow = a[gsaMovingsSlow];
    panTilt.SetSpeed(slow ? 20 : 5);
    panTilt.SetZoom(slow ? 80 : 120);
    // The place on the page varies the movement: p = 0 and p = 6 get both changes, p = 3 just this
    // one, p = 2 just the locked pan, and p = 1 neither.
    if (p % 3 == 0) {
      panTilt.SetAlternateCount(1);
      panTilt.SetSpinIncrease(40);
    }
    if (p % 2 == 0)
      panTilt.SetSpinLockPan(true);
    panTilt.SetOff(false);
    config.WizardParameterPanTilt = panTilt.GetParameter();
  }
  {
    TWizardParameterChannelOptions o;
    o.Context = generateSceneContext(group);
    o.ChannelType = frfDimmer;
    TWizardParameterChannel dimmer(o);
    dimmer.SetValueOn(255);
    dimmer.SetOff(false);
    // Strobe takes precedence over Flash. With neither word the dimmer keeps just the value 255
    // set above.
    if (a[gsaStrobe]) {
      dimmer.SetValueListString(QStringLiteral("255,0,0"));
      dimmer.SetEffectId(5);
      dimmer.SetSpeed(2);
    } else if (a[gsaDimmerFlash]) {
      dimmer.SetEffectId(3);
      dimmer.SetIncrease(60);
      if (p % 3 == 0) {
        dimmer.SetIncrease(180);
        dimmer.SetMirror(true);
      }
      // Comes after the p % 3 step and overrides its effect: p = 3 has effect 3 with increase 180
      // and mirror, p = 6 keeps those two but has effect 1, and p = 1 has effect 3 with increase
      // 60.
      if (p % 2 == 0) {
        dimmer.SetEffectId(1);
        dimmer.SetAlternateCountOn(1);
        dimmer.SetAlternateCountOff(1);
      }
      dimmer.SetSpeed(10);
    }
    config.WizardParameterDimmer = dimmer.GetParameter();
  }
}

void generateSceneWizards(TWizardConfigs &configs, const TDevices &devices, const TGenerateSceneName &scene,
                          int position) {
  // Without colours the group settings stay as the new scene was created with them.
  if (scene.Colors.isEmpty())
    return;
  // Counts the groups that hold fixtures, starting at 1, as the colour choice depends on it. With
  // fixtures in groups 0, 2 and 5, c is 1, 2 and 3.
  int c = 1;
  for (int g = 0; g < TWizardConfigs::COUNT; ++g) {
    int fixtures = 0, movings = 0;
    bool leds = false;
    for (int i = 0; i < devices.Count(); ++i) {
      const TDevice *d = devices.Get(i);
      if (d->WizardGroup != g)
        continue;
      ++fixtures;
      movings += generateSceneIsMoving(d->FixType) ? 1 : 0;
      leds = leds || generateSceneIsLed(d->FixType);
    }
    if (fixtures == 0)
      continue;
    const auto &a = scene.Attributes;
    // One matching fixture is enough for a mixed group. Movings is tested before LEDs, so it
    // decides if a name has both words.
    const bool gets = a[gsaOnlyMovings] ? movings > 0 : a[gsaOnlyLEDs] ? leds : true;
    if (gets)
      generateSceneWizard(configs.Get(g), scene, g, movings, c, position);
    // Advances for skipped groups as well, so a group's colour does not depend on whether the
    // groups before it match the LEDs or Movings filter.
    ++c;
  }
}

} // namespace

const QString &GenerateSceneImageTemplate(TGenerateSceneImage kind) {
  // Drawn once, on the first call, and kept for the rest of the program. The entries are picked by
  // the numeric value of the kind, so their order must follow the enumeration.
  static const std::array<QString, 6> templates = {
      drawGenerateSceneTemplate(SG_IMG_MOVING),  drawGenerateSceneTemplate(SG_IMG_LED),
      drawGenerateSceneTemplate(SG_IMG_1_COLOR), drawGenerateSceneTemplate(SG_IMG_2_COLOR),
      drawGenerateSceneTemplate(SG_IMG_3_COLOR), drawGenerateSceneTemplate(SG_IMG_4_COLOR)};
  return templates[static_cast<size_t>(kind)];
}

// Reads a name word by word. Keywords must match exactly, upper and lower case included; any other
// word is searched for colour letters, so a new word such as "Blinder" would add Blue. "Alt RGB
// Fast" gives alternating colours, fast movement and Red, Green, Blue. A letter counts once per
// word, however often it occurs.
TGenerateSceneName ParseGenerateSceneName(const QString &name) {
  TGenerateSceneName result;
  auto &a = result.Attributes;
  for (const QString &word : name.split(u' ', Qt::SkipEmptyParts)) {
    if (word == u"Slow")
      a.set(gsaMovingsSlow);
    else if (word == u"Fast")
      a.set(gsaMovingsFast);
    else if (word == u"Alt")
      a.set(gsaColorAlternate);
    else if (word == u"Strobe")
      a.set(gsaStrobe);
    else if (word == u"Flash")
      a.set(gsaDimmerFlash);
    else if (word == u"Movings")
      a.set(gsaOnlyMovings);
    else if (word == u"LEDs")
      a.set(gsaOnlyLEDs);
    else
      for (const auto &letter : kGenerateSceneColorLetters)
        if (word.contains(QLatin1Char(letter.Letter)))
          result.Colors << QString::fromLatin1(letter.Name);
  }
  return result;
}

// Returns a scene that is not in the store and has no place yet; GenerateTemplateScenes sets its
// page and index.
std::unique_ptr<TState> PrepareTemplateScene(const TStates &scenes, const TDevices &devices, const QString &name,
                                             int position) {
  auto scene = std::make_unique<TState>(scenes.Factory());
  scene->StateName = name;
  const TGenerateSceneName parsed = ParseGenerateSceneName(name);
  if (TWizardConfigs *configs = SceneWizardConfigs(*scene))
    generateSceneWizards(*configs, devices, parsed, position);
  const QStringList &colors = parsed.Colors;
  if (colors.isEmpty())
    return scene;
  const auto key = [&](qsizetype i) { return QString(NameToColorKey(colors[i])); };
  const auto keys = [&](qsizetype from, qsizetype count) {
    QString k;
    for (qsizetype i = from; i < from + count; ++i)
      k += key(i);
    return k;
  };
  const auto &a = parsed.Attributes;
  const auto n = colors.size();
  // Movings and LEDs pictures show the first colour. The others start at the second, because the
  // first becomes the scene's own colour below, so n colours need n - 1 slots. "RG Slow" draws
  // Green, with Red as the scene's colour. Six colours fill the four slots with Green, Blue, Cyan
  // and Magenta, and Yellow is left out. A lone colour gets a fixed key instead.
  if (a[gsaOnlyMovings])
    scene->Image = fillGenerateSceneTemplate(SG_IMG_MOVING, key(0));
  else if (a[gsaOnlyLEDs])
    scene->Image = fillGenerateSceneTemplate(SG_IMG_LED, key(0));
  else if (n >= 5)
    scene->Image = fillGenerateSceneTemplate(SG_IMG_4_COLOR, keys(1, 4));
  else if (n == 4)
    scene->Image = fillGenerateSceneTemplate(SG_IMG_3_COLOR, keys(1, 3));
  else if (n == 3)
    scene->Image = fillGenerateSceneTemplate(SG_IMG_2_COLOR, keys(1, 2));
  else if (n == 2)
    scene->Image = fillGenerateSceneTemplate(SG_IMG_1_COLOR, keys(1, 1));
  else
    scene->Image = fillGenerateSceneTemplate(SG_IMG_1_COLOR, colors[0] == u"White" ? QStringLiteral("X")
                                                                                    : QStringLiteral("A"));
  scene->SetUIColor(NameToColor(colors[0]));
  return scene;
}

void GenerateTemplateScenes(TStates &scenes, const TDevices &devices,
                            const std::array<int, GENERATE_SCENE_LISTS> &pages) {
  // Built first, placed together: the output never plays a page half generated.
  std::vector<std::unique_ptr<TState>> built;
  for (int list = 0; list < GENERATE_SCENE_LISTS; ++list) {
    // A negative page leaves this list out. If two lists go to the same page, the later one wins,
    // as its scenes are placed last.
    if (pages[static_cast<size_t>(list)] < 0)
      continue;
    for (int p = 0; p < GENERATE_SCENES_PER_PAGE; ++p) {
      auto scene = PrepareTemplateScene(
          scenes, devices, QString::fromLatin1((*GENERATE_SCENE_TABLES[static_cast<size_t>(list)])[static_cast<size_t>(p)]), p);
      scene->pageIndex = pages[static_cast<size_t>(list)];
      scene->stateIndex = p;
      built.push_back(std::move(scene));
    }
  }
  RunPausedOrNow(scenes.RunPaused, [&] {
    for (auto &scene : built) {
      // Read before the call, because the order in which arguments are evaluated is not fixed and
      // the pointer is given away in the same call.
      const int32_t page = scene->pageIndex, index = scene->stateIndex;
      scenes.ReplaceScene(page, index, std::move(scene));
    }
  });
}

// ---------------------------------------------------------------------------------------------
// The template extra functions

const std::array<int, TEMPLATE_EXTRA_FUNCTION_COUNT> TEMPLATE_EXTRA_FUNCTION_POSITIONS = {0, 1, 2, 3, 7, 8, 9, 10, 11};

namespace {

enum TTemplateKeyKind { tkFixedPosition, tkStrobe, tkApplyParameter, tkFog };

struct TTemplateKey {
  // Counted from 0: 0 is F1 and 11 is F12.
  int Position;
  const char *Name;
  TTemplateKeyKind Kind;
  int Speed;        // strobe: cycles per step
  int ChannelType;  // apply parameter
  TColor Color;
};

constexpr TColor TEMPLATE_KEY_PURPLE = RGBColor(128, 0, 128);
constexpr TColor TEMPLATE_KEY_MAROON = RGBColor(128, 0, 0);

// A fixed position key moves to the position of its own name.
constexpr std::array<TTemplateKey, TEMPLATE_EXTRA_FUNCTION_COUNT> kTemplateKeys = {{
    {0, "Fixed Pos 1", tkFixedPosition, 0, 0, clRed},
    {1, "Fixed Pos 2", tkFixedPosition, 0, 0, clRed},
    {2, "Strobo Wiz slow", tkStrobe, 4, 0, clWhite},
    {3, "Strobo Wiz fast", tkStrobe, 1, 0, clWhite},
    {7, "Gobo Rot", tkApplyParameter, 0, CHANNEL_GOBOROT, clBlue},
    {8, "Prisma", tkApplyParameter, 0, CHANNEL_PRISMA, clBlue},
    {9, "Prisma Rot", tkApplyParameter, 0, CHANNEL_PRISMAROT, clBlue},
    {10, "Fog", tkFog, 0, 0, TEMPLATE_KEY_PURPLE},
    {11, "Focus", tkApplyParameter, 0, CHANNEL_FOCUS, TEMPLATE_KEY_MAROON},
}};

// Every wizard group of the show: "0,1,...,19".
QString templateAllWizardGroups() {
  QStringList ids;
  for (int g = 0; g < MAX_WIZARD_COUNT; ++g)
    ids << QString::number(g);
  return ids.join(u',');
}

// The function's wizard runs the one changed parameter on every wizard group.
void templateWizardOnAllGroups(TWizard &wizard, TWizardParameter &changed) {
  // Both the parameter and its wizard are switched to wizard groups, so that the numbers in the
  // list name groups and not fixtures.
  changed.SetExecuteFor(dsWizardGroup);
  wizard.SetExecuteFor(dsWizardGroup);
  wizard.SetSelectedFixturesCommaList(templateAllWizardGroups());
}

} // namespace

std::unique_ptr<TExtraFunction> PrepareTemplateExtraFunction(const TExtraFunctionContext &context, int position) {
  const auto key = std::find_if(kTemplateKeys.begin(), kTemplateKeys.end(),
                                [position](const TTemplateKey &k) { return k.Position == position; });
  // Positions 4 to 6 have no template and end here, as does any other number outside the table.
  if (key == kTemplateKeys.end())
    return nullptr;
  auto f = std::make_unique<TExtraFunction>(context);
  f->ResetAll();
  f->SetName(QString::fromLatin1(key->Name));
  f->SetUIColor(static_cast<uint32_t>(key->Color));
  switch (key->Kind) {
  case tkFixedPosition:
  case tkStrobe: {
    f->SetFunctionType(tefWizard);
    TWizard *wizard = f->FExtraFunctionWizard.GetEditingItem();
    if (!wizard)
      break;
    if (key->Kind == tkFixedPosition) {
      if (TWizardParameterPanTilt *panTilt = wizard->WizardParameterPanTilt) {
        panTilt->SetEffectId(PANTILT_EFFECT_LIST);
        panTilt->PositionList = QStringList{QString::fromLatin1(key->Name)};
        panTilt->SetOff(false);
        templateWizardOnAllGroups(*wizard, *panTilt);
      }
    } else if (TWizardParameterChannel *dimmer = wizard->WizardParameterDimmer) {
      // Effect 5 steps through the value list: full, off, off.
      dimmer->SetEffectId(5);
      dimmer->SetValueListString(QStringLiteral("255,0,0"));
      // With three values in the list, 4 cycles per step repeat after 12 cycles, and 1 cycle per
      // step after 3.
      dimmer->SetSpeed(key->Speed);
      dimmer->SetOff(false);
      templateWizardOnAllGroups(*wizard, *dimmer);
    }
    break;
  }
  case tkApplyParameter: {
    f->SetFunctionType(tefApplyParameters);
    f->SetActiveWhilePressed(false);
    TExtraFunctionApplyParameters &part = f->FExtraFunctionApplyParameters;
    // Emptied first, so the inserted item is the one at index 0.
    part.ClearList();
    part.InsertEditingItem();
    if (TExtraFunctionApplyParametersItem *item = part.GetItem(0)) {
      item->SetSimpleValue(200);
      item->SetAdvancedMode(false);
      item->SetApplyParametersChannelType(static_cast<uint32_t>(key->ChannelType));
    }
    part.RefreshChannelAndValuesList();
    break;
  }
  case tkFog:
    f->SetFunctionType(tefFog);
    break;
  }
  return f;
}

bool TemplateExtraFunctionsInUse(const TExtraFunctionController &keys) {
  return std::any_of(TEMPLATE_EXTRA_FUNCTION_POSITIONS.begin(), TEMPLATE_EXTRA_FUNCTION_POSITIONS.end(),
                     [&keys](int i) {
                       // A missing key counts as free, like one of type tefOff. F5 to F7 are not
                       // looked at, since they are not replaced.
                       const TExtraFunction *f = keys.GetExtraFunction(0, i);
                       return f && f->FFunctionType != tefOff;
                     });
}

void GenerateTemplateExtraFunctions(TExtraFunctionController &keys) {
  // Made beside the output; each key takes its copy in the one change below.
  std::array<std::unique_ptr<TExtraFunction>, TEMPLATE_EXTRA_FUNCTION_COUNT> made;
  for (size_t k = 0; k < made.size(); ++k)
    made[k] = PrepareTemplateExtraFunction(keys.Context(), TEMPLATE_EXTRA_FUNCTION_POSITIONS[k]);
  keys.Edit([&] {
    for (size_t k = 0; k < made.size(); ++k) {
      // The key object stays where it is and takes the settings through Assign, so pointers to it
      // remain valid. A missing key or template is skipped.
      TExtraFunction *f = keys.GetExtraFunction(0, TEMPLATE_EXTRA_FUNCTION_POSITIONS[k]);
      if (!f || !made[k])
        continue;
      f->Assign(*made[k]);
      f->ReloadAll();
    }
  });
}

// ---------------------------------------------------------------------------------------------
// The dialog

namespace {
constexpr int GENERATE_SCENE_PAGE_COUNT = 100;

// Falls back to the built-in English text when the translation is empty.
QString generateSceneText(const QString &text, const char *fallback) {
  return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}
} // namespace

TfrmGenerateTemplateScenes::TfrmGenerateTemplateScenes(TStates &scenes, const TDevices &devices,
                                                       TExtraFunctionController *keys, QWidget *parent)
    : QDialog(parent), FScenes(scenes), FDevices(devices), FExtraFunctionController(keys) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmGenerateTemplateScenes"));
  setWindowTitle(generateSceneText(lGenerateScenes, "Generate pages with scenes for show templates"));
  auto *layout = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  layout->addLayout(grid);
  const std::array<QString, GENERATE_SCENE_LISTS> captions = {
      generateSceneText(lGenerateScenesPage1, "Stopped scenes"), generateSceneText(lGenerateScenesPage2, "Slow scenes"),
      generateSceneText(lGenerateScenesPage3, "Fast scenes"),
      generateSceneText(lGenerateScenesPage4, "Scenes with alternate colors")};
  for (int i = 0; i < GENERATE_SCENE_LISTS; ++i) {
    auto *label = new QLabel(captions[static_cast<size_t>(i)], this);
    label->setObjectName(QStringLiteral("lbPage%1").arg(i + 1));
    auto *combo = new TsComboBox(this);
    combo->setObjectName(QStringLiteral("cbPage%1").arg(i + 1));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    label->setBuddy(combo);
    grid->addWidget(label, i, 0);
    grid->addWidget(combo, i, 1);
    cbPage[static_cast<size_t>(i)] = combo;
  }
  ckExtraFunction = new TsCheckBox(generateSceneText(lGenerateScenesExtraFunction, "Extra functions (F1..F12)"), this);
  ckExtraFunction->setObjectName(QStringLiteral("ckExtraFunction"));
  // Without the keys' controller there is nothing the box could fill.
  ckExtraFunction->setEnabled(FExtraFunctionController != nullptr);
  layout->addWidget(ckExtraFunction);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  btOk = new TsBitBtn(generateSceneText(lOk, "&OK"), this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  btCancel = new TsBitBtn(generateSceneText(lCancel, "&Cancel"), this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  layout->addLayout(buttons);
  connect(btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  FillCombo();
}

void TfrmGenerateTemplateScenes::FillCombo() {
  // This entry comes first, so page p stands at index p + 1.
  QStringList items{generateSceneText(lGenerateScenesNoGenerate, "Don´t generate these scenes")};
  for (int page = 0; page < GENERATE_SCENE_PAGE_COUNT; ++page) {
    QString text = GetScenePageDescription(page, false);
    if (FScenes.HasSceneInPage(page))
      text += generateSceneText(lGenerateScenesAlert, " (This page contains scenes!)");
    items << text;
  }
  for (int i = 0; i < GENERATE_SCENE_LISTS; ++i) {
    QComboBox *combo = cbPage[static_cast<size_t>(i)];
    combo->clear();
    combo->addItems(items);
    // The fifth to eighth pages.
    combo->setCurrentIndex(5 + i);
  }
}

// Index 5, preset for the first list, is page 4 counted from 0; the first entry gives -1, which
// GenerateTemplateScenes skips.
int TfrmGenerateTemplateScenes::ChosenPage(int list) const {
  return cbPage[static_cast<size_t>(list)]->currentIndex() - 1;
}

void TfrmGenerateTemplateScenes::btOkClick() {
  std::array<int, GENERATE_SCENE_LISTS> pages{};
  bool replaces = false;
  for (int i = 0; i < GENERATE_SCENE_LISTS; ++i) {
    pages[static_cast<size_t>(i)] = ChosenPage(i);
    // A list that is switched off has page -1, which must not be looked up in the store.
    replaces = replaces || (pages[static_cast<size_t>(i)] >= 0 && FScenes.HasSceneInPage(pages[static_cast<size_t>(i)]));
  }
  const bool keys = FExtraFunctionController && ckExtraFunction->isChecked();
  const bool replacesKeys = keys && TemplateExtraFunctionsInUse(*FExtraFunctionController);
  // Scenes and keys the operator made are not lost to one click: one question covers all of them.
  QString question;
  if (replaces && replacesKeys)
    question = generateSceneText(lGenerateScenesConfirmAll, "The chosen pages already hold scenes and the keys "
                                                            "F1..F4 and F8..F12 hold extra functions. Replace them?");
  else if (replaces)
    question = generateSceneText(lGenerateScenesConfirm, "The chosen pages already hold scenes. Replace them?");
  else if (replacesKeys)
    question = generateSceneText(lGenerateScenesConfirmExtraFunctions,
                                 "The keys F1..F4 and F8..F12 already hold extra functions. Replace them?");
  // With nothing to replace, no question is asked. A refusal returns before any change and leaves
  // the dialog open.
  if (!question.isEmpty() && !fQuestion(question))
    return;
  GenerateTemplateScenes(FScenes, FDevices, pages);
  if (keys)
    GenerateTemplateExtraFunctions(*FExtraFunctionController);
  accept();
}

// Runs the dialog modally. By the time this returns true, btOkClick has already generated what was
// chosen; false means the dialog changed nothing.
bool TfrmGenerateTemplateScenes::Generate(TStates &scenes, const TDevices &devices, TExtraFunctionController *keys,
                                          QWidget *parent) {
  TfrmGenerateTemplateScenes dialog(scenes, devices, keys, parent);
  return dialog.exec() == QDialog::Accepted;
}
