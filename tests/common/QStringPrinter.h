#pragma once
// Failure messages show a QString as its text in quotes (Google Test finds PrintTo beside the type).
#include <QString>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
