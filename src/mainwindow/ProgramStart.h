#pragma once
// The steps of the program's start that do not need a window: the program folder and version
// texts, the command line, and where the start show is found. The program entry (src/app) and
// the main window's creation call them; tests call them with a temporary program folder.

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

// wpBaseDir := the folder of `executablePath`, ending with exactly one "/".
void SetProgramFolder(const QString &executablePath);

// Makes the "shows" folder of wpBaseDir when it is missing, so that Open and Save As start there
// and not in whatever folder a file dialog used last; a folder that cannot be made (a program
// folder the operator may not write) is only logged.
void MakeShowsFolder();

// Reads "ver.dat" in wpBaseDir: line 1 into wpVersion, line 2 into wpVersionDate (empty when the
// file has one line). A missing file gives wpVersion "2021" and leaves wpVersionDate empty. A
// file that exists but cannot be read throws std::runtime_error (the start ends with a report).
void ReadVersionFile();

// The command line as the main window reads it: argument 1 "-no3d" (exact, letter case counts)
// turns the 3D view off and the show is argument 2; otherwise the show is argument 1.
struct TCommandLine {
  bool Allow3D = true;
  QString FileName;  // empty: no show named
};
// `arguments` without the program's own name.
TCommandLine ParseCommandLine(const QStringList &arguments);

// The file a show name given on the command line opens: the name itself when that file exists,
// else the same name inside the shows folder (wpBaseDir + wpShowsDir), else the empty text.
QString ResolveCommandLineShow(const QString &fileName);

// Messages of the program's start and end; quiet unless asked for
// (QT_LOGGING_RULES="veltrano.program.info=true").
Q_DECLARE_LOGGING_CATEGORY(lcProgram)
