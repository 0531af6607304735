/*
 * Runs the wizard panel: master pan/tilt faders on the left, a centre column with buttons and two
 * selection lists, and to the right one of two views, by group or by parameter. Choosing a row
 * hands its wizard or kind to the matching view, after which FrameResize fits the columns and the
 * scroll bar around it. RefreshUI refills both lists from the controller and keeps the selection
 * where it can, while RefreshWindow swaps the views. Outside commands go through the same handlers
 * as the mouse. The click flags silence list signals during a refill, and FLayingOut keeps a
 * layout pass from starting another.
 */
#include "wizards/ui/frameWizardMain.h"

#include <QButtonGroup>
#include <QSignalBlocker>
#include <algorithm>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "engine/classSubDimmers.h"
#include "model/DMXPublic.h"
#include "ui/TextOr.h"
#include "ui/ActionPopupMenu.h"
#include "ui/DMXUtilsForms.h"
#include "ui/sBitBtn.h"
#include "ui/language.h"
#include "ui/sTrackBar.h"
#include "wizards/WizardsUtils.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "wizards/ui/frameWizardByGroup.h"
#include "wizards/ui/frameWizardByParameter.h"
#include "ui/sListBox.h"

namespace {
// A group row carries its wizard as a plain pointer and a parameter row its kind as an int, so
// handlers work from the row's data and not from its text or position.
constexpr int ROLE_WIZARD = Qt::UserRole + 1;
constexpr int ROLE_KIND = Qt::UserRole + 2;
constexpr int MASTER_WIDTH = 32;
constexpr int SPACER_WIDTH = 11;
constexpr int TOP_HEIGHT = 25;
// The highest "WG" code the group menu may have registered: the catalogue's WG00..WG10 and the
// two-digit group numbers above them up to the last group.
constexpr int LAST_GROUP_CODE = 20;

// Pads the number to two digits: 0 gives WG00, 7 gives WG07, 20 gives WG20.
QString groupCode(int n) { return QStringLiteral("WG%1").arg(n, 2, 10, QLatin1Char('0')); }

// The panel's buttons wrap their captions at blanks, so a narrow panel shows them whole on two
// lines.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &text) {
  auto *b = new TsBitBtn(text, parent);
  b->setObjectName(QLatin1String(name));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// The ampersand that marks a shortcut letter is not drawn as such, so it is removed before the
// words are measured.
QStringList captionWords(const QString &text) { return QString(text).remove(u'&').split(u' ', Qt::SkipEmptyParts); }

// The width a wrapping button needs: its longest word inside its frame.
int wordsNeed(const QPushButton *b) {
  int widest = 0;
  for (const QString &word : captionWords(b->text()))
    widest = std::max(widest, b->fontMetrics().horizontalAdvance(word));
  return widest + ButtonCaptionFrame(b).width() + 2;
}

// The height a wrapping button needs at a width: its caption's lines inside its frame, and never
// less than a one-line button.
int linesHeight(const QPushButton *b, int width) {
  const QSize chrome = ButtonCaptionFrame(b);
  // The huge height leaves the text free to wrap to as many lines as it needs. The width is kept
  // at 1 or more, since a very narrow column could be smaller than the button's frame.
  const QRect lines = b->fontMetrics().boundingRect(QRect(0, 0, std::max(1, width - chrome.width()), 100000),
                                                    Qt::AlignCenter | Qt::TextWordWrap, QString(b->text()).remove(u'&'));
  return std::max(b->sizeHint().height(), lines.height() + chrome.height());
}

QListWidget *makeList(QWidget *parent, const char *name) {
  auto *l = new TsListBox(parent);
  l->setObjectName(QLatin1String(name));
  l->setUniformItemSizes(true);
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(16);
  l->setFont(f);
  return l;
}

TsTrackBar *makeFader(QWidget *parent, const char *name, int max, int frequency) {
  auto *f = new TsTrackBar(parent);
  f->setObjectName(QLatin1String(name));
  f->SetOrientation(trVertical);
  f->SetMin(0);
  f->SetMax(max);
  f->SetFrequency(frequency);
  // The top of the range means "off" for both master faders. It is set before the constructor
  // attaches the change handlers, so building a fader does not touch the overrides.
  f->SetPosition(max);
  return f;
}
}  // namespace

