#pragma once
// The Akai APC mini driver: an 8 x 8 grid of three-colour pads (notes 0..63), eight fader buttons
// (notes 64..71), eight mode buttons (notes 82..89), one more button (note 98) and nine faders
// (controllers 48..56), all on channel 1. The mode buttons choose what the grid and the faders
// drive in the main window (the main mode); the LEDs are painted from the desk's state read
// through the facade. Nothing of the mapping is configurable.

#include "bindings/drivers/classMIDIController.h"

#include <array>
#include <cstdint>

class QObject;

// What the device drives while the controller mode is mcMainWindow.
enum TAKAIAPCMINIMainMode : uint8_t {
  aammEditDMXSelectScene,  // scene selection
  aammEditDMXFixParam,     // fixture selection and parameter faders
  aammEditDMXFixPAD,       // fixture selection and the pad panel
  aammWizard,              // effect wizards
  aammPlaybackCues1,       // cues and playbacks 1 to 8
  aammPlaybackCues2,       // cues and playbacks 9 to 16
  aammLEDGenerator,        // the LED panel
};

inline constexpr uint8_t AKAPCM_LED_RGY_OFF = 0;
inline constexpr uint8_t AKAPCM_LED_RGY_GREEN = 1;
inline constexpr uint8_t AKAPCM_LED_RGY_GREEN_BLINK = 2;
inline constexpr uint8_t AKAPCM_LED_RGY_RED = 3;
inline constexpr uint8_t AKAPCM_LED_RGY_RED_BLINK = 4;
inline constexpr uint8_t AKAPCM_LED_RGY_YELLOW = 5;
inline constexpr uint8_t AKAPCM_LED_RGY_YELLOW_BLINK = 6;
inline constexpr uint8_t AKAPCM_LED_SOLID_OFF = 0;
inline constexpr uint8_t AKAPCM_LED_SOLID_ON = 1;
inline constexpr uint8_t AKAPCM_LED_SOLID_BLINK = 2;
inline constexpr uint8_t AKAPCM_NOTE_ON = 144;
inline constexpr uint8_t AKAPCM_NOTE_OFF = 128;
inline constexpr uint8_t AKAPCM_CONTROL_CHANGE = 176;

// Grid index of pad note n (0..63): notes 56..63 are indices 0..7, notes 0..7 indices 56..63.
constexpr int AKAPCMGridIndex(int note) { return (7 - note / 8) * 8 + note % 8; }
// Pad note of grid index i (0..63).
constexpr int AKAPCMGridNote(int index) { return (7 - index / 8) * 8 + index % 8; }

// One LED image of the device.
class TAKAIAPCMINILEDs {
public:
  // Element [a * 8 + b] is the pad of note 8 * b + 7 - a (a counts the columns from the right,
  // b the rows from the bottom).
  std::array<uint8_t, 64> RGYMatrix{};
  std::array<uint8_t, 8> SolidFaderLEDs{};  // note 64 + k
  std::array<uint8_t, 8> SolidModeLEDs{};   // note 82 + k

  void AllOff();
  // The LED of a note (pads 0..63, fader buttons 64..71, mode buttons 82..89); other notes are
  // ignored / read 0.
  void SetNote(int note, uint8_t value);
  uint8_t Note(int note) const;
  // Sends every LED that differs from source (every LED when forced) as a note-on and takes the
  // source's value. False when out is not open; a send the MIDI layer refuses is not a failure.
  bool CompareAndUpdate(const TAKAIAPCMINILEDs &source, TMMMIDIOut *out, bool force);
};

class TMIDIControllerAKAIAPCMINI final : public TMIDIController {
public:
  TMIDIControllerAKAIAPCMINI(IControllerFacade &facade, int idIn, int idOut);
  // Every LED of the device goes dark first when the driver is still active.
  ~TMIDIControllerAKAIAPCMINI() override;

  TMIDIControllerKind Kind() const override { return mckAkaiAPCMini; }
  void MIDIMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
  void InitController() override;
  void IsAlive() override;

  // Composes the image of the current mode and sends what changed (everything when forced).
  bool RefreshFeedback(bool force);
  void SetWizardActiveGroup(int32_t group);

  TAKAIAPCMINIMainMode MainWindowMode = aammEditDMXSelectScene;
  TAKAIAPCMINILEDs RealAPCMINI;
  TAKAIAPCMINILEDs PreviewAPCMINI;
  int32_t WizardActiveGroup = 0;

private:
  void mainWindowMessage(uint8_t status, uint8_t data1, uint8_t data2);
  void mainModeButton(int note);
  void fader(int controller, int v);
  void press(int note);
  void release(int note);
  void wizardPress(int note);
  void positionEditorMessage(uint8_t status, uint8_t data1, uint8_t data2);

  void composeMainWindow();
  void composeSelectScene();
  void composeFixtures(int maxFixtures);
  void composeFixtureGroups();
  void composePads();
  void composeWizard();
  void composePlaybackCues();
  void composeLEDGenerator();
  void composePositionEditor();
};
