/*
 * Turns scene text into calls on the engine controller, and the controller's state back into scene
 * text. ApplyScene picks a hand-over method by mode; the controller's own hand-over drops the
 * configuration while SceneSync is off, otherwise it reads the keys it needs by plain text search
 * and passes the text on. The writer, SceneLEDConfigText, has to keep the key spelling and the
 * closing quotes that these searches rely on.
 */
#include "ledfx/engine/LEDSceneHandOver.h"

#include "ledfx/engine/SuperFastEffectController.h"
#include "model/DMXPublic.h"
#include "platform/Rtl.h"

void ApplySceneLEDConfig(ILEDSceneHandOver &handOver, int32_t mode, const QString &text) {
  switch (mode) {
  case 0:
    handOver.SetConfigFromScene(text);
    break;
  case 1:
  // Both deck modes share one call: the mode is not passed on, so the receiver chooses the deck.
  case 2:
    handOver.SetConfigFromSceneLeftRight(text);
    break;
  case 3:
    handOver.SetConfigFromScenePresetList(text);
    break;
  default:
    break;
  }
}

void ILEDSceneHandOver::ApplyScene(int32_t mode, const QString &text, int32_t crossfadeMs) {
  // The text goes first because it may set a crossfade time of its own, which crossfadeMs then
  // overrides. A negative crossfadeMs leaves the time as the text left it.
  ApplySceneLEDConfig(*this, mode, text);
  if (crossfadeMs >= 0)
    SetCrossfadeDuration(crossfadeMs);
}

int32_t SceneCrossfadeDuration(const QString &text, bool presetList, bool &found) {
  static const QString key = QStringLiteral("CrossfadeDuration=");
  const qsizetype at = text.indexOf(key);
  found = at >= 0;
  if (!found)
    return 500;
  // The end mark has to lie inside these 10 characters. From "CrossfadeDuration=750", followed by
  // a comma, the window starts with 750 and the mark is found at 3, giving 750; a number of 9
  // digits leaves no room for the quote and comma, so the result is 500.
  const QString window = text.mid(at + key.size(), 10);
  const qsizetype end = presetList ? window.indexOf(u'"') : window.indexOf(QLatin1String("\","));
  int32_t value = 500;
  if (end < 0 || !TryStrToInt(window.left(end), value))
    return 500;
  return value;
}

QString ScenePresetListName(const QString &text, bool &found) {
  static const QString key = QStringLiteral("PresetList=");
  const qsizetype at = text.indexOf(key);
  found = at >= 0;
  if (!found)
    return QString();
  const QString window = text.mid(at + key.size(), 100);
  const qsizetype end = window.indexOf(u'"');
  return end < 0 ? window : window.left(end);
}

void TSuperFastSceneHandOver::applyCrossfade(const QString &text, bool presetList) {
  bool found = false;
  const int32_t ms = SceneCrossfadeDuration(text, presetList, found);
  // A text without the key keeps the current time, while a key with an unreadable value sets 500.
  if (found)
    SetCrossfadeDuration(ms);
}

void TSuperFastSceneHandOver::SetConfigFromScene(const QString &text) {
  if (!SceneSync.load())
    return;
  applyCrossfade(text, false);
  FController.SetConfigFromScene(text);
}

void TSuperFastSceneHandOver::SetConfigFromSceneLeftRight(const QString &text) {
  if (!SceneSync.load())
    return;
  // Into the deck the master hides, whichever deck the text was saved from.
  FController.SetConfigForSceneLeftRight(text, FController.Mixer().CrossfaderPosition() > 0);
}

// The crossfade time is taken over even when the named list does not exist, since the result of
// StartScenePresetList is not used here.
void TSuperFastSceneHandOver::SetConfigFromScenePresetList(const QString &text) {
  if (!SceneSync.load())
    return;
  applyCrossfade(text, true);
  StartScenePresetList(FController, text);
}

bool StartScenePresetList(TSuperFastEffectController &controller, const QString &text) {
  bool found = false;
  const QString name = ScenePresetListName(text, found);
  // Checked before anything is changed, so an unknown name leaves the crossfader alone as well.
  if (!found || !controller.PresetLists().GetByName(name))
    return false;
  TSuperFastMixer &master = controller.Mixer();
  if (master.CrossfaderPosition() == 0) {
    const bool effects = controller.ContainerLL().EffectId() != SUPERFAST_EFFECT_OFF ||
                         controller.ContainerRL().EffectId() != SUPERFAST_EFFECT_OFF;
    master.SetCrossfaderPosition(effects ? 127 : -127);
  }
  controller.SetExecutePresetList(true);
  controller.SetExecutePresetListName(name);
  return true;
}

QString SceneLEDConfigText(const TSuperFastEffectController &controller, int32_t mode, int32_t crossfadeMs) {
  // The quote and comma at the end are what SceneCrossfadeDuration searches for. Only modes 0 and
  // 3 store this part; the single-deck texts go without it, and SetConfigFromSceneLeftRight reads
  // no time.
  const QString crossfade = QStringLiteral("\"CrossfadeDuration=%1\",").arg(crossfadeMs);
  switch (mode) {
  case 0:
    return crossfade + controller.GetConfigForScene();
  case 1:
    return controller.GetConfigForSceneLeft();
  case 2:
    return controller.GetConfigForSceneRight();
  case 3:
    return crossfade + QStringLiteral("\"PresetList=") + controller.ExecutePresetListName() + u'"';
  default:
    return QString();
  }
}

int32_t SceneLEDSuggestion(const TSuperFastEffectController &c) {
  if (c.ExecutePresetList())
    return 3;
  // One of a deck's two slots is enough: an effect in RR alone proposes mode 2.
  const bool left = c.ContainerLL().EffectId() != SUPERFAST_EFFECT_OFF || c.ContainerLR().EffectId() != SUPERFAST_EFFECT_OFF;
  const bool right = c.ContainerRL().EffectId() != SUPERFAST_EFFECT_OFF || c.ContainerRR().EffectId() != SUPERFAST_EFFECT_OFF;
  if (left && right)
    return 0;
  if (left)
    return 1;
  if (right)
    return 2;
  // No mode has this number, so SceneLEDConfigText returns an empty text for it and
  // ApplySceneLEDConfig does nothing.
  return -1;
}

QString TSuperFastSceneHandOver::GetConfigForSceneMode(int32_t mode) const {
  return SceneLEDConfigText(FController, mode, GetCrossfadeDuration());
}

int32_t TSuperFastSceneHandOver::GetSuggestionForSceneSave() const { return SceneLEDSuggestion(FController); }
