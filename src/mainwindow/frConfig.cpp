/*
 * Edits the program's options in a modal dialog driven by the table kConfigDialogRows. The
 * constructor makes one control per row, Fill copies the settings into the controls and Apply
 * copies them back through the same attribute pointers; Config runs Fill, exec and Apply in that
 * order and skips Apply on cancel. The relay host has its own field and is checked in accept. The
 * cloud ID and password do not wait for Apply: their buttons store them at once.
 */
#include "mainwindow/frConfig.h"

#include "engine/ConfigFile.h"
#include "mainwindow/frPassword.h"
#include "model/DMXPublic.h"
#include "model/DMXPublicGui.h"
#include "platform/MessageHooks.h"
#include "platform/USock.h"
#include "remote/classRC.h"
#include "ui/DialogRoutines.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"
#include "ui/sSpinEdit.h"
#include "ui/DialogButtons.h"

#include <QCryptographicHash>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QVBoxLayout>
#include <cstring>
#include <variant>

namespace {

const char *const kReloadShowAttribute = "reloadshow";
// The IPv4 wildcard for every adapter. Fill puts it first in each list, which makes index 0 the
// fallback.
const char *const kConfigAnyAdapter = "0.0.0.0";

// In the order the dialog shows them, heading by heading.
const TConfigDialogRow kConfigDialogRows[] = {
    {"ckwpShowModelWindowOnNewShow", &lOptionsShowModelWindowOnNewShow, "showmodelwindowonnewshow", 0},
    {"ckReloadShow", &lOptionsReloadLastShow, kReloadShowAttribute, 0},
    {"ckActivateLastScheduledSceneWhenLoad", &lOptionsActivateLastScheduledSceneWhenLoad, nullptr, 0},
    {"ckwpTCPUDPServerActive", &lOptionsUDPServer, "tcpudpserveractive", 1},
    {"cbIPsUDP", &lOptionsNetworkAdapter, "tcpudpserverlocalIP", 1},
    {"ckWebRemoteActive", &lOptionckWebRemote, "webremoteserveractive", 1},
    {"cbIPsWebRemote", &lOptionsNetworkAdapter, "webremoteserverlocalIP", 1},
    {"ckTonwellActive", &lOptionckTonwell, "tonwellserveractive", 1},
    {"cbIPsTonwell", &lOptionsNetworkAdapter, "tonwellserverlocalIP", 1},
    {"ckOS2LActive", &lOptionckOS2L, "os2lserveractive", 1},
    {"cbIPsOS2L", &lOptionsNetworkAdapter, "os2lserverlocalIP", 1},
    {"ckwpShowFixtureName", &lShowFixtureNamesInSelection, "showfixturename", 2},
    {"ckwpDeviceButtonsAdvancedIcons", &lOptionsShowAdvancedFixtureIcons, "advancedIcons", 2},
    {"ckShowPercent", &lOptionsShowDMXasPercent, "showpercent", 3},
    {"ckUIBlinker", &lBlinkSelectedButtons, "blinkselected", 3},
    {"ckShowMenuScenePages", &lOptionsShowPagePanel, "stagepanel", 3},
    {"ckwpRightClickForMenu", &lOptionsRightClickForMenu, "rightclickformenu", 3},
    {"ckShowPADs", &lOptionsShowPADs, "showPADs", 3},
    {"ckTouchActive", &lTouchActive, "touchLevel1Active", 4},
    {"edTouchListSize", &lOptionsTouchListSize, "touchListFontSize", 4},
    {"ckUseAkaiAPCMini", &lOptionsMIDIControllerAkaiAPCMINI, "usecontrollerakaiapcmini", 5},
    {"ckUseBehringerCMDLC1", &lOptionsMIDIControllerBehringerCMDLC1, "usecontrollerbehringercmdlc1", 5},
    {"ckwpExtraFunctionKeysOnlyOnMainForm", &lOptionsExtraFunctionKeysOnlyOnMainForm, "extrafunctionsonlyonmainform",
     6},
    {"ckStartMinimized", &lOptionsStartMinimized, "startMinimized", 6},
    {"ckCirrovaActive", &lOptionckCirrova, "cirrovaclientactive", 7},
};
// Sizes the array of group boxes that the rows' Heading indexes, so headings run from 0 to 7. A
// new heading also needs a text in ConfigDialogHeadings, which is read up to this count.
constexpr int kConfigHeadingCount = 8;
constexpr int kTouchListSizeMin = 10;
constexpr int kTouchListSizeMax = 20;

// The prefix of the control's name decides what the constructor builds: cbIPsUDP becomes an
// adapter list, and a name with neither prefix a check box.
bool configRowIsAdapterList(const TConfigDialogRow &row) { return std::strncmp(row.Control, "cbIPs", 5) == 0; }
// One row matches, edTouchListSize. The constructor, Fill and Apply share a single member for it,
// so a second number row would need a pointer of its own.
bool configRowIsSpinEdit(const TConfigDialogRow &row) { return std::strncmp(row.Control, "ed", 2) == 0; }

QStringList configDialogAdapters() {
  QStringList list;
  FillListWithNetworkAdapters(list, false);
  // Adds the IPv4 loopback address when the list lacks it, so a server can be bound to this
  // machine alone; the IPv6 loopback is left out.
  for (const QHostAddress &a : QNetworkInterface::allAddresses())
    if (a.isLoopback() && a.protocol() == QAbstractSocket::IPv4Protocol && !list.contains(a.toString()))
      list << a.toString();
  return list;
}

}  // namespace

