#pragma once
// The refusals of the file readers, with their parts: the user interface words them in the
// operator's language (ui/ReadErrorText.h); what() is the English text, for the log.

#include <QString>
#include <cstdint>
#include <exception>

#include "platform/Rtl.h"

// The kinds of value an attribute's text must convert to.
enum TValueKind : uint8_t { vkInteger, vkBoolean, vkFloat };

// An attribute's text that is not a value of its kind (a missing attribute that must convert has
// the empty text).
struct TBadValue {
  QString Text;
  TValueKind Kind = vkInteger;
  QString Attribute;
  // "'abc' is not a valid integer value (attribute "clockTime")".
  QString English() const;
};

class EBadValueError : public EConvertError {
public:
  explicit EBadValueError(const TBadValue &value);
  EBadValueError(const QString &text, TValueKind kind, const QString &attribute)
      : EBadValueError(TBadValue{text, kind, attribute}) {}
  TBadValue Value;
};

// A required attribute that an element lacks: ""device": missing attribute "name"".
class EMissingAttributeError : public EConvertError {
public:
  EMissingAttributeError(const QString &element, const QString &attribute);
  QString Element, Attribute;
};

// A section of a file that its reader refused: the section's name and the reader's own refusal
// (null when the reader raised something that is no exception of the library).
class ESectionReadError : public EConvertError {
public:
  ESectionReadError(const QString &section, std::exception_ptr reason);
  QString Section;
  std::exception_ptr Reason;
};

// A value a reader left out while it read the rest: the section, the item of it that held the
// value (1 for the first) and why.
struct TLeftOutValue {
  QString Section;
  int Item = 0;
  TBadValue Value;
};
