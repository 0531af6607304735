// The main window's parameter-fader panel: the right-hand column with one fader per channel type
// that every selected fixture has (in the show's parameter order, optionally one category), the
// selected fixtures' macro buttons, the colour chart, and a second view with one fader per
// channel description. The panel is rebuilt, never patched. Faders set levels of the manual edit
// buffer POEditDMXManual through the queue the tick applies at its start (never by a write into the
// buffer the tick reads) and start from the edit levels of the last cycle the output published
// (never from the buffer the tick is writing); every channel goes through one check of the output
// range.
#include "mainwindow/frMain.h"
#include "wizards/ui/frameWizardSimpleMain.h"

#include "model/ChannelProcessing.h"
#include "engine/ManualLevels.h"
#include "engine/OutputCycle.h"
#include "engine/ParametersUtils.h"
#include "engine/ShowFile.h"
#include "mainwindow/MainParameterOrders.h"
#include "mainwindow/controls/ParameterShiftController.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "mainwindow/controls/classParameterFader.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/DMXPublicGui.h"
#include "model/PublishedOutput.h"
#include "model/classDevices.h"
#include "pads/classPads.h"
#include "platform/CommaText.h"
#include "platform/WinColor.h"
#include "bindings/classActionPopupMenu.h"
#include "ui/ActionPopupMenu.h"
#include "ui/ControlsMath.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sSpeedButton.h"
#include "wizards/WizardsUtils.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Length of the per-type tables and the upper bound of the type checks below. A type number is
// used as an index only after it has been held against this range.
constexpr int kTypeSlots = CHANNEL_TYPE_COUNT;
// Stops the build when the number of channel types changes, because typeCode below works with
// fixed ranges of types and has to be looked at again for a new one.
static_assert(kTypeSlots == 41);

// A panel that reports its resizes (the layout of its children is done by hand, in the order the
// rebuild needs).
class TResizePanel final : public QWidget {
public:
  // OnResize starts empty, so resizes that arrive while the panel is still being built go
  // unanswered. The creator sets the handler once the children that it lays out exist.
  explicit TResizePanel(QWidget *parent) : QWidget(parent) {}
  std::function<void()> OnResize;

protected:
  void resizeEvent(QResizeEvent *) override {
    if (OnResize)
      OnResize();
  }
};

// The colour chart: its picture stretched over the control; presses and drags pick colours.
class TColorChart final : public QWidget {
public:
  // The image is held by value. QImage shares its pixels until one side writes, so the chart stays
  // valid whatever happens to the caller's image, at no cost of a second picture.
  TColorChart(QWidget *parent, const QImage &image) : QWidget(parent), FImage(image) {}
  std::function<void(QPoint)> OnDown;
  std::function<void(QPoint, bool)> OnMove;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    // Drawing into the whole rectangle scales the picture to the control's present size. Whoever
    // turns a mouse position into a colour must therefore scale it back, as imgColorMouseDown
    // does.
    p.drawImage(rect(), FImage);
  }
  void mousePressEvent(QMouseEvent *e) override {
    if (e->button() == Qt::LeftButton && OnDown)
      OnDown(e->position().toPoint());
  }
  // Mouse tracking is left off, so Qt sends moves while some button is held. The flag tells the
  // handler whether the left one is among them, since a drag with the right button must not pick
  // colours.
  void mouseMoveEvent(QMouseEvent *e) override {
    if (OnMove)
      OnMove(e->position().toPoint(), e->buttons().testFlag(Qt::LeftButton));
  }

private:
  QImage FImage;
};

// Notes the codes each fader is offered with, and hands them to the binding menu.
class TParametersActionMenuRecorder final : public IActionPopupMenu {
public:
  // The code list is held by reference and must outlive the recorder; here it is the form's
  // ParameterActionCodes. The menu may be null: the codes are then noted and no binding menu is
  // attached.
  TParametersActionMenuRecorder(QStringList &codes, std::unique_ptr<IActionPopupMenu> menu)
      : FCodes(codes), FMenu(std::move(menu)) {}
  void AddActionMenuButton(QAbstractButton *button, const QString &codes) override {
    FCodes << codes;
    if (FMenu)
      FMenu->AddActionMenuButton(button, codes);
  }
  void AddActionMenuFader(QWidget *fader, const QString &codes) override {
    FCodes << codes;
    if (FMenu)
      FMenu->AddActionMenuFader(fader, codes);
  }

private:
  QStringList &FCodes;
  std::unique_ptr<IActionPopupMenu> FMenu;
};

// The action code of a function fader's channel type; empty for types without one.
QString typeCode(int t) {
  // 0 means that the type has no code of its own. The ranges move the types into one block of
  // numbers, and a type outside all of them keeps 0 and gets the empty string.
  int n = 0;
  if (t >= CHANNEL_PAN && t <= CHANNEL_TILTFINE)
    n = t + 16;
  else if (t >= CHANNEL_COLOR1 && t <= CHANNEL_GOBOCHANGESPEED)
    n = t - 4;
  else if (t >= CHANNEL_CYANRED && t <= CHANNEL_AMBAR)
    n = t;
  else if (t == CHANNEL_UV)
    n = 26;
  // Two digits, filled with a zero on the left: CHANNEL_UV has n = 26 and gives "XF26", while an n
  // of 5 would give "XF05".
  return n ? QStringLiteral("XF%1").arg(n, 2, 10, QLatin1Char('0')) : QString();
}

// The position in this table is the category number: GetCurrentChannelCat returns it, and the
// captions and category colours in pnlButtonsParameterResize are read with the same index. Entry 0
// stands for all categories. Reordering one table means reordering the others.
const char *const kCategoryButtons[] = {"btccAll",  "btccDimmer", "btccColor", "btccPT",
                                        "btccGobo", "btccBeamFX", "btccControl"};


// Searches all descendants of the owner, not just its direct children, and gives null when no
// object has that name and type. Most callers use the result unchecked, so the object names set in
// createParametersPanel must stay as they are.
template <class T> T *child(QWidget *owner, const char *name) {
  return owner->findChild<T *>(QLatin1String(name));
}

} // namespace

