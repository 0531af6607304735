/*
 * Edits the steps of a pan/tilt pattern in a modal dialog, each step being a text line of pan and
 * tilt pairs, one pair for each numbered position. The parameter holds the list: a change reads
 * the lines, alters one or more and puts the whole list back, so nothing waits for the OK button.
 * Loading a step fills the fields with writing switched off, and a field change then writes that
 * step again. The current step index is kept here and in the parameter and has to move in both
 * together. A position button opens a second editor that works on that position's path across the
 * steps and reports back through callbacks.
 */
#include "wizards/ui/frWizardConfigParameterPanTiltPattern.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "platform/Rtl.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "wizards/ui/WizardConfigControls.h"
#include "wizards/ui/componentPanTiltEdit.h"
#include "wizards/ui/frWizardConfigParameterPanTiltPatternEdit.h"
#include "ui/DialogRoutines.h"
#include "ui/TextOr.h"

namespace {
using namespace wizardui;
}  // namespace

// Puts the parameter in pattern editing mode for as long as the object lives, so the mode ends
// with it on whichever path the dialog is left. The parameter is held by reference and must
// outlive the scope.
TPanTiltPatternEditingScope::TPanTiltPatternEditingScope(TWizardParameterPanTilt &parameter, int zoom)
    : FParameter(parameter) {
  // Zoom and index are set before the mode is switched on, so editing starts with both already in
  // place.
  FParameter.SetEditingPatternsZoom(zoom);
  FParameter.SetCurrentPatternIndex(0);
  FParameter.SetEditingPatterns(true);
}

TPanTiltPatternEditingScope::~TPanTiltPatternEditingScope() { FParameter.SetEditingPatterns(false); }

// Turns a step's text into a flat list of numbers, pan at even indexes and tilt at odd ones.
// "100@-200@" becomes "100,-200," and then 100 and -200. An empty line gives an empty list, which
// callers read as all zeros.
std::vector<int> TfrmWizardConfigParameterPanTiltPattern::StepValues(const QString &entry) {
  QString line = entry;
  line.replace(u'@', u',');
  line = line.trimmed();
  // Just one closing separator is dropped; a second would count as an empty piece and add a 0.
  if (line.endsWith(u','))
    line.chop(1);
  std::vector<int> values;
  if (line.isEmpty())
    return values;
  const QStringList pieces = line.split(u',');
  values.reserve(static_cast<size_t>(pieces.size()));
  for (const QString &piece : pieces) {
    int32_t v = 0;
    // An unreadable piece counts as 0 instead of being skipped, as skipping it would shift each
    // later value to the wrong axis or position.
    if (!TryStrToInt(piece.trimmed(), v))
      v = 0;
    values.push_back(v);
  }
  return values;
}

