/*
 * Copies the present colour levels of a group of fixtures into one wizard colour slot of each.
 * Prepare filters the fixtures and fills the colour list, the modal loop lets the operator select
 * a row, and Apply passes that row to StoreWizardColor for each fixture kept. The row number
 * serves as colour table index and as slot number alike, so the list must stay in table order.
 * FFixtures carries the fixtures from Prepare to Apply as plain pointers.
 */
#include "wizards/ui/frFixtureWizardColorCorrection.h"

#include <QLabel>
#include <QListWidget>

#include "engine/ParametersUtils.h"
#include "model/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "model/DMXColors.h"
#include "ui/ColorItemDelegate.h"
#include "ui/DialogButtons.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "wizards/classWizardParameter.h"
#include "wizards/ui/WizardUiScale.h"
#include "ui/sListBox.h"
#include "ui/DialogRoutines.h"

namespace {
using wizardui::S;
// Fixture lists may hold null entries; this drops them, so the loops over FFixtures dereference
// without a check.
bool correctionTakesFixture(const TDevice *d) { return d && !d->IsForSuperColor; }
}  // namespace

TfrmFixtureWizardColorCorrection::TfrmFixtureWizardColorCorrection(QWidget *owner) : QDialog(owner) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmFixtureWizardColorCorrection"));
  setWindowTitle(TextOr(lfrmFixtureWizardColorCorrection, "Apply Wizard color correction"));
  setFixedSize(S(519), S(509));

  lbFixtures = new QLabel(this);
  lbFixtures->setObjectName(QStringLiteral("lbFixtures"));
  lbFixtures->setGeometry(S(8), S(8), S(297), S(433));
  lbFixtures->setWordWrap(true);
  lbFixtures->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  lstColor = new TsListBox(this);
  lstColor->setObjectName(QStringLiteral("lstColor"));
  lstColor->setGeometry(S(313), S(8), S(198), S(433));
  lstColor->setItemDelegate(new TColorItemDelegate(lstColor));

  btOk = NewNamedButton(this, "btOk", TextOr(lOk, "&OK"));
  btOk->setGeometry(S(313), S(465), S(96), S(30));
  btOk->setDefault(true);
  btOk->setEnabled(false);
  btCancel = NewNamedButton(this, "btCancel", TextOr(lCancel, "&Cancel"));
  btCancel->setGeometry(S(415), S(465), S(96), S(30));
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  // OK only once the operator chose a colour (the list's focus alone makes a row current, not chosen).
  connect(lstColor, &QListWidget::itemSelectionChanged, this, [this] { btOk->setEnabled(ChosenRow() >= 0); });
}

TfrmFixtureWizardColorCorrection::~TfrmFixtureWizardColorCorrection() = default;

// Resets what an earlier run left behind, so the same dialog can be shown repeatedly. The pointers
// kept in FFixtures must stay valid until Apply has run.
void TfrmFixtureWizardColorCorrection::Prepare(const TDeviceRefList &fixtures) {
  FFixtures.clear();
  for (TDevice *d : fixtures)
    if (correctionTakesFixture(d))
      FFixtures.push_back(d);
  lstColor->clear();
  // Rows are added in table order and must not be sorted: Apply takes the row as the slot number.
  for (int i = 0; i < CORRECTION_COLOR_COUNT; ++i)
    lstColor->addItem(QString(a24[static_cast<size_t>(i)].name));
  lstColor->setCurrentRow(-1);
  lstColor->clearSelection();
  btOk->setEnabled(false);
  QStringList names;
  for (const TDevice *d : FFixtures)
    names << d->DeviceName;
  lbFixtures->setText(TextOr(lparamSelecteddevices, "Selected fixtures") + QStringLiteral(": ") +
                      names.join(QStringLiteral(", ")));
}

// Reads the selection and not the current row, which can exist without a choice. The -1 for no
// choice is turned down by Apply.
int TfrmFixtureWizardColorCorrection::ChosenRow() const {
  const QList<QListWidgetItem *> chosen = lstColor->selectedItems();
  return chosen.isEmpty() ? -1 : lstColor->row(chosen.first());
}

// A slot out of range leaves the device untouched. Otherwise the whole entry is overwritten and
// marked active, even when the levels all come out as 0.
void TfrmFixtureWizardColorCorrection::StoreWizardColor(TDevice &device, const TProcessOutput &output, int slot) {
  if (slot < 0 || slot >= WIZARD_COLOR_COUNT)
    return;
  const auto level = [&](int type) -> uint8_t {
    // A channel number of 0 or less means the fixture has no such channel. Valid numbers index the
    // buffer directly, without subtracting 1.
    const int32_t ch = DeviceParameterChannel(device, type);
    if (ch <= 0)
      return 0;
    const int32_t v = output.channels[static_cast<size_t>(ch)];
    // No source set the channel: nothing to keep (its low byte would read as full, 255).
    return v < 0 ? 0 : static_cast<uint8_t>(v & 0xFF);
  };
  // A reference into the device, so the assignments below change the fixture itself.
  TDeviceWizardColor &c = device.WizardColors[static_cast<size_t>(slot)];
  c.active = true;
  c.colorI = level(CHANNEL_COLOR1);
  c.colorIFine = level(CHANNEL_COLOR1FINE);
  c.r = level(CHANNEL_CYANRED);
  c.g = level(CHANNEL_MAGENTAGREEN);
  c.b = level(CHANNEL_YELLOWBLUE);
  c.a = level(CHANNEL_AMBAR);
  c.w = level(CHANNEL_WHITE);
  c.u = level(CHANNEL_UV);
}

// Returns false, with nothing changed, for a row outside the list or when Prepare kept no fixture.
bool TfrmFixtureWizardColorCorrection::Apply(int row, const TProcessOutput &output) {
  if (row < 0 || row >= CORRECTION_COLOR_COUNT || FFixtures.empty())
    return false;
  // The buffer is rebuilt by every tick: read it between two.
  TWizardParameter::TPause pause;
  // The pause lasts until the function returns, so the levels of all the fixtures come from the
  // same state of the buffer.
  for (TDevice *d : FFixtures)
    StoreWizardColor(*d, output, row);
  return true;
}

bool TfrmFixtureWizardColorCorrection::ApplyColors(const TDeviceRefList &fixtures, TDevices &,
                                                   const TProcessOutput &output) {
  Prepare(fixtures);
  if (exec() != QDialog::Accepted)
    return false;
  // The list keeps its selection after the modal loop ends, so the row can still be read here.
  return Apply(ChosenRow(), output);
}