// Builds the widgets first, then the two views, then the learn entries, and calls RefreshUI last
// because that call reaches into the lists, both views, the faders' labels and the scroll bar.
TfrmWizardMain::TfrmWizardMain(QWidget *owner, TWizardMainOptions options)
    : QWidget(owner),
      dimmersUIController(options.DimmersUIController),
      FActionPopupMenu(std::move(options.ActionPopupMenu)),
      FOnUpdateWizardParameterItem(options.OnUpdateWizardParameterItem),
      WizardController(options.WizardController),
      WizardParameterListController(options.WizardParameterListController) {
  setObjectName(QStringLiteral("frmWizardMain"));

  // The master faders, zoom above speed.
  pnlMasterDimmer = new QWidget(this);
  pnlMasterDimmer->setObjectName(QStringLiteral("pnlMasterDimmer"));
  // This panel has no layout of its own; its resize events reach eventFilter, which places the
  // zoom and speed halves.
  pnlMasterDimmer->installEventFilter(this);
  // The button, fader and label arrive as references to member pointers, which the lambda fills in
  // while it builds one fader column.
  auto masterPanel = [this](const char *panel, QPushButton *&button, const char *buttonName, const QString &caption,
                            TsTrackBar *&fader, const char *faderName, int max, int frequency, QLabel *&label,
                            const char *labelName) {
    auto *p = new QWidget(pnlMasterDimmer);
    p->setObjectName(QLatin1String(panel));
    auto *col = new QVBoxLayout(p);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(1);
    button = makeButton(p, buttonName, caption);
    col->addWidget(button);
    fader = makeFader(p, faderName, max, frequency);
    col->addWidget(fader, 1);
    label = new QLabel(QStringLiteral("0"), p);
    label->setObjectName(QLatin1String(labelName));
    label->setAlignment(Qt::AlignCenter);
    // "9840 ms" shows on two lines in the narrow column.
    label->setWordWrap(true);
    col->addWidget(label);
    return p;
  };
  pnlZoom = masterPanel("pnlZoom", btFadeMasterPTZoom, "btFadeMasterPTZoom", QStringLiteral("PTZ"), fadeMasterPTZoom,
                        "fadeMasterPTZoom", ZOOM_FADER_MAX, 10, lbFadeMasterPTZoom, "lbFadeMasterPTZoom");
  pnlSpeed = masterPanel("pnlSpeed", btFadeMasterPTSpeed, "btFadeMasterPTSpeed", QStringLiteral("PTSp"),
                         fadeMasterPTSpeed, "fadeMasterPTSpeed", SPEED_FADER_MAX, 26, lbFadeMasterPTSpeed,
                         "lbFadeMasterPTSpeed");
  fadeMasterPTSpeed->SetOnChange([this](TsTrackBar *) { fadeMasterPTSpeedChange(); });
  fadeMasterPTZoom->SetOnChange([this](TsTrackBar *) { fadeMasterPTZoomChange(); });
  fadeMasterPTSpeed->installEventFilter(this);
  connect(btFadeMasterPTSpeed, &QPushButton::clicked, this, [this] {
    if (FOnCommand)
      FOnCommand(btFadeMasterPTSpeed);
  });
  connect(btFadeMasterPTZoom, &QPushButton::clicked, this, [this] {
    if (FOnCommand)
      FOnCommand(btFadeMasterPTZoom);
  });

  // The centre column: view switch, all-wizard buttons, the two lists, sync and auto.
  pnlCenter = new QWidget(this);
  pnlCenter->setObjectName(QStringLiteral("pnlCenter"));
  auto *center = new QVBoxLayout(pnlCenter);
  center->setContentsMargins(0, 0, 0, 0);
  center->setSpacing(1);
  pnlTop = new QWidget(pnlCenter);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->setFixedHeight(TOP_HEIGHT);
  pnlTop->installEventFilter(this);
  btWGroups = makeButton(pnlTop, "btWGroups", QStringLiteral("Wizard Groups"));
  btWParameters = makeButton(pnlTop, "btWParameters", QStringLiteral("Wizard Parameters"));
  btWGroups->setCheckable(true);
  btWParameters->setCheckable(true);
  // The exclusive group keeps one of the two buttons checked. Both can therefore share a handler
  // that just reads which one it is.
  viewGroup = new QButtonGroup(this);
  viewGroup->setExclusive(true);
  viewGroup->addButton(btWGroups);
  viewGroup->addButton(btWParameters);
  btWGroups->setChecked(true);
  connect(btWGroups, &QPushButton::clicked, this, [this] { btWGroupsClick(); });
  connect(btWParameters, &QPushButton::clicked, this, [this] { btWGroupsClick(); });
  center->addWidget(pnlTop);
  btAllOff = makeButton(pnlCenter, "btAllOff", QStringLiteral("All Off"));
  btAllMaster = makeButton(pnlCenter, "btAllMaster", QStringLiteral("All Master"));
  btAllSolo = makeButton(pnlCenter, "btAllSolo", QStringLiteral("All Solo"));
  center->addWidget(btAllOff);
  center->addWidget(btAllMaster);
  center->addWidget(btAllSolo);
  connect(btAllOff, &QPushButton::clicked, this, [this] { btAllOffClick(); });
  connect(btAllMaster, &QPushButton::clicked, this, [this] { btAllMasterClick(); });
  connect(btAllSolo, &QPushButton::clicked, this, [this] { btAllSoloClick(); });
  lstGroups = makeList(pnlCenter, "lstGroups");
  lstParameters = makeList(pnlCenter, "lstParameters");
  lstParameters->setVisible(false);
  center->addWidget(lstGroups, 1);
  center->addWidget(lstParameters, 1);
  // Both signals are needed: clicking the row that is already current emits no currentRowChanged,
  // while keyboard moves and setCurrentRow emit no itemClicked. A click on another row runs the
  // handler twice, the second time as a plain refresh of the same wizard.
  connect(lstGroups, &QListWidget::itemClicked, this, [this] {
    if (FGroupsClickAttached)
      lstGroupsClick();
  });
  connect(lstGroups, &QListWidget::currentRowChanged, this, [this] {
    if (FGroupsClickAttached)
      lstGroupsClick();
  });
  connect(lstParameters, &QListWidget::currentRowChanged, this, [this] {
    if (FParametersClickAttached)
      lstParametersClick();
  });
  // The group menu acts on the row under the mouse; it is prepared each time it opens.
  popupGroups = new QMenu(lstGroups);
  popupGroups->setObjectName(QStringLiteral("popupGroups"));
  lstGroups->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lstGroups, &QListWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    QListWidgetItem *item = lstGroups->itemAt(pos);
    // Selecting the row first matters because popupGroupsPopup reads the current row. A click
    // below the last row clears the selection, which leaves the menu empty, and so it does not
    // open.
    if (item)
      lstGroups->setCurrentItem(item);
    else
      lstGroups->setCurrentRow(-1);
    popupGroupsPopup();
    if (!popupGroups->isEmpty())
      popupGroups->popup(lstGroups->viewport()->mapToGlobal(pos));
  });
  pnlBottom = new QWidget(pnlCenter);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  auto *bottom = new QVBoxLayout(pnlBottom);
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->setSpacing(1);
  btResyncWizards = makeButton(pnlBottom, "btResyncWizards", TextOr(lWizardSyncWizards, "Sync Wizards"));
  btAuto = makeButton(pnlBottom, "btAuto", QStringLiteral("Wizard Auto"));
  bottom->addWidget(btResyncWizards);
  bottom->addWidget(btAuto);
  center->addWidget(pnlBottom);
  connect(btResyncWizards, &QPushButton::clicked, this, [this] { btResyncWizardsClick(); });
  connect(btAuto, &QPushButton::clicked, this, [this] { btAutoClick(); });

  // The bar stands alone, with no scroll area behind it: FrameResize sets its range and
  // scrollChange moves the view.
  scroll = new QScrollBar(Qt::Vertical, this);
  scroll->setObjectName(QStringLiteral("scroll"));
  connect(scroll, &QScrollBar::valueChanged, this, [this] { scrollChange(); });
  pnlSpacer = new QWidget(this);
  pnlSpacer->setObjectName(QStringLiteral("pnlSpacer"));

  // The two views, hidden until RefreshWindow shows the chosen one.
  frameWizardByGroup = new TfrmWizardByGroup(this, this, options.FrameSimpleMain,
                                             WizardController ? WizardController->GetWizard(0) : nullptr,
                                             WizardParameterListController, WizardController,
                                             FOnUpdateWizardParameterItem);
  frameWizardByGroup->setVisible(false);
  frameWizardByGroup->SetUIScrollBar(scroll);
  frameWizardByGroup->installEventFilter(this);
  frameWizardByParameter = new TfrmWizardByParameter(this, this, options.FrameSimpleMain,
                                                     WizardParameterListController, WizardController,
                                                     FOnUpdateWizardParameterItem);
  frameWizardByParameter->setVisible(false);
  frameWizardByParameter->SetUIScrollBar(scroll);
  frameWizardByParameter->installEventFilter(this);

  // The codes registered here are the ones externalCommand answers to.
  if (FActionPopupMenu) {
    FActionPopupMenu->AddActionMenuButton(btAllSolo, QStringLiteral("WB01"));
    FActionPopupMenu->AddActionMenuButton(btAllMaster, QStringLiteral("WB02"));
    FActionPopupMenu->AddActionMenuFader(fadeMasterPTSpeed, QStringLiteral("WF01"));
    FActionPopupMenu->AddActionMenuFader(fadeMasterPTZoom, QStringLiteral("WF02"));
  }
  resize(600, 400);
  RefreshUI();
}

