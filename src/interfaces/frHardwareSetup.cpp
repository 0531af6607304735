/*
 * Lets the operator edit a list of DMX network interfaces, either in a simple mode with a single
 * address or in an advanced mode with a table. Fill keeps a pointer to the caller's list, and
 * table row i stands for entry i of that list. Commands that add, remove or switch entries change
 * the list and then call RefreshList, which rebuilds the rows, the selection and the alert; the
 * universe edits change one entry and its cell in place. The automatic search adds entries from
 * network replies, handed over to the user-interface thread. OK stores the mode and address in the
 * list and closes only if Links.Apply, when set, accepts it.
 */
#include "interfaces/frHardwareSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

#include "interfaces/ArtNetPublic.h"
#include "interfaces/ArtPollSearch.h"
#include "interfaces/DMXUniverses.h"
#include "interfaces/InterfacesInfo.h"
#include "interfaces/frAddInterfaceDialog.h"
#include "interfaces/frHardwareSetupEditAsText.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "platform/UserInterfaceCalls.h"
#include "platform/USock.h"
#include "ui/DialogRoutines.h"
#include "ui/DMXUtils.h"
#include "ui/ScreenDPI.h"
#include "ui/ScreenGeometry.h"
#include "ui/frProgress.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"
#include "ui/sLabel.h"
#include "ui/sListView.h"
#include "ui/sPanel.h"
#include "ui/sRadioButton.h"
#include "ui/sSpinEdit.h"

namespace {
// The program that configures Art-Net nodes, when it lies beside the desk.
const QString NODE_TUNER = QStringLiteral("NodeTuner");

QString SpeedText(const TInterfaceInfo &entry) {
  // Entries that can be inputs have no sending speed, so their cell stays empty.
  if (entry.GetCanBeInput())
    return {};
  return entry.HalfSpeed() ? QStringLiteral("1/2") : QStringLiteral("FULL");
}
}  // namespace

