#pragma once
// A test unit SYSTEM for the script compiler: constants and routine declaration texts handed
// over by the "uses" callback, as the real hosts do.
#include "script/ScriptCompiler.h"

#include <QFile>
#include <QString>
#include <utility>
#include <vector>

inline std::vector<QByteArray> ReadScriptDataLines(const QString& name) {
  std::vector<QByteArray> lines;
  QFile f(QStringLiteral(VELTRANO_TEST_DATA "/script/") + name);
  if (!f.open(QIODevice::ReadOnly)) return lines;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (!l.trimmed().isEmpty()) lines.push_back(l.trimmed());
  return lines;
}

struct ScriptTestUnit {
  std::vector<std::pair<QByteArray, int64_t>> Constants;
  std::vector<QByteArray> Declarations;
  std::vector<std::pair<QByteArray, std::vector<ScriptTypeId>>> Entries;
  std::vector<QByteArray> UnitsAsked;  // every unit name the compiler asked for, in order
  std::vector<bool> Added;             // AddRoutine's answer per declaration (last compile)

  // The extra-function unit (93 constants, 74 declarations) plus Print and the entry MAIN.
  static ScriptTestUnit ExtraFunctions() {
    ScriptTestUnit u;
    for (const QByteArray& l : ReadScriptDataLines(QStringLiteral("ef_constants.txt"))) {
      const int eq = l.indexOf('=');
      u.Constants.push_back({l.left(eq), l.mid(eq + 1).toLongLong()});
    }
    u.Declarations = ReadScriptDataLines(QStringLiteral("ef_declarations.txt"));
    u.Declarations.push_back("procedure Print(s: string);");
    u.Entries = {{"MAIN", {}}, {"ONREGISTER", {}}, {"ONSTART", {}}, {"ONEXECUTE", {}},
                 {"ONTERMINATE", {}}};
    return u;
  }
  // The LED script unit (24 colour constants, 46 declarations) with its five entry points.
  static ScriptTestUnit Led() {
    ScriptTestUnit u;
    const char* const names[] = {"CL_WHITE", "CL_YELLOWL", "CL_YELLOW", "CL_YELLOWD", "CL_REDLL",
                                 "CL_REDL", "CL_RED", "CL_REDD", "CL_MAGENTAL", "CL_MAGENTA",
                                 "CL_MAGENTAD", "CL_PURPLE", "CL_CYAN", "CL_BLUEL", "CL_BLUE",
                                 "CL_BLUED", "CL_GREENLL", "CL_GREENL", "CL_GREEN", "CL_GREEND",
                                 "CL_AMBARL", "CL_AMBAR", "CL_AMBARD", "CL_OFF"};
    int64_t v = 0xFFFFFF;
    for (const char* n : names) {
      u.Constants.push_back({n, v});
      v = (v * 7 + 13) & 0xFFFFFF;
    }
    u.Declarations = ReadScriptDataLines(QStringLiteral("led_declarations.txt"));
    u.Entries = {{"ONSTART", {}}, {"ONREGISTER", {}}, {"ONEXECUTE", {tyInteger, tyInteger}},
                 {"ONSETPARAMETERINTEGER", {tyString, tyInteger}},
                 {"ONSETPARAMETERSTRING", {tyString, tyString}}};
    return u;
  }

  ScriptUsesCallback Callback() {
    return [this](ScriptCompiler& c, const QByteArray& unit) {
      UnitsAsked.push_back(unit);
      if (unit != "SYSTEM") return false;
      Added.clear();
      for (const auto& k : Constants) c.AddConstant(k.first, k.second);
      for (const QByteArray& d : Declarations) Added.push_back(c.AddRoutine(d));
      for (const auto& e : Entries) c.AddEntryPoint(e.first, e.second);
      return true;
    };
  }

  ScriptCompileResult Compile(const QString& source) {
    return CompileScriptSource(source, Callback());
  }
};