TfrmWizardMain::~TfrmWizardMain() {
  UIControllerRemoveControls();
  // The learn entries go before the controls they serve.
  FActionPopupMenu.reset();
}

// Takes the faders out of the controller while they still exist. Clearing the pointer makes a
// second call do nothing and stops the change handlers from reporting to the controller
// afterwards.
void TfrmWizardMain::UIControllerRemoveControls() {
  if (!dimmersUIController)
    return;
  dimmersUIController->RemoveControl(fadeMasterPTSpeed);
  dimmersUIController->RemoveControl(fadeMasterPTZoom);
  dimmersUIController = nullptr;
}

// Gives null when there is no such row, including row -1 for no selection. The wizard is not owned
// by the list.
TWizard *TfrmWizardMain::RowWizard(int row) const {
  QListWidgetItem *item = lstGroups->item(row);
  return item ? static_cast<TWizard *>(item->data(ROLE_WIZARD).value<void *>()) : nullptr;
}

// 0 stands for "no row", and lstParametersClick ignores it.
int TfrmWizardMain::RowKind(int row) const {
  QListWidgetItem *item = lstParameters->item(row);
  return item ? item->data(ROLE_KIND).toInt() : 0;
}

// ---------------------------------------------------------------------------------------------
// Refresh

void TfrmWizardMain::RefreshUI() {
  FrameResize();
  // The old wizard is later compared by address only and not read through, so the search below
  // works whatever has become of it.
  TWizard *remembered = RowWizard(lstGroups->currentRow());
  // Clearing the list and setting its row both emit currentRowChanged. Left attached, the handler
  // would run on a half-filled list.
  FGroupsClickAttached = false;
  lstGroups->setUpdatesEnabled(false);
  lstGroups->clear();
  if (WizardController) {
    auto add = [this](const QString &text, TWizard *wizard) {
      auto *item = new QListWidgetItem(text, lstGroups);
      item->setData(ROLE_WIZARD, QVariant::fromValue(static_cast<void *>(wizard)));
      // A name longer than the narrow list can show reads whole in the row's tool tip.
      item->setToolTip(text);
    };
    add(QStringLiteral("MASTER"), WizardController->MasterWizard.get());
    TWizardList list;
    WizardController->GetWizardListWOClear(list);
    for (const TWizardListEntry &entry : list)
      add(entry.Name, entry.Wizard);
  }
  int row = -1;
  // With nothing remembered the loop ends at once, and the first row, MASTER, becomes current. The
  // same happens when the remembered wizard is no longer listed.
  for (int i = 0; remembered && i < lstGroups->count(); ++i)
    if (RowWizard(i) == remembered) {
      row = i;
      break;
    }
  if (row < 0 && lstGroups->count() > 0)
    row = 0;
  lstGroups->setCurrentRow(row);
  lstGroups->setUpdatesEnabled(true);
  // The signals are off, so the choice is passed to the view by hand. For an unchanged wizard this
  // refreshes the view and does not set it anew.
  lstGroupsClick();

  const int rememberedKind = lstParameters->currentRow() >= 0 ? RowKind(lstParameters->currentRow()) : 1;
  FParametersClickAttached = false;
  lstParameters->setUpdatesEnabled(false);
  lstParameters->clear();
  if (WizardController)
    for (uint8_t entry : aWizardOrder) {
      if (entry < frfPanTilt || entry > frfMacro)
        continue;
      const auto kind = static_cast<TFixtureResourceFilter>(entry);
      if (!WizardController->HasParameter(kind))
        continue;
      auto *item = new QListWidgetItem(TWizard::GetWizardUIParamName(kind), lstParameters);
      item->setData(ROLE_KIND, int(entry));
    }
  int kindRow = -1;
  for (int i = 0; i < lstParameters->count(); ++i)
    if (RowKind(i) == rememberedKind) {
      kindRow = i;
      break;
    }
  if (kindRow < 0 && lstParameters->count() > 0)
    kindRow = 0;
  lstParameters->setCurrentRow(kindRow);
  lstParameters->setUpdatesEnabled(true);
  // If the same kind is still selected, SetParamType keeps the existing frames and only refreshes
  // them.
  lstParametersClick();

  // Holds on the first call, from the constructor, when neither view has been shown yet. Later
  // refreshes leave the chosen view and its scroll position alone.
  if (frameWizardByGroup->isHidden() && frameWizardByParameter->isHidden())
    RefreshWindow();
  FGroupsClickAttached = true;
  FParametersClickAttached = true;
}