// Builds the picture from which colours are picked: 208 columns of hues, then 12 columns of grey.
// Since imgColorMouseDown reads the pixels back as levels, a change to these formulas changes what
// a click sends out.
QImage TfrmMain::MakeParameterColorChart() {
  constexpr int W = 220, H = 208, GREY = 12, HUES = W - GREY;
  QImage image(W, H, QImage::Format_RGB32);
  const double mid = (H - 1) / 2.0;
  for (int x = 0; x < W; ++x) {
    // x / HUES stays below 1, so the hue circle is passed once without repeating red at the end.
    // Column 0 is red, and column 104 of 208 gives hue 0.5, which is cyan.
    const QColor full = x < HUES ? QColor::fromHsvF(double(x) / HUES, 1.0, 1.0) : QColor(Qt::white);
    for (int y = 0; y < H; ++y) {
      int r, g, b;
      if (x >= HUES) {
        // The grey strip runs from 255 in row 0 to exactly 0 in row 207, so pure white and pure
        // black can both be picked there.
        r = g = b = 255 - (y * 255) / (H - 1);
      } else if (y <= mid) {
        // White at the top to the full colour at mid-height.
        const double t = y / mid;
        // Adding 0.5 before the cut to int rounds to the nearest level. With H = 208 mid is 103.5
        // and lies between two rows: for a component of 0, row 0 gives 255 and row 103 gives 1.
        r = int(255 + (full.red() - 255) * t + 0.5);
        g = int(255 + (full.green() - 255) * t + 0.5);
        b = int(255 + (full.blue() - 255) * t + 0.5);
      } else {
        // The full colour to black at the bottom.
        const double t = (y - mid) / (H - 1 - mid);
        // A component of 255 starts at 254 in row 104, where t is about 0.005, and reaches 0 in
        // row 207, where t is 1.
        r = int(full.red() * (1 - t) + 0.5);
        g = int(full.green() * (1 - t) + 0.5);
        b = int(full.blue() * (1 - t) + 0.5);
      }
      image.setPixel(x, y, qRgb(r, g, b));
    }
  }
  return image;
}

// ---------------------------------------------------------------------------------------------
// Creation and shutdown

void TfrmMain::createParametersPanel(QWidget *central, QBoxLayout *columns) {
  // Builds the panel once, when the form is made. The central widget must already belong to the
  // form, because the buttons are looked up again by name from the form and used without a null
  // check.
  auto *panel = new TResizePanel(central);
  panel->setObjectName(QStringLiteral("pnlParameters"));
  pnlParameters = panel;
  columns->addWidget(panel, 2);

  auto *buttons = new TResizePanel(panel);
  buttons->setObjectName(QStringLiteral("pnlButtonsParameter"));
  pnlButtonsParameter = buttons;
  auto makeButton = [&](const char *name, bool checkable) {
    auto *b = new TsSpeedButton(buttons);
    b->setObjectName(QLatin1String(name));
    // The caption starts as the object name without its "bt": btccAll shows "ccAll" until
    // pnlButtonsParameterResize puts in the text of the chosen language.
    b->setText(QLatin1String(name).mid(2));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setCheckable(checkable);
    return b;
  };
  auto *views = new QButtonGroup(buttons);
  // In an exclusive group, checking one button releases the other, so code that switches the view
  // needs to check just the new one.
  views->setExclusive(true);
  views->addButton(makeButton("btFunction", true));
  views->addButton(makeButton("btDescription", true));
  child<QAbstractButton>(this, "btFunction")->setChecked(true);
  makeButton("btParameterFine", true);
  auto *categories = new QButtonGroup(buttons);
  categories->setExclusive(true);
  for (const char *name : kCategoryButtons)
    categories->addButton(makeButton(name, true));
  child<QAbstractButton>(this, "btccAll")->setChecked(true);
  // The clicked signal is used, not toggled: setChecked does not emit it, so showParameterView can
  // check a button without calling itself again.
  connect(child<QAbstractButton>(this, "btFunction"), &QAbstractButton::clicked, this, &TfrmMain::btFunctionClick);
  connect(child<QAbstractButton>(this, "btDescription"), &QAbstractButton::clicked, this,
          &TfrmMain::btDescriptionClick);
  for (const char *name : kCategoryButtons)
    connect(child<QAbstractButton>(this, name), &QAbstractButton::clicked, this, &TfrmMain::btccAllClick);
  buttons->OnResize = [this] { pnlButtonsParameterResize(); };

  pnlFunctions = new QWidget(panel);
  pnlFunctions->setObjectName(QStringLiteral("pnlFunctions"));
  // pnlF lies inside a holder that clips it. Scrolling moves the children of pnlF, while the
  // holder and its scroll bar stay in place.
  pnlF = new QWidget(pnlFunctions);
  pnlF->setObjectName(QStringLiteral("pnlF"));
  vFunctions = new QScrollBar(Qt::Vertical, pnlFunctions);
  vFunctions->setObjectName(QStringLiteral("vFunctions"));
  pnlDescriptions = new QWidget(panel);
  pnlDescriptions->setObjectName(QStringLiteral("pnlDescriptions"));
  pnlD = new QWidget(pnlDescriptions);
  pnlD->setObjectName(QStringLiteral("pnlD"));
  vDescriptions = new QScrollBar(Qt::Vertical, pnlDescriptions);
  vDescriptions->setObjectName(QStringLiteral("vDescriptions"));
  pnlDescriptions->hide();

  imgColorBitmap = MakeParameterColorChart();
  // The chart is a child of pnlF like the faders but is made just once. A rebuild hides it and
  // shows it again at a new place, and freeParameterFaders passes over it.
  auto *chart = new TColorChart(pnlF, imgColorBitmap);
  chart->setObjectName(QStringLiteral("imgColor"));
  chart->OnDown = [this](QPoint p) { imgColorMouseDown(p); };
  chart->OnMove = [this](QPoint p, bool held) { imgColorMouseMove(p, held); };
  chart->hide();
  imgColor = chart;

  tmrProcess = new QTimer(this);
  tmrProcess->setInterval(500);
  connect(tmrProcess, &QTimer::timeout, this, &TfrmMain::tmrProcessTimer);
  // A request clears the flag and restarts the 500 ms timer. tmrProcessTimer rebuilds at the
  // second tick, so a burst of requests ends in one rebuild about a second after the last of them.
  TextsLinks.ParametersOutOfDate = [this] {
    wCanProcess = false;
    tmrProcess->start();
  };
  TextsLinks.ParameterButtonsResize = [this] { pnlButtonsParameterResize(); };
  panel->OnResize = [this] { pnlParametersResize(); };
  // This lays out the panel and runs ProcessList, which uses both fader panels, both scroll bars
  // and the chart. It therefore has to come after all of them have been made.
  btFunctionClick();

  // The show's three orders: the show file reads and writes them through these owners.
  FParameterOrders = std::make_unique<TMainParameterOrders>();
  FParameterOrders->ParameterOrder.Get = [] { return GetParameterOrder(); };
  FParameterOrders->ParameterOrder.Set = [](const QString &text) { LoadParameterOrder(text); };
  FParameterOrders->ParameterOrder.NewShow = [] { SetDefaultParameterOrder(); };
  FParameterOrders->WizardOrder.Get = [] { return GetWizardInUseOrder(); };
  FParameterOrders->WizardOrder.Set = [](const QString &text) { LoadWizardOrder(text); };
  FParameterOrders->WizardOrder.NewShow = [] { SetDefaultWizardOrder(); };
  // This order is kept in the form itself as a list and travels as one comma text, whereas the two
  // orders above are kept behind free functions.
  FParameterOrders->DescriptionOrder.Get = [this] { return ListToCommaText(wParameterDescriptionOrder); };
  FParameterOrders->DescriptionOrder.Set = [this](const QString &text) {
    wParameterDescriptionOrder = CommaTextToList(text);
  };
  // With an empty list the description faders simply appear in the order in which the selected
  // fixtures bring them.
  FParameterOrders->DescriptionOrder.NewShow = [this] { wParameterDescriptionOrder.clear(); };
  SetDefaultParameterOrder();
}

