#pragma once
// The pad list: ten pads (eight main pads and the two effect pads 8 and 9) with one active pad
// that the main window, the keyboard and the bindings edit; it forwards the active-pad
// operations, runs all pads once per output tick, and reads and writes the show's point sets
// (the "pads" section).
//
// Threads: Execute runs on the output cycle. Every other operation runs on the user-interface
// thread; those that write outputs (settings that rebuild, position changes, nudges) or change
// structure (pads, point sets, target lists) run inside the guard the owner installs (the main
// window's engine pause), so no tick runs meanwhile. Plain values (audio flags) are written
// directly.

#include "pads/classPad.h"

#include <functional>
#include <memory>
#include <vector>

// The owner's scope around changes the output cycle must not see half done. Enter and Leave
// pair up and nest.
class IPadsGuard {
public:
  virtual ~IPadsGuard() = default;
  virtual void Enter() = 0;
  virtual void Leave() = 0;
};

// The point file dialogs: returns the chosen file, empty when cancelled.
using TPadFileDialog = std::function<QString(bool save, const QString &folder, const QString &filter)>;

class TPads {
public:
  explicit TPads(const TPadRefs &refs);
  ~TPads();
  TPads(const TPads &) = delete;
  TPads &operator=(const TPads &) = delete;

  void SetGuard(IPadsGuard *guard) { FGuard = guard; }
  TPadFileDialog FileDialog;

  int Count() const { return static_cast<int>(FItems.size()); }
  TPad *Get(int i) const { return i >= 0 && i < Count() ? FItems[static_cast<size_t>(i)].get() : nullptr; }

  void CreateDefaults();
  void Clear();
  void SetActivePadIndex(int n);
  int GetActivePadIndex() const;
  TPad *ActivePad() const { return FActivepad; }
  void SetActivepad(TPad *pad) { FActivepad = pad; }
  void SetImage1(const QImage *p) { FRefs.Image1 = p; }
  void SetImage2(const QImage *p) { FRefs.Image2 = p; }

  // ---- The active pad (getters give the default without one; setters do nothing)
  bool GetActivePadEnabled() const;
  bool GetActivePadDoTrajectory() const;
  bool GetActivePadRandom() const;
  bool GetActivePadLoop() const;
  int32_t GetActivePadInterval() const;
  int32_t GetActivePadPrecision() const;
  int32_t GetActivePadBuffer() const;
  int32_t GetActivePadLens() const;
  int32_t GetActivePadHeight() const;
  uint8_t GetActivePadAmplitude() const;
  uint8_t GetActivePadBasePoint() const;
  bool GetActivePadAudio() const;
  bool GetActivePadAudio2x() const;
  uint16_t GetActivePadX() const;
  uint16_t GetActivePadY() const;
  // Null without an active pad.
  const QStringList *GetActivePadSelectedDevices() const;

  void SetActivePadEnabled(bool b);
  void SetActivePadDoTrajectory(bool b);
  void SetActivePadRandom(bool b);
  void SetActivePadLoop(bool b);
  void SetActivePadInterval(int32_t n);
  void SetActivePadPrecision(int32_t n);
  void SetActivePadBuffer(int32_t n);
  void SetActivePadLens(int32_t n);
  void SetActivePadHeight(int32_t n);
  void SetActivePadAmplitude(uint8_t v);
  void SetActivePadBasePoint(uint8_t v);
  void SetActivePadAudio(bool b);
  void SetActivePadAudio2x(bool b);
  void SetActivePadX(uint16_t v);
  void SetActivePadY(uint16_t v);
  // The active pad takes the names; every other pad of its kind loses them.
  void SetActivePadSelectedDevices(const QStringList &list);
  void NewPosition(uint16_t px, uint16_t py, bool updateDMXChannels);

  void ActivePadAddPoints();
  void ActivePadClearPoints();
  void ActivePadRemovePoints();
  void ActivePadNext();
  void ActivePadPrior();
  void ActivePadAddCurrentPoint();
  // The point file dialogs (FileDialog) in the program folder's "points".
  void ActivePadLoadFromFile();
  void ActivePadSaveToFile();

  // ---- Running
  // The show list's tick (output cycle): every enabled pad steps; HasChanged is set (never
  // cleared) when an editor asked for a redraw or HasChangedPad stepped.
  void Execute(bool &HasChanged, const TPad *HasChangedPad, bool AudioLevelOn);
  // A playback's tick, and the forced first step after a scene is loaded.
  void Execute(bool forceChange, bool audioLevelOn);
  void Reset();
  void ResetForPlayback();
  void SetTimeFactor(int32_t n);
  void StopAll();
  void PauseAll();
  void ResumeAll();
  void RemoveDeviceFromAnyPad(const QString &name);
  void Duplicate(TPads *target) const;
  int GetTotalPadsCount() const;

  // ---- Effect pads (pads 8 and 9 of the ten-pad list)
  void AddChannelToEffects(int32_t c, int effPad);
  void RemoveChannelFromEffects(int32_t c);
  int GetEffectPad(int32_t c) const;

  // ---- The show's point sets ("pads")
  void getXML(TXMLNode node) const;
  void Define(TXMLNode node);

  // Runs f inside the owner's guard (no guard: directly).
  template <class F> void Guarded(F &&f) {
    TScope scope(FGuard);
    f();
  }

private:
  struct TScope {
    IPadsGuard *guard;
    explicit TScope(IPadsGuard *g) : guard(g) {
      if (guard)
        guard->Enter();
    }
    ~TScope() {
      if (guard)
        guard->Leave();
    }
  };
  // Runs f(active pad) inside the guard when there is an active pad.
  template <class F> void onActive(F &&f) {
    if (!FActivepad)
      return;
    TScope scope(FGuard);
    f(*FActivepad);
  }
  TPad *newPad();

  TPadRefs FRefs;
  std::vector<std::unique_ptr<TPad>> FItems;
  std::vector<bool> aPauseState;
  TPad *FActivepad = nullptr;
  int32_t FTimeFactor = 0;
  IPadsGuard *FGuard = nullptr;

public:
  // The main window's fixture selection goes to an editor instead of the active pad.
  bool Editing = false;
  QStringList SelectedDevicesEditing;
};