void TfrmWizardMain::pRefreshText() {
  frameWizardByGroup->RefreshUI();
  // Passing true rebuilds the frames even though the kind is the same.
  frameWizardByParameter->RefreshUI(true);
  btFadeMasterPTSpeed->setToolTip(lMasterPTSpeedHint);
  fadeMasterPTSpeed->setToolTip(lMasterPTSpeedHint);
  btFadeMasterPTZoom->setToolTip(lMasterPTZoomHint);
  fadeMasterPTZoom->setToolTip(lMasterPTZoomHint);
  btAllOff->setToolTip(lWizardHintAllOff);
  btAllMaster->setToolTip(lWizardHintAllMaster);
  btAllSolo->setToolTip(lWizardHintAllSolo);
  btAuto->setToolTip(lWizardHintAuto);
  btResyncWizards->setToolTip(lWizardResyncWizardsHint);
  btWGroups->setToolTip(lbtWGroups);
  btWParameters->setToolTip(lbtWParameters);
  FrameResize();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TfrmWizardMain::externalCommand(QStringView command, int value) {
  // The checks below index the second character and read the third and fourth, so shorter commands
  // stop here.
  if (command.size() < 4)
    return;
  value = std::clamp(value, 0, 255);
  if (command == u"WB01") {
    btAllSoloClick();
    return;
  }
  if (command == u"WB02") {
    btAllMasterClick();
    return;
  }
  if (command == u"WF01") {
    // The scale is turned round: value 0 puts the fader at its maximum, which is "Off", and 255
    // puts it at position 0, the shortest time. SetPosition leaves the label and the override to
    // the change handler.
    fadeMasterPTSpeed->SetPosition(SPEED_FADER_MAX - SPEED_FADER_MAX * value / 255);
    return;
  }
  if (command == u"WF02") {
    fadeMasterPTZoom->SetPosition(ZOOM_FADER_MAX - ZOOM_FADER_MAX * value / 255);
    return;
  }
  if (command == u"WG00") {
    if (lstGroups->count() > 0) {
      // Setting a row that is already current emits no signal, so the handler is called directly
      // to refresh the view in that case too. The other row selections by command or id do the
      // same.
      lstGroups->setCurrentRow(0);
      lstGroupsClick();
    }
    return;
  }
  if (command[1] == u'G') {
    // Only the third and fourth characters are read, as two decimal digits.
    const QStringView digits = command.mid(2, 2);
    // 100 cannot come from two digits, so it marks a code without a number and the search is
    // skipped.
    int n = 100;
    if (digits.size() == 2 && digits[0].isDigit() && digits[1].isDigit())
      n = digits.toInt();
    if (n < 100)
      for (int i = 0; i < lstGroups->count(); ++i) {
        TWizard *wizard = RowWizard(i);
        // Group codes count from 1 and wizard ids from 0: WG07 selects the wizard with id 6.
        // popupGroupsPopup makes the codes with the reverse step, so the two must change together.
        if (wizard && wizard->Id() == n - 1) {
          lstGroups->setCurrentRow(i);
          lstGroupsClick();
          return;
        }
      }
  }
  if (command[0] == u'S')
    frameWizardByGroup->externalCommand(command, value);
}

// An unknown id falls back to wizard 0. The result is true only if the wizard found has fixtures
// and a row in the list; otherwise the selection stays as it was.
bool TfrmWizardMain::ActivateWizard(int wizardId) {
  if (!WizardController)
    return false;
  TWizard *wizard = WizardController->GetWizard(wizardId);
  if (!wizard)
    wizard = WizardController->GetWizard(0);
  if (!wizard || !wizard->HasFixtures())
    return false;
  for (int i = 0; i < lstGroups->count(); ++i)
    if (RowWizard(i) == wizard) {
      lstGroups->setCurrentRow(i);
      lstGroupsClick();
      return true;
    }
  return false;
}

// An id that is not in the list leaves the selection unchanged.
void TfrmWizardMain::SetWizardGroup(int groupId) {
  for (int i = 0; i < lstGroups->count(); ++i) {
    TWizard *wizard = RowWizard(i);
    if (wizard && wizard->Id() == groupId) {
      lstGroups->setCurrentRow(i);
      lstGroupsClick();
      return;
    }
  }
}

int TfrmWizardMain::GetSelectedWizardId() const {
  TWizard *wizard = RowWizard(lstGroups->currentRow());
  return wizard ? wizard->Id() : -1;
}

void TfrmWizardMain::UpdateFrame(int groupId, int kind, bool onlyFaders) {
  // GetSelectedWizardId also gives -1 when no row is selected, so the row is checked as well; a
  // groupId of -1 must not match an empty selection.
  if (GetSelectedWizardId() == groupId && lstGroups->currentRow() >= 0)
    frameWizardByGroup->RefreshFrameUI(kind, onlyFaders);
}

void TfrmWizardMain::ResetMasterPanTiltSpeedZoom() {
  fadeMasterPTSpeed->SetPosition(fadeMasterPTSpeed->Max());
  fadeMasterPTZoom->SetPosition(fadeMasterPTZoom->Max());
  // The handlers run also when a fader already stood at its end, so both overrides are off.
  fadeMasterPTSpeedChange();
  fadeMasterPTZoomChange();
}

// ---------------------------------------------------------------------------------------------
// Handlers

void TfrmWizardMain::btAllOffClick() {
  if (WizardController)
    WizardController->AllOff();
  // The controller has changed the wizards behind the panel's back, so lists and views are read
  // again from it. The master, solo and auto handlers follow the same pattern.
  RefreshUI();
}

void TfrmWizardMain::btAllMasterClick() {
  if (WizardController)
    WizardController->AllMaster();
  RefreshUI();
}

void TfrmWizardMain::btAllSoloClick() {
  if (WizardController)
    WizardController->AllSolo();
  RefreshUI();
}

void TfrmWizardMain::btAutoClick() {
  if (WizardController)
    WizardController->Auto();
  RefreshUI();
}

void TfrmWizardMain::btResyncWizardsClick() {
  if (WizardController)
    WizardController->Resync();
}

// By the time clicked is emitted the button group has already moved the checked state, which is
// what RefreshWindow reads.
void TfrmWizardMain::btWGroupsClick() { RefreshWindow(); }

void TfrmWizardMain::lstGroupsClick() {
  TWizard *wizard = RowWizard(lstGroups->currentRow());
  if (!wizard)
    return;
  // A different wizard is handed over with SetWizard, while the same one only needs its values
  // refreshed. The view is laid out before the panel, because the panel's scroll range depends on
  // the height of the view.
  if (frameWizardByGroup->Wizard() != wizard)
    frameWizardByGroup->SetWizard(wizard);
  else
    frameWizardByGroup->RefreshUI();
  frameWizardByGroup->FrameResize();
  FrameResize();
}

void TfrmWizardMain::lstParametersClick() {
  const int kind = RowKind(lstParameters->currentRow());
  if (kind == 0)
    return;
  frameWizardByParameter->SetParamType(kind);
  frameWizardByParameter->FrameResize();
  FrameResize();
}

void TfrmWizardMain::popupGroupsPopup() {
  popupGroups->clear();
  // Every code an earlier opening may have registered goes, so that repeated openings never
  // pile up registrations.
  if (FActionPopupMenu)
    for (int n = 0; n <= LAST_GROUP_CODE; ++n)
      FActionPopupMenu->RemoveActionFromExistingMenu(groupCode(n));
  // Rows from LEARNABLE_GROUP_ROWS on get no entry, and the menu then stays empty. For the others
  // the master gets WG00 and a group wizard its id plus one, so id 4 gives WG05.
  const int row = lstGroups->currentRow();
  if (row < 0 || row >= LEARNABLE_GROUP_ROWS || !FActionPopupMenu)
    return;
  TWizard *wizard = RowWizard(row);
  if (!wizard)
    return;
  FActionPopupMenu->AddActionMenuExistingMenu(popupGroups, groupCode(wizard->IsMaster() ? 0 : wizard->Id() + 1));
}

// Turns the fader position into the speed override and its label. An override of 0 means off, so
// the position is stored plus one and the lowest position gives 1. If CLOCK_TIME were 40, position
// 9 would store 10 and show "400 ms". The store is relaxed because the number stands by itself and
// announces no other data.
void TfrmWizardMain::fadeMasterPTSpeedChange() {
  if (dimmersUIController)
    dimmersUIController->UpdateControl(fadeMasterPTSpeed);
  const int p = fadeMasterPTSpeed->Position();
  if (p >= fadeMasterPTSpeed->Max()) {
    lbFadeMasterPTSpeed->setText(QStringLiteral("Off"));
    WizardMasterSpeedOverride.store(0, std::memory_order_relaxed);
  } else {
    WizardMasterSpeedOverride.store(p + 1, std::memory_order_relaxed);
    lbFadeMasterPTSpeed->setText(QString::number((p + 1) * CLOCK_TIME.load(std::memory_order_relaxed)) +
                                 QStringLiteral(" ms"));
  }
}

void TfrmWizardMain::fadeMasterPTZoomChange() {
  if (dimmersUIController)
    dimmersUIController->UpdateControl(fadeMasterPTZoom);
  // The zoom value runs against the position: with a maximum of 100, position 70 gives a zoom of
  // 30, and position 100 gives 0, which is "Off". The fader's minimum is 0, so the comparison
  // below catches exactly the end of the range.
  const int z = fadeMasterPTZoom->Max() - fadeMasterPTZoom->Position();
  if (z <= fadeMasterPTZoom->Min()) {
    lbFadeMasterPTZoom->setText(QStringLiteral("Off"));
    WizardMasterZoomOverride.store(0, std::memory_order_relaxed);
  } else {
    lbFadeMasterPTZoom->setText(QString::number(z));
    WizardMasterZoomOverride.store(z, std::memory_order_relaxed);
  }
}

// Makes the fader jump to the point that was pressed. The handle's centre travels between 11
// pixels from either end, hence the 22 taken off the length: on a fader 222 high, y = 111 gives
// 100 / 200, half of the maximum. A fader of 22 pixels or less has no travel and would divide by
// zero or a negative number, so it is left alone.
void TfrmWizardMain::fadeMasterPTSpeedMouseDown(int x, int y) {
  TsTrackBar *f = fadeMasterPTSpeed;
  if (f->Orientation() == trVertical) {
    if (f->height() > 22)
      f->SetPosition((y - 11) * f->Max() / (f->height() - 22));
  } else if (f->width() > 22) {
    f->SetPosition((x - 11) * f->Max() / (f->width() - 22));
  }
}

// ---------------------------------------------------------------------------------------------
// Layout and scrolling

QWidget *TfrmWizardMain::visibleView() const {
  // isHidden and not isVisible, so that the chosen view is found even before the panel itself is
  // on screen.
  if (!frameWizardByGroup->isHidden())
    return frameWizardByGroup;
  if (!frameWizardByParameter->isHidden())
    return frameWizardByParameter;
  return nullptr;
}

void TfrmWizardMain::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  FrameResize();
}

