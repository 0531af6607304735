// The main window's messages from other threads and windows (WM_USER + n, posted as Qt events):
// one table from the message number to what it runs. Parameters are read as unsigned 16-bit
// halves, w of WParam, p and q of LParam, so a garbage parameter can only name an index
// from 0 to 65535, which the targets range-check.
#include "mainwindow/frMain.h"
#include "bindings/frCues.h"
#include <QPushButton>

#include "freeform/frFreeForm.h"
#include "remote/frCloudRemote.h"

#include "bindings/classMMMIDIController.h"
#include "mainwindow/MainClocks.h"
#include "engine/OutputPipeline.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "mainwindow/MainCommands.h"
#include "platform/MainMessages.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classSceneListController.h"
#include "bindings/frPlayback.h"
#include "scenes/frSceneList.h"
#include "scenes/classState.h"

#include <QAbstractButton>
#include <QLoggingCategory>
#include <algorithm>
#include <exception>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcCommands)

namespace {

struct TMessageArgs {
  int32_t w, p, q;  // low half of WParam, low and high half of LParam
  int32_t lowByte;  // low byte of LParam
  const QByteArray &text;
};

using THandler = void (*)(TfrmMain &, const TMessageArgs &);

struct TMessageRow {
  int Message;
  THandler Run;
};

TMessageArgs messageArgs(int64_t wParam, int64_t lParam, const QByteArray &text) {
  const uint64_t l = static_cast<uint64_t>(lParam);
  return {int32_t(static_cast<uint64_t>(wParam) & 0xFFFF), int32_t(l & 0xFFFF), int32_t((l >> 16) & 0xFFFF),
          int32_t(l & 0xFF), text};
}

// The LED panel's messages on a shown panel; false for any other message.
bool runLEDPanelMessage(IMainLEDPanel &led, int message, const TMessageArgs &a) {
  if (message < 1038 || message > 1047)
    return false;
  if (!led.IsVisible())
    return true;
  switch (message) {
  case 1038:
    led.StrobeLevel(a.lowByte, false);
    break;
  case 1039:
    led.LoadPresetById(a.p);
    break;
  case 1040:
    // WParam: bit 0 the left deck, bit 1 with an automatic crossfade.
    led.LoadPresetByIdLR(a.p, 1 + ((a.w & 1) ? 1 : 0) + ((a.w & 2) ? 2 : 0));
    break;
  case 1041:
    led.LEDsOff();
    break;
  case 1042:
    led.LEDColor(a.p != 0);
    break;
  case 1043:
    led.SetMasterDimmer(a.p);
    break;
  case 1044:
    led.SetSpeed(a.p);
    break;
  case 1045:
    led.RedLevel(a.lowByte);
    break;
  case 1046:
    led.GreenLevel(a.lowByte);
    break;
  default:
    led.BlueLevel(a.lowByte);
    break;
  }
  return true;
}

// Without the LED panel the messages say so, once per run (a script may post them every cycle).
template <int Message> void ledMessage(TfrmMain &m, const TMessageArgs &a) {
  if (m.LEDPanel) {
    runLEDPanelMessage(*m.LEDPanel, Message, a);
    return;
  }
  static bool said = false;
  if (!std::exchange(said, true))
    qCInfo(lcCommands) << "message" << Message << "not available: the LED panel is not shown";
}

template <class F> void onController(TExtraFunctionController *c, F &&f) {
  if (c)
    f(*c);
}

const TMessageRow kMessages[] = {
    {1025,
     [](TfrmMain &m, const TMessageArgs &a) {
       if (a.q < 100) {
         m.wScenePageNew = a.q;
         m.ClickStateId(a.p);
       }
     }},
    {1026, [](TfrmMain &m, const TMessageArgs &) { m.blackOutOn(); }},
    {1027, [](TfrmMain &m, const TMessageArgs &) { m.blackOutOff(); }},
    {1028,
     [](TfrmMain &m, const TMessageArgs &a) {
       onController(m.wExtraFunctionMainWindowController.get(), [&](auto &c) { c.Activate(0, a.p); });
     }},
    {1029,
     [](TfrmMain &m, const TMessageArgs &a) {
       onController(m.wExtraFunctionMainWindowController.get(), [&](auto &c) { c.DeActivateRC(0, a.p); });
     }},
    // The playback window's release and levels act on the playback pool it shows.
    {1030,
     [](TfrmMain &m, const TMessageArgs &) {
       if (m.PlaybackPool)
         m.PlaybackPool->ReleaseAll();
     }},
    {1031,
     [](TfrmMain &m, const TMessageArgs &a) {
       if (a.p >= 16)
         m.SetDMXInputFaderPosition(100 - a.w);
       else if (m.PlaybackPool)
         m.PlaybackPool->ChangePlaybackSceneByIndex(a.q, a.p, std::clamp(a.w, 0, 100));
     }},
    // The cues window's buttons act on the cue pages' controller.
    {1032,
     [](TfrmMain &m, const TMessageArgs &) {
       if (m.frmCues)
         m.frmCues->btReleaseAll->click();
       else
         onController(m.CuesExtraFunctionController.get(), [](auto &c) { c.ReleaseAll(); });
     }},
    {1033,
     [](TfrmMain &m, const TMessageArgs &a) {
       if (m.frmCues)
         m.frmCues->ReleasePage(a.p);
       else
         onController(m.CuesExtraFunctionController.get(), [&](auto &c) { c.ReleasePage(a.p); });
     }},
    {1034, [](TfrmMain &m, const TMessageArgs &a) { m.PressCue(a.p, a.w); }},
    {1035, [](TfrmMain &m, const TMessageArgs &a) { m.ReleaseCueRC(a.p, a.w); }},
    {1036, [](TfrmMain &m, const TMessageArgs &) { m.OnActionTimelineOff(); }},
    {1037, [](TfrmMain &m, const TMessageArgs &a) { m.PlayTimelineById(a.p); }},
    {1038, ledMessage<1038>},
    {1039, ledMessage<1039>},
    {1040, ledMessage<1040>},
    {1041, ledMessage<1041>},
    {1042, ledMessage<1042>},
    {1043, ledMessage<1043>},
    {1044, ledMessage<1044>},
    {1045, ledMessage<1045>},
    {1046, ledMessage<1046>},
    {1047, ledMessage<1047>},
    {1048, [](TfrmMain &m, const TMessageArgs &) { m.ReleaseWithoutSceneList(); }},
    {1049,
     [](TfrmMain &m, const TMessageArgs &) {
       if (m.frmSceneList)
         m.frmSceneList->btStopClick();
     }},
    {1050, [](TfrmMain &m, const TMessageArgs &a) { m.ActivateScene(a.q, a.p, true); }},
    {1051, [](TfrmMain &m, const TMessageArgs &) { m.mnuReconectarMidiClick(); }},
    {1052,
     [](TfrmMain &m, const TMessageArgs &a) {
       onController(m.CloudRemoteExtraFunctionController.get(), [&](auto &c) { c.Activate(0, a.p); });
     }},
    {1053,
     [](TfrmMain &m, const TMessageArgs &a) {
       onController(m.CloudRemoteExtraFunctionController.get(), [&](auto &c) { c.DeActivateWithTest(0, a.p); });
     }},
    {1054,
     [](TfrmMain &m, const TMessageArgs &) {
       onController(m.CloudRemoteExtraFunctionController.get(), [](auto &c) { c.ReleaseAll(); });
     }},
    {WM_USER_OS2L_LINE,
     [](TfrmMain &m, const TMessageArgs &a) {
       if (a.p < 64)
         m.ProcessOS2LCommand(a.text);
     }},
    {1124, [](TfrmMain &m, const TMessageArgs &a) { m.SendMIDIByUserMessage(a.q, a.p); }},
    // Freeze set by an extra function: the button and all that follows it, without its click
    // handler (which would send feedback of its own). Any non-zero value is on.
    {WM_USER_FREEZE_SET, [](TfrmMain &m, const TMessageArgs &a) { m.SetFreezeButton(a.p != 0); }},
    {WM_USER_SCHEDULER_TOGGLE,
     [](TfrmMain &m, const TMessageArgs &) {
       ++m.SchedulerToggleRequests;
       if (m.Clocks)
         m.Clocks->ToggleScheduler();
     }},
    {WM_USER_TIMECODE_TOGGLE,
     [](TfrmMain &m, const TMessageArgs &) {
       ++m.TimecodeToggleRequests;
       if (m.Clocks)
         m.Clocks->ToggleTimecode();
     }},
    {WM_USER_CONST + WM_USER_CLOSE_PROGRAM, [](TfrmMain &m, const TMessageArgs &) { m.CloseVeltrano(false); }},
    {WM_USER_CONST + WM_USER_CLOSE_PROGRAM_SWITCH_OFF,
     [](TfrmMain &m, const TMessageArgs &) { m.CloseVeltrano(true); }},
    // Refresh of every remote-controlled view.
    {11024,
     [](TfrmMain &m, const TMessageArgs &) {
       if (m.frmCues)
         m.frmCues->RefreshAll();
       if (m.frmCloudRemote)
         m.frmCloudRemote->RefreshAll();
       if (m.frmPlayback)
         m.frmPlayback->RefreshAll();
       if (m.frmSceneList)
         m.frmSceneList->RefreshAll();
       for (const auto &panel : m.freeForms)
         if (panel)
           panel->RefreshControls();
       m.RefreshStateNames();
       m.RefreshExtraFunctionButtons();
     }},
};

} // namespace

