// How a panel is played: mouse, PC keys, MIDI notes and controllers, DMX input and OS2L commands
// all end in a press, release or level on the panel's controller, preceded for buttons by the
// panel's group rules and followed by the MIDI feedback of the control touched. Everything here
// runs on the user-interface thread.

#include "freeform/frFreeFormInputs.h"

#include "bindings/classAction.h"
#include "bindings/classKorvaneBindingsFeedbackActions.h"
#include "bindings/classMIDIFeedbackColorTable.h"
#include "bindings/classMMMIDIController.h"
#include "freeform/FreeFormCells.h"
#include "freeform/classFreeFormButton.h"
#include "freeform/classFreeFormFader.h"
#include "freeform/frFreeForm.h"
#include "ui/classWizardConstructorAssignToControls.h"
#include "model/DMXPublic.h"

#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A colour sent as the off entry of the colour table (mode 1 of a control that is off).
constexpr int32_t INACTIVE_TABLE_MODE = -1;

uint8_t dataByte(int64_t v) { return static_cast<uint8_t>(v & 0x7F); }

void put(TFreeFormFeedbackMessages &out, uint8_t status, int64_t data1, int64_t data2) {
  if (out.Count >= static_cast<int>(out.Items.size()))
    return;
  out.Items[static_cast<size_t>(out.Count++)] = {status, dataByte(data1), dataByte(data2)};
}

void send(const IFreeFormMIDIFeedback &fb, int32_t mode, uint8_t v, uint8_t r, uint8_t g, uint8_t b,
          const TMIDIFeedbackColorTable *table, TFreeFormFeedbackMessages &out) {
  const uint8_t S = fb.GetMIDIFeedbackData();
  const int64_t D = fb.GetMIDIFeedbackData1();
  const auto three = [&](uint8_t a, uint8_t c, uint8_t d) {
    put(out, S, D, a);
    put(out, S, D + 1, c);
    put(out, S, D + 2, d);
  };
  switch (mode) {
  case 0:
    put(out, S, D, v);
    break;
  case 1:
  case INACTIVE_TABLE_MODE:
    if (table) {
      const auto i = static_cast<size_t>(MIDIFeedbackColorTableGetColorIndex(r, g, b));
      put(out, S, D, mode == 1 ? table->midiDataOn[i] : table->midiDataOff[i]);
    }
    break;
  case 2:
    three(r, g, b);
    break;
  case 3:
    three(b, r, g);
    break;
  case 4:
    three(g, b, r);
    break;
  case 5:
    three(r, b, g);
    break;
  case 6:
    three(b, g, r);
    break;
  case 7:
    three(g, r, b);
    break;
  default:
    break;
  }
}

// A control that is off (a button not selected, a fader at its lowest level).
void sendOff(const IFreeFormMIDIFeedback &fb, TColor color, const TMIDIFeedbackColorTable *table,
             int32_t inactivePercent, TFreeFormFeedbackMessages &out) {
  int32_t m = fb.GetMIDIFeedbackColorTable();
  uint8_t r = static_cast<uint8_t>(GetRValue(color)), g = static_cast<uint8_t>(GetGValue(color)),
          b = static_cast<uint8_t>(GetBValue(color));
  if (m == 1) {
    m = INACTIVE_TABLE_MODE;
  } else if (m > 1) {
    const auto dim = [inactivePercent](uint8_t c) {
      return static_cast<uint8_t>(static_cast<int64_t>(std::trunc(c * static_cast<double>(inactivePercent) / 200.0)));
    };
    r = dim(r), g = dim(g), b = dim(b);
  }
  send(fb, m, fb.GetMIDIFeedbackData2Off(), r, g, b, table, out);
}

}  // namespace

