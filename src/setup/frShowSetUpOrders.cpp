// The patch window's order tabs: the parameter and description orders of the main window's
// faders, the wizard kinds in use, the processing order of the output sources with the universes
// in use, and the output frame rate.

#include "setup/frShowSetUp.h"

#include "engine/ParametersUtils.h"
#include "engine/ShowSections.h"
#include "interfaces/DMXUniverses.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "platform/CommaText.h"
#include "setup/ShowSetUpOrders.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sPageControl.h"
#include "ui/sRadioButton.h"
#include "wizards/WizardsUtils.h"
#include "wizards/classWizard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <tuple>

namespace {

// A list with its caption above and its buttons on the right.
TsListBox *orderList(QWidget *page, QGridLayout *grid, int column, TsLabel *&caption, const char *captionName,
                     const char *listName) {
  // The caption goes to row 0 and the list to row 1 of the given column; callers put the buttons
  // into row 1 of the next column. The label is handed back through the reference, the list as the
  // result. Both have the page as parent, so Qt deletes them with it.
  caption = new TsLabel(page);
  caption->setObjectName(QString::fromLatin1(captionName));
  caption->setWordWrap(true);
  grid->addWidget(caption, 0, column);
  auto *list = new TsListBox(page);
  list->setObjectName(QString::fromLatin1(listName));
  grid->addWidget(list, 1, column);
  return list;
}

TsBitBtn *orderButton(QWidget *page, QBoxLayout *layout, const char *name) {
  auto *b = new TsBitBtn(page);
  b->setObjectName(QString::fromLatin1(name));
  layout->addWidget(b);
  return b;
}

// Moves the current line of a list by delta (the selection follows); false when it cannot.
bool moveOrderLine(TsListBox *list, int delta) {
  // currentRow is -1 when nothing is selected, which the test below rejects. With three lines, row
  // 2 and delta 1 give 3, also rejected, and the list stays untouched.
  const int row = list->currentRow();
  const int to = row + delta;
  if (row < 0 || to < 0 || to >= list->count())
    return false;
  // takeItem hands the line over without deleting it, and insertItem gives it back to the list.
  // Since the line is already out, the target index is its final row: taking B from A, B, C and
  // inserting it at 2 gives A, C, B.
  QListWidgetItem *line = list->takeItem(row);
  list->insertItem(to, line);
  // Taking the line out made another one current. Selecting the moved line again emits
  // currentRowChanged, which sets the move buttons for its new row.
  list->setCurrentRow(to);
  return true;
}

// Fills a list with texts, keeping the selected line's row when the list still has it.
void fillOrderList(TsListBox *list, const QStringList &lines) {
  const int row = list->currentRow();
  // Keeps the row handlers from running on a half-filled list. They do not run for the restored
  // row either, so a caller that depends on them has to refresh its buttons itself.
  const QSignalBlocker block(list);
  list->clear();
  list->addItems(lines);
  if (row >= 0 && row < list->count())
    list->setCurrentRow(row);
}

// A text of several lines as the label shows it ("\r" ends a line in the text tables).
QString orderLabelText(QString text) {
  // The pair has to be replaced first. If the single "\r" went first, "a\r\nb" would come out with
  // an empty line between a and b.
  return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}

// Keeps the order of kinds, so that a row in the list is also the index of its kind.
// btWizardAddClick relies on this.
QStringList wizardKindNames(const std::vector<uint8_t> &kinds) {
  QStringList names;
  for (uint8_t k : kinds)
    names << TWizard::GetWizardUIParamName(static_cast<TFixtureResourceFilter>(k));
  return names;
}

} // namespace

