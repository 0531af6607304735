#pragma once
// What a refused file says to the operator: the readers below the user interface raise their
// refusals with the parts of the message, in English for the log; this words the ones it knows
// in the language in force and hands any other's text on as it is.

#include <exception>

#include <QString>

#include "model/ReadErrors.h"

// The words of a refusal: the operator's language in force, or English (the log's).
enum class TReadWords { Operator, English };

QString ReadErrorText(const std::exception &e);
// "'abc' is not a valid integer value (attribute "clockTime")", the kind named in the language.
QString BadValueText(const TBadValue &value, TReadWords words = TReadWords::Operator);
// One line under the notice that values of the show's scenes were left out: the scene (its page,
// key and name as the desk writes them) and the value left out of it.
QString LeftOutSceneValueText(const QString &scene, const TLeftOutValue &value,
                              TReadWords words = TReadWords::Operator);