void TfrmWizardMain::placeMasterPanels() {
  // Zoom takes the upper half and speed the lower. With an odd height one pixel stays free between
  // them: at 401, zoom ends before 200 and speed starts at 201.
  const int half = pnlMasterDimmer->height() / 2;
  pnlSpeed->setGeometry(0, pnlMasterDimmer->height() - half, pnlMasterDimmer->width(), half);
  pnlZoom->setGeometry(0, 0, pnlMasterDimmer->width(), half);
}

void TfrmWizardMain::placeTopButtons() {
  const int half = pnlTop->width() / 2;
  if (FTopStacked) {
    // Must be the same formula as in fitCenterColumn, which sets the total height. With two
    // buttons 25 high the panel is 51 high, so the second one starts at 26 and gets the remaining
    // 25.
    const int first = std::max(TOP_HEIGHT, linesHeight(btWGroups, pnlTop->width()));
    btWGroups->setGeometry(0, 0, pnlTop->width(), first);
    btWParameters->setGeometry(0, first + 1, pnlTop->width(), pnlTop->height() - first - 1);
    return;
  }
  btWGroups->setGeometry(0, 0, half, pnlTop->height());
  btWParameters->setGeometry(half + 1, 0, pnlTop->width() - half - 1, pnlTop->height());
}