void FreeFormButtonFeedback(const IFreeFormMIDIFeedback &fb, bool selected, TColor color,
                            const TMIDIFeedbackColorTable *table, int32_t inactivePercent,
                            TFreeFormFeedbackMessages &out) {
  if (fb.GetMIDIFeedbackData() < 128)
    return;
  if (!selected) {
    sendOff(fb, color, table, inactivePercent, out);
    return;
  }
  const int32_t m = fb.GetMIDIFeedbackColorTable();
  uint8_t r = static_cast<uint8_t>(GetRValue(color)), g = static_cast<uint8_t>(GetGValue(color)),
          b = static_cast<uint8_t>(GetBValue(color));
  if (m > 1)
    r >>= 1, g >>= 1, b >>= 1;
  send(fb, m, fb.GetMIDIFeedbackData2On(), r, g, b, table, out);
}

void FreeFormFaderFeedback(const IFreeFormMIDIFeedback &fb, int32_t level, int32_t min, int32_t max, TColor color,
                           const TMIDIFeedbackColorTable *table, int32_t inactivePercent,
                           TFreeFormFeedbackMessages &out) {
  if (fb.GetMIDIFeedbackData() < 128)
    return;
  // An empty range has no level above its lowest.
  if (level <= min || max <= min) {
    sendOff(fb, color, table, inactivePercent, out);
    return;
  }
  const int32_t m = fb.GetMIDIFeedbackColorTable();
  const double span = static_cast<double>(max) - min, part = static_cast<double>(level) - min;
  uint8_t r = static_cast<uint8_t>(GetRValue(color)), g = static_cast<uint8_t>(GetGValue(color)),
          b = static_cast<uint8_t>(GetBValue(color));
  uint8_t v = 0;
  if (m == 0) {
    const double on = fb.GetMIDIFeedbackData2On(), off = fb.GetMIDIFeedbackData2Off();
    v = static_cast<uint8_t>(static_cast<int64_t>(std::trunc(std::fabs(on - off) * part / span + off)) & 0xFF);
  } else if (m > 1) {
    const double P = inactivePercent;
    const int64_t q = static_cast<int64_t>(std::trunc(part * (100.0 - P) / span + P));
    const auto scale = [q](uint8_t c) { return static_cast<uint8_t>(static_cast<int64_t>(std::trunc(c * q / 200.0)) & 0xFF); };
    r = scale(r), g = scale(g), b = scale(b);
  }
  send(fb, m, v, r, g, b, table, out);
}

// ---- the panel

namespace {

// The program's MIDI output of id 1 or 2.
class TProgramMIDIOut final : public IKorvaneFeedbackOutput {
public:
  explicit TProgramMIDIOut(int32_t id) : FId(id) {}
  void PutShort(int status, int data1, int data2) override {
    if (TMMMIDIOut *out = (FId == 1 ? MIDIOutput1 : MIDIOutput2).get())
      out->PutShort(status, data1, data2);
  }

private:
  int32_t FId;
};

IKorvaneFeedbackOutput *programOutput(int32_t id) {
  static TProgramMIDIOut out1(1), out2(2);
  if (!(id == 1 ? MIDIOutput1 : MIDIOutput2))
    return nullptr;
  return id == 1 ? &out1 : &out2;
}

}  // namespace

void TfrmFreeForm::ProcessMIDIFeedbackComponent(QWidget *control) {
  if (FMIDIId != 1 && FMIDIId != 2)
    return;
  if (!wCanSendMIDIFeedback.load() || !(FMIDIId == 1 ? wpMIDIFeedback1 : wpMIDIFeedback2))
    return;
  auto *fb = dynamic_cast<IFreeFormMIDIFeedback *>(control);
  if (!fb || fb->GetMIDIFeedbackData() < 128)
    return;
  IKorvaneFeedbackOutput *out = FSettings.FeedbackOutput ? FSettings.FeedbackOutput(FMIDIId) : programOutput(FMIDIId);
  if (!out)
    return;
  const TMIDIFeedbackColorTable *table = nullptr;
  int32_t percent = 20;
  if (TActionsList *set = FSettings.MIDISet1) {
    table = FMIDIId == 1 ? &set->MIDIFeedbackColorTable1() : &set->MIDIFeedbackColorTable2();
    percent = set->MIDIFeedbackInactiveColorPercent();
  }
  TFreeFormFeedbackMessages messages;
  if (auto *b = dynamic_cast<TFreeFormButton *>(control))
    FreeFormButtonFeedback(*fb, b->IsSelected(), b->Color(), table, percent, messages);
  else if (auto *f = dynamic_cast<TFreeFormFader *>(control))
    FreeFormFaderFeedback(*fb, f->Model().GetLevel(), f->Min(), f->Max(), f->Color(), table, percent, messages);
  for (int i = 0; i < messages.Count; ++i) {
    const TFreeFormFeedbackMessage &m = messages.Items[static_cast<size_t>(i)];
    out->PutShort(m.Status, m.Data1, m.Data2);
  }
}

