/*
 * Runs a modal dialog that edits one extra function in place. Prepare fills the kind list and
 * hands the function to loadExtraFunction, which loads the controls and the per-kind frames; after
 * exec() returns, VerifyExtraFunction finishes the work. Common settings, the kind and the channel
 * table are written to the function as the operator changes them, while the name, colour and icons
 * stay in the dialog until VerifyExtraFunction. Writes made by the dialog go through the
 * controller when there is one. FFilling marks the times when code, not the operator, is setting
 * the controls, so that their signals store nothing.
 */
#include "extrafunctions/frExtraFunctionEditor.h"

#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "extrafunctions/frExtraFunctionEditorFrame.h"
#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"
#include "model/DMXColors.h"
#include "model/DMXPublic.h"
#include "platform/CommaText.h"
#include "platform/Rtl.h"
#include "ui/DialogRoutines.h"
#include "ui/frColorDialog.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sComboBox.h"
#include "ui/sListView.h"
#include "ui/sSpinEdit.h"
#include "wizards/classLiveDeviceList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include "ui/sCheckBox.h"
#include "ui/sPageControl.h"

// Hooks to be set from outside. The image editor and the modified hook are tested before they are
// called here, so they may stay empty; without an image editor the two icon edit buttons just
// redraw the current icons.
TExtraFunctionEditorRefs ExtraFunctionEditorRefs;
std::function<bool(QString &image)> ExtraFunctionEditorImageEditor;
std::function<void()> ExtraFunctionEditorSetModified;
std::function<bool(int32_t &page, int32_t &index)> ExtraFunctionEditorChooseScene;

// Runs change inside the controller's Edit, or directly when the function is edited without a
// controller. Callers therefore put the whole modification into change and touch the function
// nowhere else.
void ExtraFunctionEditStore(TExtraFunctionController *controller, const std::function<void()> &change) {
  if (controller)
    controller->Edit(change);
  else
    change();
}

// Nests the edit inside the controller's structural guard when one is set, and otherwise falls
// back to a plain store. The lambda handed to the guard captures by reference, so the guard must
// run it before returning and must not keep it for later.
void ExtraFunctionEditStructural(TExtraFunctionController *controller, const std::function<void()> &change) {
  if (controller && controller->StructuralGuard())
    controller->StructuralGuard()([&] { controller->Edit(change); });
  else
    ExtraFunctionEditStore(controller, change);
}

// Turns the selection for one kind of target into a single comma text. For wizard groups the ids
// come from the user data of the checked rows, in row order: with rows 4, 7 and 9 of which 4 and 9
// are checked, the list holds 4 and then 9. An unknown kind gives an empty string.
QString ExtraFunctionSelectionText(int kind, const QStringList &fixtures, const QStringList &groups,
                                   const QListWidget &wizardGroups) {
  switch (kind) {
  case dsDevice:
    // The run order is the order of the chosen list.
    return ListToCommaText(fixtures);
  case dsGroup:
    return ListToCommaText(groups);
  case dsWizardGroup: {
    QStringList ids;
    for (int r = 0; r < wizardGroups.count(); ++r)
      if (wizardGroups.item(r)->checkState() == Qt::Checked)
        ids << QString::number(wizardGroups.item(r)->data(Qt::UserRole).toInt());
    return ListToCommaText(ids);
  }
  default:
    return {};
  }
}

QLabel *TfrmExtraFunctionEditorFrame::NewLabel(const char *name, const QString &text) {
  auto *label = new QLabel(text, this);
  label->setObjectName(QLatin1String(name));
  return label;
}

QSpinBox *TfrmExtraFunctionEditorFrame::NewSpin(const char *name, int low, int high, int step) {
  auto *box = new TsSpinEdit(this);
  box->setObjectName(QLatin1String(name));
  box->setRange(low, high);
  box->setSingleStep(step);
  return box;
}

// With no layout given, the button is still a child of the frame and is deleted with it, but the
// caller has to place it.
QPushButton *TfrmExtraFunctionEditorFrame::NewButton(const char *name, const QString &text, QLayout *into) {
  auto *button = new TsBitBtn(this);
  button->setObjectName(QLatin1String(name));
  button->setText(text);
  if (into)
    into->addWidget(button);
  return button;
}

// Picks black or white text for a row by the weighted brightness of its background. Pure green
// gives 0.9 * 0.587 * 255, about 135, which is above 127 and gets black text; a low byte of 255
// alone gives about 26 and gets white text.
QColor ExtraFunctionRowTextColor(TColor background) {
  // Red is the low byte: these weights, applied to the bytes in this order.
  const double luma =
      0.9 * (0.114 * GetRValue(background) + 0.587 * GetGValue(background) + 0.299 * GetBValue(background));
  return Round(luma) > 127 ? QColor(Qt::black) : QColor(Qt::white);
}

