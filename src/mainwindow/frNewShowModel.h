#pragma once
// TfrmNewShowModel: what a new show starts from: an empty show, one of the show templates, or an
// existing show file used as a template.

#include <QDialog>
#include <QString>
#include <vector>
#include "ui/sBitBtn.h"

class QFileDialog;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class TsCheckBox;

// A show template as this window shows it, in the language of the interface.
struct TNewShowTemplate {
  QString Name;
  QString Description;
  QString PictureFile;  // empty or missing: no picture
  QString ShowFile;
};

class TfrmNewShowModel : public QDialog {
  Q_OBJECT
public:
  explicit TfrmNewShowModel(QWidget *parent = nullptr);

  // Shows the window modally. The chosen template, or null; existingFileName is set when an
  // existing show file was chosen. Escape, and any close without OK, choose nothing.
  const TNewShowTemplate *ChooseModel(const std::vector<TNewShowTemplate> &showModels, QString &existingFileName);

  QRadioButton *rbEmpty;
  QRadioButton *rbExistingShow;
  QRadioButton *rbModel;
  TsBitBtn *btOpenExitingShowFile;
  QListWidget *lstModels;
  QLabel *imgModel;
  QPlainTextEdit *lstDescription;
  TsCheckBox *ckShowMeOnNextTime;
  TsBitBtn *btOk;
  QFileDialog *opendlg;

  void lstModelsClick();
  void btOpenExitingShowFileClick();

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void done(int result) override;

private:
  void radioClick();
  const TNewShowTemplate *selected() const;

  const std::vector<TNewShowTemplate> *FShowModels = nullptr;
  QString FShowFileName;
};

// Whether a show file can be read as a show (well-formed, with its root); otherwise false and
// the reason in error.
bool NewShowFileReadable(const QString &fileName, QString &error);