void TfrmFreeForm::ProcessMIDIFeedback() {
  if (FMIDIId != 1 && FMIDIId != 2)
    return;
  for (size_t i = 0; i < FComponents.size(); ++i)
    ProcessMIDIFeedbackComponent(FComponents[i]);
}

void TfrmFreeForm::TriggerMIDIFeedback(QWidget *control) {
  if (FPendingFeedback && FPendingFeedback != control)
    ProcessMIDIFeedbackComponent(FPendingFeedback);
  FPendingFeedback = control;
  if (!tmrFeedbackMIDI) {
    tmrFeedbackMIDI = new QTimer(this);
    tmrFeedbackMIDI->setSingleShot(true);
    tmrFeedbackMIDI->setInterval(40);
    connect(tmrFeedbackMIDI, &QTimer::timeout, this, [this] { tmrFeedbackMIDITimer(); });
  }
  tmrFeedbackMIDI->start();
}

void TfrmFreeForm::tmrFeedbackMIDITimer() {
  tmrFeedbackMIDI->stop();
  RefreshStates();
  QPointer<QWidget> pending = FPendingFeedback;
  FPendingFeedback = nullptr;
  if (pending)
    ProcessMIDIFeedbackComponent(pending);
}

// ---- group rules

void TfrmFreeForm::groupRules(TFreeFormButtonEF *button, bool on) {
  const int p = ShownPage();
  TExtraFunctionController &c = *FExtraFunctionController;
  const TFreeFormRule R = FRules.GetComponentRule(p, button);
  const int32_t turnOff = on ? R.FGroupTurnOffId : R.FGroupTurnOffWhenOffId;
  const int32_t turnOn = on ? R.FGroupTurnOnId : R.FGroupTurnOnWhenOffId;
  const int32_t group = on ? R.FGroupId : 0;
  // A fader turned on or off changes its function through its own change handler, which never
  // adds or removes controls: the walk by index stays valid.
  for (size_t k = 0; k < FComponents.size(); ++k) {
    QWidget *w = FComponents[k];
    if (auto *C = dynamic_cast<TFreeFormButtonEF *>(w)) {
      const TFreeFormRule r = FRules.GetComponentRule(p, C);
      const int s = C->ExtraFunctionIndex();
      if (turnOff > 0 && r.FGroupOffId == turnOff)
        c.DeActivateByValueSceneListToo(p, s);
      if (turnOn > 0 && r.FGroupOnId == turnOn) {
        TExtraFunction *F = c.GetExtraFunction(p, s);
        if (!F || F->FFunctionType != tefSceneList) {
          // The second press stands for the release of a click: the member stays latched.
          c.Activate(p, s);
          c.Activate(p, s);
        } else if (!c.InExecutionList(F)) {
          c.Activate(p, s);
        }
        C->SetSelected(true);
        if (r.FGroupId > 0)
          for (QWidget *other : FComponents) {
            auto *D = dynamic_cast<TFreeFormButtonEF *>(other);
            if (D && D != C && FRules.GetComponentRule(p, D).FGroupId == r.FGroupId)
              c.DeActivateByValueSceneListToo(p, D->ExtraFunctionIndex());
          }
      }
      if (group > 0 && r.FGroupId == group && C != button)
        c.DeActivateByValueSceneListToo(p, s);
    } else if (auto *F = dynamic_cast<TFreeFormFaderEF *>(w)) {
      const TFreeFormRule r = FRules.GetComponentRule(p, F);
      if (turnOff > 0 && r.FGroupOffId == turnOff)
        F->TurnOff();
      if (turnOn > 0 && r.FGroupOnId == turnOn)
        F->TurnOn();
    }
  }
}