void TfrmMain::freeParameterFaders() {
  // From the last to the first; the colour chart stays with the form.
  for (QWidget *panel : {pnlF, pnlD}) {
    // Null when the panel was never created; freeParametersPanel can then still run.
    if (!panel)
      continue;
    // A copy of the list, because deleting a child takes it out of its parent's own list and would
    // upset a walk over that.
    const QObjectList children = panel->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (dynamic_cast<TParameterFader *>(*it) || (panel == pnlF && qobject_cast<TsBitBtn *>(*it)))
        delete *it;
  }
  // Both tables hold plain pointers to the faders just deleted. Without the clearing, the next
  // level from SetParameterFaderLevel or the next colour picked would reach a dead object.
  parameterFaderByFunction.fill(nullptr);
  parameterFaderBySequence.fill(nullptr);
}

void TfrmMain::freeParametersPanel() {
  // The faders leave the shared fine mode before it goes.
  if (tmrProcess)
    tmrProcess->stop();
  // Left set on purpose of order: ProcessList returns at once while it is true, so a late resize
  // or category click cannot build new faders during the shutdown.
  wRefreshing = true;
  freeParameterFaders();
  FActionPopupMenuParameters.reset();
}

// ---------------------------------------------------------------------------------------------
// Rebuild

const std::vector<TDevice *> &TfrmMain::parameterSelection() {
  // When the form's own device selector is the one in use, its list is returned directly;
  // otherwise the list is fetched into FParameterSelection, and with no selector it is empty. The
  // reference is good until the selection changes or this is called again, so code that may cause
  // either must take a copy.
  if (DeviceSelector && TextsLinks.Selector == static_cast<IFixtureSelector *>(DeviceSelector.get()))
    return DeviceSelector->Model().SelectedDevices();
  if (TextsLinks.Selector)
    FParameterSelection = TextsLinks.Selector->SelectedDevices();
  else
    FParameterSelection.clear();
  return FParameterSelection;
}

