#pragma once
// Reading a row of integer attributes of a binding element, each with its range: a missing
// attribute takes its default unless it is required; a text that is not an integer, or a value
// outside the range, drops the element with the reason in the report.

#include <QString>
#include <cstdint>
#include <initializer_list>

#include "model/XMLUtil.h"

struct TBindingReadReport;

struct TNumberField {
  const char *name;
  int32_t lo, hi;
  bool required;
  int32_t def;
  int32_t *out;
};

// False on the first field that fails; the report then holds `what` with the reason.
bool readNumbers(TXMLNode node, std::initializer_list<TNumberField> fields, const QString &what,
                 TBindingReadReport &report);
