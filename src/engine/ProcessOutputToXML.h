#pragma once
// Stores an output buffer in a show file by fixture name and channel type rather than by DMX
// address ("defaultchannelvalues"), so that the levels follow a fixture that is re-patched.

#include "model/XMLUtil.h"

#include <cstdint>

class TProcessOutput;
class TDevices;

// Writes the buffer into node as a "values" list, leaving out levels equal to defaultValue.
void ProcessOutputgetXML(TXMLNode node, const TProcessOutput &po, const TDevices &devices, int32_t defaultValue);
// Writes the stored levels into the channels each named fixture occupies now.
void ProcessOutputDefine(TXMLNode node, TProcessOutput &po, const TDevices &devices);