// Both modes are built once into the same layout, and ckAdvancedClick shows one panel and hides
// the other. No interface data is read here: the dialog has no list until Fill sets
// InterfacesInfo, which is why the handlers test that pointer.
TfrmHardwareSetup::TfrmHardwareSetup(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setWindowTitle(lHardwareSetupCaption);
  auto *layout = new QVBoxLayout(this);
  auto *modes = new QHBoxLayout;
  ckSimple = new TsRadioButton(this);
  ckSimple->setText(lHardwareConfigSimple);
  ckAdvanced = new TsRadioButton(this);
  ckAdvanced->setText(lHardwareConfigAdvanced);
  modes->addWidget(ckSimple);
  modes->addWidget(ckAdvanced);
  modes->addStretch();
  layout->addLayout(modes);
  auto label = [](QWidget *parent, const QString &text) {
    auto *l = new TsLabel(parent);
    l->setText(text);
    return l;
  };
  // Every command is a bitmap button, so each takes a letter of its own; OK keeps its "&O".
  auto button = [](QWidget *parent, const QString &text) { return new TsBitBtn(text, parent); };

  // Simple mode
  pnlSimple = new TsPanel(this);
  auto *simple = new QVBoxLayout(pnlSimple);
  lbSimpleInfo = label(pnlSimple, lHardwareConfigSimpleExplanation);
  lbSimpleInfo->setWordWrap(true);
  lbSimplePorts = label(pnlSimple, lHardwareConfigLocalPorts);
  lbSimplePorts->setWordWrap(true);
  cbIPs = new TsComboBox(pnlSimple);
  lbSimpleUniverses = label(pnlSimple, QString());
  lbSimpleUniverses->setWordWrap(true);
  btOkSimple = button(pnlSimple, lOk);
  btCancelSimple = button(pnlSimple, lCancel);
  simple->addWidget(lbSimpleInfo);
  simple->addWidget(lbSimplePorts);
  simple->addWidget(cbIPs);
  simple->addWidget(lbSimpleUniverses);
  simple->addStretch();
  auto *simpleButtons = new QHBoxLayout;
  simpleButtons->addStretch();
  simpleButtons->addWidget(btOkSimple);
  simpleButtons->addWidget(btCancelSimple);
  simple->addLayout(simpleButtons);
  layout->addWidget(pnlSimple, 1);

  // Advanced mode
  pnlAdvanced = new TsPanel(this);
  auto *advanced = new QVBoxLayout(pnlAdvanced);
  lbConfiguredInterfaces = label(pnlAdvanced, lHardwareSetupInterfaces);
  advanced->addWidget(lbConfiguredInterfaces);
  lstInterfaces = new TsListView(pnlAdvanced);
  // The column order is shared by three places: these captions, the cells written in RefreshList,
  // and the column numbers 1 (DMX universe) and 4 (Art-Net universe) given to editSelected. A
  // column moved here must move there too.
  lstInterfaces->setHeaderLabels({lHardwareSetupGridType, lHardwareSetupGridUniverseDMX, lHardwareSetupGridPort,
                                  lHardwareSetupGridDestination, lHardwareSetupGridArtnetUniverse,
                                  lHardwareSetupbtSpeed, lNote});
  lstInterfaces->setRootIsDecorated(false);
  lstInterfaces->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstInterfaces->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstInterfaces->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Lets eventFilter catch the Delete key while the table has the focus.
  lstInterfaces->installEventFilter(this);
  advanced->addWidget(lstInterfaces, 1);
  lbWait = label(pnlAdvanced, lHardwareSetupWait);
  lbWait->setWordWrap(true);
  lbWait->hide();
  advanced->addWidget(lbWait);
  shAlert = new TsPanel(pnlAdvanced);
  // A child widget does not paint its own background by default, so the red Window colour set
  // below would not show without this.
  shAlert->setAutoFillBackground(true);
  QPalette alertPalette = shAlert->palette();
  alertPalette.setColor(QPalette::Window, Qt::red);
  alertPalette.setColor(QPalette::WindowText, Qt::white);
  shAlert->setPalette(alertPalette);
  auto *alert = new QHBoxLayout(shAlert);
  lbAlert = new TsLabel(shAlert);
  lbAlert->setWordWrap(true);
  alert->addWidget(lbAlert);
  shAlert->hide();
  advanced->addWidget(shAlert);

  auto *edits = new QHBoxLayout;
  lbUniverse = label(pnlAdvanced, lHardwareSetupGridUniverseDMX);
  edUniverse = new TsSpinEdit(pnlAdvanced);
  edUniverse->setRange(0, DMX_UNIVERSE_COUNT - 1);
  lbUniverseArtNet = label(pnlAdvanced, lHardwareSetupGridArtnetUniverse);
  edUniverseArtNet = new TsSpinEdit(pnlAdvanced);
  edUniverseArtNet->setRange(0, 255);
  btSpeed = button(pnlAdvanced, lHardwareSetupbtSpeed);
  edits->addWidget(lbUniverse);
  edits->addWidget(edUniverse);
  edits->addWidget(lbUniverseArtNet);
  edits->addWidget(edUniverseArtNet);
  edits->addWidget(btSpeed);
  edits->addStretch();
  advanced->addLayout(edits);

  auto *buttons = new QHBoxLayout;
  btAdd = button(pnlAdvanced, lHardwareSetupAdd);
  btRemove = button(pnlAdvanced, lHardwareSetupRemove);
  btRemoveAll = button(pnlAdvanced, lHardwareSetupRemoveAll);
  btAuto = button(pnlAdvanced, lHardwareSetupAutoDetect);
  btManualEdit = button(pnlAdvanced, lHardwareSetupManual);
  btArtNet = button(pnlAdvanced, lHardwareSetupArtNet);
  for (auto *b : {btAdd, btRemove, btRemoveAll, btAuto, btManualEdit, btArtNet}) buttons->addWidget(b);
  advanced->addLayout(buttons);
  auto *bottom = new QHBoxLayout;
  ckSaveConfigShow = new TsCheckBox(pnlAdvanced);
  ckSaveConfigShow->setText(lHardwareSetupSaveInterfacesConfigShow);
  // The setting is read here and written back only in btOkClick, so Cancel leaves it as it was.
  ckSaveConfigShow->setChecked(wpSaveInterfacesConfigInShowFile);
  btOk = button(pnlAdvanced, lOk);
  btCancel = button(pnlAdvanced, lCancel);
  bottom->addWidget(ckSaveConfigShow);
  bottom->addStretch();
  bottom->addWidget(btOk);
  bottom->addWidget(btCancel);
  advanced->addLayout(bottom);
  layout->addWidget(pnlAdvanced, 1);

  mnuAdd = new QMenu(this);
  mnuArtNetServer = mnuAdd->addAction(QStringLiteral("Art-Net Controller (Server)"));
  mnuArtNetNode = mnuAdd->addAction(QStringLiteral("Art-Net Node"));
  mnuAdd->addSeparator();
  KiNETv2ServerSender1 = mnuAdd->addAction(QStringLiteral("KiNET v2 (Server/Sender)"));

  QStringList adapters;
  FillListWithNetworkAdapters(adapters, true);
  if (adapters.isEmpty() || adapters.first() != QLatin1String("0.0.0.0"))
    adapters.prepend(QStringLiteral("0.0.0.0"));
  adapters.removeDuplicates();
  cbIPs->addItems(adapters);
  // The list is fetched anew at every search, so an adapter that appeared after the dialog was
  // built is searched as well.
  ListAdapters = [] {
    QStringList list;
    FillListWithNetworkAdapters(list, false);
    if (list.isEmpty())
      list << QStringLiteral("0.0.0.0");
    return list;
  };

  resize(ScaleToScreen(820), ScaleToScreen(555));

  // A change of mode toggles both buttons and so calls the slot twice. That is harmless, since it
  // derives everything from the buttons' current state.
  connect(ckSimple, &QRadioButton::toggled, this, &TfrmHardwareSetup::ckAdvancedClick);
  connect(ckAdvanced, &QRadioButton::toggled, this, &TfrmHardwareSetup::ckAdvancedClick);
  connect(btAdd, &QPushButton::clicked, this,
          [this] { mnuAdd->popup(btAdd->mapToGlobal(QPoint(0, btAdd->height()))); });
  connect(mnuArtNetServer, &QAction::triggered, this, &TfrmHardwareSetup::mnuArtNetServerClick);
  connect(mnuArtNetNode, &QAction::triggered, this, &TfrmHardwareSetup::mnuArtNetNodeClick);
  connect(KiNETv2ServerSender1, &QAction::triggered, this, &TfrmHardwareSetup::KiNETv2ServerSender1Click);
  connect(btRemove, &QPushButton::clicked, this, &TfrmHardwareSetup::btRemoveClick);
  connect(btRemoveAll, &QPushButton::clicked, this, &TfrmHardwareSetup::btRemoveAllClick);
  connect(btSpeed, &QPushButton::clicked, this, &TfrmHardwareSetup::btSpeedClick);
  connect(btAuto, &QPushButton::clicked, this, &TfrmHardwareSetup::btAutoClick);
  connect(btManualEdit, &QPushButton::clicked, this, &TfrmHardwareSetup::btManualEditClick);
  connect(btArtNet, &QPushButton::clicked, this, &TfrmHardwareSetup::btArtNetClick);
  connect(btOk, &QPushButton::clicked, this, &TfrmHardwareSetup::btOkClick);
  connect(btOkSimple, &QPushButton::clicked, this, &TfrmHardwareSetup::btOkClick);
  // Cancel drops the working copy: nothing of it reaches the interfaces in force.
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btCancelSimple, &QPushButton::clicked, this, &QDialog::reject);
  connect(lstInterfaces, &QTreeWidget::itemSelectionChanged, this, &TfrmHardwareSetup::lstInterfacesSelectItem);
  // Each universe edit changes the one selected entry and the matching column of its row.
  const auto editSelected = [this](int value, int column, void (TInterfaceInfo::*set)(int32_t)) {
    // FFilling is set while lstInterfacesSelectItem loads the edits; without this test, merely
    // selecting a row would write values back into the entry. The result is true only if a value
    // was stored. The lambda is copied into both connections below, so it may outlive the
    // constructor.
    if (FFilling || !InterfacesInfo)
      return false;
    const auto rows = lstInterfaces->selectedItems();
    if (rows.size() != 1)
      return false;
    const int index = lstInterfaces->indexOfTopLevelItem(rows.first());
    if (index < 0 || index >= InterfacesInfo->Count())
      return false;
    ((*InterfacesInfo)[index].*set)(value);
    rows.first()->setText(column, QString::number(value));
    FitColumns();
    return true;
  };
  connect(edUniverse, &QSpinBox::valueChanged, this, [this, editSelected](int value) {
    // The alert depends on which DMX universes have a controller, so it is worked out again after
    // this edit but not after an edit of the Art-Net universe.
    if (editSelected(value, 1, &TInterfaceInfo::SetUniverse))
      RefreshAlerts();
  });
  connect(edUniverseArtNet, &QSpinBox::valueChanged, this, [editSelected](int value) {
    editSelected(value, 4, &TInterfaceInfo::SetUniverseArtNet);
  });

}