// Rebuilds both views from the selection. A limit below 10 shows that many function faders per
// page, counted from page 0; the callers here pass 9999 to get all of them. The description view
// is not paged.
void TfrmMain::ProcessList(int32_t currentPage, int32_t controllerPageLimit) {
  // Hiding, showing and filling the panels can lead back here through resizes; the flag turns such
  // a nested call away before it deletes faders that the outer one is working on.
  if (wRefreshing || !pnlF)
    return;
  FLastProcessListPage = currentPage;
  FLastProcessPageLimit = controllerPageLimit;
  FMacros.clear();
  parametersHasMorePages = false;

  FActionPopupMenuParameters.reset();
  ParameterActionCodes.clear();
  // NewParametersActionMenu, when set, replaces the recorder entirely. Otherwise the codes are
  // recorded in any case, and a real binding menu stands behind the recorder only when there is an
  // actions list.
  FActionPopupMenuParameters = NewParametersActionMenu
                                   ? NewParametersActionMenu()
                                   : std::make_unique<TParametersActionMenuRecorder>(
                                         ParameterActionCodes, wpMIDIActionsList1 ? NewActionPopupMenu() : nullptr);

  // New faders start in coarse mode, so the button and the shared shift controller are both put
  // back before any fader is made.
  if (auto *fine = child<QAbstractButton>(this, "btParameterFine"))
    fine->setChecked(false);
  if (parameterShiftController)
    parameterShiftController->ManualShiftOff();
  // Disconnecting comes before the values go to 0, or the scroll handlers would move children that
  // are about to be deleted. It also keeps the connection single, because setRange below connects
  // the bar again on every rebuild that needs scrolling.
  vFunctions->disconnect(this);
  vDescriptions->disconnect(this);
  vFunctions->setValue(0);
  vDescriptions->setValue(0);

  wRefreshing = true;
  // However the rebuild ends, the panel is usable again afterwards.
  struct TRefreshEnd {
    TfrmMain &m;
    ~TRefreshEnd() {
      m.wRefreshing = false;
      m.wCanChange = true;
      m.pnlF->show();
      m.pnlD->show();
    }
  } refreshEnd{*this};
  // The faders get their start values after their handlers are attached. While this is false
  // OnParameterFaderChange returns at once, so showing a level does not write it back as a
  // hand-set one.
  wCanChange = false;
  pnlF->hide();
  pnlD->hide();
  imgColor->hide();
  parameterDescription.clear();
  parameterGroups.clear();
  freeParameterFaders();
  FParamCount.fill(0);
  // -1 means that no level has been found yet. A type whose fixtures have no usable channel keeps
  // it, and its fader is given -1 as its start value.
  FParamFirstValue.fill(-1);
  FParamEffect.fill(0);

  const std::vector<TDevice *> &selection = parameterSelection();
  const int32_t n = static_cast<int32_t>(selection.size());
  // The faders start from the edit levels of the last cycle the output computed.
  const TOutputRead cycle;
  // A reference into the published cycle, so the levels may be read only while the cycle object
  // above is alive.
  const TDMXArray &editLevels = cycle->EditDMX;
  const uint8_t cat = GetCurrentChannelCat();
  int32_t top = 0;
  if (n > 0) {
    for (const TDevice *d : selection) {
      if (!d || d->IsForSuperColor)
        continue;
      // Descriptions, for fixtures that end inside the output range.
      if (d->StartChannel >= 1 && int64_t(d->StartChannel) + d->ChannelCount - 1 <= CHANNEL_COUNT_CONST) {
        // The list of descriptions may be shorter than the channel count, hence both bounds. The
        // sum below is made in 64 bits so that a large start address cannot overflow before it is
        // checked.
        for (int m = 0; m < d->ChannelCount && m < d->ChannelDesc.size(); ++m) {
          const QString &desc = d->ChannelDesc[m];
          const int32_t channel = CheckedOutputChannel(int64_t(d->StartChannel) + m);
          if (desc.isEmpty() || channel == 0)
            continue;
          // The first entry of exactly that text; the channel met last gives its value.
          size_t index = 0;
          while (index < parameterDescription.size() && parameterDescription[index].name != desc)
            ++index;
          if (index == parameterDescription.size())
            parameterDescription.push_back({desc, -1});
          parameterDescription[index].value = editLevels[static_cast<size_t>(channel)];
          // Links a description to every channel that carries it. Two fixtures with "Dim" on
          // channels 1 and 11 give one entry 0 and the pairs (0, 1) and (0, 11); moving that one
          // fader writes both channels.
          parameterGroups.push_back({static_cast<int32_t>(index), channel});
        }
      }
      for (int t = 0; t < kTypeSlots; ++t) {
        if (!d->ChannelAvalability[static_cast<size_t>(t)])
          continue;
        if (cat != 0 && GlobalChannelDefinition[static_cast<size_t>(t)].Cat != cat)
          continue;
        // Counted before the channel is looked up: a fixture that has the type but no usable
        // address still counts, so it does not take the fader away from the rest of the selection.
        ++FParamCount[static_cast<size_t>(t)];
        const int32_t channel = d->StartChannel > 0 ? DeviceParameterChannel(*d, t) : 0;
        if (channel == 0)
          continue;
        // The fader starts from the first level other than -1 in selection order. Levels of 120
        // and 200 give 120; unlike the descriptions above, later fixtures do not replace it.
        if (FParamFirstValue[static_cast<size_t>(t)] == -1)
          FParamFirstValue[static_cast<size_t>(t)] = editLevels[static_cast<size_t>(channel)];
        // The first fixture with an effect marker decides what the fader shows; 0 means none so
        // far.
        if (FParamEffect[static_cast<size_t>(t)] == 0 && Pads)
          FParamEffect[static_cast<size_t>(t)] = Pads->GetEffectPad(channel);
      }
      // Gathers the names over the whole selection, each once. One fixture with the macro is
      // enough for a button, whereas a fader needs the type in all fixtures.
      for (const auto &macro : d->Macros.Macros)
        if (!FMacros.contains(macro->MacroName))
          FMacros << macro->MacroName;
    }

    // Macro buttons, with every category and no controller paging.
    if (cat == 0 && controllerPageLimit > 10) {
      for (const QString &name : FMacros) {
        auto *button = new TsBitBtn(pnlF);
        button->setText(name);
        // The buttons are 20 units high and placed 21 apart, both scaled, which leaves a narrow
        // gap. They are children of pnlF, so they scroll with the faders and go with them at the
        // next rebuild.
        button->setGeometry(0, top, pnlF->width(), ScaleToScreen(20));
        connect(button, &QAbstractButton::clicked, this, [this, button] { macroClick(button->text()); });
        button->show();
        top += ScaleToScreen(21);
      }
    }

    const int32_t macrosTop = top;
    // False means that not one fader was made. With 12 matching types and a limit of 8, page 2
    // would start at position 16, so all 12 are passed over and page 0 is built instead.
    if (!ShowFunctionFaders(currentPage, controllerPageLimit, top)) {
      // A page past the end shows the first page.
      parametersPage = 0;
      top = macrosTop;
      ShowFunctionFaders(0, controllerPageLimit, top);
    }
  }

  // Sets a bar for content of the given height. With a panel of 600 and content of 900 the range
  // is 0 to 300, the page step 101 and the single step 51. The handler is connected last, so
  // setting the range does not scroll anything, and content that fits gets no handler.
  auto setRange = [this](QScrollBar *bar, int total, void (TfrmMain::*onChange)(int32_t)) {
    const int height = pnlParameters->height();
    if (height < total) {
      bar->setRange(0, total - height);
      bar->setPageStep((total - height) / 3 + 1);
      bar->setSingleStep((total - height) / 6 + 1);
      connect(bar, &QScrollBar::valueChanged, this, onChange);
    } else {
      bar->setRange(0, 0);
    }
  };
  // The faders have just been placed for scroll position 0. The scroll handler moves them by the
  // difference from this value, so it must match the layout.
  wPositionF = 0;
  setRange(vFunctions, top + ScaleToScreen(60), &TfrmMain::vFunctionsChange);

  // Description faders: the show's preferred texts first (letter case ignored), then the others
  // in the order they were met.
  top = 0;
  // Marks the entries that already have a fader, so a text named twice in the show's order does
  // not get a second one.
  std::vector<bool> placed(parameterDescription.size(), false);
  for (const QString &preferred : wParameterDescriptionOrder) {
    const QString upper = preferred.toUpper();
    // The search goes on after a match: "Dim" and "DIM" are separate entries, since they were
    // gathered by exact text, and one preferred text places both of them here.
    for (size_t j = 0; j < parameterDescription.size(); ++j)
      if (!placed[j] && parameterDescription[j].name.toUpper() == upper) {
        createParameterInterface(j, top);
        placed[j] = true;
      }
  }
  for (size_t j = 0; j < parameterDescription.size(); ++j)
    if (!placed[j])
      createParameterInterface(j, top);
  wPositionD = 0;
  setRange(vDescriptions, top + 60, &TfrmMain::vDescriptionsChange);
}

