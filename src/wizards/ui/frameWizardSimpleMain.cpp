/*
 * Builds a stack of slim rows, one per wizard parameter kind, and decides which are visible, where
 * they sit and which one a controller index means. FFilterShown is the shared state:
 * FilterByChannelCat and ShowPage write it, AlignWizards turns it into visibility and positions,
 * and ShownRows turns it into the list that the ExternalController calls index. Scrolling by bar,
 * wheel or drag ends in scrollChange, which keeps the negative offset in FWTop and lays the rows
 * out again. CreateWizardPanels has to run first, since there are no rows before it; the global
 * aWizardOrder gives the stacking order.
 */
#include "wizards/ui/frameWizardSimpleMain.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "model/ChannelDefinition.h"
#include "model/classDevice.h"
#include "wizards/WizardsUtils.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardParameterListController.h"
#include "wizards/ui/WizardUiScale.h"
#include "wizards/ui/frameWizardSimpleParameter.h"

namespace {

// The 19 kinds in the order the rows are made.
constexpr std::pair<TFixtureResourceFilter, const char *> kSimpleRowKinds[] = {
    {frfStrobe, "Strobe"},       {frfDimmer, "Dimmer"},     {frfDimmers, "Dimmers"},   {frfColor, "Color"},
    {frfPanTilt, "PanTilt"},     {frfGobo, "Gobo"},         {frfPrisma, "Prisma"},     {frfPrismaRot, "PrismaRot"},
    {frfGoboRot, "GoboRot"},     {frfFocus, "Focus"},       {frfZoom, "Zoom"},         {frfWash, "Wash"},
    {frfSpecial, "Special"},     {frfSpecial2, "Special2"}, {frfSpecial3, "Special3"}, {frfSpecial4, "Special4"},
    {frfSpecial5, "Special5"},   {frfSpecial6, "Special6"}, {frfMacro, "Macro"}};

// Doubles as the bounds check for FFilterShown and FByKind, which have 21 entries indexed by kind:
// values from aWizardOrder or from a caller pass through here before they serve as an index.
bool simpleRowKind(int v) { return v >= frfPanTilt && v <= frfMacro; }

// The channel category of a kind: the colour a controller shows for its row.
TChannelCat simpleRowCategory(int kind) {
  switch (kind) {
  case frfPanTilt:
    return ccPT;
  case frfDimmer:
  case frfStrobe:
  case frfDimmers:
    return ccDimmer;
  case frfColor:
    return ccColor;
  case frfGobo:
  case frfGoboRot:
    return ccGobo;
  case frfPrisma:
  case frfPrismaRot:
  case frfFocus:
  case frfZoom:
  case frfWash:
    return ccBeamFX;
  case frfMacro:
    return ccMacros;
  default:
    // The six special kinds end here. The mapping has to agree with simpleCategoryRows, or a row
    // filtered under one category would show a controller the colour of another.
    return ccControl;
  }
}

// The rows a category shows, and whether it pages them.
struct TSimpleCategoryRows {
  std::vector<TFixtureResourceFilter> Kinds;
  bool Pages;
};
TSimpleCategoryRows simpleCategoryRows(int cat) {
  switch (cat) {
  case ccDimmer:
    return {{frfStrobe, frfDimmer, frfDimmers}, false};
  case ccColor:
    return {{frfColor}, false};
  case ccPT:
    return {{frfPanTilt}, false};
  case ccGobo:
    return {{frfGobo, frfGoboRot}, false};
  case ccBeamFX:
    // The one category here that pages its rows. Category 0 pages too, but FilterByChannelCat sets
    // that itself.
    return {{frfPrisma, frfPrismaRot, frfFocus, frfZoom, frfWash}, true};
  case ccControl:
    return {{frfSpecial, frfSpecial2, frfSpecial3, frfSpecial4, frfSpecial5, frfSpecial6}, false};
  case ccMacros:
    return {{frfMacro}, false};
  default:
    // An unknown category gives an empty list, so the filter hides all rows.
    return {{}, false};
  }
}

// A kind needs a place in the wizard order and no entry in the not-in-use list; one found in both
// lists counts as not in use.
bool simpleKindInUse(int kind) {
  return std::find(aWizardOrderNotInUse.begin(), aWizardOrderNotInUse.end(), kind) == aWizardOrderNotInUse.end() &&
         std::find(aWizardOrder.begin(), aWizardOrder.end(), kind) != aWizardOrder.end();
}

} // namespace

TfrmWizardSimpleMain::TfrmWizardSimpleMain(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("fWizardSimple"));
  resize(320, 240);
  scroll = new QScrollBar(Qt::Vertical, this);
  scroll->setObjectName(QStringLiteral("scroll"));
  scroll->setPageStep(32);
  scroll->setSingleStep(16);
  scroll->setMaximum(0);
  connect(scroll, &QScrollBar::valueChanged, this, [this] { scrollChange(); });
  // Until the first filter call all kinds count as shown, so the first layout stacks the full
  // order.
  FFilterShown.fill(true);
}

TfrmWizardSimpleMain::~TfrmWizardSimpleMain() = default;

