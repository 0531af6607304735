#pragma once
// A wizard preset saved over reaches the wizard configurations stored in the scenes. In every
// scene, each group wizard's parameter that has the preset loaded (and that the preset reaches:
// its class, its own preset list) takes the text that a wizard controller over the show, without
// buffers, gives it after the update; every other stored text stays as it was, character for
// character. The master wizard's configuration is left as it is, as the show's controller leaves
// its master.
//
// Two steps, so that the output stands still only for the second: Prepare works the new texts
// out on the user-interface thread while ticks run (it only reads the scenes, and its temporary
// wizards take no engine pause); Apply puts them in place and belongs inside an engine pause
// (a playback or a scene list may load a scene meanwhile).

#include <QString>
#include <cstdint>
#include <vector>

class TState;
class TStates;
class TWizardConfig;
class TWizardParameterItem;
struct TWizardRefs;

class TScenesPresetUpdate {
public:
  // refs: the show's wizard references (the buffers are not used).
  void Prepare(const TStates &scenes, const TWizardRefs &refs, const TWizardParameterItem &preset,
               const QString &className);
  // The texts in place; the scenes that changed, in the store's order.
  std::vector<TState *> Apply();
  int Count() const { return static_cast<int>(FRewrites.size()); }

private:
  struct TRewrite {
    TState *Scene;
    TWizardConfig *Config;
    uint8_t Kind;
    QString Text;
  };
  std::vector<TRewrite> FRewrites;
};