namespace {
// The table is a local static, so it is constructed on first use. A registration made during the
// static initialisation of another source file therefore finds it ready.
std::array<TExtraFunctionEditorFrameFactory, EXTRA_FUNCTION_TYPE_COUNT> &frameFactories() {
  static std::array<TExtraFunctionEditorFrameFactory, EXTRA_FUNCTION_TYPE_COUNT> factories;
  return factories;
}

constexpr int MAX_TIME_MS = 60000;

// Which common settings a kind uses: the table page, while pressed, blackout, solo, fades, auto-off.
struct TKindUse {
  bool page, whilePressed, blackout, solo, fade, autoOff;
};
// The flags follow the order of TKindUse's fields. Kinds that are not listed, such as tefOff and
// tefMastersSubs, take the default and show neither the common settings nor the table page.
// refreshFunctionPanel combines most of these flags with the caller's options.
TKindUse kindUse(int kind) {
  switch (kind) {
  case tefManualValues:
  case tefExecuteScene:
  case tefApplyParameters:
  case tefWizard:
    return {true, true, true, true, true, true};
  case tefFog:
    return {true, true, true, true, true, false};
  case tefSceneList:
    return {true, false, true, true, true, true};
  case tefScript:
    return {true, true, true, true, false, false};
  default:
    return {false, false, false, false, false, false};
  }
}

// Empty text gives a null pixmap, which leaves the icon label blank.
QPixmap imagePixmap(const QString &text) {
  if (text.isEmpty())
    return {};
  QImage image;
  vandrelImageDrawToBitmap32(text, image);
  return QPixmap::fromImage(image);
}
}  // namespace

// Falls back to the English text when the current language has no translation for this type. The
// type is used as an index without a check, so it must be a valid channel type.
QString ExtraFunctionChannelTypeName(int type) {
  const TChannelDefinition &d = GlobalChannelDefinition[static_cast<size_t>(type)];
  if (wpLanguage == QLatin1String("br") && !d.DescPT.isEmpty())
    return d.DescPT;
  if (wpLanguage == QLatin1String("sp") && !d.DescSP.isEmpty())
    return d.DescSP;
  return d.DescEN;
}

namespace {
// A type counts as fine when some channel definition names it in its Fine field; the type's own
// entry does not say so, hence the scan of the whole table.
bool isFineType(int type) {
  for (const TChannelDefinition &d : GlobalChannelDefinition)
    if (d.Fine == type)
      return true;
  return false;
}

}  // namespace

// Lists the channel types category by category, following the sequence numbers from 1 until one is
// carried by no type of that category. The first type that is not fine wins a number; a number
// carried by fine types alone adds no row but does not end the walk. With numbers 1, 2 (fine
// only), 3 and 5 present, the rows are those of 1 and 3: the walk stops at the gap at 4 and never
// reaches 5.
std::vector<int> ExtraFunctionChannelTypesByCategory(std::initializer_list<int> categories) {
  std::vector<int> rows;
  for (int cat : categories) {
    for (int seq = 1;; ++seq) {
      int found = -1;
      bool carried = false;
      for (int t = 0; t < CHANNEL_TYPE_COUNT; ++t) {
        const TChannelDefinition &d = GlobalChannelDefinition[static_cast<size_t>(t)];
        if (d.Cat != cat || d.Sequence != seq)
          continue;
        carried = true;
        if (!isFineType(t)) {
          found = t;
          break;
        }
      }
      if (!carried)
        break;
      if (found >= 0)
        rows.push_back(found);
    }
  }
  return rows;
}

// A later registration for the same kind replaces the earlier one. Editors that are already built
// keep their frames, because the factories are called in the constructor.
void RegisterExtraFunctionEditorFrame(TExtraFunctionType kind, TExtraFunctionEditorFrameFactory factory) {
  if (kind < EXTRA_FUNCTION_TYPE_COUNT)
    frameFactories()[kind] = std::move(factory);
}

// A kind outside the table gives an empty factory, the same answer as for a kind without a frame,
// so callers need just one test.
TExtraFunctionEditorFrameFactory ExtraFunctionEditorFrameFactory(int kind) {
  if (kind < 0 || kind >= EXTRA_FUNCTION_TYPE_COUNT)
    return {};
  return frameFactories()[static_cast<size_t>(kind)];
}

// The modified hook runs before anything else, so opening the editor calls it even if the operator
// then changes nothing.
void EditExtraFunction(QWidget *parent, TExtraFunction *function, TExtraFunctionController *controller,
                       TEFEditorOptions options, bool stayOnTop) {
  if (ExtraFunctionEditorSetModified)
    ExtraFunctionEditorSetModified();
  if (!function)
    return;
  TfrmExtraFunctionEditor editor(parent, ExtraFunctionEditorRefs);
  // The constructor turns the stay-on-top flag on. It is taken off here, before the window is
  // shown, because Qt hides a visible window when its flags change.
  if (!stayOnTop)
    editor.setWindowFlag(Qt::WindowStaysOnTopHint, false);
  editor.EditExtraFunction(function, controller, options);
}

// ---------------------------------------------------------------------------------------------