void TfrmWizardSimpleMain::CreateWizardPanels(IWizardPanelRefresh *pFrameMain, TWizard *pWizard,
                                              TWizardParameterListController *pWizardParameterListController,
                                              TWizardController *pWizardController,
                                              TUpdateWizardParameterItemEvent pOnUpdateWizardParameterItem) {
  // A second call leaves the existing rows and their wizard bindings untouched, even with other
  // arguments.
  if (!aFrames.empty())
    return;
  FFrameMain = pFrameMain;
  FWizard = pWizard;
  WizardParameterListController = pWizardParameterListController;
  WizardController = pWizardController;
  FOnUpdateWizardParameterItem = std::move(pOnUpdateWizardParameterItem);
  FWTop = 0;
  aFrames.reserve(std::size(kSimpleRowKinds));
  for (const auto &[kind, name] : kSimpleRowKinds) {
    // The dimmers row runs the dimmer presets, as the dimmers rows of the other views do.
    TWizardParameterList *presets = nullptr;
    if (WizardParameterListController) {
      const TWizardParameterItemType type = kind == frfDimmers ? wpitDimmer : TWizard::PresetsOf(kind);
      // A type at or beyond the count has no list to index; the row then keeps a null list and has
      // no presets to run.
      if (type < WIZARD_PARAMETER_ITEM_TYPE_COUNT)
        presets = &WizardParameterListController->List(type);
    }
    // The panel is the row's Qt parent and deletes it, so aFrames and FByKind hold plain pointers.
    // It is also passed as the simple view that the row refreshes after an edit.
    auto *row = new TfrmWizardSimpleParameter(this, FFrameMain, this, FWizard ? FWizard->ParameterOf(kind) : nullptr,
                                              WizardParameterListController, presets, WizardController,
                                              FOnUpdateWizardParameterItem);
    row->setObjectName(QStringLiteral("frameWizardSimpleParameter") + QLatin1String(name));
    row->OnButtonContainerMoveParentEvent = [this](int &delta) { ButtonContainerMoveParentEvent(delta); };
    FByKind[kind] = row;
    aFrames.push_back(row);
  }
  RefreshText();
  FrameResize();
}

// Hidden rows are refreshed as well, because a filter that brings them back only lays them out.
void TfrmWizardSimpleMain::RefreshUI() {
  for (TfrmWizardSimpleParameter *row : aFrames)
    row->RefreshUI();
}

void TfrmWizardSimpleMain::RefreshText() {
  for (const auto &[kind, name] : kSimpleRowKinds)
    if (TfrmWizardSimpleParameter *row = FByKind[kind])
      row->SetParameterName(TWizard::GetWizardUIParamName(kind));
}

void TfrmWizardSimpleMain::RefreshOrder() { AlignWizards(); }

TfrmWizardSimpleParameter *TfrmWizardSimpleMain::GetFrameByFixtureResourceFilter(int ct) const {
  return simpleRowKind(ct) ? FByKind[size_t(ct)] : nullptr;
}

void TfrmWizardSimpleMain::FilterByChannelCat(int cat, int limit) {
  setUpdatesEnabled(false);
  const bool all = cat == 0;
  // The flags are rebuilt from scratch on each call, since ShowPage clears those outside its page
  // and the next page needs them back.
  for (const auto &[kind, name] : kSimpleRowKinds)
    filterShown(kind) = all;
  FHasMorePages = all;
  if (!all) {
    const TSimpleCategoryRows rows = simpleCategoryRows(cat);
    for (TFixtureResourceFilter kind : rows.Kinds)
      filterShown(kind) = true;
    FHasMorePages = rows.Pages;
  }
  if (FHasMorePages)
    ShowPage(limit);
  FrameResize();
  setUpdatesEnabled(true);
  update();
}

void TfrmWizardSimpleMain::ShowPage(int limit) {
  // With a limit of 0 the upper test below would read count > -1 and hide every row.
  limit = std::max(limit, 1);
  const auto page = [&] {
    int count = 0;
    bool any = false;
    for (uint8_t kind : aWizardOrder) {
      if (!simpleRowKind(kind) || !filterShown(kind))
        continue;
      // The count is the row's place among those the category lets through. With limit 8 and FPage
      // 1, places 0 to 7 and 16 onwards are hidden, while 8 to 15 stay.
      if (count < FPage * limit || count > (FPage + 1) * limit - 1)
        filterShown(kind) = false;
      else
        any = true;
      ++count;
    }
    return any;
  };
  if (!page()) {
    // Past the last page: back to the first, with every row offered again.
    FPage = 0;
    for (const auto &[kind, name] : kSimpleRowKinds)
      filterShown(kind) = true;
    page();
  }
}

std::vector<TfrmWizardSimpleParameter *> TfrmWizardSimpleMain::ShownRows() const {
  std::vector<TfrmWizardSimpleParameter *> rows;
  for (uint8_t kind : aWizardOrder) {
    if (!simpleRowKind(kind) || !FFilterShown[kind])
      continue;
    TfrmWizardSimpleParameter *row = FByKind[kind];
    // A kind listed twice in the order still gives one entry, so controller indices do not shift.
    if (row && std::find(rows.begin(), rows.end(), row) == rows.end())
      rows.push_back(row);
  }
  return rows;
}