// Builds the four tabs, one block each, and connects them at the end, when all the widgets exist.
// Texts come from setOrderCaptions and contents from loadOrderTabs and pageControlChange.
void TfrmShowSetUp::createOrderTabs() {
  {
    auto *page = new QVBoxLayout(tsParamOrder);
    lbParamOrder = new TsLabel(tsParamOrder);
    lbParamOrder->setObjectName(QStringLiteral("lbParamOrder"));
    lbParamOrder->setWordWrap(true);
    page->addWidget(lbParamOrder);
    auto *grid = new QGridLayout;
    page->addLayout(grid, 1);
    lstParameter = orderList(tsParamOrder, grid, 0, lbInfoParameter, "lbInfoParameter", "lstParameter");
    auto *parameterButtons = new QVBoxLayout;
    grid->addLayout(parameterButtons, 1, 1);
    btParameterUp = orderButton(tsParamOrder, parameterButtons, "btParameterUp");
    btParameterDown = orderButton(tsParamOrder, parameterButtons, "btParameterDown");
    btParameterOrderDefault = orderButton(tsParamOrder, parameterButtons, "btParameterOrderDefault");
    parameterButtons->addStretch();
    lstDescription = orderList(tsParamOrder, grid, 2, lbInfoFunction, "lbInfoFunction", "lstDescription");
    auto *descriptionButtons = new QVBoxLayout;
    grid->addLayout(descriptionButtons, 1, 3);
    btDescriptionUp = orderButton(tsParamOrder, descriptionButtons, "btDescriptionUp");
    btDescriptionDown = orderButton(tsParamOrder, descriptionButtons, "btDescriptionDown");
    descriptionButtons->addStretch();
  }
  {
    auto *grid = new QGridLayout(tsWizardParameters);
    TsLabel *notInUseCaption = nullptr;
    lstWizard = orderList(tsWizardParameters, grid, 0, lbInfoWizard, "lbInfoWizard", "lstWizard");
    auto *buttons = new QVBoxLayout;
    grid->addLayout(buttons, 1, 1);
    btWizardAdd = orderButton(tsWizardParameters, buttons, "btWizardAdd");
    btWizardRemove = orderButton(tsWizardParameters, buttons, "btWizardRemove");
    btWIzardUp = orderButton(tsWizardParameters, buttons, "btWIzardUp");
    btWizardDown = orderButton(tsWizardParameters, buttons, "btWizardDown");
    btWizardOrderDefault = orderButton(tsWizardParameters, buttons, "btWizardOrderDefault");
    buttons->addStretch();
    lstWizardNotInUse = orderList(tsWizardParameters, grid, 2, notInUseCaption, "lbWizardNotInUse", "lstWizardNotInUse");
  }
  {
    auto *grid = new QGridLayout(tsProcessing);
    lstPSequence = orderList(tsProcessing, grid, 0, lbPSequence, "lbPSequence", "lstPSequence");
    auto *buttons = new QVBoxLayout;
    grid->addLayout(buttons, 1, 1);
    btPUp = orderButton(tsProcessing, buttons, "btPUp");
    btPDown = orderButton(tsProcessing, buttons, "btPDown");
    buttons->addStretch();
    lbUniversesInUse = new TsLabel(tsProcessing);
    lbUniversesInUse->setObjectName(QStringLiteral("lbUniversesInUse"));
    grid->addWidget(lbUniversesInUse, 1, 2, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
  }
  {
    auto *page = new QVBoxLayout(tsClockTime);
    lbClockTime = new TsLabel(tsClockTime);
    lbClockTime->setObjectName(QStringLiteral("lbClockTime"));
    lbClockTime->setWordWrap(true);
    page->addWidget(lbClockTime);
    // Each pair holds the address of a member, so the loop can store the new button in it. All
    // three get the same parent, by which Qt groups radio buttons that exclude each other.
    for (auto [button, name] : {std::pair{&ckClockTime40, "ckClockTime40"}, std::pair{&ckClockTime33, "ckClockTime33"},
                                std::pair{&ckClockTime25, "ckClockTime25"}}) {
      *button = new TsRadioButton(tsClockTime);
      (*button)->setObjectName(QString::fromLatin1(name));
      page->addWidget(*button);
    }
    page->addStretch();
  }

  connect(btParameterUp, &QPushButton::clicked, this, [this] { btParameterMove(-1); });
  connect(btParameterDown, &QPushButton::clicked, this, [this] { btParameterMove(1); });
  connect(btParameterOrderDefault, &QPushButton::clicked, this, [this] {
    // Changes the order itself; the list shows it only after the rebuild that follows.
    SetDefaultParameterOrder();
    UpdateParameterOrderList();
  });
  connect(btDescriptionUp, &QPushButton::clicked, this, [this] { btDescriptionMove(-1); });
  connect(btDescriptionDown, &QPushButton::clicked, this, [this] { btDescriptionMove(1); });
  // Both lists lead to the same refresh, because Add depends on the selection in the right list
  // and the other buttons on the one in the left.
  connect(lstWizard, &QListWidget::currentRowChanged, this, &TfrmShowSetUp::RefreshWizardButtons);
  connect(lstWizardNotInUse, &QListWidget::currentRowChanged, this, &TfrmShowSetUp::RefreshWizardButtons);
  connect(lstWizard, &QListWidget::itemDoubleClicked, this, [this] {
    // A double click obeys the same condition as the button, so it does nothing while the button
    // is off.
    if (btWizardRemove->isEnabled())
      btWizardRemoveClick();
  });
  connect(lstWizardNotInUse, &QListWidget::itemDoubleClicked, this, [this] {
    if (btWizardAdd->isEnabled())
      btWizardAddClick();
  });
  connect(btWizardAdd, &QPushButton::clicked, this, &TfrmShowSetUp::btWizardAddClick);
  connect(btWizardRemove, &QPushButton::clicked, this, &TfrmShowSetUp::btWizardRemoveClick);
  connect(btWIzardUp, &QPushButton::clicked, this, [this] { btWizardMove(-1); });
  connect(btWizardDown, &QPushButton::clicked, this, [this] { btWizardMove(1); });
  connect(btWizardOrderDefault, &QPushButton::clicked, this, [this] {
    SetDefaultWizardOrder();
    RefreshWizardOrderList();
  });
  connect(btPUp, &QPushButton::clicked, this, [this] { btPMove(-1); });
  connect(btPDown, &QPushButton::clicked, this, [this] { btPMove(1); });
  // "Move up" off on the first line, "Move down" off on the last.
  for (const auto &lines : {std::tuple{lstPSequence, btPUp, btPDown},
                             std::tuple{lstParameter, btParameterUp, btParameterDown},
                             std::tuple{lstDescription, btDescriptionUp, btDescriptionDown}}) {
    // Plain copies: a lambda may not capture the names of a structured binding everywhere.
    auto *list = std::get<0>(lines);
    auto *up = std::get<1>(lines);
    auto *down = std::get<2>(lines);
    // The pointers are copied because the loop variables are gone when the signal arrives. The
    // count is read at that moment: in a list of three, row 0 gives up off and down on, row 2 the
    // reverse, and row -1 turns both off.
    connect(list, &QListWidget::currentRowChanged, this, [list, up, down](int row) {
      up->setEnabled(row > 0);
      down->setEnabled(row >= 0 && row < list->count() - 1);
    });
  }
  // No row has been selected yet, so no handler has set these. The wizard buttons are left out
  // because RefreshWizardButtons sets them.
  for (TsBitBtn *b : {btParameterUp, btParameterDown, btDescriptionUp, btDescriptionDown, btPUp, btPDown})
    b->setEnabled(false);
}

void TfrmShowSetUp::setOrderCaptions() {
  lbParamOrder->setText(orderLabelText(lParameterOrderInfo));
  lbInfoParameter->setText(lParameterOrderParameter);
  lbInfoFunction->setText(lParameterOrderDescription);
  lbInfoWizard->setText(lParameterOrderWizard);
  lbPSequence->setText(orderLabelText(llbPSequence));
  lbClockTime->setText(orderLabelText(llbClockTime));
  for (TsBitBtn *b : {btParameterUp, btDescriptionUp, btWIzardUp, btPUp})
    b->setText(lUp);
  for (TsBitBtn *b : {btParameterDown, btDescriptionDown, btWizardDown, btPDown})
    b->setText(lDown);
  btParameterOrderDefault->setText(lDefaultValues);
  btWizardOrderDefault->setText(lDefaultValues);
  btWizardAdd->setText(lAdd);
  btWizardRemove->setText(lRemove);
  // The captions pair a rate with its rounded period, 1000 / 30 being about 33 ms, while the
  // button names carry the milliseconds. finishOrderTabs stores the milliseconds.
  ckClockTime40->setText(QStringLiteral("25 FPS = 40 ms"));
  ckClockTime33->setText(QStringLiteral("30 FPS = 33 ms"));
  ckClockTime25->setText(QStringLiteral("40 FPS = 25 ms"));
}

void TfrmShowSetUp::loadOrderTabs() {
  fillOrderList(lstPSequence, ProcessingOrderLines(ProcessingSources(FSequenceFreeForm)));
  // Drops a row that fillOrderList has restored. Signals are no longer blocked here, so the
  // handler also turns btPUp and btPDown off.
  lstPSequence->setCurrentRow(-1);
  switch (ClockTimeChoice(CLOCK_TIME.load())) {
  case 25:
    ckClockTime25->setChecked(true);
    break;
  case 33:
    ckClockTime33->setChecked(true);
    break;
  // Any other result of ClockTimeChoice selects 40 ms, the same fallback as in finishOrderTabs.
  default:
    ckClockTime40->setChecked(true);
  }
  // These are filled when their tab is opened, see pageControlChange. Emptying them also drops the
  // selection, so fillOrderList finds no row to restore.
  for (TsListBox *list : {lstParameter, lstDescription, lstWizard, lstWizardNotInUse})
    list->clear();
}

// Reads the widgets now but changes nothing yet; the returned function does that. It captures
// copies and not the window, so later clicks cannot alter what it applies. Only the processing
// order and the frame rate wait for it, since the other tabs write their changes at each click.
std::function<void()> TfrmShowSetUp::finishOrderTabs() {
  const QStringList lines = [this] {
    QStringList l;
    for (int i = 0; i < lstPSequence->count(); ++i)
      l << lstPSequence->item(i)->text();
    return l;
  }();
  const int32_t clock = ckClockTime25->isChecked() ? 25 : ckClockTime33->isChecked() ? 33 : 40;
  std::vector<TProcessingSource> sources = ProcessingSources(FSequenceFreeForm);
  // No tick runs with two sources in one slot half-way through the change.
  return [lines, clock, sources = std::move(sources)] {
    ApplyProcessingOrder(lines, sources);
    CLOCK_TIME.store(clock);
    // A zero in the first slot is taken as a missing wizard order, and the default one is put in
    // its place.
    if (aWizardOrder[0] == 0)
      SetDefaultWizardOrder();
  };
}

// Fills a tab each time it comes to the front, so its lists follow changes made on other tabs.
// Pages not named here need no refresh.
void TfrmShowSetUp::pageControlChange() {
  QWidget *page = pcMain->currentWidget();
  if (page == tsParamOrder) {
    UpdateParameterOrderList();
    // Comes before the description list is built, because that list takes its names from Devices.
    if (Devices)
      Devices->RefreshChannelNames();
    UpdateDescriptionOrderList();
  } else if (page == tsWizardParameters) {
    RefreshWizardOrderList();
  } else if (page == tsProcessing) {
    RefreshUniversesInUse();
  } else if (page == tsMatrix) {
    RefreshLedFrameLists();
  }
}

void TfrmShowSetUp::UpdateParameterOrderList() {
  FParameterLines = ParameterOrderLines();
  QStringList names;
  for (int index : FParameterLines)
    names << GetChannelParameterDescription(aParametersOrder[static_cast<size_t>(index)], wpLanguage);
  fillOrderList(lstParameter, names);
}

void TfrmShowSetUp::btParameterMove(int delta) {
  const int row = lstParameter->currentRow();
  const int to = row + delta;
  if (row < 0 || to < 0 || to >= static_cast<int>(FParameterLines.size()))
    return;
  std::swap(aParametersOrder[static_cast<size_t>(FParameterLines[static_cast<size_t>(row)])],
            aParametersOrder[static_cast<size_t>(FParameterLines[static_cast<size_t>(to)])]);
  moveOrderLine(lstParameter, delta);
}

void TfrmShowSetUp::UpdateDescriptionOrderList() {
  // Points to the order held by Options, so the merge below changes that order in place. Without
  // it or without Devices, the list keeps what it shows.
  QStringList *order = Options.ParameterDescriptionOrder;
  if (!order || !Devices)
    return;
  *order = MergeDescriptionOrder(*order, Devices->GroupNames());
  fillOrderList(lstDescription, *order);
}

void TfrmShowSetUp::btDescriptionMove(int delta) {
  QStringList *order = Options.ParameterDescriptionOrder;
  // The list moves first and is then copied back whole. A move past either end returns here,
  // before the stored order is cleared.
  if (!order || !moveOrderLine(lstDescription, delta))
    return;
  order->clear();
  for (int i = 0; i < lstDescription->count(); ++i)
    *order << lstDescription->item(i)->text();
}

void TfrmShowSetUp::RefreshWizardOrderList() {
  // Runs before both lists are read, so they are built from the same tidied order.
  NormaliseWizardOrder();
  fillOrderList(lstWizard, wizardKindNames(WizardKindsInUse()));
  fillOrderList(lstWizardNotInUse, wizardKindNames(WizardKindsNotInUse()));
  // Needed because fillOrderList blocks the signals that would otherwise bring the buttons up to
  // date.
  RefreshWizardButtons();
}

void TfrmShowSetUp::RefreshWizardButtons() {
  const int inUse = lstWizard->currentRow();
  // Add looks at the list of unused kinds, the three others at the list in use. With row 0 of
  // three selected there, Remove and Down are on and Up is off.
  btWizardAdd->setEnabled(lstWizardNotInUse->currentRow() >= 0);
  btWizardRemove->setEnabled(inUse >= 0);
  btWIzardUp->setEnabled(inUse > 0);
  btWizardDown->setEnabled(inUse >= 0 && inUse < lstWizard->count() - 1);
}

void TfrmShowSetUp::btWizardAddClick() {
  const int row = lstWizardNotInUse->currentRow();
  // Read again in the order used to fill the list, so the row picks the kind that is shown. The
  // range test covers a list that no longer matches.
  const std::vector<uint8_t> kinds = WizardKindsNotInUse();
  if (row < 0 || row >= static_cast<int>(kinds.size()))
    return;
  AddWizardKind(kinds[static_cast<size_t>(row)]);
  RefreshWizardOrderList();
}

void TfrmShowSetUp::btWizardRemoveClick() {
  const int row = lstWizard->currentRow();
  if (row < 0)
    return;
  // Takes the position in the list, whereas AddWizardKind takes the kind itself.
  RemoveWizardKindAt(row);
  RefreshWizardOrderList();
}

void TfrmShowSetUp::btWizardMove(int delta) {
  const int row = lstWizard->currentRow();
  // moveOrderLine makes the same test, but too late: SwapWizardKinds runs first and must not get a
  // position outside the list.
  if (row < 0 || row + delta < 0 || row + delta >= lstWizard->count())
    return;
  SwapWizardKinds(row, row + delta);
  moveOrderLine(lstWizard, delta);
  RefreshWizardButtons();
}

// Changes the list only. The new order takes effect when the function returned by finishOrderTabs
// runs.
void TfrmShowSetUp::btPMove(int delta) { moveOrderLine(lstPSequence, delta); }

void TfrmShowSetUp::RefreshUniversesInUse() {
  if (Devices)
    RefreshDeviceListTables(*Devices);
  // Both values are stored counting from zero, so a stored 3 is shown as 4. The Ext value fills
  // the first placeholder.
  lbUniversesInUse->setText(FillPlaceholders(orderLabelText(llbUniversesInUse), QString::number(MaxDMXUniverseInUseExt.load() + 1),
                                             QString::number(MaxDMXUniverseInUse.load() + 1)));
}

// Takes a change of the type finishOrderTabs returns. When Options has no RunPaused, the change is
// called directly, so it is still carried out.
void TfrmShowSetUp::runPaused(const std::function<void()> &change) {
  if (Options.RunPaused)
    Options.RunPaused(change);
  else
    change();
}