TfrmWizardConfigParameterPanTiltPattern::TfrmWizardConfigParameterPanTiltPattern(QWidget *owner) : QDialog(owner) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmWizardConfigParameterPanTiltPattern"));
  setWindowTitle(TextOr(lWizardPanTiltPatternEditor, "Pattern editor"));
  setFixedSize(S(560), S(500));
  lbPan = labelAt(this, "lbPan", TextOr(lPan, "Pan"), 44, 8, 90);
  lbTilt = labelAt(this, "lbTilt", TextOr(lTilt, "Tilt"), 134, 8, 90);
  // The numbered position buttons are a picker's numbers and stay plain buttons.
  for (int i = 0; i < POSITION_COUNT; ++i) {
    const int y = 30 + i * 28;
    auto *b = place(new QPushButton(QString::number(i + 1), this), "", 8, y, 32, 24);
    b->setObjectName(QStringLiteral("b%1").arg(i + 1));
    auto *p = spinBox(this, "", 44, y, -VALUE_LIMIT, VALUE_LIMIT, 1000, 0);
    p->setObjectName(QStringLiteral("p%1").arg(i + 1));
    auto *t = spinBox(this, "", 134, y, -VALUE_LIMIT, VALUE_LIMIT, 1000, 0);
    t->setObjectName(QStringLiteral("t%1").arg(i + 1));
    aButton[static_cast<size_t>(i)] = b;
    aEditPan[static_cast<size_t>(i)] = p;
    aEditTilt[static_cast<size_t>(i)] = t;
    connect(b, &QPushButton::clicked, this, [this, i] { PositionButtonClick(i + 1); });
    for (QSpinBox *e : {p, t})
      connect(e, &QSpinBox::valueChanged, this, [this] {
        // Without this check, filling the fields from a step could write a half-loaded step back.
        if (wCanSetValues)
          WriteCurrentStep();
      });
  }
  lbQtd = labelAt(this, "lbQtd", TextOr(lWizardPanTiltPatternEditorQtd, "Number of positions in the pattern"), 240, 30, 240);
  edQtd = spinBox(this, "edQtd", 240, 52, 1, POSITION_COUNT, 1, 1);
  lbZoom = labelAt(this, "lbZoom", TextOr(lWizardConfigParamZoom, "Zoom"), 240, 84, 100);
  edZoom = spinBox(this, "edZoom", 240, 106, 10, 350, 10, 100);
  lbEditing = labelAt(this, "lbEditing", QStringLiteral("1/1"), 240, 146, 120);
  QFont big = lbEditing->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  lbEditing->setFont(big);
  lbEditing->resize(S(200), S(28));
  btUp = place(new TsBitBtn(TextOr(lUp, "Move up"), this), "btUp", 240, 180, 110, 26);
  btDown = place(new TsBitBtn(TextOr(lDown, "Move down"), this), "btDown", 354, 180, 110, 26);
  btAdd = place(new TsBitBtn(TextOr(lAdd, "Add"), this), "btAdd", 240, 212, 110, 26);
  btRemove = place(new TsBitBtn(TextOr(lRemove, "Remove"), this), "btRemove", 354, 212, 110, 26);
  const QString help = lWizardPanTiltPatternEditorHelp.isEmpty()
                           ? QStringLiteral("The value for the Pan and Tilt ranges from -10,000 to 10,000 and refers "
                                            "to defined position between the ranges defined in the \"Show "
                                            "Configuration/Setup\", you can still increase by 50%, using values "
                                            "-15,000 to 15,000.")
                           : lWizardPanTiltPatternEditorHelp;
  lbHelp = place(new QLabel(help, this), "lbHelp", 240, 250, 310, 150);
  lbHelp->setWordWrap(true);
  lbHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  btOK = place(new TsBitBtn(TextOr(lOk, "&OK"), this), "btOK", 460, 462, 90, 28);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btUp, &QPushButton::clicked, this, [this] { btUpClick(); });
  connect(btDown, &QPushButton::clicked, this, [this] { btDownClick(); });
  connect(btAdd, &QPushButton::clicked, this, [this] { btAddClick(); });
  connect(btRemove, &QPushButton::clicked, this, [this] { btRemoveClick(); });
  connect(edQtd, &QSpinBox::valueChanged, this, [this] { edQtdChange(); });
  connect(edZoom, &QSpinBox::valueChanged, this, [this] { edZoomChange(); });
  ShowPositionControls();
}

TfrmWizardConfigParameterPanTiltPattern::~TfrmWizardConfigParameterPanTiltPattern() = default;

QStringList TfrmWizardConfigParameterPanTiltPattern::patterns() const {
  return wppt ? wppt->GetPatterns() : QStringList();
}

void TfrmWizardConfigParameterPanTiltPattern::setPatterns(const QStringList &lines) {
  if (!wppt)
    return;
  // The tick reads the parsed steps: they are replaced inside the engine pause.
  TWizardParameter::TPause pause;
  wppt->SetPatterns(lines);
}

// Moves the index here and in the parameter together. Negative steps become 0, but there is no
// upper check, so callers keep the index within the list.
void TfrmWizardConfigParameterPanTiltPattern::setCurrentStep(int step) {
  FCurrentStep = std::max(0, step);
  if (wppt)
    wppt->SetCurrentPatternIndex(FCurrentStep);
}

// Runs the dialog to its end. The result of exec is not looked at: the zoom is handed back however
// the dialog was closed, and the step changes are already in the parameter.
void TfrmWizardConfigParameterPanTiltPattern::SetUp(TWizardParameterPanTilt *parameter, int &zoom) {
  Open(parameter, zoom);
  exec();
  zoom = Finish();
}

