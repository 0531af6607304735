#pragma once
// Strict attribute readers of the pads' stored elements: an absent attribute gives the default,
// a present one that does not convert raises EBadValueError, so that a hand-edited value is
// reported instead of silently becoming something else.

#include "model/XMLUtil.h"

#include <cstdint>

// Decimal or "$" hexadecimal integer text (leading blanks allowed).
int32_t PadIntAttr(TXMLNode node, const char *name, int32_t def);
// "true"/"false" in any case, or an integer (non-zero is true).
bool PadBoolAttr(TXMLNode node, const char *name, bool def);
// A finite number written with "." (or ",").
double PadFloatAttr(TXMLNode node, const char *name, double def);