TfrmHardwareSetup::~TfrmHardwareSetup() = default;

// Loads the dialog from the list and keeps its address, so the list must live as long as the
// dialog works with it. The selection, edits and alert are set through RefreshList at the end.
void TfrmHardwareSetup::Fill(TInterfacesInfo &list) {
  QStringList used;
  for (int u = 0; u < DMX_UNIVERSE_COUNT; ++u)
    if (DMXUniversesInUse[u])
      used << QString::number(u);
  InterfacesInfo = &list;
  ckSimple->setChecked(list.SimpleMode());
  ckAdvanced->setChecked(!list.SimpleMode());
  // Called directly because toggled is not emitted when the buttons already stand as wanted, for
  // example when Fill runs again with the same mode.
  ckAdvancedClick();
  const int ip = cbIPs->findText(list.SimpleIP());
  cbIPs->setCurrentIndex(ip >= 0 ? ip : 0);
  if (!used.isEmpty())
    lbSimpleUniverses->setText(lHardwareConfigSimpleUniverses + QLatin1Char(' ') + used.join(QLatin1String(", ")));
  RefreshList();
}

// Edits go straight into the list while the dialog is open, and Cancel does not undo them there.
// The caller should therefore take the list over only when the result is true.
bool TfrmHardwareSetup::SetUp(TInterfacesInfo &list) {
  Fill(list);
  return exec() == QDialog::Accepted;
}

