/*
 * Walks a feedback list for one group and one shift layer, reads the desk value that each action
 * code names and sends it back as short MIDI messages. ProcessFeedback filters the entries,
 * processEntry picks the getter and its range from the code, and the Command builders turn the
 * value into data bytes. Cue buttons go through cueButton first, because they can carry a colour.
 * Byte ranges are checked in put, and in CommandRGB for its three messages, just before the output
 * is called. Nothing remembers what was sent, so every pass sends each matching entry again,
 * changed or not.
 */
#include "bindings/classKorvaneBindingsFeedbackActions.h"

#include "bindings/classAction.h"
#include "bindings/classKorvaneBindings.h"
#include "bindings/classMIDIFeedbackColorTable.h"
#include "bindings/classMMMIDIController.h"
#include "model/DMXPublic.h"

#include <algorithm>
#include <cmath>

namespace {

// Adapts a device output to the interface the builders write to. It lives on the stack for one
// ProcessFeedback call.
class TMIDIOutFeedback final : public IKorvaneFeedbackOutput {
public:
  explicit TMIDIOutFeedback(TMMMIDIOut &out) : FOut(out) {}
  // A message the driver refuses is lost; the next pass sends it again.
  void PutShort(int status, int data1, int data2) override { FOut.PutShort(status, data1, data2); }

private:
  // Not owned; the device output must outlive this adapter.
  TMMMIDIOut &FOut;
};

bool validStatus(int status) { return status >= 0x80 && status <= 0xFF; }
bool validData(int data) { return data >= 0 && data <= 127; }

// Sends one message when every byte is one a MIDI device may receive.
void put(IKorvaneFeedbackOutput &output, int status, int data1, int data2) {
  if (validStatus(status) && validData(data1) && validData(data2))
    output.PutShort(status, data1, data2);
}

// Only the low byte counts, so a Data of 0x01B0 goes out as status 0xB0.
int statusOf(const TActionFeedback &entry) { return entry.Data & 0xFF; }
int data1Of(const TActionFeedback &entry) { return entry.Data1 & 0xFF; }

// The wizards' speed faders span 40 ms to 60 s, in output cycles of the running period.
int32_t outputPeriod() {
  // Callers divide by the result, so a period of zero or less must never get through; 40 ms stands
  // in for it.
  const int32_t p = CLOCK_TIME.load();
  return p > 0 ? p : 40;
}

// Compares the whole string, so a code longer than four characters never matches. The array size
// of 5 is four characters plus the terminator and rejects literals of another length at compile
// time.
bool is(const QString &code, const char (&text)[5]) { return code == QLatin1String(text, 4); }

}  // namespace