TfrmExtraFunctionEditor::TfrmExtraFunctionEditor(QWidget *parent, const TExtraFunctionEditorRefs &refs)
    : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmExtraFunctionEditor"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setModal(true);
  auto *root = new QVBoxLayout(this);

  auto *top = new QGridLayout;
  root->addLayout(top);
  auto *lbName = new QLabel(this);
  lbName->setObjectName(QStringLiteral("lbName"));
  edQuickMacroName = new QLineEdit(this);
  edQuickMacroName->setObjectName(QStringLiteral("edQuickMacroName"));
  auto *lbFunction = new QLabel(this);
  lbFunction->setObjectName(QStringLiteral("lbFunction"));
  cbFunction = new TsComboBox(this);
  cbFunction->setObjectName(QStringLiteral("cbFunction"));
  cbFunction->setMaxVisibleItems(20);
  btReset = new TsBitBtn(this);
  btReset->setObjectName(QStringLiteral("btReset"));
  top->addWidget(lbName, 0, 0);
  top->addWidget(edQuickMacroName, 0, 1);
  top->addWidget(lbFunction, 1, 0);
  top->addWidget(cbFunction, 1, 1);
  top->addWidget(btReset, 1, 2);

  // Colours.
  auto *colors = new QHBoxLayout;
  root->addLayout(colors);
  shColor = new QFrame(this);
  shColor->setObjectName(QStringLiteral("shColor"));
  shColor->setFixedSize(32, 24);
  shColor->setFrameShape(QFrame::Box);
  shColor->setAutoFillBackground(true);
  // A QFrame has no clicked signal, so presses on the swatch are caught in eventFilter, as they
  // are for the two icon labels.
  shColor->installEventFilter(this);
  colors->addWidget(shColor);
  for (size_t i = 0; i < c.size(); ++i) {
    c[i] = new QToolButton(this);
    c[i]->setObjectName(QStringLiteral("c%1").arg(i));
    c[i]->setCheckable(true);
    c[i]->setFixedSize(24, 24);
    c[i]->setStyleSheet(QStringLiteral("background-color: %1").arg(ColorToQColor(BUTTON_COLORS[i]).name()));
    colors->addWidget(c[i]);
    // A colour button is marked already when pressed.
    connect(c[i], &QToolButton::pressed, this, [this, i] {
      setSwatch(BUTTON_COLORS[i]);
      markColor(BUTTON_COLORS[i]);
    });
    // The press has already checked the button, so the release of this checkable button toggles it
    // off again. The clicked signal comes after that toggle and puts the mark back.
    connect(c[i], &QToolButton::clicked, this, [this, i] { c[i]->setChecked(true); });
  }
  btChangeColor = new TsBitBtn(this);
  btChangeColor->setObjectName(QStringLiteral("btChangeColor"));
  colors->addWidget(btChangeColor);
  colors->addStretch();
  connect(btChangeColor, &QPushButton::clicked, this, [this] {
    // setSwatch stores the chosen colour in FColor, so it has to run before markColor reads
    // FColor.
    setSwatch(ChooseColor(FColor));
    markColor(FColor);
  });

  // Icons.
  auto *icons = new QGridLayout;
  root->addLayout(icons);
  // Creates one icon group and fills the member pointers through the reference parameters. Each
  // group takes three grid columns: group 0 uses columns 0 to 2, group 1 uses columns 3 to 5.
  const auto makeIcon = [&](QLabel *&label, const char *labelName, QLabel *&picture, const char *pictureName,
                            QPushButton *&edit, const char *editName, QPushButton *&clear, const char *clearName,
                            int column) {
    label = new QLabel(this);
    label->setObjectName(QLatin1String(labelName));
    picture = new QLabel(this);
    picture->setObjectName(QLatin1String(pictureName));
    picture->setFixedSize(36, 36);
    picture->setFrameShape(QFrame::Box);
    picture->installEventFilter(this);
    edit = new TsBitBtn(this);
    edit->setObjectName(QLatin1String(editName));
    clear = new TsBitBtn(this);
    clear->setObjectName(QLatin1String(clearName));
    icons->addWidget(label, 0, column * 3);
    icons->addWidget(picture, 1, column * 3);
    icons->addWidget(edit, 1, column * 3 + 1);
    icons->addWidget(clear, 1, column * 3 + 2);
  };
  makeIcon(lbImg, "lbImg", img, "img", btChangeImage, "btChangeImage", btClearImage, "btClearImage", 0);
  makeIcon(lbImgOff, "lbImgOff", imgOff, "imgOff", btChangeImageOff, "btChangeImageOff", btClearImageOff,
           "btClearImageOff", 1);
  // The editor works on a temporary string, so a cancelled edit leaves the held icon as it was. An
  // accepted one changes just the dialog's copy; the function receives it in VerifyExtraFunction.
  const auto editImage = [this](QString &copy) {
    QString edited = copy;
    if (ExtraFunctionEditorImageEditor && ExtraFunctionEditorImageEditor(edited))
      copy = edited;
    showImages();
  };
  connect(btChangeImage, &QPushButton::clicked, this, [this, editImage] { editImage(FImage); });
  connect(btChangeImageOff, &QPushButton::clicked, this, [this, editImage] { editImage(FImageOff); });
  connect(btClearImage, &QPushButton::clicked, this, [this] {
    FImage.clear();
    showImages();
  });
  connect(btClearImageOff, &QPushButton::clicked, this, [this] {
    FImageOff.clear();
    showImages();
  });

  // The pages: the kind frame, the common settings, the channel table.
  pg = new TsPageControl(this);
  pg->setObjectName(QStringLiteral("pg"));
  root->addWidget(pg, 1);
  tsParameters = new QWidget;
  tsParameters->setObjectName(QStringLiteral("tsParameters"));
  auto *paramLayout = new QVBoxLayout(tsParameters);
  pnl = new QWidget(tsParameters);
  pnl->setObjectName(QStringLiteral("pnl"));
  auto *pnlLayout = new QVBoxLayout(pnl);
  pnlLayout->setContentsMargins(0, 0, 0, 0);
  paramLayout->addWidget(pnl, 1);
  auto *common = new QGridLayout;
  paramLayout->addLayout(common);
  // These boxes work in milliseconds, while the function stores cycles. The conversion is done in
  // onTime when storing and in refreshFrames when showing.
  const auto spin = [this](const char *name) {
    auto *box = new TsSpinEdit(this);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, MAX_TIME_MS);
    box->setSingleStep(40);
    return box;
  };
  lbFadeIn = new QLabel(this);
  lbFadeIn->setObjectName(QStringLiteral("lbFadeIn"));
  edFadeIn = spin("edFadeIn");
  lbFadeOut = new QLabel(this);
  lbFadeOut->setObjectName(QStringLiteral("lbFadeOut"));
  edFadeOut = spin("edFadeOut");
  ckActiveWhilePressed = new TsCheckBox(this);
  ckActiveWhilePressed->setObjectName(QStringLiteral("ckActiveWhilePressed"));
  ckBlackout = new TsCheckBox(this);
  ckBlackout->setObjectName(QStringLiteral("ckBlackout"));
  ckSolo = new TsCheckBox(this);
  ckSolo->setObjectName(QStringLiteral("ckSolo"));
  ckAutoOff = new TsCheckBox(this);
  ckAutoOff->setObjectName(QStringLiteral("ckAutoOff"));
  edAutoOff = spin("edAutoOff");
  common->addWidget(lbFadeIn, 0, 0);
  common->addWidget(edFadeIn, 0, 1);
  common->addWidget(lbFadeOut, 1, 0);
  common->addWidget(edFadeOut, 1, 1);
  common->addWidget(ckActiveWhilePressed, 0, 2);
  common->addWidget(ckBlackout, 1, 2);
  common->addWidget(ckSolo, 2, 2);
  common->addWidget(ckAutoOff, 2, 0);
  common->addWidget(edAutoOff, 2, 1);
  pg->addTab(tsParameters, QString());

  tsFadePriority = new QWidget;
  tsFadePriority->setObjectName(QStringLiteral("tsFadePriority"));
  auto *fpLayout = new QVBoxLayout(tsFadePriority);
  auto *fpButtons = new QHBoxLayout;
  fpLayout->addLayout(fpButtons);
  ckChangeFadePriority = new TsCheckBox(tsFadePriority);
  ckChangeFadePriority->setObjectName(QStringLiteral("ckChangeFadePriority"));
  btAllLTP = new TsBitBtn(tsFadePriority);
  btAllLTP->setObjectName(QStringLiteral("btAllLTP"));
  btCopyGlobalTable = new TsBitBtn(tsFadePriority);
  btCopyGlobalTable->setObjectName(QStringLiteral("btCopyGlobalTable"));
  fpButtons->addWidget(ckChangeFadePriority);
  fpButtons->addWidget(btAllLTP);
  fpButtons->addWidget(btCopyGlobalTable);
  lvChannels = new TsListView(tsFadePriority);
  lvChannels->setObjectName(QStringLiteral("lvChannels"));
  lvChannels->setColumnCount(4);
  lvChannels->setSelectionMode(QAbstractItemView::SingleSelection);
  lvChannels->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvChannels->setSortingEnabled(false);
  // Mouse presses in an item view go to its viewport and not to the view itself, so the filter has
  // to sit there.
  lvChannels->viewport()->installEventFilter(this);
  fpLayout->addWidget(lvChannels, 1);
  pg->addTab(tsFadePriority, QString());
  // The kind frame repaints whole when its page comes back.
  connect(pg, &QTabWidget::currentChanged, this, [this] {
    pnl->hide();
    // User input is held back while the frame is hidden, so no click or key can act on the window
    // halfway through the page change.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    pnl->show();
  });

  auto *bottom = new QHBoxLayout;
  root->addLayout(bottom);
  btPrior = new TsBitBtn(this);
  btPrior->setObjectName(QStringLiteral("btPrior"));
  btPrior->setText(QStringLiteral("<"));
  btNext = new TsBitBtn(this);
  btNext->setObjectName(QStringLiteral("btNext"));
  btNext->setText(QStringLiteral(">"));
  btTest = new TsBitBtn(this);
  btTest->setObjectName(QStringLiteral("btTest"));
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  bottom->addWidget(btPrior);
  bottom->addWidget(btNext);
  bottom->addWidget(btTest);
  bottom->addStretch();
  bottom->addWidget(btOk);

  // The frames of the kinds that have one; the window owns them.
  RegisterExtraFunctionEditorKindFrames();
  // The registration above must come first, or the factories would still be empty here. Kinds
  // without a factory, or whose factory returns null, get no frame, which is why code that uses
  // FFrames tests each pointer. The frames start hidden; refreshFunctionPanel shows the one that
  // matches the kind.
  for (int kind = 0; kind < EXTRA_FUNCTION_TYPE_COUNT; ++kind)
    if (auto factory = ExtraFunctionEditorFrameFactory(kind)) {
      TfrmExtraFunctionEditorFrame *frame = factory(pnl, refs);
      if (!frame)
        continue;
      frame->hide();
      pnlLayout->addWidget(frame);
      FFrames[static_cast<size_t>(kind)] = frame;
    }

  // Common settings: each operator edit is stored at once; filling the controls stores nothing.
  // Each setting's setter is a plain function: GCC 12 miscompiles a pointer to a member function
  // carried through nested lambda captures in the sanitizer build.
  using TBoolSetter = void (*)(TExtraFunction &, bool);
  using TTimeSetter = void (*)(TExtraFunction &, int32_t);
  const auto onCheck = [this](QCheckBox *box, TBoolSetter setter) {
    connect(box, &QCheckBox::toggled, this, [this, setter](bool on) {
      // FFunction is read when the box is toggled and not when the signal is connected, so one
      // connection serves each function that stepTo loads.
      if (!FFilling && FFunction)
        store([this, setter, on] { setter(*FFunction, on); });
    });
  };
  onCheck(ckActiveWhilePressed, [](TExtraFunction &f, bool on) { f.SetActiveWhilePressed(on); });
  onCheck(ckBlackout, [](TExtraFunction &f, bool on) { f.SetOffOnBlackOut(on); });
  onCheck(ckSolo, [](TExtraFunction &f, bool on) { f.SetSolo(on); });
  onCheck(ckAutoOff, [](TExtraFunction &f, bool on) { f.SetAutoOff(on); });
  onCheck(ckChangeFadePriority, [](TExtraFunction &f, bool on) { f.SetChangeFadePriority(on); });
  const auto onTime = [this](QSpinBox *box, TTimeSetter setter) {
    connect(box, &QSpinBox::valueChanged, this, [this, setter](int ms) {
      // CLOCK_TIME is the length of a cycle in milliseconds; the lower limit of 1 prevents a
      // division by zero. The division drops the remainder: with a clock of 25, an entry of 60 ms
      // is stored as 2 cycles and is shown as 50 ms at the next refresh.
      const int clock = std::max(1, static_cast<int>(CLOCK_TIME.load()));
      if (!FFilling && FFunction)
        store([this, setter, ms, clock] { setter(*FFunction, ms / clock); });
    });
  };
  onTime(edFadeIn, [](TExtraFunction &f, int32_t cycles) { f.SetFadeIn(cycles); });
  onTime(edFadeOut, [](TExtraFunction &f, int32_t cycles) { f.SetFadeOut(cycles); });
  onTime(edAutoOff, [](TExtraFunction &f, int32_t cycles) { f.SetAutoOffValue(cycles); });
  connect(cbFunction, &QComboBox::currentIndexChanged, this, [this] {
    if (!FFilling)
      refreshFunctionPanel();
  });

  connect(btReset, &QPushButton::clicked, this, [this] {
    if (!FFunction)
      return;
    // The dialog's own copies must be cleared along with the function, otherwise
    // VerifyExtraFunction would write the old icons back. The swatch is reset below for the same
    // reason, since FColor is written back too.
    FImage.clear();
    FImageOff.clear();
    structural([this] { FFunction->ResetAll(); });
    setSwatch(0);
    markColor(0);
    showImages();
    refreshForm();
    refreshFrames();
  });
  connect(btAllLTP, &QPushButton::clicked, this, [this] {
    if (!FFunction)
      return;
    // The table and the flag that puts it to use change in a single edit, so the controller sees
    // one modification.
    store([this] {
      FFunction->FChannelFadePriority.AllLTP();
      FFunction->SetChangeFadePriority(true);
    });
    // The flag is already stored. Without the blocker, setChecked would emit toggled and store it
    // a second time.
    const QSignalBlocker block(ckChangeFadePriority);
    ckChangeFadePriority->setChecked(true);
    refreshChannelFadePriority();
  });
  connect(btCopyGlobalTable, &QPushButton::clicked, this, [this] {
    if (!FFunction)
      return;
    // Here the flag is switched off in the same edit, whereas btAllLTP and a click in the table
    // switch it on.
    store([this] {
      GlobalChannelFadePriority.AssignTo(FFunction->FChannelFadePriority);
      FFunction->SetChangeFadePriority(false);
    });
    const QSignalBlocker block(ckChangeFadePriority);
    ckChangeFadePriority->setChecked(false);
    refreshChannelFadePriority();
  });
  connect(btPrior, &QPushButton::clicked, this, [this] { stepTo(false); });
  connect(btNext, &QPushButton::clicked, this, [this] { stepTo(true); });
  connect(btTest, &QPushButton::clicked, this, [this] {
    if (FController && FFunction)
      FController->ClickTest(FFunction);
  });
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);

  setTexts();
  pg->setCurrentIndex(0);
}