std::span<const TConfigDialogRow> ConfigDialogRows() { return kConfigDialogRows; }

// The position in the list is the row's Heading number. The texts are read at each call rather
// than kept.
QStringList ConfigDialogHeadings() {
  return {llbLKOptions1, llbLKOptions2, llbLKOptions3, llbLKOptions4,
          llbLKOptions5, llbLKOptions6, llbLKOptions7, llbLKOptions8};
}

// Gives the MD5 of the UTF-8 text as 32 lower-case hex digits. Only the local UTF-8 copy is
// overwritten with zeros; the caller's text remains the caller's to clear.
QString CloudPasswordDigest(const QString &text) {
  QByteArray utf8 = text.toUtf8();
  const QByteArray digest = QCryptographicHash::hash(utf8, QCryptographicHash::Md5);
  utf8.fill('\0');
  return QString::fromLatin1(digest.toHex());
}

// The configuration is held by reference and rc as a plain pointer, so both have to outlive the
// dialog; rc may be null. The options are copied, but the scene flag inside them is a pointer
// whose target must still exist in Fill and Apply.
TfrmConfig::TfrmConfig(TConfigFile &config, TRC *rc, const TConfigDialogOptions &options, QWidget *parent)
    : QDialog(parent), FConfig(config), FRC(rc), FOptions(options) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmConfig"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(lOptionsWindow);
  // Fill calls Adapters without a check, so it must be filled in here when the caller gave none.
  if (!FOptions.Adapters)
    FOptions.Adapters = configDialogAdapters;

  auto *layout = new QVBoxLayout(this);
  auto *columns = new QHBoxLayout;
  layout->addLayout(columns);
  QVBoxLayout *column[2] = {new QVBoxLayout, new QVBoxLayout};
  columns->addLayout(column[0]);
  columns->addLayout(column[1]);
  // The remote connections fill the right column with the cloud access; the rest the left.
  const QStringList headings = ConfigDialogHeadings();
  QGridLayout *group[kConfigHeadingCount] = {};
  for (int h = 0; h < kConfigHeadingCount; ++h) {
    auto *box = new QGroupBox(headings[h], this);
    box->setObjectName(QStringLiteral("gbOptions%1").arg(h + 1));
    group[h] = new QGridLayout(box);
    column[(h == 1 || h == 7) ? 1 : 0]->addWidget(box);
  }
  for (QVBoxLayout *c : column)
    c->addStretch(1);

  for (const TConfigDialogRow &row : kConfigDialogRows) {
    QGridLayout *g = group[row.Heading];
    // rowCount() is one past the last row, which puts each control under the one before. An empty
    // grid already reports 1, so row 0 stays unused.
    const int line = g->rowCount();
    const QString name = QLatin1String(row.Control);
    if (configRowIsAdapterList(row)) {
      // Beside the endpoint's box above it.
      auto *label = new QLabel(*row.Caption, this);
      auto *list = new TsComboBox(this);
      list->setObjectName(name);
      label->setBuddy(list);
      g->addWidget(label, line, 0);
      g->addWidget(list, line, 1);
    } else if (configRowIsSpinEdit(row)) {
      auto *label = new QLabel(*row.Caption, this);
      edTouchListSize = new TsSpinEdit(this);
      edTouchListSize->setObjectName(name);
      edTouchListSize->setRange(kTouchListSizeMin, kTouchListSizeMax);
      label->setBuddy(edTouchListSize);
      g->addWidget(label, line, 0);
      g->addWidget(edTouchListSize, line, 1, Qt::AlignLeft);
    } else {
      auto *box = new TsCheckBox(this);
      box->setObjectName(name);
      box->setText(*row.Caption);
      g->addWidget(box, line, 0, 1, 2);
    }
  }

  // The cloud access: the ID with its two buttons.
  QGridLayout *cloud = group[7];
  // Taken after the table's rows are in place; the cloud controls sit at fixed offsets from it.
  // With the one table row of this heading it is 2.
  const int line = cloud->rowCount();
  auto *idLabel = new QLabel(lOptionlbCirrovaID, this);
  edId = new QLineEdit(this);
  edId->setObjectName(QStringLiteral("edId"));
  edId->setReadOnly(true);
  edId->setAlignment(Qt::AlignCenter);
  idLabel->setBuddy(edId);
  cloud->addWidget(idLabel, line, 0);
  cloud->addWidget(edId, line, 1);
  auto *cloudButtons = new QHBoxLayout;
  btNewId = NewNamedButton(this, "btNewId", lOptionsCirrovaNewID);
  btNewPassword = NewNamedButton(this, "btNewPassword", lOptionsCirrovaNewPassword);
  cloudButtons->addWidget(btNewId);
  cloudButtons->addWidget(btNewPassword);
  cloud->addLayout(cloudButtons, line + 1, 0, 1, 2);
  // The relay's address, and what the link was doing under it.
  auto *hostLabel = new QLabel(lOptionlbCirrovaHost, this);
  edCirrovaHost = new QLineEdit(this);
  edCirrovaHost->setObjectName(QStringLiteral("edCirrovaHost"));
  edCirrovaHost->setMaxLength(300);
  hostLabel->setBuddy(edCirrovaHost);
  cloud->addWidget(hostLabel, line + 2, 0);
  cloud->addWidget(edCirrovaHost, line + 2, 1);
  lbCirrovaState = new QLabel(FOptions.CloudLinkState, this);
  lbCirrovaState->setObjectName(QStringLiteral("lbCirrovaState"));
  lbCirrovaState->setWordWrap(true);
  // The state is a text handed over when the dialog was made and is not updated while it is open;
  // without one the label takes no room.
  lbCirrovaState->setVisible(!FOptions.CloudLinkState.isEmpty());
  cloud->addWidget(lbCirrovaState, line + 3, 0, 1, 2);
  btNewId->setEnabled(FRC != nullptr);
  btNewPassword->setEnabled(FRC != nullptr);
  connect(btNewId, &QPushButton::clicked, this, &TfrmConfig::btNewIdClick);
  connect(btNewPassword, &QPushButton::clicked, this, &TfrmConfig::btNewPasswordClick);

  layout->addLayout(NewDialogOkCancel(this, btOk, btCancel, TOkCancelOrder::OkFirst));
  // Without a flag to write to, the box is disabled, and Fill and Apply leave the row alone.
  if (auto *box = Check("ckActivateLastScheduledSceneWhenLoad"))
    box->setEnabled(FOptions.ActivateLastScheduledSceneWhenLoad != nullptr);
  AutoSizeCheckBox(this);
  HDPIResizeButtons(this);
}

