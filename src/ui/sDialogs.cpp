/*
 * Presets QFileDialog for opening, saving and picking pictures, and adds helpers for filter text
 * and for asking a save path. The open dialogs accept only a file that exists, while the save
 * dialog also takes a new name.
 */
#include "ui/sDialogs.h"

TsOpenDialog::TsOpenDialog(QWidget *parent) : QFileDialog(parent) {
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::ExistingFile);
}

TsSaveDialog::TsSaveDialog(QWidget *parent) : QFileDialog(parent) {
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
}

TsOpenPictureDialog::TsOpenPictureDialog(QWidget *parent) : QFileDialog(parent) {
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::ExistingFile);
  setNameFilter(QStringLiteral("Pictures (*.png *.jpg *.jpeg *.gif *.bmp)"));
}

// Takes the parts in pairs and adds the pattern only where the name lacks it: "Text|*.txt|All
// (*.*)|*.*" becomes "Text (*.txt);;All (*.*)". A last name without a pattern is dropped.
QString QtDialogFilter(const QString &filter) {
  const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << (parts[i].contains(parts[i + 1]) ? parts[i] : parts[i] + QStringLiteral(" (") + parts[i + 1] + u')');
  return filters.join(QStringLiteral(";;"));
}

QString ChooseSaveFileName(QWidget *parent, const QString &nameFilter, const QString &directory) {
  TsSaveDialog dialog(parent);
  if (!directory.isEmpty())
    dialog.setDirectory(directory);
  dialog.setNameFilter(nameFilter);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().first();
}
