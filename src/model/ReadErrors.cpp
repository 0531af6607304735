/*
 * Composes each refusal's English text in the base-class initializer, from the same arguments that
 * fill its fields. A section's text ends with the message drawn from the exception it stores.
 */
#include "model/ReadErrors.h"

namespace {
const char *kindName(TValueKind kind) {
  switch (kind) {
    case vkBoolean:
      return "boolean";
    case vkFloat:
      return "floating point";
    case vkInteger:
      break;
  }
  return "integer";
}

std::string reasonText(const std::exception_ptr &reason) {
  if (!reason)
    return "unknown error";
  // An exception_ptr gives no direct access to its object, so it is rethrown and caught to reach
  // the message.
  try {
    std::rethrow_exception(reason);
  } catch (const std::exception &e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}
} // namespace

QString TBadValue::English() const {
  // One pass over the pattern: a "%1" or a quotation mark in the text stays as written.
  return QStringLiteral("'%1' is not a valid %2 value (attribute \"%3\")")
      .arg(Text, QLatin1String(kindName(Kind)), Attribute);
}

EBadValueError::EBadValueError(const TBadValue &value)
    : EConvertError(value.English().toStdString()), Value(value) {}

EMissingAttributeError::EMissingAttributeError(const QString &element, const QString &attribute)
    : EConvertError(QStringLiteral("\"%1\": missing attribute \"%2\"").arg(element, attribute).toStdString()),
      Element(element), Attribute(attribute) {}

// The base is initialized before the members, so reasonText reads the pointer before it is moved
// into Reason.
ESectionReadError::ESectionReadError(const QString &section, std::exception_ptr reason)
    : EConvertError("section \"" + section.toStdString() + "\": " + reasonText(reason)), Section(section),
      Reason(std::move(reason)) {}