// Finds a control by the object name the constructor took from the table and gives null when name
// or class does not match. Fill and Apply use the result unchecked, so a row's prefix has to fit
// the type of its setting.
TsCheckBox *TfrmConfig::Check(const char *control) const {
  return findChild<TsCheckBox *>(QLatin1String(control));
}

QComboBox *TfrmConfig::Adapters(const char *control) const {
  return findChild<QComboBox *>(QLatin1String(control));
}

void TfrmConfig::showId() { edId->setText(FRC ? FRC->GetIdAsStringUI() : QString()); }

void TfrmConfig::Fill() {
  const QStringList adapters = QStringList{QLatin1String(kConfigAnyAdapter)} + FOptions.Adapters();
  for (const TConfigDialogRow &row : kConfigDialogRows) {
    // A row without an attribute has no entry in the configuration; its value lives behind the
    // pointer in FOptions.
    if (!row.Attribute) {
      if (FOptions.ActivateLastScheduledSceneWhenLoad)
        Check(row.Control)->setChecked(*FOptions.ActivateLastScheduledSceneWhenLoad);
      continue;
    }
    if (std::strcmp(row.Attribute, kReloadShowAttribute) == 0) {
      // Kept on the configuration's root element itself; unchecked when missing.
      Check(row.Control)->setChecked(hasAttribute(wpConfigNode, kReloadShowAttribute) &&
                                     getAttributeBoolean(wpConfigNode, kReloadShowAttribute, false));
      continue;
    }
    const TConfigAttribute *attribute = FConfig.Attribute(row.Attribute);
    if (!attribute)
      continue;
    // The pointer type in target picks the control: bool for a check box, int32_t for the number
    // field, QString for an adapter list. The first star opens the variant's entry, the second
    // reaches the setting itself.
    if (auto *b = std::get_if<bool *>(&attribute->target)) {
      Check(row.Control)->setChecked(**b);
    } else if (auto *i = std::get_if<int32_t *>(&attribute->target)) {
      edTouchListSize->setValue(**i);  // limited to the range
    } else if (auto *s = std::get_if<QString *>(&attribute->target)) {
      // An address no longer on the machine shows (and is then stored as) every adapter.
      QComboBox *list = Adapters(row.Control);
      // Emptied first, or a second Fill would list the adapters twice.
      list->clear();
      list->addItems(adapters);
      // indexOf gives -1 for a missing address and max lifts that to 0; the first real adapter has
      // index 1.
      list->setCurrentIndex(std::max(0, static_cast<int>(adapters.indexOf(**s))));
    }
  }
  edCirrovaHost->setText(FConfig.Settings.CirrovaHost);
  showId();
}

