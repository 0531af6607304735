#pragma once
// File dialog filters: the "text|pattern|text|pattern" form the texts and the windows give them
// in, as Qt's name filters, and the show files' filter in the desk's language.

#include <QString>
#include <QStringList>

// A file dialog filter in the "text|pattern|text|pattern" form as Qt name filters. A pattern
// "*.*" (every file) becomes "*"; patterns separated by ";" are separated by blanks.
QStringList FileFilterToQt(const QString &filter);

// Show files, then every file (lAllFiles), as one filter text of Qt's file dialogs.
QString ShowFileDialogFilter();