int TfrmWizardMain::masterWidth() const {
  // The master column holds its buttons' captions and the widest word its labels show ("9840").
  int widest = std::max(wordsNeed(btFadeMasterPTZoom), wordsNeed(btFadeMasterPTSpeed));
  // The largest time shown belongs to the position just below the maximum; adding one there gives
  // SPEED_FADER_MAX times the clock time, which is the number measured here.
  const QFontMetrics metrics = lbFadeMasterPTSpeed->fontMetrics();
  for (const QString &word : {QString::number(SPEED_FADER_MAX * CLOCK_TIME.load(std::memory_order_relaxed)),
                              QString::number(ZOOM_FADER_MAX), QStringLiteral("Off"), QStringLiteral("ms")})
    widest = std::max(widest, metrics.horizontalAdvance(word) + 4);
  return std::max(MASTER_WIDTH, widest);
}

int TfrmWizardMain::centerNeed() const {
  int need = 0;
  for (const QPushButton *b : {btWGroups, btWParameters, btAllOff, btAllMaster, btAllSolo, btResyncWizards, btAuto})
    need = std::max(need, wordsNeed(b));
  // The rows of the list in view, beside its scroll bar.
  const QListWidget *list = lstGroups->isHidden() ? lstParameters : lstGroups;
  // Room for the list's border on both sides, its vertical scroll bar and a small margin, added to
  // the width of each row's text.
  const int frame = 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) + 8;
  for (int i = 0; i < list->count(); ++i)
    need = std::max(need, list->fontMetrics().horizontalAdvance(list->item(i)->text()) + frame);
  return need;
}