TfrmExtraFunctionEditor::~TfrmExtraFunctionEditor() = default;

// Runs at the end of the constructor because it needs the finished window: both tabs must have
// been added, and the two labels are looked up by object name and used without a null test.
// Renaming lbName or lbFunction there means renaming it here too.
void TfrmExtraFunctionEditor::setTexts() {
  findChild<QLabel *>(QStringLiteral("lbName"))->setText(lName);
  findChild<QLabel *>(QStringLiteral("lbFunction"))->setText(lExtraFunctionsFunction);
  btReset->setText(lClear);
  btChangeColor->setText(lSelectAnotherColor);
  lbImg->setText(lImageDef);
  lbImgOff->setText(lImageOff);
  btChangeImage->setText(lEdit);
  btChangeImageOff->setText(lEdit);
  btClearImage->setText(lClear);
  btClearImageOff->setText(lClear);
  btTest->setText(lTest);
  btOk->setText(lOk);
  pg->setTabText(0, lParameters);
  pg->setTabText(1, lExtraFunctionFadePriority);
  lbFadeIn->setText(lFadeInTime);
  lbFadeOut->setText(lFadeOutTime);
  ckActiveWhilePressed->setText(lBehaviorPress);
  ckBlackout->setText(lOffOnBlackOut);
  ckSolo->setText(lSolo);
  ckAutoOff->setText(lExtraFunctionAutoOff);
  ckChangeFadePriority->setText(lUseExtraFunctionFadePriority);
  btAllLTP->setText(lExtraFunctionFadePriorityAllLTP);
  btCopyGlobalTable->setText(lExtraFunctionFadePriorityCopyGlobal);
  lvChannels->setHeaderLabels({lExtraFunctionsFunction, lDoFade, lPriority, lDoBlackout});
}

