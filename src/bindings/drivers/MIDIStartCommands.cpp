/*
 * Sends MIDI set-up data in two ways. Start texts, decimal numbers in groups of three, are checked
 * as a whole before the first short message goes out, so a bad number anywhere means nothing is
 * sent. Separately, output names are searched for APC20 and APC40, and each match gets a SysEx
 * message over an output opened just for that and released again.
 */
#include "bindings/drivers/MIDIStartCommands.h"

#include "bindings/classMMMIDIController.h"
#include "model/DMXPublic.h"

#include <QLoggingCategory>
#include <QStringList>
#include <chrono>
#include <thread>

Q_LOGGING_CATEGORY(lcMIDIStart, "veltrano.midi.start")

namespace {

// A decimal integer without sign; -1 for anything else.
int decimal(const QString &item) {
  // Nine digits at most, 999999999, keep the sum below within a 32-bit int.
  if (item.isEmpty() || item.size() > 9)
    return -1;
  int value = 0;
  for (const QChar c : item) {
    if (c < u'0' || c > u'9')
      return -1;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

}  // namespace

bool MidiCheckCommandOnStart(const QString &text, std::vector<int> *numbers) {
  QString t = text;
  t.replace(u'\r', u' ').replace(u'\n', u' ');
  const QStringList items = t.split(u' ', Qt::SkipEmptyParts);
  // Blank text gives zero items and passes as a valid, empty command list.
  if (items.size() % 3 != 0 || items.size() > MIDI_START_MAX_NUMBERS)
    return false;
  std::vector<int> values;
  values.reserve(static_cast<size_t>(items.size()));
  for (qsizetype i = 0; i < items.size(); ++i) {
    const int v = decimal(items[i]);
    // Each triple is a status byte, then two data bytes: "144 60 127" passes, "60 144 127" fails
    // at its first number. The -1 from decimal() lies outside both ranges.
    const bool ok = i % 3 == 0 ? v >= 128 && v <= 255 : v >= 0 && v <= 127;
    if (!ok)
      return false;
    values.push_back(v);
  }
  // Reached only when every number passed, so on failure the caller's vector stays untouched.
  if (numbers)
    *numbers = std::move(values);
  return true;
}

bool MidiExecuteCommandOnStart(const QString &text, TMMMIDIOut *output, const TMIDIStartSleeper &sleep) {
  std::vector<int> numbers;
  if (!MidiCheckCommandOnStart(text, &numbers))
    return false;
  if (!output)
    return true;
  int status = 0, data1 = 0;
  for (size_t i = 0; i < numbers.size(); ++i) {
    // Long texts go out in bursts, so that the controller keeps up.
    if ((i + 1) % 20 == 0) {
      if (sleep)
        sleep(5);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    switch (i % 3) {
    case 0:
      status = numbers[i];
      break;
    case 1:
      data1 = numbers[i];
      break;
    default:
      // A refusal is only logged; later messages still go out and the result stays true.
      if (!output->PutShort(status, data1, numbers[i]))
        qCInfo(lcMIDIStart) << "a start message was refused:" << status << data1 << numbers[i];
      break;
    }
  }
  return true;
}

std::vector<uint8_t> TMIDIAPC40Fix::Message(uint8_t model, int position) const {
  // SysEx data bytes must stay below 0x80, so position 130 becomes 2.
  const uint8_t ii = static_cast<uint8_t>(position & 0x7F);
  switch (model) {
  case 0x7B:
    return {0xF0, 0x47, ii, 0x7B, 0x60, 0x00, 0x04, FMode, 0x08, 0x02, 0x01, 0xF7};
  case 0x29:
    return {0xF0, 0x47, ii, 0x29, 0x60, 0x00, 0x04, FMode, 0x00, 0x00, 0x00, 0xF7};
  default:
    return {0xF0, 0x47, ii, 0x73, 0x60, 0x00, 0x04, FMode, 0x08, 0x04, 0x01, 0xF7};
  }
}

void TMIDIAPC40Fix::Apply(TMMMIDIController &controller) const {
  const QStringList names = controller.StringListMidiOut();
  for (int i = 0; i < names.size(); ++i) {
    const QString name = names[i].toUpper();
    const auto send = [&](uint8_t model) {
      // The index must refer to the same list as the names.
      std::unique_ptr<TMMMIDIOut> out = controller.GetNewMidiOut(static_cast<uint32_t>(i));
      if (!out)
        return;  // in use elsewhere: the next name is tried
      const std::vector<uint8_t> m = Message(model, i);
      out->PutLong(m.data(), m.size());
      controller.FreeAndNilOut(out);
    };
    if (name.contains(QLatin1String("APC20")))
      send(0x7B);
    // "APC40 MKII" also contains APC40, so the suffix picks the model.
    if (name.contains(QLatin1String("APC40")))
      send(name.contains(QLatin1String("MKII")) ? 0x29 : 0x73);
  }
}

void MIDIApplyAPCFixBeforeOpen(uint8_t mode) {
  TMMMIDIController &controller = MMMIDIController();
  controller.Refresh();
  TMIDIAPC40Fix(mode).Apply(controller);
}

void MIDISendStartCommandsAfterOpen() {
  // False here means invalid text, since a null output is ruled out first.
  if (MIDIOutput1 && !MidiExecuteCommandOnStart(wpMIDIExecOnStart1, MIDIOutput1.get()))
    qCInfo(lcMIDIStart) << "the start text of MIDI output 1 is not valid; nothing was sent";
  if (MIDIOutput2 && !MidiExecuteCommandOnStart(wpMIDIExecOnStart2, MIDIOutput2.get()))
    qCInfo(lcMIDIStart) << "the start text of MIDI output 2 is not valid; nothing was sent";
}
