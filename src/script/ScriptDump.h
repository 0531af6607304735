#pragma once
// A readable S-expression form of compiled script trees, for tests and for debugging the
// compiler and the runtime: "(Assign (Local 0) (Add32 (Load (Global 1)) 3))".
#include "script/ScriptModule.h"

#include <QByteArray>

QByteArray DumpScriptNode(const ScriptModule& module, int32_t node);
const char* ScriptOpName(ScriptOp op);
