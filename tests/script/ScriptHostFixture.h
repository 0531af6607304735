#pragma once
// Runs extra-function scripts against the real script host: the show's devices and saved
// positions go through SCUpdateFixtures, a script is compiled with SCScriptOnUses (plus a test
// routine Print) and called with a run context of its own buffer and parameter list; the window
// messages the routines post are recorded instead of reaching a main window.
#include "model/classProcessOutput.h"
#include "model/classDevices.h"
#include "platform/MainMessages.h"
#include "script/SCParameterList.h"
#include "script/ScriptCompiler.h"
#include "script/ScriptRuntime.h"
#include "script/scriptHelper.h"
#include "engine/classWizardPosition.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

struct TRecordedMessage {
  int Message;
  int64_t WParam, LParam;
  bool operator==(const TRecordedMessage &) const = default;
};

class TMessageRecorder : public IMainMessageSink {
public:
  std::vector<TRecordedMessage> Posted;
  void Post(int message, int64_t wParam, int64_t lParam) override { Posted.push_back({message, wParam, lParam}); }
};

class ScriptHostTest : public ::testing::Test {
protected:
  TDevices Devices;
  TWizardFixturePositionsList Positions;
  TProcessOutput Buffer;
  TSCParameterList Parameters;
  TSCWalkStates Walks;
  TSCRunContext Context;
  QStringList Printed;
  TMessageRecorder Messages;

  void SetUp() override {
    FPreviousSink = SetMainMessageSink(&Messages);
    ResetScriptGlobalsVars();
    Buffer.ResetChannelsFull();
    Context.Channels = &Buffer;
    Context.Parameters = &Parameters;
    Context.Walks = &Walks;
  }
  void TearDown() override {
    SetMainMessageSink(FPreviousSink);
    TDevices none;
    SCUpdateFixtures(none, nullptr);
  }

  // A fixture with the given roles (channel type, fixture channel from 1).
  TDevice &AddFixture(const QString &name, int start, int count, TFixtureType type, int wizardGroup = -1,
                      std::initializer_list<std::pair<int, int>> roles = {}) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = name;
    d->StartChannel = start;
    d->ChannelCount = count;
    d->FixType = type;
    d->WizardGroup = wizardGroup;
    for (auto [t, c] : roles) {
      d->ChannelType[static_cast<size_t>(t)] = c;
      d->ChannelAvalability[static_cast<size_t>(t)] = true;
    }
    return *Devices.AddDevice(std::move(d));
  }
  void Publish() {
    Devices.RefreshChannelTypes();
    SCUpdateFixtures(Devices, &Positions);
  }

  ScriptUsesCallback Uses() {
    return [](ScriptCompiler &c, const QByteArray &unit) {
      if (!SCScriptOnUses(c, unit))
        return false;
      c.AddRoutine("procedure Print(s: string);");
      return true;
    };
  }

  // Compiles and loads a script into rt; false (with a test failure) when either fails.
  bool Load(ScriptRuntime &rt, const QString &source) {
    const ScriptCompileResult r = CompileScriptSource(source, Uses());
    for (const ScriptMessage &m : r.Messages)
      if (m.IsError)
        ADD_FAILURE() << m.Formatted().toStdString() << "\n" << source.toStdString();
    ScriptLimits limits;
    limits.ProcessorTime = std::chrono::seconds(30);
    rt.SetLimits(limits);
    SCRegisterRoutines(rt);
    rt.Register("PRINT", "procedure Print(s: string);",
                MakeScriptHostFunction([this](void *, QString s) { Printed << s; }));
    const bool ok = r.CanRun && rt.Load(r.Module);
    EXPECT_TRUE(ok) << rt.LoadError().toStdString();
    return ok;
  }

  // Runs an entry point of a whole script with the test's context; what it printed.
  QStringList RunEntry(const QString &source, const QByteArray &entry, void *context) {
    Printed.clear();
    ScriptRuntime rt;
    if (!Load(rt, source))
      return {};
    Context.TakeFixtures();
    const ScriptRunError e = rt.Call(rt.FindEntry(entry), {}, context);
    EXPECT_EQ(e.Status, ScriptRunStatus::rsOk) << e.Formatted().toStdString();
    return Printed;
  }
  // Runs body as the script's ONEXECUTE (locals i, j, k: integer; s: string; b: boolean).
  QStringList Run(const QString &body, void *context) {
    return RunEntry(QStringLiteral("procedure OnExecute;\nvar i, j, k: integer; s: string; b: boolean;\nbegin\n") +
                        body + QStringLiteral("\nend;"),
                    "ONEXECUTE", context);
  }
  QStringList Run(const QString &body) { return Run(body, &Context); }

private:
  IMainMessageSink *FPreviousSink = nullptr;
};