// "XF31" gives 31 and "MXA1" gives -1. Characters after the fourth are not looked at, unlike in
// is(), which needs the exact length.
int32_t TKorvaneBindingsFeedbackActions::CodeNumber(const QChar *code, int length) {
  if (length < 4)
    return -1;
  const QChar a = code[2], b = code[3];
  if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
    return -1;
  const int32_t n = (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
  return n;
}

// The chosen value keeps its full low byte, so one of 128..255 is dropped by put instead of being
// wrapped into another valid value.
void TKorvaneBindingsFeedbackActions::CommandBoolean(IKorvaneFeedbackOutput &output, const TActionFeedback &entry,
                                                     bool state) {
  put(output, statusOf(entry), data1Of(entry), (state ? entry.Data2On : entry.Data2Off) & 0xFF);
}

void TKorvaneBindingsFeedbackActions::CommandProportional(IKorvaneFeedbackOutput &output,
                                                          const TActionFeedback &entry, int32_t value, int32_t min,
                                                          int32_t max) {
  // Both ends are checked first; the result lies between them and is then valid as well.
  const int off = entry.Data2Off & 0xFF, on = entry.Data2On & 0xFF;
  if (!validData(off) || !validData(on))
    return;
  int data2 = off;
  // An empty range would divide by zero and break the precondition of std::clamp; such an entry
  // sends its off value.
  if (max > min) {
    const double share = double(std::clamp(value, min, max) - min) / double(max - min);
    // With off 0 and on 127, a value of 50 in 0..100 gives 63.5, cut to 63. The ends may be
    // reversed: with off 127 and on 0 the same value adds -63 and sends 64.
    data2 = off + int(std::trunc(share * double(on - off)));
  }
  put(output, statusOf(entry), data1Of(entry), data2);
}

// data2 is passed on unmasked, so a value above 127 sends nothing.
void TKorvaneBindingsFeedbackActions::Command(IKorvaneFeedbackOutput &output, const TActionFeedback &entry,
                                              int32_t data2) {
  put(output, statusOf(entry), data1Of(entry), data2);
}

void TKorvaneBindingsFeedbackActions::CommandRGB(IKorvaneFeedbackOutput &output, const TActionFeedback &entry,
                                                 int32_t r, int32_t g, int32_t b) {
  // Order in which the components go out. A colour mode outside 2..7 returns before these are
  // read.
  int32_t first, second, third;
  switch (entry.ColorTable) {
  case 2: first = r, second = g, third = b; break;
  case 3: first = b, second = r, third = g; break;
  case 4: first = g, second = b, third = r; break;
  case 5: first = r, second = b, third = g; break;
  case 6: first = b, second = g, third = r; break;
  case 7: first = g, second = r, third = b; break;
  default: return;
  }
  const int status = statusOf(entry), data1 = data1Of(entry);
  // All three or none: a controller lit in one component only would show a wrong colour.
  if (!validStatus(status) || data1 > 125 || !validData(first) || !validData(second) || !validData(third))
    return;
  // data1 is at most 125 here, so the third message still fits at 127.
  output.PutShort(status, data1, first);
  output.PutShort(status, data1 + 1, second);
  output.PutShort(status, data1 + 2, third);
}

void TKorvaneBindingsFeedbackActions::ProcessFeedback(const TActionFeedbackList &list, TMMMIDIOut &output, bool shift,
                                                      int32_t midiId, int32_t group) {
  TMIDIOutFeedback out(output);
  ProcessFeedback(list, out, shift, midiId, group);
}

// Each call handles a single group, so the caller has to go through all groups to refresh the
// whole controller. The list may mix codes of every group: those of other groups match nothing in
// processEntry and send nothing.
void TKorvaneBindingsFeedbackActions::ProcessFeedback(const TActionFeedbackList &list,
                                                      IKorvaneFeedbackOutput &output, bool shift, int32_t midiId,
                                                      int32_t group) {
  if (group < 0 || group >= KORVANE_FEEDBACK_GROUP_COUNT)
    return;
  for (int i = 0; i < list.Count(); ++i) {
    const TActionFeedback &entry = list.Item(i);
    // The check for an empty code is also what allows processEntry to read the first character
    // without a test.
    if (entry.Shift != shift || entry.ActionCode.isEmpty())
      continue;
    processEntry(entry, output, shift, midiId, group);
  }
}

// ColorTable decides the form of the answer: 0 sends the on or off value, 1 sends one colour
// number as data 2, and 2..7 send red, green and blue as three messages in that mode's order.
void TKorvaneBindingsFeedbackActions::cueButton(const TActionFeedback &entry, IKorvaneFeedbackOutput &output,
                                                int32_t nn, int32_t midiId) {
  TKorvaneBindings &kb = FKorvaneBindings;
  switch (entry.ColorTable) {
  case 0: {
    bool has = false, active = false;
    kb.CuesGetExtraFunctionStatus(nn, has, active);
    // Only the active state drives the LED; whether the slot has a function is not used.
    CommandBoolean(output, entry, active);
    return;
  }
  case 1:
    Command(output, entry, kb.CuesGetExtraFunctionMIDIFeedbackColor(nn, midiId));
    return;
  case 2: case 3: case 4: case 5: case 6: case 7: {
    uint8_t r = 0, g = 0, b = 0;
    bool active = false;
    // A slot outside the cue controller has no colour: nothing is sent for it.
    if (!kb.CuesGetExtraFunctionMIDIFeedbackColorRGB(nn, midiId, r, g, b, active))
      return;
    // Widened from 8 bits so the percentage can be applied with plain integers.
    int32_t cr = r, cg = g, cb = b;
    if (!active) {
      // midiId is clamped because it indexes a table with one percentage per device. The
      // percentage is clamped too, so an inactive cue is never brighter than an active one.
      const int32_t p = std::clamp(MIDIFeedbackInactiveColorPercent[size_t(std::clamp(midiId, 0, 1))], 0, 100);
      cr = cr * p / 100;
      cg = cg * p / 100;
      cb = cb * p / 100;
    }
    // Halving brings 0..255 into the 0..127 a data byte can hold; without it CommandRGB would drop
    // the brighter colours. An inactive red of 200 at 30 percent becomes 60 and is sent as 30.
    CommandRGB(output, entry, cr >> 1, cg >> 1, cb >> 1);
    return;
  }
  default:
    return;
  }
}

// Chooses getter and range by group first, then by code. A code that matches no branch sends
// nothing, so a new code needs a branch in its own group.
void TKorvaneBindingsFeedbackActions::processEntry(const TActionFeedback &entry, IKorvaneFeedbackOutput &output,
                                                   bool shift, int32_t midiId, int32_t group) {
  TKorvaneBindings &kb = FKorvaneBindings;
  const QString &code = entry.ActionCode;
  const QChar c0 = code[0];
  // A one-character code gets a null second character, which matches none of the letters tested
  // below.
  const QChar c1 = code.size() > 1 ? code[1] : QChar();
  const int32_t nn = CodeNumber(code.constData(), int(code.size()));
  auto prop = [&](int32_t value, int32_t min, int32_t max) { CommandProportional(output, entry, value, min, max); };
  auto boolean = [&](bool state) { CommandBoolean(output, entry, state); };
  const int32_t P = outputPeriod();
  // Whole output cycles: a period of 40 ms gives 1..1500 and one of 25 ms gives 1..2400. With a
  // period above 40 ms the lower end becomes 0.
  const int32_t speedMin = 40 / P, speedMax = 60000 / P;

  switch (group) {
  case kfgGeneral:
    if (c0 == u'A') {
      if (is(code, "AF01"))
        prop(kb.MasterGetDimmer(), 0, 100);
      else if (is(code, "AF03"))
        prop(kb.MasterGetStrobe(), 0, 12);
    } else if (c0 == u'D') {
      if (is(code, "DB02"))
        boolean(kb.MainWindowGetBlackout());
      else if (is(code, "DB04"))
        boolean(kb.MainWindowGetFreeze());
      else if (is(code, "DB07"))
        boolean(kb.MainWindowGetProgram());
    } else if (c0 == u'U') {
      // The range starts at 30, so 115 BPM is the middle of the fader and anything below 30 rests
      // at the off end.
      if (is(code, "UF90"))
        prop(kb.MainGetBPM(), 30, 200);
    }
    return;
  case kfgScenes:
    if (c0 == u'M' && nn >= 0) {
      if (c1 == u'X') {
        // Scene codes count from 1 and the index from 0: index 0 lights MX01. The page is read but
        // not compared. With no active scene the index of -1 lights no code from MX01 upwards.
        int32_t page = -1, index = -1;
        kb.MainGetActiveSceneIndex(page, index);
        boolean(index + 1 == nn);
      } else if (c1 == u'Q') {
        bool has = false, active = false;
        kb.MainGetExtraFunctionStatus(nn, has, active);
        boolean(active);
      }
    } else if (c0 == u'X') {
      // The number ranges select different getters: XF01..XF16 pass their number unchanged, while
      // XF31..XF50 become sequence positions 0..19. Numbers between the two ranges send nothing.
      if (c1 == u'B' && nn >= 0 && nn <= 6)
        boolean(kb.MainGetChannelCatButtonSelected(nn));
      else if (c1 == u'F' && nn >= 1 && nn <= 16)
        prop(kb.MainGetParameterLevelByCode(nn), 0, 255);
      else if (c1 == u'F' && nn >= 31 && nn <= 50)
        prop(kb.MainGetFaderLevelSequence(nn - 31), 0, 255);
    }
    return;
  case kfgPlayback:
    if (c0 == u'F' && c1 == u'F' && nn >= 1) {
      // FF17 is the DMX input level with a range of 0..100, not a playback fader. The others count
      // from 1, so FF01 reads level 0 and FF18 reads level 17.
      if (nn == 17)
        prop(kb.MainGetInputDMXLevel(), 0, 100);
      else
        prop(kb.PlaybackGetLevel(nn - 1), 0, 255);
    }
    return;
  case kfgPAD:
    if (c0 != u'P')
      return;
    // Ranges must match what each getter returns. The interval starts at 1, so its smallest value,
    // not 0, puts the fader at the off end.
    if (is(code, "PF01"))
      prop(kb.MainPADGetHorizontalPointPosition(), 0, 255);
    else if (is(code, "PF02"))
      prop(kb.MainPADGetHorizontalFinePointPosition(), 0, 255);
    else if (is(code, "PF03"))
      prop(kb.MainPADGetVerticalPointPosition(), 0, 255);
    else if (is(code, "PF04"))
      prop(kb.MainPADGetVerticalFinePointPosition(), 0, 255);
    else if (is(code, "PF05"))
      prop(kb.MainPADGetInterval(), 1, 100);
    else if (is(code, "PF06"))
      prop(kb.MainPADGetPrecision(), 0, 100);
    else if (is(code, "PF07"))
      prop(kb.MainPADGetBuffer(), 0, 100);
    else if (is(code, "PB01"))
      boolean(kb.MainPADGetPointsChange());
    else if (is(code, "PB02"))
      boolean(kb.MainPADGetCalculateTrajectory());
    return;
  case kfgPixMix:
    if (c0 != u'L')
      return;
    // The faders share the range 0..255; LB03 is the one on/off code of this group.
    if (is(code, "LF01"))
      prop(kb.PixMixGetMixerMaster(), 0, 255);
    else if (is(code, "LF02"))
      prop(kb.PixMixGetMasterLevel(), 0, 255);
    else if (is(code, "LF04"))
      prop(kb.PixMixGetStrobeLevel(), 0, 255);
    else if (is(code, "LF05"))
      prop(kb.PixMixGetMixerLeft(), 0, 255);
    else if (is(code, "LF06"))
      prop(kb.PixMixGetMixerRight(), 0, 255);
    else if (is(code, "LB03"))
      boolean(kb.PixMixGetColorMode());
    else if (is(code, "LF10"))
      prop(kb.PixMixGetRedLevel(), 0, 255);
    else if (is(code, "LF11"))
      prop(kb.PixMixGetGreenLevel(), 0, 255);
    else if (is(code, "LF12"))
      prop(kb.PixMixGetBlueLevel(), 0, 255);
    return;
  case kfgWizard:
    if (c0 == u'S') {
      // Echoes the shift layer being sent. As ProcessFeedback lets through only entries of that
      // layer, an entry in the shift layer sends its on value and one in the other layer its off
      // value.
      if (is(code, "SS02"))
        boolean(shift);
      else if (is(code, "SF09"))
        prop(kb.WizardGetSoloStrobeLevel(), 0, 255);
      else if (is(code, "SF19"))
        prop(kb.WizardGetSoloDimmerLevel(), 0, 255);
      else if (is(code, "SF48"))
        prop(kb.WizardGetSolo2ndGoboLevel(), 0, 255);
      else if (is(code, "SF49"))
        prop(kb.WizardGetSoloGoboLevel(), 0, 255);
      else if (is(code, "SF12"))
        prop(kb.WizardGetSoloDimmerSpeed(), speedMin, speedMax);
      else if (is(code, "SF22"))
        prop(kb.WizardGetSoloColorSpeed(), speedMin, speedMax);
      else if (is(code, "SF32"))
        prop(kb.WizardGetSoloPTSpeed(), speedMin, speedMax);
      else if (is(code, "SF42"))
        prop(kb.WizardGetSoloGoboSpeed(), speedMin, speedMax);
      else if (is(code, "SF33"))
        prop(kb.WizardGetSoloPTZoom(), 10, 350);
    } else if (c0 == u'W') {
      // WF01 and WF02 read the master values and have their own ranges starting at 0; WF32 and
      // WF33 read the master wizard with the cycle range and 10..350. The similar names are not
      // interchangeable.
      if (is(code, "WF01"))
        prop(kb.MasterGetWizardPTSpeed(), 0, 246);
      else if (is(code, "WF02"))
        prop(kb.MasterGetWizardPTZoom(), 0, 350);
      else if (is(code, "WF09"))
        prop(kb.WizardGetMasterStrobeLevel(), 0, 255);
      else if (is(code, "WF19"))
        prop(kb.WizardGetMasterDimmerLevel(), 0, 255);
      else if (is(code, "WF48"))
        prop(kb.WizardGetMaster2ndGoboLevel(), 0, 255);
      else if (is(code, "WF49"))
        prop(kb.WizardGetMasterGoboLevel(), 0, 255);
      else if (is(code, "WF12"))
        prop(kb.WizardGetMasterDimmerSpeed(), speedMin, speedMax);
      else if (is(code, "WF22"))
        prop(kb.WizardGetMasterColorSpeed(), speedMin, speedMax);
      else if (is(code, "WF32"))
        prop(kb.WizardGetMasterPTSpeed(), speedMin, speedMax);
      else if (is(code, "WF42"))
        prop(kb.WizardGetMasterGoboSpeed(), speedMin, speedMax);
      else if (is(code, "WF33"))
        prop(kb.WizardGetMasterPTZoom(), 10, 350);
      else if (c1 == u'G' && nn >= 1 && nn <= 10)
        boolean(kb.WizardGetSelectedGroup() == nn - 1);
    }
    return;
  case kfgCUEs:
    // nn is the slot number for CB and the page number for CP; a code without two digits is
    // skipped here.
    if (c0 == u'C' && nn >= 0) {
      if (c1 == u'B')
        cueButton(entry, output, nn, midiId);
      else if (c1 == u'P') {
        bool active = false;
        kb.CuesGetPageActive(nn, active);
        boolean(active);
      }
    }
    return;
  default:
    return;
  }
}