// Makes the function faders of one page from the top position on and moves that position down past
// them. The counts and first values must already have been gathered by ProcessList. The result
// tells whether any fader was made.
bool TfrmMain::ShowFunctionFaders(int32_t page, int32_t limit, int32_t &top) {
  const std::vector<TDevice *> &selection = parameterSelection();
  const int32_t n = static_cast<int32_t>(selection.size());
  // With a limit of 8, page 1 starts at position 8: positions 0 to 7 are passed over, 8 to 15 get
  // faders, and position 16 ends the walk.
  const int32_t first = limit < 10 ? limit * page : 0;
  int32_t created = 0;
  int32_t candidate = 0;
  // A stored order may name a type twice or a number that is no type: the walk skips those.
  std::array<bool, kTypeSlots> seen{};
  for (int32_t t : aParametersOrder) {
    if (t < 0 || t >= kTypeSlots || seen[static_cast<size_t>(t)])
      continue;
    seen[static_cast<size_t>(t)] = true;
    // A type must be present in all selected fixtures. A type that is the fine part of another
    // gets no fader of its own, because the coarse type's fader carries its value.
    if (FParamCount[static_cast<size_t>(t)] != n || IsFineFrom(t) != -1)
      continue;
    // Positions are given only to types that pass the checks above, so pages stay full even when
    // the order holds many types that the selection lacks.
    const int32_t k = candidate++;
    if (limit < 10 && k == (page + 1) * limit) {
      parametersHasMorePages = true;
      break;
    }
    if (k < first) {
      // Also set for faders before this page: the flag tells that there are other pages, not that
      // one follows.
      parametersHasMorePages = true;
      continue;
    }
    // The chart sits directly above this fader and comes and goes with it. It takes up height but
    // does not count towards the page limit.
    if (t == CHANNEL_CYANRED) {
      imgColor->setGeometry(0, top, ScaleToScreen(imgColorBitmap.width()), ScaleToScreen(imgColorBitmap.height()));
      imgColor->show();
      top += imgColor->height() + ScaleToScreen(4);
    }
    const int fine = GlobalChannelDefinition[static_cast<size_t>(t)].Fine;
    // Fine control is offered only when every selected fixture has the fine channel as well.
    const bool canShift = fine >= 0 && fine < kTypeSlots && FParamCount[static_cast<size_t>(fine)] == n;
    // The empty description is what marks a function fader; the change and effect handlers test it
    // to choose between channel type and description group.
    auto *fader = new TParameterFader(pnlF, t, canShift, parameterShiftController.get(), QString(), 0);
    fader->move(0, top);
    fader->resize(pnlF->width(), fader->height());
    fader->UpdateButtons(selection);
    fader->RecalcRects();
    fader->FOnChange = [this](TParameterFader *f) { OnParameterFaderChange(f); };
    fader->FOnButtonClick = [this](TParameterFader *f, int type, const QString &name) {
      OnParameterFaderButtonClick(f, type, name);
    };
    fader->FOnEffectClick = [this](TParameterFader *f) { OnParameterFaderEffectClick(f); };
    fader->SetValue(FParamFirstValue[static_cast<size_t>(t)]);
    if (fine >= 0 && fine < kTypeSlots)
      fader->SetFineValue(FParamFirstValue[static_cast<size_t>(fine)]);
    fader->SetEffect(FParamEffect[static_cast<size_t>(t)]);
    fader->show();
    top += fader->height();
    // Found by type for the colour chart and SetParameterFaderLevel, and by place on the page for
    // SetParameterFaderLevelSequence.
    parameterFaderByFunction[static_cast<size_t>(t)] = fader;
    if (created < kTypeSlots)
      parameterFaderBySequence[static_cast<size_t>(created)] = fader;
    // Codes by position start at 31: the first fader made is XF31, the tenth XF40. A UV fader in
    // first place is offered with "XF26,XF31", and a type without a code of its own with the
    // position alone.
    const QString position = QStringLiteral("XF%1").arg(created + 31, 2, 10, QLatin1Char('0'));
    const QString type = typeCode(t);
    FActionPopupMenuParameters->AddActionMenuFader(fader, type.isEmpty() ? position : type + u',' + position);
    ++created;
  }
  return created > 0;
}

