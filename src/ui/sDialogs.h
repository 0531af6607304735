#pragma once
// The program's file dialogs: open, save and open-picture. Thin subclasses so that every window
// refers to the program's classes.

#include <QFileDialog>

// The platform's filter text ("name|pattern|name|pattern") as Qt's ("name (pattern);;...").
QString QtDialogFilter(const QString &filter);

// Runs the save dialog modally with the Qt name filter (and the starting folder, when given);
// the chosen path, empty when cancelled.
QString ChooseSaveFileName(QWidget *parent, const QString &nameFilter, const QString &directory = {});

class TsOpenDialog : public QFileDialog {
  Q_OBJECT
public:
  explicit TsOpenDialog(QWidget *parent = nullptr);
};

class TsSaveDialog : public QFileDialog {
  Q_OBJECT
public:
  explicit TsSaveDialog(QWidget *parent = nullptr);
};

// An open dialog whose filter offers the picture formats the program reads.
class TsOpenPictureDialog : public QFileDialog {
  Q_OBJECT
public:
  explicit TsOpenPictureDialog(QWidget *parent = nullptr);
};
