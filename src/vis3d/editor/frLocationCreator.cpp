/*
 * Builds the form for a location's venue settings and carries the values between a
 * T3dLocationCreator and the form's controls. CreateForLocation borrows the creator into c, fills
 * the controls, runs the dialog and, once it is confirmed, stores the values before the creator
 * builds the venue from them. The creator holds lengths as whole centimetres; the form splits each
 * over two spin fields and joins them again on the way back. The stage type decides which options
 * show and what the on-stage list offers, so it has to be set before the position in that list.
 */
#include "vis3d/editor/frLocationCreator.h"

#include "model/DMXPublicGui.h"
#include "ui/DialogButtons.h"
#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/language3D.h"
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"
#include "ui/sLabel.h"
#include "ui/sSpinEdit.h"
#include "vis3d/class3dLocation.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The metres of a stored length (whole centimetres), truncated, and the centimetres left.
int32_t VenueMetresOf(int32_t value) { return value / 100; }
// Keeps what the division drops, so metres and centimetres together give the stored value again:
// 1234 becomes 12 m and 34 cm, 1205 becomes 12 m and 5 cm.
int32_t VenueCentimetresOf(int32_t value) { return value - 100 * (value / 100); }

} // namespace

// Lays out the controls without any venue values, as no creator is known yet. Captions stand in
// column 0 and fields in columns 1 and 2, with row as the running line that the helpers below
// share.
TfrmLocationCreator::TfrmLocationCreator(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmLocationCreator"));
  setWindowTitle(llbLocationCreator);
  auto *outer = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  outer->addLayout(grid);
  int row = 0;

  const auto label = [this](const char *name, const QString &caption) {
    auto *l = new TsLabel(this);
    l->setObjectName(QLatin1String(name));
    l->setText(caption);
    return l;
  };
  const auto check = [this](const char *name, const QString &caption) {
    auto *b = new TsCheckBox(this);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    return b;
  };
  // Metres, ".", centimetres, "m" in one row.
  const auto length = [this](const char *name, int minMetres, int maxMetres, TLengthFields &fields) {
    // The two spins belong to box and are handed out through fields, so the TLengthFields members
    // stay valid as long as the dialog does. The limits passed in bind the metres alone: a field
    // of 1 to 10 m accepts up to 10.99.
    auto *box = new QWidget(this);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    fields.metres = new TsSpinEdit(box);
    fields.metres->setObjectName(QLatin1String(name));
    fields.metres->setRange(minMetres, maxMetres);
    fields.centimetres = new TsSpinEdit(box);
    // The second spin is named after the first, as in edStageX and edStageXDecimal.
    fields.centimetres->setObjectName(QLatin1String(name) + QStringLiteral("Decimal"));
    fields.centimetres->setRange(0, 99);
    h->addWidget(fields.metres);
    h->addWidget(new QLabel(QStringLiteral("."), box));
    h->addWidget(fields.centimetres);
    h->addWidget(new QLabel(QStringLiteral("m"), box));
    h->addStretch(1);
    return box;
  };
  // Places one or two fields and then moves on to the next line. A caption meant for the same line
  // must therefore be added before the call and leave row alone, while a caption spanning all
  // three columns advances row itself.
  const auto pair = [&](QWidget *first, QWidget *second) {
    grid->addWidget(first, row, 1);
    if (second)
      grid->addWidget(second, row, 2);
    ++row;
  };

  lbADimension = label("lbADimension", llbADimension);
  grid->addWidget(lbADimension, row++, 0, 1, 3);
  pair(length("edAmbientX", 20, 200, edAmbientX), length("edAmbientZ", 20, 200, edAmbientZ));
  lbAHeight = check("lbAHeight", llbAHeight);
  grid->addWidget(lbAHeight, row, 0);
  pair(length("edRoofHeight", 5, 25, edRoofHeight), nullptr);
  lbSDimension = check("lbSDimension", llbSDimension);
  grid->addWidget(lbSDimension, row++, 0, 1, 3);
  pair(length("edStageX", 5, 200, edStageX), length("edStageZ", 5, 200, edStageZ));
  lbSHeight = label("lbSHeight", llbSHeight);
  grid->addWidget(lbSHeight, row, 0);
  pair(length("edStageHeight", 1, 10, edStageHeight), nullptr);
  lbSType = label("lbSType", llbSType);
  grid->addWidget(lbSType, row, 0);
  cbSType = new TsComboBox(this);
  cbSType->setObjectName(QStringLiteral("cbSType"));
  // The position in this list is the stage type that is stored: 0 for the show stage, 1 for the
  // theatre. UpdateStage tests for 0, so a new order here would change what stored venues mean.
  cbSType->addItems({llbStageTypeShow, llbStageTypeTheater});
  pair(cbSType, nullptr);
  // The truss switch of a show stage and the opening's height of a theatre share one row.
  lbCreateTrussHeight = check("lbCreateTrussHeight", llbCreateTrussHeight);
  lbTheaterHeight = label("lbTheaterHeight", llbStageHeight);
  // Both captions sit in one box because a grid cell should hold one item; UpdateStage shows one
  // of them and hides the other.
  auto *trussCaption = new QWidget(this);
  auto *trussBox = new QHBoxLayout(trussCaption);
  trussBox->setContentsMargins(0, 0, 0, 0);
  lbCreateTrussHeight->setParent(trussCaption);
  lbTheaterHeight->setParent(trussCaption);
  trussBox->addWidget(lbCreateTrussHeight);
  trussBox->addWidget(lbTheaterHeight);
  grid->addWidget(trussCaption, row, 0);
  // One stored length serves both stage types, so changing the type keeps the number and only
  // changes its caption.
  pair(length("edStageTrussHeight", 3, 15, edStageTrussHeight), nullptr);
  lbCreateAudio = check("lbCreateAudio", llbCreateAudio);
  grid->addWidget(lbCreateAudio, row++, 0, 1, 3);
  lbCreateOnStage = check("lbCreateOnStage", llbCreateOnStage);
  grid->addWidget(lbCreateOnStage, row, 0);
  cbCreateOnStage = new TsComboBox(this);
  cbCreateOnStage->setObjectName(QStringLiteral("cbCreateOnStage"));
  cbCreateOnStage->addItems({llbCreateOnStageMusicians, llbCreateOnStageDJ});
  pair(cbCreateOnStage, nullptr);
  lbCreateFloorAudio = check("lbCreateFloorAudio", llbCreateFloorAudio);
  grid->addWidget(lbCreateFloorAudio, row++, 0, 1, 3);
  lbCreateBarricade = check("lbCreateBarricade", llbCreateBarricade);
  grid->addWidget(lbCreateBarricade, row++, 0, 1, 3);
  lbDancefloor = check("lbDancefloor", llbDancefloor);
  grid->addWidget(lbDancefloor, row++, 0, 1, 3);
  pair(length("edDanceFloorX", 5, 200, edDanceFloorX), length("edDanceFloorZ", 5, 200, edDanceFloorZ));
  lbDancefloorHeight = check("lbDancefloorHeight", llbDancefloorHeight);
  grid->addWidget(lbDancefloorHeight, row, 0);
  pair(length("edDancefloorTrussHeight", 3, 15, edDancefloorTrussHeight), nullptr);
  lbDancefloorAudience = check("lbDancefloorAudience", llbDancefloorAudience);
  grid->addWidget(lbDancefloorAudience, row++, 0, 1, 3);
  lbDancefloorTables = check("lbDancefloorTables", llbDancefloorTables);
  grid->addWidget(lbDancefloorTables, row++, 0, 1, 3);
  lbUseReal = check("lbUseReal", llbUseReal);
  grid->addWidget(lbUseReal, row++, 0, 1, 3);
  grid->setColumnStretch(2, 1);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btOK = NewNamedButton(this, "btOK", lOk);
  btOK->setDefault(true);
  btCancel = NewNamedButton(this, "btCancel", lCancel);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  outer->addLayout(buttons);

  // Connected only now because filling an empty combo box already changes its index from -1 to 0.
  // An earlier connection would run UpdateStage before the widgets it touches exist.
  connect(cbSType, &QComboBox::currentIndexChanged, this, [this] { UpdateStage(); });
  AutoSizeCheckBox(this);
  RegisterDialogRoutines(this);
}