void TfrmFreeForm::ProcessGroupIdsOn(TFreeFormButtonEF *button) { groupRules(button, true); }
void TfrmFreeForm::ProcessGroupIdsOff(TFreeFormButtonEF *button) { groupRules(button, false); }

// ---- mouse and keys

// A press on an extra-function button or fader while the wizard constructor waits takes the
// wizard instead of playing the control.
bool TfrmFreeForm::assignWizard(QWidget *control) {
  if (!WizardConstructorCanAssingTo)
    return false;
  if (!dynamic_cast<TFreeFormButtonEF *>(control) && !dynamic_cast<TFreeFormFaderEF *>(control))
    return false;
  if (!AssignWizardFunction(control))
    DeActivateWizardConstructorAssingTo();  // nothing prepared: the wait ends all the same
  TriggerMIDIFeedback(control);
  return true;
}

void TfrmFreeForm::buttonMouse(TFreeFormButton *b, Qt::MouseButton mb, bool pressed) {
  const bool menu = (mb == Qt::RightButton && wpRightClickForMenu) || btMenu->isChecked();
  if (auto *page = dynamic_cast<TFreeFormButtonPage *>(b)) {
    if (!pressed)
      return;
    lastComponent = b;
    if (!menu && mb == Qt::LeftButton)
      ActivateButtonPage(page->GotoPage());
    return;
  }
  auto *ef = static_cast<TFreeFormButtonEF *>(b);
  const int p = effectivePage(ef->ExecutePage0());
  if (!pressed) {
    FExtraFunctionController->DeActivateWithTest(p, ef->ExtraFunctionIndex());
    TriggerMIDIFeedback(ef);
    UpdateExternalController();
    return;
  }
  lastComponent = b;
  if (menu) {
    // The control menus belong to the menu code; a waiting wizard assignment ends here.
    DeActivateWizardConstructorAssingTo();
    return;
  }
  if (mb != Qt::LeftButton)
    return;
  if (assignWizard(ef))
    return;
  if (ef->Selected())
    ProcessGroupIdsOff(ef);
  else
    ProcessGroupIdsOn(ef);
  FExtraFunctionController->Activate(p, ef->ExtraFunctionIndex());
  // Buttons turned on by the rules show selected at once; the others follow the next refresh.
  TriggerMIDIFeedback(ef);
  UpdateExternalController();
}

void TfrmFreeForm::faderLevelChanged(TFreeFormFaderEF *fader) {
  TriggerMIDIFeedback(fader);
  TSubDimmersTypes role;
  if (fader->MastersSubsRole(role))
    return;
  const int p = effectivePage(fader->ExecutePage0());
  const int level = fader->GetLevel();
  if (level <= 0)
    FExtraFunctionController->DeActivateByValue(p, fader->ExtraFunctionIndex());
  else
    FExtraFunctionController->ActivateWithDimmer(p, fader->ExtraFunctionIndex(), level);
  UpdateExternalController();
}

// ---- MIDI, DMX and OS2L

void TfrmFreeForm::ExternalMidiIsPressed(int64_t id, bool pressed) {
  if (Editing())
    return;
  for (size_t k = 0; k < FComponents.size(); ++k) {
    QWidget *w = FComponents[k];
    auto *c = dynamic_cast<IFreeFormComponent *>(w);
    if (!c || c->GetTag() != id)
      continue;
    if (auto *b = dynamic_cast<TFreeFormButtonEF *>(w)) {
      lastComponent = w;
      if (pressed)
        ProcessGroupIdsOn(b);
      else
        ProcessGroupIdsOff(b);
      FExtraFunctionController->MidiIsPressed(effectivePage(b->ExecutePage0()), b->ExtraFunctionIndex(), pressed);
    } else if (auto *pb = dynamic_cast<TFreeFormButtonPage *>(w)) {
      if (pressed)
        ActivateButtonPage(pb->GotoPage());
    }
    TriggerMIDIFeedback(w);
  }
  UpdateExternalController();
}

