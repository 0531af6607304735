#pragma once
// The binding map window: a read-only table of every target binding of one binding set (the MIDI
// kinds or the DMX kinds), so the operator sees which control or DMX channel triggers which
// scene, playback scene, cue or free-form control, and can remove them all at once.

#include <QDialog>
#include <QString>
#include <cstdint>

#include "ui/sListView.h"

class QPushButton;
class TActionMIDIDMXList;

// What the map needs of the free-form panels: the caption of a bound control, "panel caption" +
// " " + "Button" or "Fader"; empty when the panel or the control does not exist.
class IBindingMapFreeForms {
public:
  virtual ~IBindingMapFreeForms() = default;
  virtual QString FreeFormTargetCaption(int32_t windowId, int64_t tag) const = 0;
};

class TfrmInputScenePlaybackCUEMap final : public QDialog {
  Q_OBJECT
public:
  explicit TfrmInputScenePlaybackCUEMap(QWidget *parent = nullptr);

  // Shows the targets of `list` of the MIDI kinds (midi) or the DMX kinds, modally.
  void ShowMap(TActionMIDIDMXList &list, bool midi, const IBindingMapFreeForms *freeForms);
  // The part of ShowMap before the modal run (tests drive the window after it).
  void Open(TActionMIDIDMXList &list, bool midi, const IBindingMapFreeForms *freeForms);
  void RefreshList();
  // Removes every target of the kinds shown and asks the main window to refresh its views.
  void btClearListClick();

  bool MIDI = true;
  TsListView *lstMap = nullptr;
  QPushButton *btOk = nullptr;
  QPushButton *btClearList = nullptr;

private:
  TActionMIDIDMXList *FList = nullptr;
  const IBindingMapFreeForms *FFreeForms = nullptr;
};

// The "Type" and target texts of one map row (shared with tests and the DMX input window).
class TActionMIDIDMX;
QString BindingMapTypeText(const TActionMIDIDMX &binding);
QString BindingMapTargetText(const TActionMIDIDMX &binding, const IBindingMapFreeForms *freeForms);