// Makes one description fader. Type -1 and a description that is not empty mark its kind, and the
// index ties it to the entries of parameterGroups. Both lists change only in a rebuild, which
// deletes these faders too.
void TfrmMain::createParameterInterface(size_t index, int32_t &top) {
  const TParameterDescriptionAndLastValue &entry = parameterDescription[index];
  auto *fader = new TParameterFader(pnlD, -1, false, nullptr, entry.name, static_cast<int>(index));
  fader->move(0, top);
  fader->resize(pnlD->width(), fader->height());
  fader->UpdateButtons(parameterSelection());
  fader->RecalcRects();
  fader->FOnChange = [this](TParameterFader *f) { OnParameterFaderChange(f); };
  fader->FOnEffectClick = [this](TParameterFader *f) { OnParameterFaderEffectClick(f); };
  fader->SetValue(entry.value);
  // Takes the first marker other than 0 among the channels of this description; the assignment
  // inside the condition keeps it when the loop ends.
  int effect = 0;
  if (Pads)
    for (const TParameterGroup &g : parameterGroups)
      if (g.nameIndex == static_cast<int32_t>(index) && (effect = Pads->GetEffectPad(g.channel)) != 0)
        break;
  fader->SetEffect(effect);
  fader->show();
  top += ScaleToScreen(fader->height());
}

// ---------------------------------------------------------------------------------------------
// Writing

void TfrmMain::OnParameterFaderChange(TParameterFader *Sender) {
  // Hand-set levels reach the output through the tick's queue (SetManualLevel), never by a
  // write into the buffer the tick reads.
  const auto writeManual = [this](int32_t channel, int32_t value) {
    // Channel 0 stands for "no usable channel", so fixtures without the parameter drop out here
    // and the loops below need no test of their own.
    if (channel > 0)
      SetManualLevel(OutputCycle.get(), channel, value);
  };
  // False during a rebuild, when the faders are being given their start values.
  if (!wCanChange || !Sender)
    return;
  if (Sender->Description().isEmpty()) {
    const int type = Sender->ChannelType();
    if (type < 0 || type >= kTypeSlots)
      return;
    const int fine = GlobalChannelDefinition[static_cast<size_t>(type)].Fine;
    for (const TDevice *d : parameterSelection()) {
      // One change writes either the coarse or the fine channel, so the part that the operator is
      // not moving keeps its level.
      if (!d || d->IsForSuperColor)
        continue;
      // A value of -1 (the off area) releases the channel like any other value writes it.
      if (Sender->ChangingFine())
        writeManual(DeviceParameterChannel(*d, fine), Sender->FineValue());
      else
        writeManual(DeviceParameterChannel(*d, type), Sender->Value());
    }
    return;
  }
  for (const TParameterGroup &g : parameterGroups)
    if (g.nameIndex == Sender->DescriptionIndex())
      writeManual(g.channel, Sender->Value());
}

// Applies a named value from the fixtures' own tables. The same name may stand for different
// levels in different fixtures, so each is looked up in its own table and a fixture that does not
// know the name gets no value of its own.
void TfrmMain::OnParameterFaderButtonClick(TParameterFader *Sender, int32_t ChannelType, const QString &ParameterName) {
  const auto writeManual = [this](int32_t channel, int32_t value) {
    if (channel > 0)
      SetManualLevel(OutputCycle.get(), channel, value);
  };
  if (!Sender || ChannelType < 0 || ChannelType >= kTypeSlots)
    return;
  // A copy: setting the fader runs its change handler, which reads the selection too.
  const std::vector<TDevice *> selection = parameterSelection();
  // A colour name sets up to six colour channels at once. The values come from the table kept
  // under CHANNEL_COLOR1 and go straight to the queue, without moving a fader.
  if (ChannelType == CHANNEL_CYANRED) {
    for (const TDevice *d : selection) {
      const TDeviceParametersValues *values = d->ParametersValues[CHANNEL_COLOR1].get();
      const TDeviceParameterValue *p = values ? values->GetParameterByName(ParameterName) : nullptr;
      if (!p)
        continue;
      auto IfAvailableSet = [&writeManual, d](int type, uint8_t value) { writeManual(DeviceParameterChannel(*d, type), value); };
      IfAvailableSet(CHANNEL_CYANRED, p->C);
      IfAvailableSet(CHANNEL_MAGENTAGREEN, p->M);
      IfAvailableSet(CHANNEL_YELLOWBLUE, p->Y);
      IfAvailableSet(CHANNEL_WHITE, p->W);
      IfAvailableSet(CHANNEL_AMBAR, p->A);
      IfAvailableSet(CHANNEL_UV, p->U);
    }
    return;
  }
  // The fader takes the first fixture's values of that name, which its change handler writes to
  // every selected fixture with the type; then each fixture that defines the name gets its own.
  const int fine = GlobalChannelDefinition[static_cast<size_t>(ChannelType)].Fine;
  const bool hasFine = fine >= 0 && fine < kTypeSlots;
  // False when the fixture has no table for this type or the name is not in it; the two outputs
  // must not be used then.
  auto valuesOf = [&](const TDevice *d, uint8_t &value, uint8_t &fineValue) {
    const TDeviceParametersValues *values = d->ParametersValues[static_cast<size_t>(ChannelType)].get();
    return values && values->GetValues(ParameterName, value, fineValue);
  };
  // -1 means not found. A plain 0 would not do, because 0 is a valid level.
  int firstValue = -1, firstFine = -1;
  for (const TDevice *d : selection) {
    uint8_t value = 0, fineValue = 0;
    if (!valuesOf(d, value, fineValue))
      continue;
    if (firstValue < 0)
      firstValue = value;
    // The fine value is taken from the first fixture that has the fine channel, which need not be
    // the one that gave the coarse value.
    if (firstFine < 0 && hasFine && d->ChannelAvalability[static_cast<size_t>(fine)])
      firstFine = fineValue;
  }
  if (firstValue >= 0)
    Sender->SetValue(firstValue);
  if (firstFine >= 0)
    Sender->SetFineValue(firstFine);
  // Queued after the fader has been set, so that the own values come last. With 10 for the first
  // fixture and 20 for the second the fader shows 10, while these writes give 10 and 20.
  for (const TDevice *d : selection) {
    uint8_t value = 0, fineValue = 0;
    if (!valuesOf(d, value, fineValue))
      continue;
    writeManual(DeviceParameterChannel(*d, ChannelType), value);
    if (hasFine)
      writeManual(DeviceParameterChannel(*d, fine), fineValue);
  }
}

