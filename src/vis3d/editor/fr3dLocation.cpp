/*
 * Runs the modal list of 3D locations and the settings of the link to the external visualiser.
 * Prepare takes the caller's pointers and fills the controls from the wp3D globals; the handlers
 * then work on wLocations directly. A row number in lst doubles as the index into
 * wLocations->Locations, so the handlers that change the list call refreshList, which rebuilds the
 * rows and lets lstClick set the buttons. The link settings stay in the controls until btOKClick
 * writes them to the globals, which edIPChange permits by enabling btOK.
 */
#include "vis3d/editor/fr3dLocation.h"

#include "model/DMXPublic.h"
#include "model/DMXPublicGui.h"
#include "platform/MessageHooks.h"
#include "platform/USock.h"
#include "ui/DMXUtils.h"
#include "ui/DialogRoutines.h"
#include "ui/ScreenDPI.h"
#include "ui/frInputDialog.h"
#include "ui/language.h"
#include "ui/language3D.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sSpinEdit.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/editor/fr3dLocationEditor.h"
#include "vis3d/editor/fr3dObjectEditor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QVBoxLayout>
#include <algorithm>

Q_LOGGING_CATEGORY(lc3dLocationList, "veltrano.vis3d.locationlist", QtWarningMsg)

namespace {

constexpr int kLocationListRowHeight = 20;

} // namespace

// Controls are made before the layouts and signals that use them. The closing lstClick finds no
// locations yet and so disables the four commands that need a selected row.
Tfrm3DLocation::Tfrm3DLocation(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm3DLocation"));
  setWindowTitle(l3Dlocations);
  setMinimumSize(500, 360);
  const auto button = [this](const char *name, const QString &caption) {
    auto *b = new TsBitBtn(this);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    return b;
  };
  const auto label = [this](const char *name, const QString &caption) {
    auto *l = new TsLabel(this);
    l->setObjectName(QLatin1String(name));
    l->setText(caption);
    return l;
  };
  btNew = button("btNew", lAdd);
  btRemove = button("btRemove", lRemove);
  btOK = button("btOK", lOk);
  btOK->setDefault(true);
  bTsEdit = button("bTsEdit", lEdit);
  lst = new TsListBox(this);
  lst->setObjectName(QStringLiteral("lst"));
  lst->setUniformItemSizes(true);
  lst->setSelectionMode(QAbstractItemView::SingleSelection);
  bTsEditName = button("bTsEditName", lEditName);
  btuseThisLocation = button("btuseThisLocation", l3DuseThiLocation);
  btObjecTsEditor = button("btObjecTsEditor", l3Dobjecteditor);
  lb3dRefreshRate = label("lb3dRefreshRate", l3dRefreshRate);
  lbMs = label("lbMs", QStringLiteral("ms"));
  edRefresh3D = new TsSpinEdit(this);
  edRefresh3D->setObjectName(QStringLiteral("edRefresh3D"));
  // The spin box clamps what Prepare puts into it: a stored interval of 20 shows as 50, and OK
  // then saves 50.
  edRefresh3D->setRange(50, 1000);
  lbIP = label("lbIP", l3dDestinationIP);
  edIP = new TsEdit(this);
  edIP->setObjectName(QStringLiteral("edIP"));
  edIP->setText(QStringLiteral("0.0.0.0"));
  lbLocal = button("lbLocal", QStringLiteral("LOCAL 127.0.0.1"));
  ckEmitBeamOfLight = new TsCheckBox(l3DEmitBeamOfLight, this);
  ckEmitBeamOfLight->setObjectName(QStringLiteral("ckEmitBeamOfLight"));
  cbIPs = new TsComboBox(this);
  cbIPs->setObjectName(QStringLiteral("cbIPs"));
  cbIPs->setEditable(false);
  lbLocalIP = label("lbLocalIP", l3LocalIP);
  lbIP->setBuddy(edIP);
  lb3dRefreshRate->setBuddy(edRefresh3D);
  lbLocalIP->setBuddy(cbIPs);

  // The list with its commands beside it; the link's settings under them; OK at the bottom.
  auto *root = new QVBoxLayout(this);
  auto *top = new QHBoxLayout();
  top->addWidget(lst, 1);
  auto *commands = new QVBoxLayout();
  for (TsBitBtn *b : {btNew, bTsEdit, bTsEditName, btRemove, btuseThisLocation})
    commands->addWidget(b);
  commands->addStretch(1);
  commands->addWidget(btObjecTsEditor);
  top->addLayout(commands);
  root->addLayout(top, 1);
  auto *link = new QGridLayout();
  link->addWidget(lb3dRefreshRate, 0, 0);
  auto *rate = new QHBoxLayout();
  rate->addWidget(edRefresh3D);
  rate->addWidget(lbMs);
  rate->addStretch(1);
  link->addLayout(rate, 0, 1);
  link->addWidget(lbIP, 1, 0);
  auto *address = new QHBoxLayout();
  address->addWidget(edIP, 1);
  address->addWidget(lbLocal);
  link->addLayout(address, 1, 1);
  link->addWidget(lbLocalIP, 2, 0);
  link->addWidget(cbIPs, 2, 1);
  link->addWidget(ckEmitBeamOfLight, 3, 0, 1, 2);
  link->setColumnStretch(1, 1);
  root->addLayout(link);
  auto *bottom = new QHBoxLayout();
  bottom->addStretch(1);
  bottom->addWidget(btOK);
  root->addLayout(bottom);

  connect(lst, &QListWidget::itemSelectionChanged, this, [this] { lstClick(); });
  connect(lst, &QListWidget::itemDoubleClicked, this, [this] { lstDblClick(); });
  connect(btNew, &QPushButton::clicked, this, [this] { btNewClick(); });
  connect(bTsEdit, &QPushButton::clicked, this, [this] { bTsEditClick(); });
  connect(bTsEditName, &QPushButton::clicked, this, [this] { bTsEditNameClick(); });
  connect(btRemove, &QPushButton::clicked, this, [this] { btRemoveClick(); });
  connect(btuseThisLocation, &QPushButton::clicked, this, [this] { btuseThisLocationClick(); });
  connect(btObjecTsEditor, &QPushButton::clicked, this, [this] { btObjecTsEditorClick(); });
  connect(lbLocal, &QPushButton::clicked, this, [this] { lbLocalClick(); });
  // textChanged also fires for setText from code, so the address set by lbLocalClick is judged
  // like a typed one.
  connect(edIP, &QLineEdit::textChanged, this, [this] { edIPChange(); });
  connect(btOK, &QPushButton::clicked, this, [this] { btOKClick(); });

  lstClick();
  RegisterDialogRoutines(this);
  HDPIResizeButtons(this);
  AutoSizeCheckBox(this);
}