void TfrmHardwareSetup::ckAdvancedClick() {
  pnlAdvanced->setVisible(ckAdvanced->isChecked());
  pnlSimple->setVisible(ckSimple->isChecked());
  if (isVisible() && layout()) {
    // Forces the new geometry at once; otherwise widenToColumns would measure the table as it was
    // before the panel appeared. While the dialog is still hidden this is left to showEvent.
    layout()->activate();
    widenToColumns();
  }
}

void TfrmHardwareSetup::RefreshList() {
  // Everything starts disabled because lstInterfacesSelectItem returns early when no row is
  // selected and would not turn the universe edits off itself.
  edUniverse->setEnabled(false);
  edUniverseArtNet->setEnabled(false);
  btSpeed->setEnabled(false);
  int previous = -1;
  if (const auto rows = lstInterfaces->selectedItems(); !rows.isEmpty())
    previous = lstInterfaces->indexOfTopLevelItem(rows.first());
  {
    // Clearing the table would otherwise signal a changed selection while rows and entries do not
    // match. The blocker ends with this block, so restoring the selection below signals normally.
    const QSignalBlocker blocker(lstInterfaces);
    lstInterfaces->clear();
    if (InterfacesInfo)
      for (int i = 0; i < InterfacesInfo->Count(); ++i) {
        const TInterfaceInfo &entry = (*InterfacesInfo)[i];
        lstInterfaces->addTopLevelItem(new QTreeWidgetItem(
            QStringList{entry.InterfaceType(), QString::number(entry.Universe()), entry.Port(), entry.Destination(),
                        QString::number(entry.UniverseArtNet()), SpeedText(entry), entry.Notes()}));
      }
  }
  FitColumns();
  const int count = lstInterfaces->topLevelItemCount();
  if (count > 0) {
    // The selection stays at the same row number, not with the same entry. With 5 rows, removing
    // row 2 selects the entry that moved up into row 2; removing the last one, row 4, leaves 4
    // rows, and 4 < 4 fails, so row 0 is selected. A selection of several rows shrinks to one.
    QTreeWidgetItem *row = lstInterfaces->topLevelItem(previous >= 0 && previous < count ? previous : 0);
    lstInterfaces->setCurrentItem(row);
    row->setSelected(true);
  }
  // Needed for an empty table, where nothing gets selected and no signal comes: it disables the
  // remove and speed buttons.
  lstInterfacesSelectItem();
  RefreshAlerts();
}

