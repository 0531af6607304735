#pragma once
// TfrmConfig: the software options. One table names each control, its caption and the
// configuration attribute it edits; the attribute's setting and default come from the
// configuration file's own table, so a setting is described once. Check boxes edit the boolean
// settings, the spin edit the integer one and the adapter lists the local addresses of the
// remote endpoints.
//
// The cloud link's ID and password change at once with their buttons (also when the dialog is
// cancelled afterwards); the password's digest is never shown nor logged, the ID is shown
// because the user types it into the remote app.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <span>
#include "ui/sBitBtn.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TConfigFile;
class TRC;
class TsCheckBox;
class TsSpinEdit;

// One control of the options: its object name, its caption, the configuration attribute it
// edits (null: the show's own setting that the caller passes) and the heading it stands under
// (0..7, in the order of ConfigDialogHeadings).
struct TConfigDialogRow {
  const char *Control;
  const QString *Caption;
  const char *Attribute;
  int Heading;
};
std::span<const TConfigDialogRow> ConfigDialogRows();
// The eight headings' texts, in the UI language.
QStringList ConfigDialogHeadings();

// The MD5 digest of the UTF-8 bytes of text as 32 lower-case hexadecimal digits (the cloud
// relay's password form).
QString CloudPasswordDigest(const QString &text);

struct TConfigDialogOptions {
  // The show's "activate the last scheduled scene when loading"; null: its box is disabled.
  bool *ActivateLastScheduledSceneWhenLoad = nullptr;
  // The local addresses offered for the endpoints after "0.0.0.0"; unset: the machine's adapters
  // with the loopback address last (a DJ program on the same computer reaches OS2L there).
  std::function<QStringList()> Adapters;
  // What the cloud link is doing, shown under the relay's address.
  QString CloudLinkState;
};

class TfrmConfig : public QDialog {
  Q_OBJECT
public:
  TfrmConfig(TConfigFile &config, TRC *rc, const TConfigDialogOptions &options, QWidget *parent = nullptr);

  // Fills the controls, shows the dialog modally and, on OK, writes every control back into its
  // setting. True on OK.
  bool Config();
  void Fill();
  void Apply();

  TsCheckBox *Check(const char *control) const;
  QComboBox *Adapters(const char *control) const;

  TsSpinEdit *edTouchListSize = nullptr;
  QLineEdit *edId = nullptr;
  QLineEdit *edCirrovaHost = nullptr;
  QLabel *lbCirrovaState = nullptr;
  TsBitBtn *btNewId = nullptr;
  TsBitBtn *btNewPassword = nullptr;
  TsBitBtn *btOk = nullptr;
  TsBitBtn *btCancel = nullptr;

  // OK keeps the dialog open while the relay's address is not one.
  void accept() override;

  void btNewIdClick();
  void btNewPasswordClick();

private:
  void showId();

  TConfigFile &FConfig;
  TRC *FRC;
  TConfigDialogOptions FOptions;
};
