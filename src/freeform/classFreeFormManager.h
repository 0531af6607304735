#pragma once
// The one holder of the eight free-form panels for the whole run: it fans a few program-wide
// requests out to them (OS2L button commands, the periodic MIDI feedback, the feedback list and
// its clearing, the kiosk panel of a show, the release of the panels' "Menu" buttons, the
// preview backgrounds). It holds nothing but the eight references and does no work on the
// output cycle. The panels belong to the main window.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

inline constexpr int FREE_FORM_COUNT = 8;

// What the manager asks of a panel.
class IFreeFormManagedPanel {
public:
  virtual ~IFreeFormManagedPanel() = default;
  virtual bool FreeFormActive() const = 0;
  virtual int32_t MIDIId() const = 0;
  virtual void OS2LCommand(const QString &name, int32_t value, bool state) = 0;
  virtual void ProcessMIDIFeedback() = 0;
  virtual void FillMidiFeedbackList(QStringList &list) = 0;
  virtual void RemoveAllFeedbackMidi() = 0;
  virtual void SetKiosk(bool on) = 0;
  virtual void ReleaseMenuButton() = 0;
  virtual void UpdateBackground() = 0;
};

class TFreeFormManager {
public:
  // Only to panels that exist and are active.
  void OS2LCommand(int32_t freeFormId, const QString &sName, int32_t sValue, bool bState);
  // Active panels on that MIDI input/output.
  void ProcessMIDIFeedback(int32_t MIDIId);
  // Panels on that MIDI id, active or not.
  void FillMidiFeedbackList(int32_t MIDIId, QStringList &sl);
  void RemoveAllFeedbackMidi(int32_t MIDIId);
  // The active panel chosen by wpFreeFormKiosk enters kiosk mode.
  void TestKiosk();
  void DisableEditing();
  void UpdateBackground();

  std::array<IFreeFormManagedPanel *, FREE_FORM_COUNT> frmFreeForm{};
};
