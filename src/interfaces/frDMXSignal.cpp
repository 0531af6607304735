/*
 * Builds the DMX monitor window and passes its controls on to two graph widgets, one for the
 * output and one for the input, of which one is shown at a time. Scroll bars and faders carry the
 * position: a change sets the first channel or the universe of the matching graph, which does the
 * drawing itself. The random and reset buttons write manual levels into the scene handed to the
 * constructor and then ask the output graph to repaint. An event filter on the window and its
 * descendants offers keys to the main window's handlers first and places two panels that no layout
 * manages.
 */
#include "interfaces/frDMXSignal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "model/ManualLevelQueue.h"
#include "model/classProcessOutput.h"
#include "interfaces/VandrelInputInterface.h"
#include "interfaces/VandrelOutputInterface.h"
#include "model/DMXPublic.h"
#include "platform/Random.h"
#include "ui/TextOr.h"
#include "ui/DMXUtilsForms.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sLabel.h"
#include "ui/sPanel.h"
#include "ui/sScrollBar.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"

namespace {
constexpr int SIDE_WIDTH = 32;
// The highest index, not a count: universes are numbered from 0, hence the minus one. It is also
// the top of the output fader.
constexpr int OUTPUT_UNIVERSE_MAX = CHANNEL_COUNT_CONST / TVandrelBarGraph::CHANNELS_PER_UNIVERSE - 1;  // 47
constexpr int INPUT_UNIVERSE_MAX = CHANNEL_COUNT_INPUT_CONST / TVandrelBarGraph::CHANNELS_PER_UNIVERSE - 1;  // 15

// Texts keep their line breaks as carriage returns; labels and tool tips break at line feeds.
QString Lines(QString text) {
  // The pairs go first: "a\r\nb" becomes "a\nb". If single carriage returns were replaced first,
  // each pair would turn into two line feeds and show an empty line.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

QString Hint(const QString &text) { return Lines(fBreakHint(text)); }

// Installs the layout on the owner, which then owns it. BuildOutputView and BuildInputView use
// this for plm0 and pnlInputData, and the constructor's casts to QVBoxLayout rely on that.
QVBoxLayout *Column(QWidget *owner) {
  auto *layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

QHBoxLayout *Row(QWidget *owner) {
  auto *layout = new QHBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

TsScrollBar *ChannelScrollBar(QWidget *owner) {
  auto *bar = new TsScrollBar(owner);
  bar->setOrientation(Qt::Horizontal);
  // The position is a zero-based offset, 0..511 with 512 channels: at 0 the graph starts at
  // channel 1, at 511 at channel 512.
  bar->setRange(0, TVandrelBarGraph::CHANNELS_PER_UNIVERSE - 1);
  bar->setSingleStep(1);
  bar->setPageStep(2);
  // Reachable with Tab: the arrow keys then move the shown channels.
  bar->setFocusPolicy(Qt::StrongFocus);
  return bar;
}

TsTrackBar *UniverseFader(QWidget *owner, int max) {
  auto *fader = new TsTrackBar(owner);
  fader->SetOrientation(trVertical);
  fader->SetMin(0);
  fader->SetMax(max);
  fader->setFixedWidth(ScaleToScreen(SIDE_WIDTH));
  return fader;
}

// The window's panels only group controls: no bevel of their own.
TsPanel *Panel(QWidget *owner) {
  auto *panel = new TsPanel(owner);
  panel->setFrameShape(QFrame::NoFrame);
  return panel;
}

TsSpeedButton *SideButton(QWidget *owner, const QString &caption) {
  auto *button = new TsSpeedButton(owner);
  button->setText(caption);
  button->setFixedWidth(ScaleToScreen(SIDE_WIDTH));
  return button;
}
// The side column of a view: the "Univ" button, the universe fader and the universe number.
TsPanel *UniversePanel(QWidget *owner, int max, TsSpeedButton *&button, TsTrackBar *&fader, TsLabel *&label) {
  // The button, fader and label are handed back through the reference parameters, so the same code
  // fills the members of either view. The panel owns them as its children.
  TsPanel *panel = Panel(owner);
  panel->setFixedWidth(ScaleToScreen(SIDE_WIDTH));
  QVBoxLayout *layout = Column(panel);
  button = SideButton(panel, QStringLiteral("Univ"));
  fader = UniverseFader(panel, max);
  label = new TsLabel(panel);
  label->setAlignment(Qt::AlignCenter);
  // The number is set by hand because no change callback is installed yet; later
  // fadeUniverseChange and fadeUniverseInChange keep it equal to the fader.
  label->setText(QStringLiteral("0"));
  layout->addWidget(button);
  layout->addWidget(fader, 1);
  layout->addWidget(label);
  return panel;
}
}  // namespace

// With CustomizeWindowHint only the listed decorations apply, so the window has a title and a
// close button but no minimise or maximise button. The order in the body matters: the views must
// exist before the graphs are inserted, the graphs before the connections use them, and all child
// widgets before the event filter is installed.
TfrmDMXSignal::TfrmDMXSignal(QWidget *AOwner, TProcessOutput *ProcessOutputEditDMXScene,
                             TPublishedOutput *Output, const TDevices *Devices,
                             std::unique_ptr<IActionPopupMenu> ActionPopupMenu)
    : QWidget(AOwner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      FProcessOutputEditDMXScene(ProcessOutputEditDMXScene), FOutput(Output),
      FActionPopupMenu(std::move(ActionPopupMenu)) {
  setObjectName(QStringLiteral("frmDMXSignal"));
  setWindowTitle(QStringLiteral("DMX"));
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(8);
  setFont(f);
  resize(ScaleToScreen(859), ScaleToScreen(190));

  QHBoxLayout *root = Row(this);
  pnlButtons = Panel(this);
  pnlButtons->setFixedWidth(ScaleToScreen(SIDE_WIDTH));
  btOutput = new TsSpeedButton(pnlButtons);
  btInput = new TsSpeedButton(pnlButtons);
  for (TsSpeedButton *b : {btOutput, btInput}) {
    b->setCheckable(true);
    // Exclusive among the buttons of the same parent, so exactly one of the two views is marked as
    // chosen.
    b->setAutoExclusive(true);
    b->SetTag(HDPI_KEEP_GLYPH_TAG);
  }
  btOutput->setChecked(true);
  root->addWidget(pnlButtons);

  BuildOutputView();
  BuildInputView();
  root->addWidget(pnlOutput, 1);
  root->addWidget(pnlInput, 1);
  pnlInput->hide();

  // The views, their scroll bars and faders follow one another.
  output = new TVandrelOutputInterface(plm0, FProcessOutputEditDMXScene, FOutput, Devices);
  // Index 0 puts the graph above the scroll bar that BuildOutputView has already added; the
  // stretch of 1 gives it the remaining height.
  static_cast<QVBoxLayout *>(plm0->layout())->insertWidget(0, output, 1);
  input = new TVandrelInputInterface(pnlInputData);
  static_cast<QVBoxLayout *>(pnlInputData->layout())->insertWidget(0, input, 1);

  connect(btOutput, &QAbstractButton::clicked, this, &TfrmDMXSignal::btOutputClick);
  connect(btInput, &QAbstractButton::clicked, this, &TfrmDMXSignal::btInputClick);
  connect(sc0, &QScrollBar::valueChanged, this, [this](int value) { output->SetChPosition(value); });
  connect(scInput, &QScrollBar::valueChanged, this, [this](int value) { input->SetChPosition(value); });
  fadeUniverse->SetOnChange([this](TsTrackBar *) { fadeUniverseChange(); });
  fadeUniverseIn->SetOnChange([this](TsTrackBar *) { fadeUniverseInChange(); });
  connect(btRnd, &QAbstractButton::clicked, this, &TfrmDMXSignal::btRndClick);
  connect(bt0r, &QAbstractButton::clicked, this, &TfrmDMXSignal::bt0rClick);
  for (TsSpeedButton *b : {btFadeUniverse, btFadeUniverseIn})
    connect(b, &QAbstractButton::clicked, this, [this, b] {
      // Looked up at the click, so a handler set after construction works too. The button itself
      // is passed, which lets the handler tell the output universe button from the input one.
      if (FOnCommand)
        FOnCommand(b);
    });

  if (FActionPopupMenu)
    FActionPopupMenu->AddActionMenuButton(bt0r, RESET_ACTION_CODE);
  // The error panel was created before the output graph, its sibling in plm0, so without this the
  // graph would cover it.
  pnlError->raise();
  HDPIResizeButtons(this);

  // The window sees every key before its controls, and follows the resizing of two panels.
  installEventFilter(this);
  // Reaches children at every depth, but only those that exist now: a control added later would
  // need the filter installed on it as well.
  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);
  // Must come last, as it sets texts and tool tips on both views and on the output graph.
  pRefreshText();
}

TfrmDMXSignal::~TfrmDMXSignal() = default;

void TfrmDMXSignal::BuildOutputView() {
  pnlOutput = Panel(this);
  Row(pnlOutput);
  u0 = Panel(pnlOutput);
  pnlOutput->layout()->addWidget(u0);
  QHBoxLayout *u0Layout = Row(u0);

  pl0 = Panel(u0);
  pl0->setFixedWidth(ScaleToScreen(SIDE_WIDTH));
  QVBoxLayout *pl0Layout = Column(pl0);
  btRnd = SideButton(pl0, QStringLiteral("RND"));
  btRnd->setFixedHeight(ScaleToScreen(SIDE_WIDTH));
  bt0r = SideButton(pl0, TextOr(lfrPTCorrReset, "Reset"));
  bt0r->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  pl0Layout->addWidget(btRnd);
  pl0Layout->addWidget(bt0r, 1);
  u0Layout->addWidget(pl0);

  plm0 = Panel(u0);
  QVBoxLayout *plm0Layout = Column(plm0);
  sc0 = ChannelScrollBar(plm0);
  plm0Layout->addWidget(sc0);
  pnlError = new TsPanel(plm0);  // over the graph, outside the layout
  pnlError->setAutoFillBackground(true);
  QVBoxLayout *errorLayout = Column(pnlError);
  lbError = new TsLabel(pnlError);
  lbError->setAlignment(Qt::AlignCenter);
  lbError->setWordWrap(true);
  errorLayout->addWidget(lbError);
  pnlError->hide();
  u0Layout->addWidget(plm0, 1);

  pnlUniverso = UniversePanel(u0, OUTPUT_UNIVERSE_MAX, btFadeUniverse, fadeUniverse, lbUniverse);
  u0Layout->addWidget(pnlUniverso);
}

void TfrmDMXSignal::BuildInputView() {
  pnlInput = Panel(this);
  QHBoxLayout *inputLayout = Row(pnlInput);
  pnlInputData = Panel(pnlInput);
  QVBoxLayout *dataLayout = Column(pnlInputData);
  scInput = ChannelScrollBar(pnlInputData);
  dataLayout->addWidget(scInput);
  inputLayout->addWidget(pnlInputData, 1);

  pnlUniversoIn = UniversePanel(pnlInput, INPUT_UNIVERSE_MAX, btFadeUniverseIn, fadeUniverseIn, lbUniverseIn);
  inputLayout->addWidget(pnlUniversoIn);
}

void TfrmDMXSignal::pRefreshText() {
  btRnd->setToolTip(lbtRND);
  btOutput->setText(lOutput.left(3));
  btOutput->setToolTip(Hint(lHintSignalOutput));
  btInput->setText(lInput.left(3));
  btInput->setToolTip(Hint(lHintSignalInput));
  bt0r->setText(lfrPTCorrReset);
  // The side column grows past its designed width where the caption needs it.
  pl0->setFixedWidth(std::max(ScaleToScreen(SIDE_WIDTH), bt0r->sizeHint().width()));
  // SideButton gave both buttons a fixed width, so they have to follow the column. The width is
  // worked out afresh from the designed one each time, so a language with a short caption narrows
  // the column again.
  for (TsSpeedButton *b : {btRnd, bt0r})
    b->setFixedWidth(pl0->width());
  bt0r->setToolTip(Hint(lHintSignalReset));
  const QString universe = Hint(lHintSignalUniverse);
  for (QWidget *w : {static_cast<QWidget *>(fadeUniverse), static_cast<QWidget *>(btFadeUniverse),
                     static_cast<QWidget *>(fadeUniverseIn), static_cast<QWidget *>(btFadeUniverseIn)})
    w->setToolTip(universe);
  lbError->setText(Lines(lWarningUniverseNotProcessed));
  output->setToolTip(Hint(lHintSignalChannels));
}

void TfrmDMXSignal::SetColor(TColor color, TColor bar1color, TColor bar2color, TColor textColor) {
  output->SetColor(color);
  output->SetBar1Color(bar1color);
  output->SetBar2Color(bar2color);
  output->SetTextColor(textColor);
  input->SetColor(color);
  // The input graph has a single bar colour and takes the first one; the second is for the output
  // graph only.
  input->SetBarColor(bar1color);
  input->SetTextColor(textColor);
}

void TfrmDMXSignal::ShowOutChannel(uint16_t Universe, uint16_t Channel) {
  // The view is switched first, then the universe, then the channel. The scroll bar limits Channel
  // to 0..511, and Channel 0 shows channel 1 at the left edge.
  btOutputClick();
  fadeUniverse->SetPosition(Universe);
  sc0->setValue(Channel);
}

void TfrmDMXSignal::UpdateErrorPanel() {
  // With 600 processed channels, universe 1 starts at 512 and shows no warning although it is only
  // partly processed; universe 2 starts at 1024 and does.
  pnlError->setVisible(output->Universe() * TVandrelBarGraph::CHANNELS_PER_UNIVERSE >= ChannelCount.load());
  pnlError->raise();
}

void TfrmDMXSignal::btOutputClick() {
  // Checked here as well because ShowOutChannel calls this without a click. The wanted button is
  // checked first: Qt refuses to uncheck the checked button of an exclusive group, so the reverse
  // order would not take effect.
  btOutput->setChecked(true);
  btInput->setChecked(false);
  pnlInput->hide();
  pnlOutput->show();
}

void TfrmDMXSignal::btInputClick() {
  btInput->setChecked(true);
  btOutput->setChecked(false);
  pnlOutput->hide();
  pnlInput->show();
}

void TfrmDMXSignal::btRndClick() {
  // Without a scene there is nothing to write to, and the click does nothing.
  if (!FProcessOutputEditDMXScene)
    return;
  GlobalRandom().Randomize();
  // Channels are numbered from 1 across all universes: universe 2 gives first = 2 * 512 + 1 =
  // 1025, and the loop ends with 1536.
  const int first = output->Universe() * TVandrelBarGraph::CHANNELS_PER_UNIVERSE + 1;
  for (int c = first; c < first + TVandrelBarGraph::CHANNELS_PER_UNIVERSE; ++c)
    WriteManualLevel(FProcessOutputEditDMXScene, c, Random(255));
  output->update();
}

void TfrmDMXSignal::bt0rClick() {
  if (!FProcessOutputEditDMXScene)
    return;
  // The whole reset is one edit of the scene, unlike btRndClick, which writes channel by channel.
  // A level of -1 means no manual value, whereas 0 would hold the channel at zero. Counting starts
  // at 1, so element 0 is left alone.
  EditManualLevelsOf(*FProcessOutputEditDMXScene, [](TProcessOutput &po) {
    for (int32_t c = 1; c <= ChannelsInUse(); ++c)
      po.channels[static_cast<size_t>(c)] = -1;
  });
  output->update();
}

void TfrmDMXSignal::fadeUniverseChange() {
  // The graph takes the new universe first because UpdateErrorPanel reads it back from there.
  output->SetUniverse(fadeUniverse->Position());
  lbUniverse->setText(QString::number(fadeUniverse->Position()));
  UpdateErrorPanel();
}

void TfrmDMXSignal::fadeUniverseInChange() {
  input->SetUniverse(fadeUniverseIn->Position());
  lbUniverseIn->setText(QString::number(fadeUniverseIn->Position()));
}

void TfrmDMXSignal::LayoutButtons() {
  // pnlButtons has no layout, so its two buttons are placed here at each resize. For a height of
  // 190 the upper one takes 0..94 and the lower one starts at 96 with a height of 94, leaving a
  // one pixel gap.
  const int w = pnlButtons->width();
  const int h = pnlButtons->height();
  btOutput->setGeometry(0, 0, w, h / 2);
  btInput->setGeometry(0, h / 2 + 1, w, h - h / 2 - 1);
}

void TfrmDMXSignal::LayoutErrorPanel() {
  const int w = plm0->width();
  const int h = plm0->height();
  // Centred across the graph, with 15% free on either side: a width of 800 gives x = 120 and a
  // width of 560. Multiplying before dividing keeps the integer percentages from becoming 0.
  pnlError->setGeometry(w * 15 / 100, h * 10 / 100, w * 70 / 100, h * 60 / 100);
}

// Returns true for a key it knows even when the bar is already at its end and does not move, so
// the key is used up and goes no further.
bool TfrmDMXSignal::ScrollChannels(QScrollBar *bar, int key) {
  // Left and right step one channel, Home and End go to the ends of the universe (the scroll
  // bar's own keys do the rest).
  switch (key) {
    case Qt::Key_Left:
      bar->setValue(bar->value() - 1);
      return true;
    case Qt::Key_Right:
      bar->setValue(bar->value() + 1);
      return true;
    case Qt::Key_Home:
      bar->setValue(bar->minimum());
      return true;
    case Qt::Key_End:
      bar->setValue(bar->maximum());
      return true;
    default:
      return false;
  }
}

bool TfrmDMXSignal::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::Resize:
      if (watched == pnlButtons)
        LayoutButtons();
      else if (watched == plm0)
        LayoutErrorPanel();
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      // Once per key: at the widget that receives it first (the focused control, else the
      // window), not again while an unused key travels up to the window.
      QWidget *receiver = QApplication::focusWidget();
      // Focus may lie in another window or nowhere; the window itself then counts as the receiver.
      if (!receiver || receiver->window() != this)
        receiver = this;
      if (watched != receiver)
        break;
      auto *key = static_cast<QKeyEvent *>(event);
      const TKeyHandler &handler = event->type() == QEvent::KeyPress ? FOnKeyDown : FOnKeyUp;
      if (handler && handler(key))
        return true;
      // Only a focused scroll bar gets here with a bar, so arrow keys pressed on a fader or button
      // keep their usual effect there. Releases go to the handler but never scroll.
      QScrollBar *bar = watched == sc0 ? sc0 : (watched == scInput ? scInput : nullptr);
      if (bar && event->type() == QEvent::KeyPress && ScrollChannels(bar, key->key()))
        return true;
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmDMXSignal::changeEvent(QEvent *event) {
  // ActivationChange is sent both when the window gains and when it loses activation;
  // isActiveWindow picks out the gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    IsFormInMonitor(this);
  QWidget::changeEvent(event);
}