void TfrmWizardMain::fitCenterColumn(int width) {
  // The view switch side by side when both captions fit their halves, else one above the other;
  // every button as tall as its wrapped caption.
  const int half = width / 2;
  // One pixel is left between the halves: a column 100 wide offers 50 to the left button and 49 to
  // the right. The flag is set before placeTopButtons, which reads it.
  FTopStacked = wordsNeed(btWGroups) > half || wordsNeed(btWParameters) > width - half - 1;
  if (FTopStacked)
    pnlTop->setFixedHeight(std::max(TOP_HEIGHT, linesHeight(btWGroups, width)) + 1 +
                           std::max(TOP_HEIGHT, linesHeight(btWParameters, width)));
  else
    pnlTop->setFixedHeight(std::max({TOP_HEIGHT, linesHeight(btWGroups, half), linesHeight(btWParameters, width - half - 1)}));
  for (QPushButton *b : {btAllOff, btAllMaster, btAllSolo, btResyncWizards, btAuto})
    b->setFixedHeight(linesHeight(b, width));
  // pnlTop may still have its former width here. When the column's layout gives it the new one,
  // the resize event brings placeTopButtons round again.
  placeTopButtons();
}

void TfrmWizardMain::FrameResize() {
  // Setting geometry below sends resize events that eventFilter would turn into further layouts;
  // the flag cuts them off.
  if (FLayingOut)
    return;
  FLayingOut = true;
  setUpdatesEnabled(false);
  // Read before anything else, because setRange can change the bar's value.
  const int remembered = scroll->value();
  const int master = masterWidth();
  pnlMasterDimmer->setGeometry(0, 0, master, height());
  pnlSpacer->setGeometry(width() - SPACER_WIDTH, 0, SPACER_WIDTH, height());
  const int scrollWidth = scroll->sizeHint().width();
  scroll->setGeometry(width() - SPACER_WIDTH - scrollWidth, 0, scrollWidth, height());
  // The room shared by the centre column and the view. At a width of 600, with a bar of 16 and a
  // master column of 40, it is 600 - 11 - 16 - 3 - 40 = 530.
  const int c = width() - SPACER_WIDTH - scrollWidth - 3 - master;
  // The centre column takes a fifth, or what its captions and rows need, up to half the room.
  const int share = std::max(0, static_cast<int>(c * 0.2));
  // Continuing with 530: the fifth is 106 and the cap 265, so a need of 150 gives a column of 150.
  // The view then starts at 191 and is 379 wide, ending at 570, three pixels before the bar at
  // 573.
  const int centerWidth = std::max(share, std::min(centerNeed(), c / 2));
  fitCenterColumn(centerWidth);
  pnlCenter->setGeometry(1 + master, 0, centerWidth, height());
  if (QWidget *view = visibleView()) {
    const int left = master + 1 + pnlCenter->width();
    // A new width can make the view lay itself out and change its height, so the height is
    // compared with the panel's only after this call.
    view->setGeometry(left, view->y(), std::max(0, c + master - left), view->height());
    if (view->height() > height()) {
      const int max = view->height() - height();
      const bool byGroup = view == frameWizardByGroup;
      // The view is moved explicitly below, so scrollChange need not run for the steps in between.
      QSignalBlocker block(scroll);
      scroll->setRange(0, max);
      scroll->setVisible(true);
      // A view 900 high in a panel of 400 scrolls from 0 to 500. A remembered 320 is kept, while
      // 620 lies beyond the end and sends the view back to the top.
      scroll->setValue(remembered > max ? 0 : remembered);
      scroll->setPageStep(byGroup ? max / 2 + 1 : std::max(1, max / 2));
      scroll->setSingleStep(byGroup ? max / 10 + 1 : std::max(1, max / 10));
      view->move(left, -scroll->value());
    } else {
      scroll->setVisible(false);
      view->move(left, 0);
    }
  } else {
    scroll->setVisible(false);
  }
  setUpdatesEnabled(true);
  update();
  FLayingOut = false;
}