void TfrmHardwareSetup::FitColumns() {
  // Every column as wide as its widest text (its caption included), so that no type text,
  // address or note is cut; the window widens, as far as its monitor's work area allows, until
  // every column shows side by side. Only beyond that does the list scroll sideways.
  for (int c = 0; c < lstInterfaces->columnCount(); ++c)
    lstInterfaces->resizeColumnToContents(c);
  if (isVisible())
    widenToColumns();
}

void TfrmHardwareSetup::widenToColumns() {
  // Nothing can be measured while the table is hidden, which is the case in simple mode and during
  // the automatic search.
  if (!lstInterfaces->isVisibleTo(this))
    return;
  const int missing = lstInterfaces->header()->length() - lstInterfaces->viewport()->width();
  if (missing <= 0)
    return;
  // With columns 1000 wide in a viewport of 780, 220 are missing, so a window 820 wide asks for
  // 1040.
  int wanted = width() + missing;
  // The work area has to hold the frame too, so the borders are taken off: an area of 1024 and
  // borders of 16 limit the 1040 to 1008. An empty area sets no limit.
  if (const QRect area = WorkAreaOf(this); !area.isEmpty())
    wanted = std::min(wanted, area.width() - (frameGeometry().width() - width()));
  // The window only ever grows here; a size the operator has made larger is kept.
  if (wanted > width())
    resize(wanted, height());
}

// Returns the warning followed by the DMX universes that are in use but have no controller in the
// list, or an empty string when each has one. RefreshAlerts takes the empty string as the sign to
// hide the alert.
QString TfrmHardwareSetup::AlertText(const TInterfacesInfo &list) {
  QList<int> missing;
  for (int u = 0; u < DMX_UNIVERSE_COUNT; ++u)
    if (DMXUniversesInUse[u] && !list.HasControllerForDMXUniverse(u))
      missing << u;
  if (missing.isEmpty())
    return {};
  QString text = lHardwareSetupAlertNoArtNetControllers;
  const int n = static_cast<int>(missing.size());
  for (int i = 0; i < n; ++i) {
    // From 12 numbers on, only the first six and the last five are written. Universes 0 to 19 give
    // "0, 1, 2, 3, 4, 5...15, 16, 17, 18, 19"; with exactly 12 numbers just the seventh is left
    // out, and 11 are written in full.
    if (n >= 12 && i >= 6 && i < n - 5) {
      if (i == 6)
        text += QLatin1String("...");
      continue;
    }
    // No separator right after "..." nor before the first number.
    if (i > 0 && !(n >= 12 && i == n - 5))
      text += QLatin1String(", ");
    text += QString::number(missing[i]);
  }
  return text;
}