// Returns false without showing anything when the location has no creator. The pointer in c is
// borrowed and stays set after the call, so the location must outlive any later use of the
// separate steps.
bool TfrmLocationCreator::CreateForLocation(T3dLocation &location) {
  c = location.LocationCreator.get();
  if (!c)
    return false;
  FillFieldsWithData();
  if (exec() != QDialog::Accepted)
    return false;
  // The values must reach the creator first, since CreateLocation takes no arguments and can build
  // only from what the creator holds.
  UpdateCreatorObjectData();
  c->CreateLocation();
  return true;
}

void TfrmLocationCreator::UpdateStage() {
  // Read before the list is emptied, because clear() resets the index to -1 and the choice would
  // be lost.
  const int chosen = cbCreateOnStage->currentIndex();
  const bool show = cbSType->currentIndex() == 0;
  // Hiding a box does not clear it: its check mark survives a change of stage type and is still
  // written back by UpdateCreatorObjectData.
  for (QWidget *w : {static_cast<QWidget *>(lbCreateTrussHeight), static_cast<QWidget *>(lbCreateAudio),
                     static_cast<QWidget *>(lbCreateBarricade), static_cast<QWidget *>(lbCreateFloorAudio)})
    w->setVisible(show);
  lbTheaterHeight->setVisible(!show);
  cbCreateOnStage->clear();
  if (show)
    cbCreateOnStage->addItems({llbCreateOnStageMusicians, llbCreateOnStageDJ});
  else
    cbCreateOnStage->addItems({llbCreateOnStageSmallOrchestra, llbCreateOnStageBallet});
  // Both lists have two entries, so a position valid in one is valid in the other: with the second
  // entry chosen, DJ turns into ballet and back.
  cbCreateOnStage->setCurrentIndex(chosen);
}