void TfrmMain::OnParameterFaderEffectClick(TParameterFader *Sender) {
  if (!Sender || !Pads)
    return;
  // The marker the fader shows now is carried over to all of its channels.
  const int marker = Sender->Effect();
  auto mark = [this, marker](int32_t channel) {
    if (channel == 0)
      return;
    // Removing first keeps a channel from staying under its former marker. With a marker other
    // than 1 or 2 nothing is added, which is how an effect is taken off.
    Pads->RemoveChannelFromEffects(channel);
    if (marker == 1 || marker == 2)
      Pads->AddChannelToEffects(channel, marker);
  };
  if (Sender->Description().isEmpty()) {
    for (const TDevice *d : parameterSelection())
      if (d && !d->IsForSuperColor)
        mark(DeviceParameterChannel(*d, Sender->ChannelType()));
  } else {
    for (const TParameterGroup &g : parameterGroups)
      if (g.nameIndex == Sender->DescriptionIndex())
        mark(g.channel);
  }
}

void TfrmMain::macroClick(const QString &caption) { ChooseMacroClick(caption); }

void TfrmMain::ChooseMacroClick(const QString &name) {
  // The name is handed to every selected fixture, also to those that did not bring the macro's
  // button.
  for (const TDevice *d : parameterSelection())
    if (d)
      EditManualLevels(OutputCycle.get(), [d, &name](TProcessOutput &po) { d->SetMacro(po, name); });
}

void TfrmMain::imgColorMouseDown(QPoint at) {
  if (!imgColor || imgColor->width() <= 0 || imgColor->height() <= 0)
    return;
  // Scales the position back to the picture: on a control 440 wide, x = 100 becomes column 50 of
  // 220. During a drag the position can lie outside the control, even below 0, and the clamp then
  // takes the nearest edge.
  const int x = std::clamp(at.x() * imgColorBitmap.width() / imgColor->width(), 0, imgColorBitmap.width() - 1);
  const int y = std::clamp(at.y() * imgColorBitmap.height() / imgColor->height(), 0, imgColorBitmap.height() - 1);
  const QRgb c = imgColorBitmap.pixel(x, y);
  // Red, green and blue go to the three colour faders. One that is not on the panel, because the
  // selection or the page lacks it, is passed over and its channels keep their levels.
  for (auto [type, value] : {std::pair{CHANNEL_CYANRED, qRed(c)}, std::pair{CHANNEL_MAGENTAGREEN, qGreen(c)},
                             std::pair{CHANNEL_YELLOWBLUE, qBlue(c)}})
    if (TParameterFader *f = parameterFaderByFunction[static_cast<size_t>(type)]) {
      f->SetValue(value);
      OnParameterFaderChange(f);
    }
}

void TfrmMain::imgColorMouseMove(QPoint at, bool leftHeld) {
  if (leftHeld)
    imgColorMouseDown(at);
}

// Types without a fader on the panel are ignored. The value is cut down to a byte, so callers have
// to keep it within 0 to 255; 256 would arrive as 0.
void TfrmMain::SetParameterFaderLevel(int32_t channelType, int32_t value) {
  if (channelType >= 0 && channelType < kTypeSlots)
    if (TParameterFader *f = parameterFaderByFunction[static_cast<size_t>(channelType)])
      f->SetValue(static_cast<uint8_t>(value));
}

// The position counts from 0 in the order in which the faders were made, so position 0 is the
// fader offered as XF31. After a page change the same position reaches another parameter.
void TfrmMain::SetParameterFaderLevelSequence(int32_t position, int32_t value) {
  if (position >= 0 && position < kTypeSlots)
    if (TParameterFader *f = parameterFaderBySequence[static_cast<size_t>(position)])
      f->SetValue(static_cast<uint8_t>(value));
}

// ---------------------------------------------------------------------------------------------
// Scrolling, layout, views and categories

namespace {
void scrollChildren(QWidget *panel, int32_t delta, bool withButtons, QWidget *chart) {
  // Hidden while the children move, so that the panel is painted once and not after each step.
  panel->hide();
  for (QObject *o : panel->children()) {
    auto *w = qobject_cast<QWidget *>(o);
    if (!w)
      continue;
    // The chart is tested with isHidden because the panel itself is hidden at this moment:
    // isVisible would be false for every child. A chart that is not in use stays put and gets its
    // place from the next rebuild.
    if (dynamic_cast<TParameterFader *>(w) || (withButtons && qobject_cast<TsBitBtn *>(w)) ||
        (w == chart && !w->isHidden()))
      w->move(w->x(), w->y() + delta);
  }
  panel->show();
}
} // namespace

void TfrmMain::vFunctionsChange(int32_t position) {
  // The children move by the difference: going from 0 to 50 shifts them by -50, then going back to
  // 30 shifts them by 20. The stored position must be updated after each move.
  scrollChildren(pnlF, wPositionF - position, true, imgColor);
  wPositionF = position;
}

void TfrmMain::vDescriptionsChange(int32_t position) {
  scrollChildren(pnlD, wPositionD - position, false, nullptr);
  wPositionD = position;
}

void TfrmMain::pnlParametersResize() {
  if (!pnlParameters)
    return;
  // Scrolled back while the handlers are still connected, so the children return to their
  // unscrolled places even when no rebuild follows below.
  vFunctions->setValue(0);
  vDescriptions->setValue(0);
  const int w = pnlParameters->width();
  const int h = pnlParameters->height();
  // A change of width makes the bar lay out its buttons again and possibly change its height,
  // which is why the height is read again afterwards.
  pnlButtonsParameter->setGeometry(0, 0, w, pnlButtonsParameter->height());
  // A new width may have laid the bar's buttons out in more or fewer rows: the views go under
  // the bar as it stands now.
  const int top = pnlButtonsParameter->height();
  for (auto [holder, panel, bar] :
       {std::tuple{pnlFunctions, pnlF, vFunctions}, std::tuple{pnlDescriptions, pnlD, vDescriptions}}) {
    holder->setGeometry(0, top, w, std::max(h - top, 0));
    const int barWidth = bar->sizeHint().width();
    bar->setGeometry(w - barWidth, 0, barWidth, holder->height());
    panel->setGeometry(0, 0, std::max(w - barWidth, 0), h);
  }
  // Once the output has ended, the panel is only laid out; a rebuild would read the published
  // levels again.
  if (!OutputCycle || !OutputCycle->programEnded)
    ProcessList(0, 9999);
}