// Checks the relay host before the dialog may close. Only a bad host or a bad port refuses it;
// other results pass. Returning without QDialog::accept keeps the dialog open with all entries, so
// exec does not end and Apply does not run. The parsed address itself is not used.
void TfrmConfig::accept() {
  TRelayAddress address;
  const TRelayAddressCheck check = ParseRelayAddress(edCirrovaHost->text(), address);
  if (check == TRelayAddressCheck::BadHost || check == TRelayAddressCheck::BadPort) {
    pErr(lOptionsCirrovaHostInvalid.arg(edCirrovaHost->text().trimmed()));
    edCirrovaHost->setFocus();
    return;
  }
  QDialog::accept();
}

// Runs after accept has passed the host. The table's values go straight into the settings through
// target; only reloadshow and the host are also handed to an attribute call here.
void TfrmConfig::Apply() {
  for (const TConfigDialogRow &row : kConfigDialogRows) {
    if (!row.Attribute) {
      if (FOptions.ActivateLastScheduledSceneWhenLoad)
        *FOptions.ActivateLastScheduledSceneWhenLoad = Check(row.Control)->isChecked();
      continue;
    }
    const TConfigAttribute *attribute = FConfig.Attribute(row.Attribute);
    if (!attribute)
      continue;
    if (auto *b = std::get_if<bool *>(&attribute->target))
      **b = Check(row.Control)->isChecked();
    else if (auto *i = std::get_if<int32_t *>(&attribute->target))
      **i = edTouchListSize->value();
    else if (auto *s = std::get_if<QString *>(&attribute->target))
      **s = Adapters(row.Control)->currentText();
    if (std::strcmp(row.Attribute, kReloadShowAttribute) == 0)
      SetConfigAttribute(kReloadShowAttribute, Check(row.Control)->isChecked());
  }
  // Written only when changed: a file without the attribute stays as it was.
  const QString host = edCirrovaHost->text().trimmed();
  // Both sides are compared after trimming the field, so added spaces alone do not cause a write.
  if (host != FConfig.Settings.CirrovaHost) {
    FConfig.Settings.CirrovaHost = host;
    FConfig.WriteAttribute("cirrovahost");
  }
}