void TfrmLocationCreator::FillFieldsWithData() {
  if (!c)
    return;
  cbSType->setCurrentIndex(c->StageType());
  // Called directly because setCurrentIndex sends no signal when the index stays the same. A show
  // stage on a fresh dialog is such a case: the list already stands at 0, and the theatre caption
  // would remain visible.
  UpdateStage();
  // Each switch is paired with its getter here and with its setter in UpdateCreatorObjectData. A
  // new option needs an entry in both places, or it is shown without being stored or the reverse.
  const std::pair<TsCheckBox *, bool> checks[] = {
      {lbAHeight, c->BoolAHeight()},
      {lbSDimension, c->BoolSDimension()},
      {lbCreateTrussHeight, c->BoolCreateTrussHeight()},
      {lbCreateAudio, c->BoolCreateAudio()},
      {lbCreateOnStage, c->BoolCreateOnStage()},
      {lbCreateFloorAudio, c->BoolCreateFloorAudio()},
      {lbCreateBarricade, c->BoolCreateBarricade()},
      {lbDancefloor, c->BoolDancefloor()},
      {lbDancefloorHeight, c->BoolDancefloorHeight()},
      {lbDancefloorAudience, c->BoolDancefloorAudience()},
      {lbDancefloorTables, c->BoolDancefloorTables()},
      {lbUseReal, c->BoolUseRealStructure()}};
  for (const auto &[box, value] : checks)
    box->setChecked(value);
  // Has to follow UpdateStage, which refills this list; the stored position then selects from the
  // entries that belong to the loaded stage type.
  cbCreateOnStage->setCurrentIndex(c->ValueCreateOnStage());
  const std::pair<TLengthFields *, int32_t> lengths[] = {
      {&edAmbientX, c->ValueAmbientX()},
      {&edAmbientZ, c->ValueAmbientZ()},
      {&edRoofHeight, c->ValueRoofHeight()},
      {&edStageX, c->ValueStageX()},
      {&edStageZ, c->ValueStageZ()},
      {&edStageHeight, c->ValueStageHeight()},
      {&edStageTrussHeight, c->ValueStageTrussHeight()},
      {&edDanceFloorX, c->ValueDanceFloorX()},
      {&edDanceFloorZ, c->ValueDanceFloorZ()},
      {&edDancefloorTrussHeight, c->ValueDancefloorTrussHeight()}};
  // The spins keep their ranges: a stored length outside them shows (and is written back) as
  // the nearest end.
  for (const auto &[fields, value] : lengths) {
    // Each spin limits its own part. For edRoofHeight, with 5 to 25 m, a stored 300 shows as 5.00
    // and goes back as 500 on OK, even if the user touched nothing.
    fields->metres->setValue(VenueMetresOf(value));
    fields->centimetres->setValue(VenueCentimetresOf(value));
  }
}

// The counterpart of FillFieldsWithData: it stores the state of all controls, changed or not, and
// does nothing while c is null.
void TfrmLocationCreator::UpdateCreatorObjectData() {
  if (!c)
    return;
  c->SetBoolAHeight(lbAHeight->isChecked());
  c->SetBoolSDimension(lbSDimension->isChecked());
  c->SetBoolCreateTrussHeight(lbCreateTrussHeight->isChecked());
  c->SetBoolCreateAudio(lbCreateAudio->isChecked());
  c->SetBoolCreateOnStage(lbCreateOnStage->isChecked());
  c->SetBoolCreateFloorAudio(lbCreateFloorAudio->isChecked());
  c->SetBoolCreateBarricade(lbCreateBarricade->isChecked());
  c->SetBoolDancefloor(lbDancefloor->isChecked());
  c->SetBoolDancefloorHeight(lbDancefloorHeight->isChecked());
  c->SetBoolDancefloorAudience(lbDancefloorAudience->isChecked());
  c->SetBoolDancefloorTables(lbDancefloorTables->isChecked());
  c->SetBoolUseRealStructure(lbUseReal->isChecked());
  c->SetValueCreateOnStage(cbCreateOnStage->currentIndex());
  // Joins the two parts into whole centimetres: 12 and 34 give 1234.
  const auto value = [](const TLengthFields &f) { return f.metres->value() * 100 + f.centimetres->value(); };
  c->SetValueAmbientX(value(edAmbientX));
  c->SetValueAmbientZ(value(edAmbientZ));
  c->SetValueRoofHeight(value(edRoofHeight));
  c->SetValueStageX(value(edStageX));
  c->SetValueStageZ(value(edStageZ));
  c->SetValueStageHeight(value(edStageHeight));
  c->SetValueStageTrussHeight(value(edStageTrussHeight));
  c->SetValueDanceFloorX(value(edDanceFloorX));
  c->SetValueDanceFloorZ(value(edDanceFloorZ));
  c->SetValueDancefloorTrussHeight(value(edDancefloorTrussHeight));
  c->SetStageType(cbSType->currentIndex());
}