// The kind is read from the entry's data, because a position stops matching its kind once Prepare
// has removed entries. A position outside the list, including the -1 of an empty combo box, gives
// kind 0.
int TfrmExtraFunctionEditor::KindAt(int entry) const {
  if (entry < 0 || entry >= cbFunction->count())
    return 0;
  return cbFunction->itemData(entry).toInt();
}

// Returns -1 when the current colour is not one of the button colours, since markColor then leaves
// them all unchecked.
int TfrmExtraFunctionEditor::MarkedColorButton() const {
  for (size_t i = 0; i < c.size(); ++i)
    if (c[i]->isChecked())
      return static_cast<int>(i);
  return -1;
}

// The result of exec() is ignored: however the window is closed, VerifyExtraFunction keeps what
// was entered. It works on FFunction, which after a use of the prior or next button is no longer
// the function passed in here.
void TfrmExtraFunctionEditor::EditExtraFunction(TExtraFunction *function, TExtraFunctionController *controller,
                                                TEFEditorOptions options) {
  Prepare(function, controller, options);
  if (!function)
    return;
  exec();
  VerifyExtraFunction();
}

// Sets the dialog up without running it. FOptions and FController must be set before
// loadExtraFunction, which passes the controller to the frames and decides from the options what
// is visible. With a null function just the list and the option-dependent controls are set.
void TfrmExtraFunctionEditor::Prepare(TExtraFunction *function, TExtraFunctionController *controller,
                                      TEFEditorOptions options) {
  FOptions = options;
  const auto has = [options](TEFEditorOption o) { return (options & EFEditorOption(o)) != 0; };
  {
    // Clearing and refilling the list moves the current index. Without the blocker that would
    // reach refreshFunctionPanel, which could write a wrong kind into a function loaded earlier.
    const QSignalBlocker block(cbFunction);
    cbFunction->clear();
    // The names are matched to kinds by position; a kind beyond the end of the list is shown by
    // its number.
    const QStringList names = CommaTextToList(lExtraFunctionsNames);
    for (int kind = 0; kind < EXTRA_FUNCTION_TYPE_COUNT; ++kind)
      cbFunction->addItem(kind < names.size() ? names[kind] : QString::number(kind), kind);
    // Removed from the end first, by position in the list as it stands, so that every entry
    // keeps the kind number it carries.
    if (!has(efeoAllExtraFunctions))
      cbFunction->removeItem(14);
    if (!has(efeoShowMastersSubs))
      cbFunction->removeItem(13);
    // Going down from 11 to 5 means that no removal shifts a position still to be removed. Kind 12
    // survives and ends up at position 5, with 12 still in its data.
    if (!has(efeoAllExtraFunctions))
      for (int position : {11, 10, 9, 8, 7, 6, 5})
        cbFunction->removeItem(position);
  }
  btPrior->setVisible(has(efeoShowPriorNext));
  btNext->setVisible(has(efeoShowPriorNext));
  shColor->setVisible(has(efeoColor));
  btChangeColor->setVisible(has(efeoColor));
  for (QToolButton *b : c)
    b->setVisible(has(efeoColor));
  for (QWidget *w : std::initializer_list<QWidget *>{lbImg, img, btChangeImage, btClearImage, lbImgOff, imgOff,
                                                     btChangeImageOff, btClearImageOff})
    w->setVisible(has(efeoImage));
  FController = controller;
  if (function)
    loadExtraFunction(function);
}