// Binds the dialog to a parameter and shows its first step. Finish has to come before another
// Open: the assignment below builds the new scope before destroying an old one, whose destructor
// would switch editing off again.
void TfrmWizardConfigParameterPanTiltPattern::Open(TWizardParameterPanTilt *parameter, int zoom) {
  wCanSetValues = false;
  wppt = parameter;
  {
    const QSignalBlocker block(edZoom);
    edZoom->setValue(zoom);
  }
  if (!wppt)
    return;
  // The zoom is taken from the field, not the argument, so the parameter gets the value after the
  // field has limited it to its range.
  FEditing = std::make_unique<TPanTiltPatternEditingScope>(*wppt, edZoom->value());
  setCurrentStep(0);
  const QStringList lines = patterns();
  // The first step alone decides how many positions are shown: "0@0@500@500@" holds four values,
  // so two. A leftover pan without its tilt is not counted.
  const int pairs = lines.isEmpty() ? 1 : static_cast<int>(StepValues(lines.first()).size() / 2);
  {
    const QSignalBlocker block(edQtd);
    edQtd->setValue(std::clamp(pairs, 1, POSITION_COUNT));
  }
  ShowPositionControls();
  LoadCurrentStep();
  // A single step is rewritten once in this dialog's own form (trimmed to the positions shown).
  if (lines.size() == 1)
    WriteCurrentStep();
}

// Ends editing mode by destroying the scope and returns the zoom last shown.
int TfrmWizardConfigParameterPanTiltPattern::Finish() {
  const int zoom = edZoom->value();
  FEditing.reset();
  return zoom;
}

void TfrmWizardConfigParameterPanTiltPattern::ShowPositionControls() {
  const int n = std::clamp(edQtd->value(), 1, POSITION_COUNT);
  for (int m = 1; m <= POSITION_COUNT; ++m) {
    const bool shown = m <= n;
    aButton[static_cast<size_t>(m - 1)]->setVisible(shown);
    aEditPan[static_cast<size_t>(m - 1)]->setVisible(shown);
    aEditTilt[static_cast<size_t>(m - 1)]->setVisible(shown);
  }
}

// Fills the caption, the buttons and the fields from the current step. With no steps at all it
// shows 1/1 and zeros. It leaves writing switched on whatever the state was before, so a caller
// that goes on setting fields has to switch it off again.
void TfrmWizardConfigParameterPanTiltPattern::LoadCurrentStep() {
  const QStringList lines = patterns();
  const int count = std::max<int>(1, static_cast<int>(lines.size()));
  lbEditing->setText(QStringLiteral("%1/%2").arg(FCurrentStep + 1).arg(count));
  btDown->setEnabled(FCurrentStep < static_cast<int>(lines.size()) - 1);
  btUp->setEnabled(FCurrentStep > 0);
  wCanSetValues = false;
  // Cleared first, so positions a short step lacks show 0 and not the previous step's values.
  FLoaded.fill(0);
  const std::vector<int> values =
      FCurrentStep < lines.size() ? StepValues(lines[FCurrentStep]) : std::vector<int>();
  for (size_t k = 0; k < values.size() && k < FLoaded.size(); ++k)
    FLoaded[k] = values[k];
  for (int m = 0; m < POSITION_COUNT; ++m) {
    // The fields limit what they show, while FLoaded keeps the stored number, pan at 2m and tilt
    // at 2m + 1, for the write to compare against.
    setQuietly(aEditPan[static_cast<size_t>(m)], FLoaded[static_cast<size_t>(2 * m)]);
    setQuietly(aEditTilt[static_cast<size_t>(m)], FLoaded[static_cast<size_t>(2 * m + 1)]);
  }
  wCanSetValues = true;
}

