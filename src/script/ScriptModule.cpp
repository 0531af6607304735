/*
 * Answers lookups on a compiled module: which exported routine has a given name, whether its
 * parameters can take the host's arguments, and what family a type belongs to. FindEntry joins the
 * first two, and the type tests give false for an id outside Types.
 */
#include "script/ScriptModule.h"

int32_t ScriptModule::FindRoutine(const QByteArray& upperName) const {
  auto it = Exports.find(upperName);
  return it == Exports.end() ? -1 : it->second;
}

bool ScriptModule::IsIntegerType(ScriptTypeId t) const {
  if (t < 0 || size_t(t) >= Types.size()) return false;
  const ScriptType& ty = Types[size_t(t)];
  // Relies on the order of ScriptTypeKind, where the integer kinds come first and end with
  // stkInt64. A subrange is judged by its host.
  if (ty.Kind <= stkInt64) return true;
  return ty.Kind == stkSubrange && IsIntegerType(ty.Base);
}

bool ScriptModule::IsOrdinal(ScriptTypeId t) const {
  if (t < 0 || size_t(t) >= Types.size()) return false;
  const ScriptTypeKind k = Types[size_t(t)].Kind;
  return k <= stkSubrange;
}

bool ScriptModule::IsReal(ScriptTypeId t) const {
  if (t < 0 || size_t(t) >= Types.size()) return false;
  const ScriptTypeKind k = Types[size_t(t)].Kind;
  return k == stkSingle || k == stkDouble;
}

bool ScriptModule::AcceptsArguments(const ScriptSignature& sig,
                                    const std::vector<ScriptTypeId>& args) const {
  if (sig.Params.size() != args.size()) return false;
  for (size_t i = 0; i < args.size(); ++i) {
    const ScriptParam& p = sig.Params[i];
    // A var or out parameter needs the address of a variable, which an argument passed by value
    // does not have.
    if (p.Mode != ScriptParamMode::pmValue && p.Mode != ScriptParamMode::pmConst) return false;
    if (args[i] == tyString) {
      if (TypeOf(p.Type).Kind != stkString) return false;
    } else if (args[i] == tyInteger) {
      // Integer subranges and reals qualify too, but Boolean, Char and enumeration parameters do
      // not.
      if (!IsIntegerType(p.Type) && !IsReal(p.Type)) return false;
    } else if (args[i] != p.Type) {
      return false;
    }
  }
  return true;
}

int32_t ScriptModule::FindEntry(const QByteArray& upperName,
                                const std::vector<ScriptTypeId>& args) const {
  const int32_t r = FindRoutine(upperName);
  if (r < 0 || !AcceptsArguments(Routines[size_t(r)].Sig, args)) return -1;
  return r;
}
