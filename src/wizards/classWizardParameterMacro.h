#pragma once
// The macro wizard: the wizard parameter kind that plays fixture macros. It holds an ordered
// list of macro names and, step by step, writes the channel values of the current macro into the
// wizard's output buffer for every entry whose fixtures define a macro of that name; entries can
// take the list in blocks (alternate), mirrored, reversed, or stop at the list's end.
//
// Threads: Execute on the output thread; it does no string work: the names are resolved to each
// fixture's macro when the parameter reloads. Setters, SetParameter and ReloadParameters on the
// user-interface thread.

#include <QStringList>
#include <vector>

#include "wizards/classWizardParameter.h"

class TMacro;

class TWizardParameterMacro : public TWizardParameter {
public:
  explicit TWizardParameterMacro(const TWizardParameterContext &context);
  ~TWizardParameterMacro() override;

  void ResetParams() override;
  void ResetRuntimeVarsParams() override;
  void Execute(bool forPlayback, int32_t playbackLevel, bool audioOn, bool ledFrameBlackout) override;
  void SetParameter(const QString &text, const QString &selectedName, bool testSolo) override;
  QString GetParameter() const override;
  void ReloadParameters() override;

  void SetAlternate(int32_t v) { FAlternate = v; }
  void SetMirror(bool v) { FMirror = v; }
  void SetStopOnListEnd(bool v) { FStopOnListEnd = v; }
  void SetReverse(bool v) { FReverse = v; }
  void SetMaxSpeedOnAudio(bool v) { FMaxSpeedOnAudio = v; }
  // The macro names in playing order; the fixtures' macros are looked up again.
  void SetMacroList(const QStringList &names);

  int32_t Alternate() const { return FAlternate; }
  bool Mirror() const { return FMirror; }
  bool StopOnListEnd() const { return FStopOnListEnd; }
  bool Reverse() const { return FReverse; }
  bool MaxSpeedOnAudio() const { return FMaxSpeedOnAudio; }
  const QStringList &MacroList() const { return FMacroList; }
  int32_t CurrentArrayIndexValue() const { return CurrentArrayIndex; }

private:
  // The macro of name index m written for every fixture of entry i (and its mirror).
  void applyMacro(int32_t m, int32_t i, bool mirror);
  void resolveMacros();

  int32_t RunCount = 0;
  int32_t CountCicle = 0;
  int32_t CurrentArrayIndex = 0;
  int32_t CurrentArrayIndexAlternate = 0;
  int32_t CountAlternate = 0;
  int32_t FAlternate = 0;
  bool FMirror = false;
  bool FStopOnListEnd = false;
  bool FReverse = false;
  bool FMaxSpeedOnAudio = false;
  QStringList FMacroList;
  // [name index][entry][fixture]: the fixture's macro of that name, null when it has none.
  std::vector<std::vector<std::vector<const TMacro *>>> FResolved;
};
