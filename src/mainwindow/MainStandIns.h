#pragma once
// Stand-ins for the long-lived objects of subsystems that are not built yet (scenes, pads,
// wizards, LED engine, MIDI, free-form panels, windows, ...). The main window creates and frees
// each one at the place its real object takes, so that replacing a stand-in by the real object
// keeps the order of creation and shutdown. A stand-in does nothing but note its creation and
// its release in the lifecycle log.

#include <QString>
#include <QStringList>

#include "scenes/SceneListsShowSection.h"
#include "scenes/classState.h"

#include <atomic>

class TStandIn {
public:
  TStandIn(const char *name, QStringList *log) : FName(QLatin1String(name)), FLog(log) {
    if (FLog)
      FLog->append(QStringLiteral("create ") + FName);
  }
  ~TStandIn() {
    if (FLog)
      FLog->append(QStringLiteral("free ") + FName);
  }
  TStandIn(const TStandIn &) = delete;
  TStandIn &operator=(const TStandIn &) = delete;
  const QString &Name() const { return FName; }

private:
  QString FName;
  QStringList *FLog;
};

// Stands for the LED engine controller's application of a scene's LED configuration: it keeps
// the last scene handed (page, index, fade-in) and counts the hand-overs. Written on the output
// thread, read on the user-interface thread.
class TSceneLedApplyStandIn final : public ISceneLedApply {
public:
  void ApplySceneLed(const TState &scene, int32_t fadeIn, bool applyFadeIn) override {
    LastPage = scene.pageIndex;
    LastIndex = scene.stateIndex;
    LastFadeIn = applyFadeIn ? fadeIn : -1;
    Applied.fetch_add(1);
  }
  std::atomic<int32_t> LastPage{-1}, LastIndex{-1}, LastFadeIn{-1};
  std::atomic<int> Applied{0};
};