Tfrm3DLocation::~Tfrm3DLocation() = default;

T3dLocation *Tfrm3DLocation::EditLocations(T3dLocations *locations, T3dLocation *activeLocation, TDevices *devices,
                                           TWizardController *wizardController) {
  Prepare(locations, activeLocation, devices, wizardController);
  exec();
  return wActiveLocation;
}

void Tfrm3DLocation::Prepare(T3dLocations *locations, T3dLocation *activeLocation, TDevices *devices,
                             TWizardController *wizardController) {
  wLocations = locations;
  // Set before refreshList, which compares each location with it to mark the active row.
  wActiveLocation = activeLocation;
  wDevices = devices;
  wWizardController = wizardController;
  refreshList();
  edRefresh3D->setValue(wp3DRefreshInterval);
  edIP->setText(wp3DDestinationIP);
  edIPChange();
  ckEmitBeamOfLight->setChecked(wp3DExternalSimpleBeam);
  QStringList adapters;
  FillListWithNetworkAdapters(adapters, true);
  cbIPs->clear();
  cbIPs->addItems(adapters);
  // indexOf gives -1 when the stored address belongs to no present adapter; max turns that into 0,
  // so the first adapter is shown and OK would save it.
  cbIPs->setCurrentIndex(std::max(0, static_cast<int>(adapters.indexOf(wp3DLocalIP))));
}

T3dLocation *Tfrm3DLocation::SelectedLocation() const {
  const int row = lst->currentRow();
  // The current row can outlive its selection, so isSelected is asked as well. The range test
  // matters after a deletion, while the list still has a row more than wLocations.
  if (!wLocations || row < 0 || row >= wLocations->Count() || !lst->item(row)->isSelected())
    return nullptr;
  return wLocations->Locations[static_cast<size_t>(row)];
}

void Tfrm3DLocation::refreshList() {
  // The selection is kept by row number, not by location. With four locations, removing row 1
  // selects the one that moves up into row 1; removing row 3 fails the range test in
  // SelectedLocation and leaves nothing selected.
  const int selected = SelectedLocation() ? lst->currentRow() : -1;
  // Clearing and reselecting would call lstClick on a half-filled list; it runs once at the end
  // instead.
  const QSignalBlocker quiet(lst);
  lst->clear();
  if (wLocations)
    for (const T3dLocation *location : wLocations->Locations) {
      QString text = location->Name();
      if (location == wActiveLocation)
        text += QStringLiteral(" (") + l3DActiveLocation + u')';
      auto *row = new QListWidgetItem(text, lst);
      row->setSizeHint(QSize(row->sizeHint().width(), kLocationListRowHeight));
      if (location == wActiveLocation) {
        QFont bold = lst->font();
        bold.setBold(true);
        row->setFont(bold);
      }
    }
  if (selected >= 0 && selected < lst->count())
    lst->setCurrentRow(selected, QItemSelectionModel::ClearAndSelect);
  lstClick();
}

// Remove stays enabled for the active and for the only location: btRemoveClick then tells the
// operator why it refuses.
void Tfrm3DLocation::lstClick() {
  const T3dLocation *location = SelectedLocation();
  btuseThisLocation->setEnabled(location && location != wActiveLocation);
  bTsEdit->setEnabled(location != nullptr);
  bTsEditName->setEnabled(location != nullptr);
  btRemove->setEnabled(location != nullptr);
}