// Builds the current step's text from the positions shown and replaces that line. Two positions at
// 100, 200 and 0, 0 give "100@200@0@0@"; pairs beyond the chosen number are left out of the text.
void TfrmWizardConfigParameterPanTiltPattern::WriteCurrentStep() {
  if (!wppt)
    return;
  const int n = std::clamp(edQtd->value(), 1, POSITION_COUNT);
  const auto value = [this](QSpinBox *e, size_t k) {
    const int loaded = FLoaded[k];
    // A stored value beyond the limit survives as long as its field still shows the limit. Stored
    // as limit + 500, it is written back as limit + 500 when another field changes; once the user
    // picks limit - 1000, that replaces it.
    FLoaded[k] = e->value() == std::clamp(loaded, -VALUE_LIMIT, VALUE_LIMIT) ? loaded : e->value();
    return FLoaded[k];
  };
  QString text;
  for (int m = 0; m < n; ++m) {
    text += QString::number(value(aEditPan[static_cast<size_t>(m)], static_cast<size_t>(2 * m))) + u'@';
    text += QString::number(value(aEditTilt[static_cast<size_t>(m)], static_cast<size_t>(2 * m + 1))) + u'@';
  }
  QStringList lines = patterns();
  if (FCurrentStep < lines.size())
    lines[FCurrentStep] = text;
  else
    lines.append(text);
  setPatterns(lines);
}

// A lower number cuts the current step only; other steps keep their extra pairs until they are
// written themselves. The hidden fields hold their values until the next load, so raising the
// number again before that restores the pairs.
void TfrmWizardConfigParameterPanTiltPattern::edQtdChange() {
  ShowPositionControls();
  if (wCanSetValues)
    WriteCurrentStep();
}

void TfrmWizardConfigParameterPanTiltPattern::edZoomChange() {
  if (wppt)
    wppt->SetEditingPatternsZoom(edZoom->value());
}

// Selects the previous step; the order of the steps in the list does not change.
void TfrmWizardConfigParameterPanTiltPattern::btUpClick() {
  if (FCurrentStep <= 0)
    return;
  setCurrentStep(FCurrentStep - 1);
  LoadCurrentStep();
}

void TfrmWizardConfigParameterPanTiltPattern::btDownClick() {
  if (FCurrentStep >= patterns().size() - 1)
    return;
  setCurrentStep(FCurrentStep + 1);
  LoadCurrentStep();
}

// Appends an empty step, which loads as zeros. The list grows before the index moves, so the index
// does not run ahead of the steps.
void TfrmWizardConfigParameterPanTiltPattern::btAddClick() {
  QStringList lines = patterns();
  lines.append(QString());
  setPatterns(lines);
  setCurrentStep(static_cast<int>(lines.size()) - 1);
  LoadCurrentStep();
  reloadEditor();
}

// Removes the current step but always leaves one. Taking the last of three moves the index from 2
// to 1; taking the first leaves it at 0, now on the former second step.
void TfrmWizardConfigParameterPanTiltPattern::btRemoveClick() {
  QStringList lines = patterns();
  if (lines.size() < 2)
    return;
  lines.removeAt(std::min<qsizetype>(FCurrentStep, lines.size() - 1));
  // The tick may read the index before the new steps: it is moved first when it falls off the end.
  if (FCurrentStep >= lines.size())
    setCurrentStep(static_cast<int>(lines.size()) - 1);
  setPatterns(lines);
  LoadCurrentStep();
  reloadEditor();
}

// Collects one position's pan and tilt from each step. For position 2, k is 2, so "0@0@100@200@"
// adds "100,200,". A step without that position adds "0,0,", which keeps the path's points matched
// one to one with the steps.
QString TfrmWizardConfigParameterPanTiltPattern::PositionPath(int position) const {
  QString text;
  for (const QString &line : patterns()) {
    const std::vector<int> values = StepValues(line);
    const size_t k = static_cast<size_t>(position * 2 - 2);
    const int pan = k < values.size() ? values[k] : 0;
    const int tilt = k + 1 < values.size() ? values[k + 1] : 0;
    text += QString::number(pan) + u',' + QString::number(tilt) + u',';
  }
  return text;
}

void TfrmWizardConfigParameterPanTiltPattern::reloadEditor() {
  if (wfrWizardConfigParameterPanTiltPatternEdit)
    wfrWizardConfigParameterPanTiltPatternEdit->LoadPattern(PositionPath(wCurrentEditingPattern));
}