void TfrmWizardSimpleMain::AlignWizards() {
  // A resize can arrive before CreateWizardPanels, when FByKind is still full of nulls and the
  // closing loop would call hide() on them.
  if (!FWizard)
    return;
  // Starts above the top edge when scrolled: with FWTop -50 and rows 40 high, the first row sits
  // at -50, the second at -10 and the third at 30.
  int h = FWTop;
  const int w = std::max(0, width() - scroll->width());
  std::array<bool, 21> placed{};
  for (uint8_t kind : aWizardOrder) {
    // A zero ends the order.
    if (kind == 0)
      break;
    if (!simpleRowKind(kind) || placed[kind] || !FByKind[kind])
      continue;
    // Marked before the filter is looked at, so a filtered row counts as handled and a repeated
    // kind is not stacked twice.
    placed[kind] = true;
    TfrmWizardSimpleParameter *row = FByKind[kind];
    row->setVisible(FFilterShown[kind]);
    if (!FFilterShown[kind])
      continue;
    row->setGeometry(0, h, w, row->height());
    h += row->height();
  }
  // Kinds not in use (or left out of the order) have no row.
  for (const auto &[kind, name] : kSimpleRowKinds)
    if (!placed[kind] || !simpleKindInUse(kind))
      FByKind[kind]->hide();
  RefreshScrollBar();
}

void TfrmWizardSimpleMain::RefreshScrollBar() {
  int n = 0;
  // Asks isHidden() and not isVisible(), which would be false for all rows while the panel itself
  // is not on screen.
  for (TfrmWizardSimpleParameter *row : aFrames)
    if (!row->isHidden())
      ++n;
  const int rowHeight = FByKind[frfStrobe] ? FByKind[frfStrobe]->height() : 0;
  // One height serves for all because the rows have the same fixed height: 19 rows of 40 in a
  // panel of 300 give 760 - 300 = 460. If the maximum drops below the current value, the bar
  // clamps it and emits valueChanged, so scrollChange runs from inside this call.
  scroll->setMaximum(std::max(0, n * rowHeight - height()));
}

void TfrmWizardSimpleMain::FrameResize() {
  // The bar is placed first because AlignWizards subtracts its width from the rows. AlignWizards
  // also sets the scroll range again, once the rows' visibility is up to date.
  scroll->setGeometry(width() - scroll->sizeHint().width(), 0, scroll->sizeHint().width(), height());
  RefreshScrollBar();
  AlignWizards();
}

void TfrmWizardSimpleMain::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  FrameResize();
}

void TfrmWizardSimpleMain::scrollChange() {
  FWTop = -scroll->value();
  AlignWizards();
}

void TfrmWizardSimpleMain::wheelEvent(QWheelEvent *event) {
  scroll->setUpdatesEnabled(false);
  // One usual wheel notch is 120 units, so it scrolls 24 pixels; turning away from the user lowers
  // the value. The bar clamps the result to its range.
  scroll->setValue(scroll->value() - event->angleDelta().y() / 5);
  scroll->setUpdatesEnabled(true);
  event->accept();
}

void TfrmWizardSimpleMain::ButtonContainerMoveParentEvent(int &deltaY) {
  scroll->setUpdatesEnabled(false);
  // A positive delta scrolls further down. The move itself happens through valueChanged, as with
  // the wheel.
  scroll->setValue(scroll->value() + deltaY);
  scroll->setUpdatesEnabled(true);
  scroll->update();
}

int32_t TfrmWizardSimpleMain::ExternalControllerGetParameterWizardColor(int i) const {
  const std::vector<TfrmWizardSimpleParameter *> rows = ShownRows();
  if (i < 0 || i >= int(rows.size()))
    return 0;
  // Rows do not know their kind, so it is found by comparing pointers with FByKind.
  for (const auto &[kind, name] : kSimpleRowKinds)
    if (FByKind[kind] == rows[size_t(i)])
      return int32_t(GlobalChannelCatColors[simpleRowCategory(kind)]);
  return 0;
}

void TfrmWizardSimpleMain::ExternalControllerChoosePreset(int i, int delta) {
  const std::vector<TfrmWizardSimpleParameter *> rows = ShownRows();
  // The index counts shown rows only: under the gobo category, 1 means the second of the two gobo
  // rows in wizard order.
  if (i >= 0 && i < int(rows.size()))
    rows[size_t(i)]->ChoosePreset(delta);
}

void TfrmWizardSimpleMain::ExternalControllerTurnWizardOff(int i) {
  const std::vector<TfrmWizardSimpleParameter *> rows = ShownRows();
  if (i >= 0 && i < int(rows.size()))
    rows[size_t(i)]->TurnOff();
}

void TfrmWizardSimpleMain::ExternalControllerEdit(int i) {
  const std::vector<TfrmWizardSimpleParameter *> rows = ShownRows();
  // Takes the same path as a click on the row's own button, so the editor opens and the views
  // refresh alike.
  if (i >= 0 && i < int(rows.size()))
    rows[size_t(i)]->btParametersClick();
}