void TfrmHardwareSetup::RefreshAlerts() {
  const QString text = InterfacesInfo ? AlertText(*InterfacesInfo) : QString();
  // The text is set only when it differs, so repeated refreshes do not lay out the label again for
  // nothing.
  if (lbAlert->text() != text)
    lbAlert->setText(text);
  shAlert->setVisible(!text.isEmpty());
}

// Shared by the Art-Net and KiNET menu items. The new entries differ only in their universe: a
// start universe of 4 and a count of 3 add universes 4, 5 and 6, all with the same addresses,
// speed and note.
void TfrmHardwareSetup::AddServers(bool kinet) {
  if (!InterfacesInfo)
    return;
  TfrmAddInterfaceDialog dialog(this);
  if (!(kinet ? dialog.ExecuteKiNETServer() : dialog.ExecuteArtNetServer()))
    return;
  // The speed is not among the dialog's result fields, so it is read from the check box; the
  // dialog object is still alive after it has closed.
  const bool halfSpeed = !dialog.ckFullSpeed->isChecked();
  for (int i = 0; i < dialog.count; ++i) {
    if (kinet)
      InterfacesInfo->AddKiNETServerWithUniverse(dialog.bindIP, dialog.destinationIP, dialog.startUniverse + i,
                                                 halfSpeed, dialog.notes);
    else
      InterfacesInfo->AddArtNetServerWithUniverse(dialog.bindIP, dialog.destinationIP, dialog.startUniverse + i,
                                                  halfSpeed, dialog.notes);
  }
  RefreshList();
}

void TfrmHardwareSetup::mnuArtNetServerClick() { AddServers(false); }
void TfrmHardwareSetup::KiNETv2ServerSender1Click() { AddServers(true); }

void TfrmHardwareSetup::mnuArtNetNodeClick() {
  if (!InterfacesInfo)
    return;
  TfrmAddInterfaceDialog dialog(this);
  if (!dialog.ExecuteArtNetNode())
    return;
  // A node is added as one entry, so the dialog's count plays no part here, unlike in AddServers.
  InterfacesInfo->AddArtNetNode(dialog.bindIP, dialog.startUniverse, QString());
  RefreshList();
}

void TfrmHardwareSetup::btRemoveClick() {
  if (!InterfacesInfo)
    return;
  bool deleted = false;
  // Runs backwards because deleting an entry moves the later ones up while the table rows stay
  // until RefreshList. With rows 1 and 3 selected, 3 goes first and 1 is still right; forwards,
  // index 3 would then hit the entry that used to be 4.
  for (int i = lstInterfaces->topLevelItemCount() - 1; i >= 0; --i)
    if (lstInterfaces->topLevelItem(i)->isSelected() && i < InterfacesInfo->Count()) {
      InterfacesInfo->Delete(i);
      deleted = true;
    }
  if (deleted)
    RefreshList();
}

void TfrmHardwareSetup::btRemoveAllClick() {
  if (!InterfacesInfo)
    return;
  InterfacesInfo->RemoveAll();
  RefreshList();
}

void TfrmHardwareSetup::btSpeedClick() {
  if (!InterfacesInfo)
    return;
  bool any = false;
  // Switching the speed removes nothing, so the indexes hold and the order does not matter here.
  for (int i = 0; i < lstInterfaces->topLevelItemCount() && i < InterfacesInfo->Count(); ++i)
    if (lstInterfaces->topLevelItem(i)->isSelected()) {
      InterfacesInfo->ChangeSpeed(i);
      any = true;
    }
  if (any)
    RefreshList();
}