// Returns true only when the dialog was accepted and the settings have been applied. Fill runs on
// each call, so a reopened dialog drops entries that were cancelled before.
bool TfrmConfig::Config() {
  Fill();
  if (exec() != QDialog::Accepted)
    return false;
  Apply();
  return true;
}

void TfrmConfig::btNewIdClick() {
  if (!FRC || !fQuestion(lOptionsCreateCirrovaNewIDConfirm))
    return;
  FRC->GenerateNewID();
  // Kept at once: the old ID cannot come back, whatever closes the dialog.
  FConfig.Settings.CloudID = FRC->GetIdAsString();
  FConfig.WriteAttribute("cloud1");
  // The field shows the ID in its display form, while the settings keep the one from
  // GetIdAsString.
  showId();
}

void TfrmConfig::btNewPasswordClick() {
  if (!FRC || !fQuestion(lOptionsCirrovaNewPasswordConfirm))
    return;
  TfrmPassword window(this);
  window.SetParts(false, false, true);
  // The same window is shown again after a refusal, until a password is accepted or the operator
  // cancels.
  while (window.exec() == QDialog::Accepted) {
    // The trimmed text goes back into the fields, as it is judged.
    window.edPassword1->setText(window.edPassword1->text().trimmed());
    window.edPassword2->setText(window.edPassword2->text().trimmed());
    QString first = window.edPassword1->text();
    QString second = window.edPassword2->text();
    // Judged after trimming: "ab " typed twice counts as two characters and is refused, while
    // three equal characters pass.
    const bool accepted = !first.isEmpty() && first == second && first.size() >= 3;
    QString digest = accepted ? CloudPasswordDigest(first) : QString();
    // The digest has to be taken before this point, because fill overwrites the text it is made
    // from.
    first.fill(QChar(u'\0'));
    second.fill(QChar(u'\0'));
    if (accepted) {
      FRC->SetPasswordMD5(digest);
      // Read back from FRC, so the settings hold the same value as the remote control. It is
      // written at once, and cancelling the options dialog afterwards does not undo it.
      FConfig.Settings.CloudPasswordMD5 = FRC->GetPasswordMD5();
      FConfig.WriteAttribute("pw1");
      digest.fill(QChar(u'\0'));
      break;
    }
    pErr(lPasswordError);
  }
  // Reached both after an accepted password and after a cancel.
  window.Wipe();
}
