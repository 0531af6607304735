#pragma once
// The binding items of a scene button's menu, shared by every window whose buttons stand for
// the scenes of a page (the main window's scene grid, the playback window's faders): learn or
// remove a binding of the scene itself (MIDI device 1 or 2, DMX input), of the button's action
// code, and of that code's MIDI feedback.
//
// The items are QActions with fixed object names found below the owner, so that a window may
// place them in its own menu layout (or let BuildMenus make the usual three sub-menus). Captions
// of the code items and every enabled state are set by Refresh, each time the menu pops up.
//
// User-interface thread only.

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "bindings/classAction.h"

class QMenu;
class QWidget;

struct TSceneLearnTarget {
  uint32_t Page = 0;
  uint32_t Index = 0;
  bool SceneExists = false;  // the scene items act only on a stored scene
  QString ActionCode;        // the button's code ("MX01", "FF17", ...)
};

class TSceneLearnMenu {
public:
  // The sets are not owned; midiKind and dmxKind say which scene bindings the window makes.
  TSceneLearnMenu(QObject &owner, TActionsList &midi1, TActionsList &midi2, TActionsList &dmx,
                  TActionMIDIDMXType midiKind, TActionMIDIDMXType dmxKind);

  // The object names of the three sub-menus ("MIDI 1", "MIDI 2", "DMX"), which differ from window
  // to window.
  using TSubMenuNames = std::array<const char *, 3>;
  static constexpr TSubMenuNames DEFAULT_SUB_MENUS = {"mnuMIDIMap1", "mnuMIDIMap2", "mnuDMXMap"};
  // Makes the three sub-menus with every item, named as Connect expects, in menu; their captions
  // come from RefreshTexts.
  static void BuildMenus(QMenu &menu, const TSubMenuNames &subMenus = DEFAULT_SUB_MENUS);
  // Captions that do not depend on the target (the UI language).
  static void RefreshTexts(QObject &owner, const TSubMenuNames &subMenus = DEFAULT_SUB_MENUS);

  // The scene and code the menu is for, asked when it pops up and when an item runs.
  void SetTarget(std::function<TSceneLearnTarget()> target) { FTarget = std::move(target); }
  // After an item changed a binding set.
  void SetOnChange(std::function<void()> handler) { FOnChange = std::move(handler); }

  // Connects the items found below the owner.
  void Connect();
  // Captions of the code items and the enabled state of every item.
  void Refresh();

private:
  void on(const char *name, std::function<bool()> run);

  QObject &FOwner;
  TActionsList &FMIDI1;
  TActionsList &FMIDI2;
  TActionsList &FDMX;
  TActionMIDIDMXType FMIDIKind;
  TActionMIDIDMXType FDMXKind;
  std::function<TSceneLearnTarget()> FTarget;
  std::function<void()> FOnChange;
};