// Sets the controls to match the selection: remove and speed work on one or more rows, the
// universe edits on exactly one. With several rows selected the edits are not reloaded, and
// editSelected ignores changes made in them.
void TfrmHardwareSetup::lstInterfacesSelectItem() {
  const auto rows = lstInterfaces->selectedItems();
  btRemove->setEnabled(!rows.isEmpty());
  btSpeed->setEnabled(!rows.isEmpty());
  if (rows.size() != 1 || !InterfacesInfo)
    return;
  const int index = lstInterfaces->indexOfTopLevelItem(rows.first());
  if (index < 0 || index >= InterfacesInfo->Count())
    return;
  const TInterfaceInfo &entry = (*InterfacesInfo)[index];
  // Covers setMaximum as well as setValue: lowering the maximum can change the shown value, and
  // that leftover value from the previous row would otherwise be written into the newly selected
  // entry.
  FFilling = true;
  // The limit has to be set before the value. After an input row the maximum is 15, and an output
  // entry with universe 20 would be cut to 15 if its value were set first.
  edUniverse->setMaximum(entry.GetCanBeInput() ? 15 : DMX_UNIVERSE_COUNT - 1);
  // An entry without a changeable universe shows 0 in the edit, which is then disabled below; the
  // entry itself is not touched.
  edUniverse->setValue(entry.GetCanChangeUniverse() ? entry.Universe() : 0);
  edUniverseArtNet->setValue(entry.GetCanChangeUniverseArtNet() ? entry.UniverseArtNet() : 0);
  FFilling = false;
  edUniverse->setEnabled(entry.GetCanChangeUniverse());
  edUniverseArtNet->setEnabled(entry.GetCanChangeUniverseArtNet());
}

// Turns one reply from the search into entries and must run in the user-interface thread, as it
// changes the list and the table. Datagrams that are not a poll reply or cannot be parsed are
// dropped.
void TfrmHardwareSetup::udpServerArtNetUDPRead(const QByteArray &datagram, const QString &bindIP) {
  if (!InterfacesInfo)
    return;
  // The span only looks at the datagram's bytes without copying them, which is enough for the
  // length of this call.
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t *>(datagram.constData()),
                                       static_cast<size_t>(datagram.size()));
  if (!IsArtPollReply(bytes))
    return;
  const auto reply = ParseArtPollReply(bytes);
  if (!reply)
    return;
  const QString note = clear(reply->ShortName.trimmed());
  // The directions mirror each other: a port that can output needs a controller here that sends to
  // the reply's address, and a port that can take input needs a node here that receives. A port
  // that does both adds two entries.
  for (const TArtPollReplyPort &port : ArtPollReplyPorts(*reply)) {
    if (port.CanOutput)
      InterfacesInfo->AddArtNetServerWithArtNetUniverse(bindIP, reply->IP, port.OutputUniverse, false, note);
    if (port.CanInput)
      InterfacesInfo->AddArtNetNodeWithUniverse(bindIP, port.InputUniverse, note);
  }
  RefreshList();
}

namespace {
// The search's progress in the window's progress dialog.
class TProgressWindow : public ISearchProgress {
public:
  explicit TProgressWindow(QWidget *parent) : FWindow(parent) {}
  void Start(const QString &caption, int maximum) override {
    FWindow.setWindowTitle(caption);
    FWindow.progress->setMaximum(maximum);
    FWindow.show();
  }
  void MoveNext(const QString &text) override { FWindow.MoveNext(text); }
  void Finish() override { FWindow.close(); }

private:
  TfrmProgress FWindow;
};
}  // namespace