bool TfrmMain::mainMessage(QEvent *e) {
  if (e->type() < QEvent::User)
    return false;
  auto *message = dynamic_cast<TMainMessageEvent *>(e);
  if (!message)
    return false;
  runMainMessage(*message);
  return true;
}

void TfrmMain::runMainMessage(const TMainMessageEvent &message) {
  // After the shutdown has freed the windows a message finds nothing (the close messages
  // themselves do nothing twice).
  if (FClosed)
    return;
  const auto *row = std::find_if(std::begin(kMessages), std::end(kMessages),
                                 [&](const TMessageRow &r) { return r.Message == message.Message; });
  if (row == std::end(kMessages))
    return;
  const TMessageArgs args = messageArgs(message.WParam, message.LParam, message.Text);
  try {
    row->Run(*this, args);
  } catch (const std::exception &e) {
    qCWarning(lcCommands) << "message" << message.Message << "failed:" << e.what();
  } catch (...) {
    qCWarning(lcCommands) << "message" << message.Message << "failed";
  }
}

bool RunLEDPanelMessage(IMainLEDPanel &led, int message, int64_t wParam, int64_t lParam) {
  const QByteArray none;
  return runLEDPanelMessage(led, message, messageArgs(wParam, lParam, none));
}

void TfrmMain::SendMIDIByUserMessage(int32_t hi, int32_t lo) {
  const int status = hi & 0xFF;
  const int output = (hi >> 8) & 0xFF;
  const int data1 = (lo >> 8) & 0xFF;
  const int data2 = lo & 0xFF;
  TMMMIDIOut *port = output == 0 ? MIDIOutput1.get() : output == 1 ? MIDIOutput2.get() : nullptr;
  if (!port)
    return;
  // The driver refuses what is no short message; a failure is not the sender's concern.
  try {
    port->PutShort(status, data1, data2);
  } catch (...) {
  }
}

// The message carries the page in LParam and the cell in WParam.
void TfrmMain::PressCue(int32_t index, int32_t value) {
  if (frmCues)
    frmCues->PressCue(index, value);
}

void TfrmMain::ReleaseCueRC(int32_t index, int32_t value) {
  if (frmCues)
    frmCues->ReleaseCueRC(index, value);
}

void TfrmMain::ActivateScene(int32_t page, int32_t index, bool fromTimecode) {
  if (page < 0 || page > 99 || index < 0 || index > 15 || !wStates)
    return;
  // A time-code event reaches a stored scene, the first of a page, or the one after a stored
  // scene (so that a list of new scenes can be recorded in order).
  if (index != 0 && !wStates->Exist(page, index) && !wStates->Exist(page, index - 1))
    return;
  oldScenePageNew = wScenePageNew;
  wScenePageNew = page;
  RefreshStage();
  ClickStateId(index, fromTimecode);
}
