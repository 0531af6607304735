#pragma once
// Example scripts kept as plain text files with the extension ".korvscript" in a folder of the
// program ("scriptdmx" for the extra functions, "scriptgen" for the LED effects). The editors
// only read them.

#include <QString>
#include <QStringList>

// The names (without folder and extension) of the folder's ".korvscript" files in listing
// order; a missing folder lists nothing.
QStringList ScriptPresetNames(const QString &folder);
// The file of a listed name.
QString ScriptPresetPath(const QString &folder, const QString &name);
// Reads a preset file into text. False, and text untouched, when the file cannot be read, holds
// more than a script may (1 MiB) or is not text (a NUL byte). UTF-8 is read as such; any other
// bytes as the 8-bit code page, as the show files store scripts.
bool ReadScriptPresetFile(const QString &path, QString &text);