// Takes the colour and icons into the dialog's own fields and gives every frame the function,
// including the hidden ones, so that a later change of kind finds its frame ready. refreshForm
// comes after refreshFrames because it ends in refreshFunctionPanel, which may change the
// function's kind.
void TfrmExtraFunctionEditor::loadExtraFunction(TExtraFunction *function) {
  FFunction = function;
  setSwatch(function->FUIColor);
  markColor(function->FUIColor);
  FImage = function->FImage;
  FImageOff = function->FImageOff;
  showImages();
  for (TfrmExtraFunctionEditorFrame *frame : FFrames)
    if (frame) {
      frame->SetExtraFunction(function);
      frame->SetExtraFunctionController(FController);
    }
  refreshFrames();
  refreshForm();
  refreshCaption();
}

void TfrmExtraFunctionEditor::refreshCaption() {
  QString caption = lExtraFunction;
  const QString shown = FFunction ? FFunction->FDisplayName.trimmed() : QString();
  if (!shown.isEmpty())
    caption += QStringLiteral(": ") + shown;
  setWindowTitle(caption);
}

// Reloads the kind frames, the common settings and the channel table from the function. The name
// and the kind are left to refreshForm.
void TfrmExtraFunctionEditor::refreshFrames() {
  if (!FFunction)
    return;
  for (TfrmExtraFunctionEditorFrame *frame : FFrames)
    if (frame)
      frame->RefreshFrame(FOptions);
  const int clock = std::max(1, static_cast<int>(CLOCK_TIME.load()));
  const auto shownMs = [clock](int32_t cycles) {
    // The product is taken in 64 bits so that a large cycle count cannot overflow, and is then
    // limited to the range of the boxes. With a clock of 25, 40 cycles show as 1000 ms, while 3000
    // cycles would be 75000 ms and show as 60000.
    const int64_t ms = static_cast<int64_t>(cycles) * clock;
    return static_cast<int>(std::clamp<int64_t>(ms, 0, MAX_TIME_MS));
  };
  // Without this flag, valueChanged would store the limited or rounded time back, and just showing
  // a function would alter it.
  FFilling = true;
  edFadeIn->setValue(shownMs(FFunction->FFadeIn));
  edFadeOut->setValue(shownMs(FFunction->FFadeOut));
  edAutoOff->setValue(shownMs(FFunction->FAutoOffValue));
  ckActiveWhilePressed->setChecked(FFunction->FActiveWhilePressed);
  ckBlackout->setChecked(FFunction->FOffOnBlackOut);
  ckSolo->setChecked(FFunction->FSolo);
  ckAutoOff->setChecked(FFunction->FAutoOff);
  ckChangeFadePriority->setChecked(FFunction->FChangeFadePriority);
  FFilling = false;
  refreshChannelFadePriority();
}