void Tfrm3DLocation::lstDblClick() { bTsEditClick(); }

QString Tfrm3DLocation::locationNameOf(const QString &typed) { return clearspaces(typed); }

// A new name is checked with except as nullptr, against all locations. A rename leaves out the
// location itself, so changing Hall to hall is not a clash with its own name.
bool Tfrm3DLocation::nameInUse(const QString &name, const T3dLocation *except) const {
  if (!wLocations)
    return false;
  return std::any_of(wLocations->Locations.begin(), wLocations->Locations.end(), [&](const T3dLocation *l) {
    return l != except && SameText(l->Name(), name);
  });
}

void Tfrm3DLocation::editLocation(T3dLocation *location) {
  Tfrm3dLocationEditor editor(this);
  if (editor.EditLocation(wLocations, location, wDevices, wWizardController))
    refreshList();
}

void Tfrm3DLocation::btNewClick() {
  if (!wLocations)
    return;
  QString value;
  if (!InputDialogQuery(this, windowTitle(), l3DLocationName, value) || value.isEmpty())
    return;
  QString name = locationNameOf(value);
  // Done before the duplicate check, so that nameInUse sees the name as it will be stored: 2nd is
  // looked up as loc2nd.
  if (name.front().isDigit())
    name.prepend(QStringLiteral("loc"));
  if (nameInUse(name, nullptr)) {
    pErr(lErrLocationNameAllreadyInUse);
    return;
  }
  // The new location is in the list from here on: the editor returns however it is closed.
  T3dLocation *location = wLocations->Add();
  try {
    location->SetName(name);
  } catch (const EGLNameError &e) {
    qCWarning(lc3dLocationList).noquote() << "location not added:" << e.what();
    // Takes back the entry that Add has just made, so a refused name leaves no extra location in
    // the list.
    delete location;
    pErr(lErrInvalidLocationName);
    refreshList();
    return;
  }
  refreshList();
  editLocation(location);
}

void Tfrm3DLocation::bTsEditClick() {
  if (T3dLocation *location = SelectedLocation())
    editLocation(location);
}

void Tfrm3DLocation::bTsEditNameClick() {
  T3dLocation *location = SelectedLocation();
  if (!location)
    return;
  QString value = location->Name();
  if (!InputDialogQuery(this, windowTitle(), l3DLocationName, value) || value.isEmpty() || value == location->Name())
    return;
  const QString name = locationNameOf(value);
  if (nameInUse(name, location)) {
    pErr(lErrLocationNameAllreadyInUse);
  } else {
    try {
      location->SetName(name);
    } catch (const EGLNameError &) {
      pErr(lErrInvalidLocationName);
    }
  }
  // Runs after a refused name too, so the row again shows the name the location really has.
  refreshList();
}

void Tfrm3DLocation::btRemoveClick() {
  T3dLocation *location = SelectedLocation();
  if (!location)
    return;
  if (wLocations->Count() == 1) {
    pErr(lErrThereIsOnlyOneLocation);
    return;
  }
  // wActiveLocation goes back to the caller of EditLocations, so the object behind it must not be
  // freed here. Another location has to be made active first.
  if (location == wActiveLocation) {
    pErr(lErrThisIsTheActiveLocation);
    return;
  }
  if (OnRemovingLocation)
    OnRemovingLocation(location);
  delete location; // leaves the list itself
  refreshList();
}

void Tfrm3DLocation::btuseThisLocationClick() {
  if (T3dLocation *location = SelectedLocation()) {
    wActiveLocation = location;
    refreshList();
  }
}

void Tfrm3DLocation::btObjecTsEditorClick() {
  Tfrm3dObjectEditor editor(this);
  editor.edit3dobject(QString(), QString());
}

void Tfrm3DLocation::lbLocalClick() { edIP->setText(QStringLiteral("127.0.0.1")); }

// The enabled state of OK is the one record of a valid address: btOKClick and the Escape key both
// ask it instead of validating again.
void Tfrm3DLocation::edIPChange() { btOK->setEnabled(validateIP(edIP->text())); }

void Tfrm3DLocation::btOKClick() {
  if (!btOK->isEnabled())
    return;
  wp3DDestinationIP = edIP->text();
  wp3DLocalIP = cbIPs->currentText();
  wp3DRefreshInterval = edRefresh3D->value();
  wp3DExternalSimpleBeam = ckEmitBeamOfLight->isChecked();
  done(mrOk);
}

void Tfrm3DLocation::keyPressEvent(QKeyEvent *e) {
  // OK is also the cancel button: Escape confirms, while the address is valid; the close box
  // leaves the settings alone.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    // The event is accepted in either case, so Escape never reaches QDialog, which would reject
    // the dialog. With an invalid address the key does nothing.
    if (btOK->isEnabled())
      btOK->click();
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}