void TfrmWizardMain::RefreshWindow() {
  setUpdatesEnabled(false);
  // Comes first so that FrameResize remembers 0 and the newly shown view starts at its top.
  scroll->setValue(0);
  const bool byGroup = btWGroups->isChecked();
  // Lists and views are switched before the layout, because centerNeed measures the list that is
  // not hidden and visibleView picks the view in the same way.
  lstGroups->setVisible(byGroup);
  frameWizardByGroup->setVisible(byGroup);
  lstParameters->setVisible(!byGroup);
  frameWizardByParameter->setVisible(!byGroup);
  // FrameResize takes over a view's current y when it sets the geometry, so an old scroll offset
  // is cleared here for both views.
  frameWizardByGroup->move(frameWizardByGroup->x(), 0);
  frameWizardByParameter->move(frameWizardByParameter->x(), 0);
  FrameResize();
  setUpdatesEnabled(true);
}

void TfrmWizardMain::scrollChange() {
  // Scrolling down by 50 puts the top of the view at y = -50, above the panel's edge.
  if (QWidget *view = visibleView())
    view->move(view->x(), -scroll->value());
}

bool TfrmWizardMain::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::Resize:
      if (watched == pnlMasterDimmer)
        placeMasterPanels();
      else if (watched == pnlTop)
        placeTopButtons();
      else if ((watched == frameWizardByGroup || watched == frameWizardByParameter) && !FLayingOut)
        FrameResize();
      break;
    case QEvent::MouseButtonPress:
      if (watched == fadeMasterPTSpeed) {
        const auto *e = static_cast<QMouseEvent *>(event);
        fadeMasterPTSpeedMouseDown(int(e->position().x()), int(e->position().y()));
      }
      break;
    case QEvent::Wheel:
      if ((watched == frameWizardByGroup || watched == frameWizardByParameter) && scroll->isVisible()) {
        const auto *e = static_cast<QWheelEvent *>(event);
        setUpdatesEnabled(false);
        scroll->setValue(scroll->value() - e->angleDelta().y() / 5);
        setUpdatesEnabled(true);
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}