// The pointer doubles as the sign that an editor is open and blocks a second one. It must be set
// before reloadEditor, which does nothing without it, and cleared before the local editor is
// destroyed.
void TfrmWizardConfigParameterPanTiltPattern::PositionButtonClick(int position) {
  if (position < 1 || position > POSITION_COUNT || wfrWizardConfigParameterPanTiltPatternEdit)
    return;
  wCurrentEditingPattern = position;
  TfrmWizardConfigParameterPanTiltPatternEdit editor(this);
  wfrWizardConfigParameterPanTiltPatternEdit = &editor;
  editor.SetOnChangePanTiltIndex([this](auto *) { OnEditorChangePanTiltIndex(); });
  editor.SetOnUpdatePanTilt([this](auto *) { OnEditorUpdatePanTilt(); });
  editor.SetOnAdd([this](auto *) { btAddClick(); });
  editor.SetOnRemove([this](auto *) { btRemoveClick(); });
  editor.SetOnSyncWithEditor([this](auto *) { OnEditorSync(); });
  reloadEditor();
  editor.EditPattern();
  wfrWizardConfigParameterPanTiltPatternEdit = nullptr;
}

void TfrmWizardConfigParameterPanTiltPattern::OnEditorChangePanTiltIndex() {
  auto *editor = wfrWizardConfigParameterPanTiltPatternEdit;
  if (!editor || editor->PanTiltIndex < 0)
    return;
  setCurrentStep(editor->PanTiltIndex);
  LoadCurrentStep();
}

void TfrmWizardConfigParameterPanTiltPattern::OnEditorUpdatePanTilt() {
  auto *editor = wfrWizardConfigParameterPanTiltPatternEdit;
  if (!editor)
    return;
  const size_t m = static_cast<size_t>(wCurrentEditingPattern - 1);
  // One write for the pair: the pan field quietly, the tilt field's change writes the step.
  setQuietly(aEditPan[m], editor->Pan);
  // Setting a spin box to the value it already has emits no change, so the pan would stay
  // unwritten; the step is then written directly. The comparison uses the limited tilt because
  // that is what the field would end up holding.
  if (aEditTilt[m]->value() == std::clamp(editor->Tilt, -VALUE_LIMIT, VALUE_LIMIT))
    WriteCurrentStep();
  else
    aEditTilt[m]->setValue(editor->Tilt);
}

// Takes over the editor's whole point list, pan and tilt alternating, with one step for each pair:
// six numbers make three steps. Fewer than two numbers leave the steps as they are.
void TfrmWizardConfigParameterPanTiltPattern::OnEditorSync() {
  auto *editor = wfrWizardConfigParameterPanTiltPatternEdit;
  if (!editor)
    return;
  const TIntList &points = editor->GetPanTiltList();
  const int count = points.Count() / 2;
  if (count >= 1) {
    // The index returns to the first step before the list may shrink, so a running tick does not
    // find it past the end.
    setCurrentStep(0);
    QStringList lines = patterns();
    while (lines.size() < count)
      lines.append(QString());
    while (lines.size() > count)
      lines.removeLast();
    setPatterns(lines);
  }
  // Each step keeps its own values for the other positions; only the edited one follows the shape.
  const size_t m = static_cast<size_t>(wCurrentEditingPattern - 1);
  for (int i = 0; i < count; ++i) {
    setCurrentStep(i);
    LoadCurrentStep();
    // LoadCurrentStep has just switched writing on; it goes off again so that the pair reaches the
    // list through the single write below.
    wCanSetValues = false;
    setQuietly(aEditPan[m], points[2 * i]);
    setQuietly(aEditTilt[m], points[2 * i + 1]);
    // With the raw point recorded as loaded, the write finds the field equal to its limited value
    // and stores the point unchanged, even beyond the limit.
    FLoaded[2 * m] = points[2 * i];
    FLoaded[2 * m + 1] = points[2 * i + 1];
    WriteCurrentStep();
  }
  wCanSetValues = true;
  setCurrentStep(0);
  LoadCurrentStep();
}
