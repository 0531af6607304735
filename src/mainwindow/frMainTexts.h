#pragma once
// What the main window's caption, text refresh, device-list refresh and selection handling need
// of objects that other parts of the window own: the fixture selector, the pads, the wizard being
// edited and the device-sequence editor. Each is a narrow interface the owner implements; an
// empty pointer means the object does not exist (yet) and its step is skipped. The steps that
// only call out (menu rebuilds, caption refreshes) are plain callbacks.

#include "model/classDevices.h"
#include "ui/FileFilters.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class QWidget;
class TDeviceGroups;

// The fixture selector as the selection handling sees it.
class IFixtureSelector {
public:
  virtual ~IFixtureSelector() = default;
  // The selected fixtures in the order they were selected.
  virtual TDeviceRefList SelectedDevices() const = 0;
  virtual int SelectedCount() const = 0;
  // Clears the selection grid without firing the change event.
  virtual void ClearSelection() = 0;
  // Selects the fixture of that name (letter case ignored) without firing the change event;
  // false when no fixture has the name.
  virtual bool Select(const QString &name) = 0;
  virtual void SetShowDevice0(bool show) = 0;
  virtual void UpdateGrid() = 0;
  virtual void Repaint() = 0;
  // The panel that holds the selector, whose redrawing a group selection suspends; may be null.
  virtual QWidget *Panel() const { return nullptr; }
};

// The pads as the selection handling sees them.
class IPadSelection {
public:
  virtual ~IPadSelection() = default;
  virtual bool EditingMode() const = 0;
  // The fixtures being edited (editing mode) or those of the active pad take the selection.
  virtual void SetEditingDevices(const QString &commaText) = 0;
  virtual void SetActivePadDevices(const QString &commaText) = 0;
  // Whether there is an active pad, whether it runs, and whether it is a pan/tilt pad.
  virtual bool HasActivePad() const = 0;
  virtual bool ActivePadEnabled() const = 0;
  virtual bool ActivePadIsPanTilt() const = 0;
  virtual void SetActivePadX(int x) = 0;
  virtual void SetActivePadY(int y) = 0;
  virtual void RepaintPadView() = 0;
};

// The editing wizard of the edit-DMX wizard function.
class IEditDMXWizardSelection {
public:
  virtual ~IEditDMXWizardSelection() = default;
  // Takes the fixtures as its comma list, executes for the selected fixtures and reloads its
  // parameters.
  virtual void ApplyDeviceSelection(const QString &commaText) = 0;
  // Adds the group to its selection, or makes it the selection when replace is set.
  virtual void SelectGroup(const QString &groupName, bool replace) = 0;
};

// The device-sequence set-up window while it is attached to the main window.
class IDeviceSequenceEditor {
public:
  virtual ~IDeviceSequenceEditor() = default;
  virtual bool IsClosed() const = 0;
  virtual void AddDevices(const TDeviceRefList &devices) = 0;
};

// The tool windows whose texts follow the main window's, in the order they are refreshed.
enum TToolWindowText : uint8_t {
  twSceneList,
  twTimeline,
  twCues,
  twCloudRemote,
  twPlayback,
  twDMXSignal,
  twFreeForm1,
  twFreeForm8 = twFreeForm1 + 7,
  twLedPanel,
  twWizardPanel,
  twSubDimmers,
  twHighlightOptions,
  twSimpleWizardPanel,
  twToolWindowTextCount
};

// The objects and callbacks above, wired by the window's creation. Every member may be empty.
struct TMainTextsLinks {
  TDevices *Devices = nullptr;
  TDeviceGroups *DeviceGroups = nullptr;
  IFixtureSelector *Selector = nullptr;
  IPadSelection *Pads = nullptr;
  IEditDMXWizardSelection *EditWizard = nullptr;
  IDeviceSequenceEditor *SequenceEditor = nullptr;
  // The edit-DMX levels the pan/tilt pick-up reads (1-based channels, -1 = unset); when empty,
  // the program's, as the last output cycle published them.
  const int32_t *EditDMXChannels = nullptr;
  int EditDMXChannelCount = 0;

  // Interleaved steps of the text refresh.
  std::function<void()> RefreshFreeFormMenu;
  std::function<void()> ParameterButtonsResize;
  // The tool windows' own text refreshes, run in this order after the main window's texts; a
  // window that does not exist leaves its slot empty.
  std::array<std::function<void()>, twToolWindowTextCount> ToolWindowTexts;
  std::function<void()> ScenesExecuteTexts;
  std::function<void()> UpdateWindowsCaptions;

  // Device-list refresh.
  std::function<bool()> LedPanelVisible;
  std::function<void()> RefreshDMXUniversesInUse;
  std::function<void()> SyncronizeLedFrames;

  // Selection handling.
  std::function<void()> CancelDeviceSequenceEditing;
  // Marks the parameter faders out of date and starts their delayed rebuild.
  std::function<void()> ParametersOutOfDate;
  std::function<void()> RefreshWizCSelection;
  // The on-screen Ctrl button is down while the touch button panel is shown.
  std::function<bool()> TouchCtrlDown;

  // The language chooser (run without its automatic closing).
  std::function<void()> ConfigLanguage;
};

// The address shown for an endpoint: the address itself, except "0.0.0.0" (all adapters), which
// becomes this computer's own address.
QString ConvertIP(const QString &address);

// The window title: program name, show file and the active remote endpoints with their addresses.
struct TCaptionInputs {
  QString Program;
  QString FileName;
  bool UDPActive = false;
  QString UDPIP;
  bool WebRemoteActive = false;
  QString WebRemoteIP;
  bool TonwellActive = false;
  QString TonwellIP;
  bool OS2LActive = false;
  QString OS2LIP;
};
QString BuildMainCaption(const TCaptionInputs &in);

// The pan/tilt position a pad picks up from a fixture's edit-DMX levels: coarse x 256 + fine, each
// -1 when unset; the result is negative when the coarse level is unset. Missing channels count 0.
struct TPanTiltPickUp {
  int X = 0;
  int Y = 0;
};
TPanTiltPickUp PanTiltPickUp(const TDevice &device, const int32_t *channels, int channelCount);

// The controls whose texts the main window's text refresh sets, in its order: the text variable
// of the caption and of the hint (either may be null) and whether the hint is broken into lines.
struct TMainTextInfo {
  QString Control;
  const QString *Caption = nullptr;
  const QString *Hint = nullptr;
  bool Broken = false;
  QString CaptionSuffix;
};
std::vector<TMainTextInfo> MainTextTable();
