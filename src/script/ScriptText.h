#pragma once
// Conversion between the program's text and the scripts' 8-bit text (Windows-1252, the code
// page of the desk's user-interface languages). Characters that code page cannot hold become
// '?'; a surrogate pair is one character and becomes one '?'.
#include <QByteArray>
#include <QString>

QByteArray ToScriptCodePage(const QString& text);
QString FromScriptCodePage(const QByteArray& text);