// Runs the search inside this call, while events go on being handled. The button is therefore
// disabled first, so that a second click cannot start another search in the middle of this one.
void TfrmHardwareSetup::btAutoClick() {
  btAuto->setEnabled(false);
  QStringList adapters = ListAdapters ? ListAdapters() : QStringList();
  if (adapters.isEmpty())
    adapters << QStringLiteral("0.0.0.0");
  // The search listens on the Art-Net port: running inputs that hold it stop for the search
  // alone, and the window says so while it lasts.
  const bool paused = Links.PauseForSearch && Links.PauseForSearch();
  lbWait->setText(paused ? lHardwareSetupWait + u'\n' + lHardwareSetupOutputPaused : lHardwareSetupWait);
  TProgressWindow progress(this);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  lstInterfaces->hide();
  lbWait->show();
  wFind = true;

  TArtPollSearch search;
  search.Progress = &progress;
  search.Options.BroadcastAddress = PollBroadcastAddress;
  search.Options.PollPort = PollPort;
  search.Options.ListenIP = SearchListenIP;
  search.Options.Steps = PollSteps;
  search.Options.StepMs = PollStepMs;
  // Answers arrive on the search's listener threads; each is handed to the user-interface
  // thread, which reads it while the progress window lets events run.
  QPointer<TfrmHardwareSetup> self(this);
  search.Run(adapters, [self](std::span<const uint8_t> reply, const QString &adapter) {
    // The bytes belong to the search and the span does not keep them, while the posted call runs
    // later in another thread, so it needs its own copy.
    QByteArray copy(reinterpret_cast<const char *>(reply.data()), static_cast<qsizetype>(reply.size()));
    PostToUserInterface(self.data(), [self, copy, adapter] {
      // The dialog may be gone by the time the posted call runs; the QPointer is then null and the
      // reply is dropped.
      if (self)
        self->udpServerArtNetUDPRead(copy, adapter);
    });
  });
  // Must come before the final RefreshList and the return to normal, so that the last replies are
  // in the list when the table is shown again.
  QCoreApplication::processEvents();  // the answers that came with the last step
  if (paused && Links.ResumeAfterSearch)
    Links.ResumeAfterSearch();
  RefreshList();
  lbWait->hide();
  lstInterfaces->show();
  btOk->setEnabled(true);
  btAuto->setEnabled(true);
  // Override cursors form a stack, so this has to match the one setOverrideCursor call above; a
  // return added in between would leave the wait cursor on.
  QApplication::restoreOverrideCursor();
}

void TfrmHardwareSetup::btManualEditClick() {
  if (!InterfacesInfo)
    return;
  TfrmHardwareSetupEditAsText editor(this);
  // The editor gets the list itself, not a copy, so the table is rebuilt afterwards whatever the
  // editor did.
  editor.Edit(*InterfacesInfo);
  RefreshList();
}

void TfrmHardwareSetup::btArtNetClick() {
  const QString path = wpBaseDir + NODE_TUNER;
  // Checked first so that a missing program is reported with its path; startDetached's result is
  // not looked at. The started program runs on independently of this one.
  if (!QFileInfo::exists(path)) {
    pErr(FillPlaceholders(lRunError, path));
    return;
  }
  // Started directly with its argument list: no shell reads the language code.
  QProcess::startDetached(path, {wpLanguage}, QString());
}

// Serves the OK buttons of both modes and Escape. The mode and address are stored before
// Links.Apply is called, because it gets only the list. Without an Apply function the dialog
// simply closes as accepted and the caller has the edited list.
void TfrmHardwareSetup::btOkClick() {
  if (InterfacesInfo) {
    InterfacesInfo->SetSimpleMode(ckSimple->isChecked());
    InterfacesInfo->SetSimpleIP(cbIPs->currentText());
    // Not put in force: the operator was told why, and the edits stay for another OK.
    if (Links.Apply && !Links.Apply(*InterfacesInfo))
      return;
  }
  // Reached only when the interfaces were accepted, so a refused OK does not change this setting
  // either.
  wpSaveInterfacesConfigInShowFile = ckSaveConfigShow->isChecked();
  done(mrOk);
}

void TfrmHardwareSetup::keyPressEvent(QKeyEvent *event) {
  // Escape answers the OK buttons, as it always has (the edits go in force).
  if (event->key() == Qt::Key_Escape) {
    btOkClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TfrmHardwareSetup::eventFilter(QObject *watched, QEvent *event) {
  // Only for the table: in the universe edits Delete keeps removing a digit. Returning true stops
  // the key here, so the list view does not see it.
  if (watched == lstInterfaces && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
    btRemoveClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmHardwareSetup::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // The universes in use are read again at every show, since they may have changed after Fill.
  RefreshAlerts();
  // Fill runs before the dialog is visible, when FitColumns sizes the columns but leaves the
  // window alone; this is the first point at which the widths can be measured.
  widenToColumns();
}