void TfrmFreeForm::ExternalMIDI(int64_t id, uint8_t value) { externalInput(id, value, false); }

void TfrmFreeForm::ExternalDMX(int64_t id, uint8_t value) { externalInput(id, value, true); }

// MIDI and DMX input reach a tag's controls alike: a button goes on at 127 or more and off below
// (DMX through the controller's by-value entries), a page button shows its page at 127 or more, a
// fader follows the value over the input's range (0..127 or 0..255).
void TfrmFreeForm::externalInput(int64_t id, uint8_t value, bool dmx) {
  if (Editing())
    return;
  const bool on = value >= 127;
  for (size_t k = 0; k < FComponents.size(); ++k) {
    QWidget *w = FComponents[k];
    auto *c = dynamic_cast<IFreeFormComponent *>(w);
    if (!c || c->GetTag() != id)
      continue;
    if (auto *b = dynamic_cast<TFreeFormButtonEF *>(w)) {
      lastComponent = w;
      const int p = effectivePage(b->ExecutePage0());
      if (on && dmx)
        FExtraFunctionController->ActivateByValue(p, b->ExtraFunctionIndex());
      else if (on)
        FExtraFunctionController->Activate(p, b->ExtraFunctionIndex());
      else if (dmx)
        FExtraFunctionController->DeActivateByValue(p, b->ExtraFunctionIndex());
      else
        FExtraFunctionController->DeActivateWithTest(p, b->ExtraFunctionIndex());
    } else if (auto *pb = dynamic_cast<TFreeFormButtonPage *>(w)) {
      if (on)
        ActivateButtonPage(pb->GotoPage());
    } else if (auto *f = dynamic_cast<TFreeFormFader *>(w)) {
      lastComponent = w;
      f->ExternalPosition(value, dmx ? 255 : 127);
    }
    TriggerMIDIFeedback(w);
  }
  UpdateExternalController();
}

void TfrmFreeForm::OS2LCommand(const QString &name, int32_t value, bool state) {
  if (Editing())
    return;
  for (size_t k = 0; k < FComponents.size(); ++k) {
    QWidget *w = FComponents[k];
    if (auto *b = dynamic_cast<TFreeFormButtonEF *>(w)) {
      // A button without a function name has no OS2L name.
      if (b->OS2LName().isEmpty() || b->OS2LName().toUpper() != name)
        continue;
      lastComponent = w;
      const int p = effectivePage(b->ExecutePage0());
      if (state) {
        ProcessGroupIdsOn(b);
        FExtraFunctionController->Activate(p, b->ExtraFunctionIndex());
      } else {
        ProcessGroupIdsOff(b);
        FExtraFunctionController->DeActivateRC(p, b->ExtraFunctionIndex());
      }
      TriggerMIDIFeedback(w);
      UpdateExternalController();
      return;
    }
    if (auto *pb = dynamic_cast<TFreeFormButtonPage *>(w)) {
      if (pb->Caption().toUpper() != name)
        continue;
      if ((state && value == -1) || value > 126)
        pb->ClickBUtton();
      return;
    }
    if (auto *f = dynamic_cast<TFreeFormFader *>(w)) {
      if (f->Caption().toUpper() != name)
        continue;
      // A fader without a range ignores outside input.
      if (f->Min() == f->Max())
        return;
      const bool horizontal = f->Orientation() == trHorizontal;
      int64_t v = 0;
      if (value == -1) {
        v = horizontal == state ? f->Max() : f->Min();
      } else {
        // Any value a peer sends: 64-bit arithmetic, the fader clamps into its range.
        const int64_t k64 = (static_cast<int64_t>(f->Max()) - f->Min()) * value / 255;
        v = horizontal ? f->Min() + k64 : f->Max() - k64;
      }
      v = std::clamp<int64_t>(v, f->Min(), f->Max());
      const int32_t before = f->Value();
      f->SetValue(static_cast<int32_t>(v));
      // The level is applied even when the fader stood there already.
      if (f->Value() == before)
        if (auto *ef = dynamic_cast<TFreeFormFaderEF *>(f))
          faderLevelChanged(ef);
      return;
    }
  }
}