void TfrmMain::pnlButtonsParameterResize() {
  if (!pnlButtonsParameter)
    return;
  const int W = pnlButtonsParameter->width();
  auto *function = child<QAbstractButton>(this, "btFunction");
  auto *description = child<QAbstractButton>(this, "btDescription");
  const int rowHeight = ScaleToScreen(32);
  // What a button's caption (or picture) needs, measured from the text itself.
  const auto needs = [](QAbstractButton *b) {
    // A button that shows only its picture draws no caption.
    const auto *tool = qobject_cast<QToolButton *>(b);
    const bool pictureOnly = tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !b->icon().isNull();
    // The "&" marks the shortcut letter and is not drawn, so it must not count towards the width.
    const int text = pictureOnly ? 0 : b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&'));
    const int picture = b->icon().isNull() ? 0 : b->iconSize().width() + ScaleToScreen(4);
    return std::max(text + picture + ScaleToScreen(12), ScaleToScreen(24));
  };
  // The two views share the first row, or take a row each when a caption needs more than half.
  const int viewRows = std::max(needs(function), needs(description)) > W / 2 - ScaleToScreen(2) ? 2 : 1;
  if (viewRows == 1) {
    function->setGeometry(0, 0, W / 2, rowHeight);
    description->setGeometry(function->width() + ScaleToScreen(2), 0, function->width() - ScaleToScreen(1), rowHeight);
  } else {
    function->setGeometry(0, 0, W, rowHeight);
    description->setGeometry(0, rowHeight, W, rowHeight);
  }
  // The category buttons and the fine button share rows: a button goes below only when its
  // caption does not fit beside the ones before it, so no caption is cut and no row is spent
  // where the captions fit.
  static const QString *const captions[] = {&lAll, &lccDimmer, &lccColor, &lccPT, &lccGobo, &lccBeamFX, &lccControl};
  std::vector<QAbstractButton *> buttons;
  for (int i = 0; i < 7; ++i) {
    auto *button = child<QAbstractButton>(this, kCategoryButtons[i]);
    button->setText(*captions[i]);
    // Entry 0 shows all categories and so has no category colour to underline it with.
    if (i > 0)
      button->setStyleSheet(QStringLiteral("border-bottom: 3px solid %1;")
                                .arg(ColorToQColor(GlobalChannelCatColors[static_cast<size_t>(i)]).name()));
    buttons.push_back(button);
  }
  buttons.push_back(child<QAbstractButton>(this, "btParameterFine"));
  std::vector<int> widths;
  for (QAbstractButton *b : buttons)
    widths.push_back(needs(b));
  const std::vector<TRowPlace> places = WrappedButtonRow(widths, W, ScaleToScreen(3));
  const int top = viewRows * rowHeight;
  for (size_t i = 0; i < buttons.size(); ++i)
    buttons[i]->setGeometry(places[i].Left, top + places[i].Row * rowHeight, places[i].Width, rowHeight);
  // The places run in button order, so the last one lies in the lowest row: rows 0, 0, 0, 1 make
  // two rows.
  const int categoryRows = places.empty() ? 0 : places.back().Row + 1;
  // The bar grows by the rows its buttons took; the description view shows the views' rows only.
  const int height = FFunctionView ? top + categoryRows * rowHeight : viewRows * rowHeight;
  // This method and pnlParametersResize call each other. Acting only on a changed height ends
  // that, because the next pass computes the same height.
  if (pnlButtonsParameter->height() != height) {
    pnlButtonsParameter->resize(W, height);
    pnlParametersResize();
  }
}

void TfrmMain::showParameterView(bool functions) {
  // Set before the layout calls, because pnlButtonsParameterResize takes the bar's height from it.
  FFunctionView = functions;
  pnlFunctions->setVisible(functions);
  pnlDescriptions->setVisible(!functions);
  child<QAbstractButton>(this, functions ? "btFunction" : "btDescription")->setChecked(true);
  // The description view has no category row and no fine button.
  pnlButtonsParameter->resize(pnlButtonsParameter->width(), ScaleToScreen(functions ? 64 : 32));
  pnlParametersResize();
  // Called directly as well, since Qt sends no resize event when the size did not change, and the
  // buttons would then keep the layout of the other view.
  pnlButtonsParameterResize();
}

void TfrmMain::btFunctionClick() { showParameterView(true); }

void TfrmMain::btDescriptionClick() { showParameterView(false); }

void TfrmMain::ToggleParamDescription() {
  if (FFunctionView)
    btDescriptionClick();
  else
    btFunctionClick();
}

uint8_t TfrmMain::GetCurrentChannelCat() const {
  // Starts at 1, so a checked btccAll falls through to 0, which ProcessList takes as no filter.
  // The same happens while the buttons do not exist yet.
  for (uint8_t i = 1; i < 7; ++i)
    if (auto *b = findChild<QAbstractButton *>(QLatin1String(kCategoryButtons[i])); b && b->isChecked())
      return i;
  return 0;
}

// The categories filter function faders, so a choice made in the description view switches the
// view first.
void TfrmMain::btccAllClick() {
  if (!FFunctionView)
    btFunctionClick();
  ProcessList(0, 9999);
  // The wizard constructor shows the rows of the same category, from its first page.
  if (fWizardSimple)
    fWizardSimple->SetPage(0);
  RefreshWizardConstructorFilter(9999, false);
}

void TfrmMain::tmrProcessTimer() {
  // The first tick after a request finds the flag cleared and merely sets it; the second stops the
  // timer and rebuilds. Starting the timer without clearing the flag would rebuild at the first
  // tick.
  if (wCanProcess) {
    tmrProcess->stop();
    wCanProcess = false;
    ProcessList(0, 9999);
  }
  wCanProcess = true;
}