void TfrmExtraFunctionEditor::refreshForm() {
  if (!FFunction)
    return;
  FFilling = true;
  edQuickMacroName->setText(FFunction->FName);
  // If the function's kind is not in the list, the first entry is selected, and
  // refreshFunctionPanel then stores that entry's kind.
  int entry = 0;
  for (int i = 0; i < cbFunction->count(); ++i)
    if (cbFunction->itemData(i).toInt() == FFunction->FFunctionType) {
      entry = i;
      break;
    }
  cbFunction->setCurrentIndex(cbFunction->count() > 0 ? entry : -1);
  // The index signal was ignored while filling, so the panel is refreshed by an explicit call.
  // This also covers the case where the index did not change but the function did.
  FFilling = false;
  refreshFunctionPanel();
}

// Shows the frame and the settings that belong to the kind selected in cbFunction. It also writes:
// when that kind differs from the function's, it is stored, so loading a function can already
// change it.
void TfrmExtraFunctionEditor::refreshFunctionPanel() {
  if (FShownFrame)
    FShownFrame->hide();
  FShownFrame = nullptr;
  if (!FFunction)
    return;
  const int kind = KindAt(cbFunction->currentIndex());
  // A kind the caller does not offer becomes Off here; its settings stay in the function.
  const bool kindChanged = FFunction->FFunctionType != kind;
  if (kindChanged)
    structural([&] { FFunction->SetFunctionType(static_cast<TExtraFunctionType>(kind)); });
  // A kind without a frame leaves FShownFrame null, and the next call then has nothing to hide.
  if (TfrmExtraFunctionEditorFrame *frame = FFrames[static_cast<size_t>(kind)]) {
    // Some kinds make their parts only when the function takes the kind (a wizard function's
    // first wizard): the frame shows them from the start.
    if (kindChanged)
      frame->RefreshFrame(FOptions);
    frame->show();
    FShownFrame = frame;
  }
  // A common setting is shown when both the kind uses it and the caller's options allow it. For
  // tefFog the fade boxes depend on efeoShowFade, while auto-off stays hidden whatever the options
  // say. The table page depends on the kind alone.
  const TKindUse use = kindUse(kind);
  const auto has = [this](TEFEditorOption o) { return (FOptions & EFEditorOption(o)) != 0; };
  pg->setTabVisible(1, use.page);
  ckActiveWhilePressed->setVisible(use.whilePressed && has(efeoShowOnlyWhenPressed));
  ckBlackout->setVisible(use.blackout && has(efeoShowBlackout));
  ckSolo->setVisible(use.solo && has(efeoShowSolo));
  const bool fade = use.fade && has(efeoShowFade);
  for (QWidget *w : std::initializer_list<QWidget *>{lbFadeIn, edFadeIn, lbFadeOut, edFadeOut})
    w->setVisible(fade);
  const bool autoOff = use.autoOff && has(efeoShowAutoOff);
  ckAutoOff->setVisible(autoOff);
  edAutoOff->setVisible(autoOff);
  // A kind whose frame needs more room than the open window has grows the window, so that no
  // control of the frame is squeezed or cut.
  if (isVisible()) {
    // The layout must be recalculated before sizeHint is read, or the hint could still describe
    // the previous frame. expandedTo never shrinks: a window of 500 x 600 with a hint of 640 x 420
    // becomes 640 x 600.
    layout()->activate();
    resize(size().expandedTo(sizeHint()));
  }
}

void TfrmExtraFunctionEditor::refreshChannelFadePriority() {
  if (!FFunction)
    return;
  // The rows are built on the first call and reused for each function after that, since the
  // channel types do not depend on the function. Each row carries its type in its user data, which
  // is how clicks and refreshes find the table entry.
  if (lvChannels->topLevelItemCount() == 0)
    for (int type : ExtraFunctionChannelTypesByCategory({1, 2, 3, 4, 5, 6, 0})) {
      auto *row = new QTreeWidgetItem(lvChannels, {ExtraFunctionChannelTypeName(type), QString(), QString(), QString()});
      row->setData(0, Qt::UserRole, type);
      const TColor color = GlobalChannelCatColors[GlobalChannelDefinition[static_cast<size_t>(type)].Cat];
      // A category colour of 0 means no colouring here, so the row keeps the default look instead
      // of turning black.
      if (color != 0) {
        const QColor text = ExtraFunctionRowTextColor(color);
        for (int col = 0; col < 4; ++col) {
          row->setBackground(col, ColorToQColor(color));
          row->setForeground(col, text);
        }
      }
    }
  const TChannelFadePriority &table = FFunction->FChannelFadePriority;
  for (int r = 0; r < lvChannels->topLevelItemCount(); ++r) {
    QTreeWidgetItem *row = lvChannels->topLevelItem(r);
    const auto t = static_cast<size_t>(row->data(0, Qt::UserRole).toInt());
    const QString cells[3] = {table.Fade[t] ? lYes : QString(), table.Priority[t] == cpLTP ? QStringLiteral("LTP") : QStringLiteral("HTP"),
                              table.Blackout[t] ? lYes : QString()};
    // Column 0 holds the type name and is left alone, hence the col - 1 into cells. Cells that
    // already show the right text are not touched.
    for (int col = 1; col < 4; ++col)
      if (row->text(col) != cells[col - 1])
        row->setText(col, cells[col - 1]);
  }
}

