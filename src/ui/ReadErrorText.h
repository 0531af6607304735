#pragma once
// What a refused file says to the operator: the readers below the user interface raise their
// refusals with the parts of the message, in English for the log; this words the ones it knows
// in the language in force and hands any other's text on as it is.

#include <exception>

#include <QString>

QString ReadErrorText(const std::exception &e);
