#pragma once
// The Behringer CMD LC-1 driver: eight endless encoders with LED rings (controllers 16..23,
// relative: 65 up, anything else down), eight number buttons (notes 16..23), a 4 x 8 button
// matrix (notes 32..63) and twelve function buttons (notes 64..75). It works on whichever MIDI
// channel the device sends on (learnt from the first note-on of channels 2..16), turns quick
// encoder turns into bigger steps, and does nothing in the wizard position editor.

#include "bindings/drivers/classMIDIController.h"

#include <array>
#include <cstdint>

class IClock;

// What the device drives while the controller mode is mcMainWindow (scoped: the APC mini's main
// modes share these names).
enum class TBEHRINGERCMDLC1MainMode : uint8_t {
  aammEditDMXSelectScene,  // scenes, fixtures and main-window extra functions
  aammWizard,              // effect wizards
  aammCues,                // cues and playbacks
  aammLEDGenerator,        // the LED panel
};

inline constexpr uint8_t BCMDLC1_STD_AMBAR = 0;
inline constexpr uint8_t BCMDLC1_STD_BLUE = 1;
inline constexpr uint8_t BCMDLC1_STD_BLINK = 2;
inline constexpr uint8_t BCMDLC1_MATRIX_AMBAR = 0;
inline constexpr uint8_t BCMDLC1_MATRIX_GREEN = 1;
inline constexpr uint8_t BCMDLC1_MATRIX_GREEN_BLINK = 2;
inline constexpr uint8_t BCMDLC1_MATRIX_PURPLE = 3;
inline constexpr uint8_t BCMDLC1_MATRIX_PURPLE_BLINK = 4;
inline constexpr uint8_t BCMDLC1_MATRIX_BLUE = 5;
inline constexpr uint8_t BCMDLC1_MATRIX_BLUE_BLINK = 6;
inline constexpr uint8_t BCMDLC1_MATRIX_AMBAR_BLINK = 9;
inline constexpr uint8_t BCMDLC1_MATRIX_OFF = 127;
inline constexpr uint8_t BCMDLC1_NOTE_ON = 144;
inline constexpr uint8_t BCMDLC1_NOTE_OFF = 128;
inline constexpr uint8_t BCMDLC1_CONTROL_CHANGE = 176;

// One LED image of the device.
class TBEHRINGERCMDLC1LEDs {
public:
  std::array<uint8_t, 8> EncoderLEDs{};   // ring of controller 16 + k: 0 dark, 1..15 position
  std::array<uint8_t, 8> NumberLEDs{};    // note 16 + k
  std::array<uint8_t, 32> MatrixLEDs{};   // [r * 8 + col]: note 32 + 4 * col + r
  std::array<uint8_t, 16> FunctionLEDs{}; // note 64 + k, k = 0..11

  void AllOff();
  // The LED of a button note (16..23, 32..75); other notes are ignored / read 0.
  void SetNote(int note, uint8_t value);
  uint8_t Note(int note) const;
  // Sends, on `channel`, every LED that differs from source (all 60 when forced) and takes the
  // source's value. False when out is not open; a send the MIDI layer refuses is no failure.
  bool CompareAndUpdate(const TBEHRINGERCMDLC1LEDs &source, TMMMIDIOut *out, bool force, uint8_t channel);
};

class TMIDIControllerBEHRINGERCMDLC1 final : public TMIDIController {
public:
  // clock: the encoders' time; null: the program's.
  TMIDIControllerBEHRINGERCMDLC1(IControllerFacade &facade, int idIn, int idOut, IClock *clock = nullptr);
  ~TMIDIControllerBEHRINGERCMDLC1() override;

  TMIDIControllerKind Kind() const override { return mckBehringerCMDLC1; }
  void MIDIMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
  void InitController() override;
  void IsAlive() override;

  bool RefreshFeedback(bool force);
  void SetWizardActiveGroup(int32_t group);
  // The step of an encoder message arriving now: 13 right after the last message, falling to 1
  // at 119 ms and later (and for the first message).
  int32_t EncoderStep();

  uint8_t midiChannel = 0;
  TBEHRINGERCMDLC1MainMode MainWindowMode = TBEHRINGERCMDLC1MainMode::aammEditDMXSelectScene;
  TBEHRINGERCMDLC1LEDs RealBCMDLC1;
  TBEHRINGERCMDLC1LEDs PreviewBCMDLC1;
  int32_t WizardActiveGroup = 0;

private:
  void mainWindowMessage(uint8_t status, uint8_t data1, uint8_t data2);
  void sceneMessage(uint8_t status, int n, int32_t step);
  void wizardMessage(uint8_t status, int n, int32_t step);
  void cuesMessage(uint8_t status, int n, int32_t step);
  void ledMessage(uint8_t status, int n, int32_t step);
  bool extraFunctionButton(uint8_t status, int n);

  void composeMainWindow();
  void composeExtraFunctions();
  void composeScene();
  void composeWizard();
  void composeCues();
  void composeLEDGenerator();

  IClock &FClock;
  bool FHasLastChange = false;
  int64_t LastChangeControlReceived = 0;  // ms of the clock
};