// Selects the row under pos and, if a setting column was hit, changes that setting for the row's
// channel type. The position is in viewport coordinates.
void TfrmExtraFunctionEditor::channelClick(const QPoint &pos) {
  QTreeWidgetItem *row = lvChannels->itemAt(pos);
  if (!row || !FFunction)
    return;
  lvChannels->setCurrentItem(row);
  // The header offset accounts for horizontal scrolling; the widths are then taken off until the
  // rest turns negative. With widths 100, 50, 50, 50, no scrolling and x = 120, the rest is 20
  // after column 0 and -30 after column 1, so column 1 was hit.
  int rest = pos.x() + lvChannels->header()->offset();
  int column = -1;
  for (int col = 0; col < lvChannels->columnCount(); ++col) {
    rest -= lvChannels->columnWidth(col);
    if (rest < 0) {
      column = col;
      break;
    }
  }
  // A click on the type name (0) or to the right of the last column (-1) selects the row and
  // changes nothing.
  if (column <= 0)
    return;
  const auto t = static_cast<size_t>(row->data(0, Qt::UserRole).toInt());
  store([&] {
    TChannelFadePriority &table = FFunction->FChannelFadePriority;
    if (column == 1)
      table.Fade[t] = !table.Fade[t];
    else if (column == 2)
      table.Priority[t] = table.Priority[t] == cpHTP ? cpLTP : cpHTP;
    else
      table.Blackout[t] = !table.Blackout[t];
    // Changing an entry also turns the function's own table on, in the same edit.
    FFunction->SetChangeFadePriority(true);
  });
  const QSignalBlocker block(ckChangeFadePriority);
  ckChangeFadePriority->setChecked(true);
  refreshChannelFadePriority();
}

// Forwards presses on the swatch and icons to their buttons, so both ways run the same code.
// Returning true consumes the press; the list therefore does no selecting of its own, and
// channelClick has to set the current row.
bool TfrmExtraFunctionEditor::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (watched == lvChannels->viewport()) {
      channelClick(mouse->position().toPoint());
      return true;
    }
    if (watched == shColor) {
      btChangeColor->click();
      return true;
    }
    if (watched == img) {
      btChangeImage->click();
      return true;
    }
    if (watched == imgOff) {
      btChangeImageOff->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Checks the first button whose colour equals the low three bytes of color, or none if there is no
// match; 0x020000FF is compared as 0x0000FF. setChecked emits neither pressed nor clicked, so the
// button handlers are not entered again.
void TfrmExtraFunctionEditor::markColor(TColor color) {
  for (size_t i = 0; i < c.size(); ++i)
    c[i]->setChecked(false);
  for (size_t i = 0; i < c.size(); ++i)
    if (BUTTON_COLORS[i] == (color & 0xFFFFFF)) {
      c[i]->setChecked(true);
      break;
    }
}

// FColor is the value VerifyExtraFunction stores, so a colour change has to pass through here. The
// palette's window colour shows because the constructor turned on automatic background filling for
// the swatch.
void TfrmExtraFunctionEditor::setSwatch(TColor color) {
  FColor = color;
  QPalette palette = shColor->palette();
  palette.setColor(QPalette::Window, ColorToQColor(color));
  shColor->setPalette(palette);
}

void TfrmExtraFunctionEditor::showImages() {
  img->setPixmap(imagePixmap(FImage));
  imgOff->setPixmap(imagePixmap(FImageOff));
}

// Writes what the dialog has held back until now. It runs after the window closes and before
// stepTo moves to another function.
void TfrmExtraFunctionEditor::VerifyExtraFunction() {
  if (!FFunction)
    return;
  // A script function compiles the code the operator left in the frame.
  if (FFunction->FFunctionType == tefScript)
    if (TfrmExtraFunctionEditorFrame *frame = FFrames[static_cast<size_t>(tefScript)])
      frame->Confirm();
  const QString name = edQuickMacroName->text();
  const int kind = KindAt(cbFunction->currentIndex());
  QString finalName = name;
  // An empty name is replaced by a default, except for tefOff, which may stay unnamed.
  // tefMastersSubs takes the name of its role, so role 2 gives the third entry of the list, and a
  // role outside the list leaves the name empty. Other kinds take the text shown in cbFunction.
  if (finalName.isEmpty() && kind != tefOff) {
    if (kind == tefMastersSubs) {
      const QStringList roles = CommaTextToList(lExtraFunctionsMastersSubs);
      const int role = FFunction->FExtraFunctionMastersSubs.FMastersSubs;
      if (role >= 0 && role < roles.size())
        finalName = roles[role];
    } else {
      finalName = cbFunction->currentText();
    }
  }
  store([&] {
    // The channel list has no rows for fine types, so the operator cannot click their entries; the
    // table goes through this call once the clicking is over.
    CopyChannelFadePriorityToFine(FFunction->FChannelFadePriority);
    FFunction->SetName(finalName);
    FFunction->SetUIColor(FColor);
    FFunction->SetImage(FImage);
    FFunction->SetImageOff(FImageOff);
  });
}

void TfrmExtraFunctionEditor::stepTo(bool next) {
  if (!FController || !FFunction)
    return;
  // Has to come before loadExtraFunction, which overwrites the held name, colour and icons with
  // those of the other function. If there is no other function, the current one stays loaded with
  // its edits stored.
  VerifyExtraFunction();
  TExtraFunction *other = next ? FController->FindNextExtraFunction(FFunction) : FController->FindPriorExtraFunction(FFunction);
  if (other)
    loadExtraFunction(other);
}

void TfrmExtraFunctionEditor::store(const std::function<void()> &change) {
  ExtraFunctionEditStore(FController, change);
}

// Used for resetting the function and for changing its kind; the dialog's other edits go through
// store.
void TfrmExtraFunctionEditor::structural(const std::function<void()> &change) {
  ExtraFunctionEditStructural(FController, change);
}
