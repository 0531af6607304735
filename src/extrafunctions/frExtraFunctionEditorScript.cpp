/*
 * Lets the operator pick a function's script, edit and compile its source, and set the values of
 * its parameters. Two combo boxes list the same library scripts and stay on the same row; FQuiet
 * marks changes made by the code so that their handlers stay idle. A choice goes through
 * applyChoice, which names the script in the function's part and rebuilds the parameter rows from
 * the part's list. Those controls write back through writeValues. After the lists are repopulated
 * a script must be selected again before showSource and UpdateErrorList, which read the selected
 * name.
 */
#include "extrafunctions/frExtraFunctionEditorScript.h"

#include "ui/TextOr.h"
#include "ui/WizardGroupNames.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "model/DMXColors.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/CommaText.h"
#include "platform/MessageHooks.h"
#include "platform/Rtl.h"
#include "script/ScriptPresetFiles.h"
#include "script/classScriptLibrary.h"
#include "script/scriptHelper.h"
#include "ui/ColorItemDelegate.h"
#include "ui/ScriptCodeEdit.h"
#include "ui/ScriptCompleter.h"
#include "ui/ScriptHighlighter.h"
#include "ui/frInputDialog.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sComboBox.h"
#include "ui/sSpinEdit.h"
#include "engine/classWizardPosition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include "ui/sCheckBox.h"
#include "ui/sCheckListBox.h"
#include "ui/sListBox.h"
#include "ui/sPageControl.h"

namespace {
constexpr int SCRIPT_ROW_HEIGHT = 28;
// Parameter row r starts 28 * r pixels down the page. Rows 0 and 1 belong to the script list, so
// the first parameter is row 2, at 56.
constexpr int SCRIPT_FIRST_ROW = 2;
constexpr int SCRIPT_CONTROL_LEFT = 100;
constexpr int SCRIPT_LIST_WIDTH = 500;
constexpr int SCRIPT_WIZARD_GROUPS = 20;
constexpr int SCRIPT_LIST_DROPPED_ROWS = 30;

// Rows of a fixture box: a fifth fewer than four columns would need, at least one.
int scriptFixtureBoxRows(int entries) {
  // The divisor is 4 * 1.7 = 6.8 and the fraction is cut: 40 fixtures give 5.88 and so 5 rows,
  // while 6 give 0.88, which the lower bound raises to 1.
  return std::max(1, static_cast<int>(std::trunc(entries / (4 * 1.7))));
}

// A check list or a plain list shown in four columns wide enough for its longest entry.
QListWidget *scriptFourColumnList(QWidget *parent, const QStringList &entries, bool checkable) {
  QListWidget *list = checkable ? static_cast<QListWidget *>(new TsCheckListBox(parent)) : new TsListBox(parent);
  list->setFlow(QListView::LeftToRight);
  list->setWrapping(true);
  list->setResizeMode(QListView::Adjust);
  list->setUniformItemSizes(true);
  const QFontMetrics fm(list->font());
  int widest = 0;
  for (const QString &e : entries)
    widest = std::max(widest, fm.horizontalAdvance(e));
  // A column is at least (500 - 24) / 4 = 119 wide; 32 instead of 12 leaves room for the check
  // box. A longest entry of 100 in a check list gives 132, so the list grows to 4 * 132 + 24 =
  // 552.
  const int column = std::max((SCRIPT_LIST_WIDTH - 24) / 4, widest + (checkable ? 32 : 12));
  list->setGridSize(QSize(column, fm.height() + 4));
  list->setFixedWidth(std::max(SCRIPT_LIST_WIDTH, 4 * column + 24));
  for (const QString &e : entries) {
    auto *row = new QListWidgetItem(e, list);
    if (checkable) {
      row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
      row->setCheckState(Qt::Unchecked);
    }
  }
  return list;
}

// The line a stop reason names ("... line 12"), 0 when it names none.
int scriptStopLine(const QString &reason) {
  static const QRegularExpression lineAtEnd(QStringLiteral("line (\\d+)$"));
  const QRegularExpressionMatch m = lineAtEnd.match(reason);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}
}  // namespace

// Builds the three pages and connects the handlers. Both script lists stay empty until
// RefreshFrame fills them, which also builds the parameter rows.
TfrmExtraFunctionEditorScript::TfrmExtraFunctionEditorScript(QWidget *parent, TDevices *devices,
                                                             IWizardGroupNames *wizards,
                                                             TWizardFixturePositionsList *positions, TScripts *scripts)
    : TfrmExtraFunctionEditorFrame(parent), FDevices(devices), FWizardController(wizards),
      FWizardFixturePositionsList(positions), FScripts(scripts) {
  setObjectName(QStringLiteral("frmExtraFunctionEditorScript"));
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  pg = new TsPageControl(this);
  pg->setObjectName(QStringLiteral("pg"));
  root->addWidget(pg);

  // Parameters: the script list, then the controls made for the registered parameters.
  pgParameters = new QWidget;
  pgParameters->setObjectName(QStringLiteral("pgParameters"));
  sb = new QScrollArea(pgParameters);
  sb->setObjectName(QStringLiteral("sb"));
  sb->setWidgetResizable(false);
  (new QVBoxLayout(pgParameters))->addWidget(sb);
  sbContents = new QWidget;
  sbContents->setObjectName(QStringLiteral("sbContents"));
  lbScript = new QLabel(TextOr(lExtraFunctionsScript, "Script"), sbContents);
  lbScript->setObjectName(QStringLiteral("lbScript"));
  lbScript->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbScript->setGeometry(10, 8, 85, 17);
  cbScript = new TsComboBox(sbContents);
  cbScript->setObjectName(QStringLiteral("cbScript"));
  cbScript->setMaxVisibleItems(SCRIPT_LIST_DROPPED_ROWS);
  cbScript->setGeometry(SCRIPT_CONTROL_LEFT, 5, 240, cbScript->sizeHint().height());
  sbContents->resize(SCRIPT_CONTROL_LEFT + 260, SCRIPT_FIRST_ROW * SCRIPT_ROW_HEIGHT);
  sb->setWidget(sbContents);
  pg->addTab(pgParameters, lScriptParameters);

  // Code: the library's scripts, the editor and the compile messages below a splitter.
  pgCode = new QWidget;
  pgCode->setObjectName(QStringLiteral("pgCode"));
  auto *codeLayout = new QVBoxLayout(pgCode);
  auto *tools = new QHBoxLayout;
  codeLayout->addLayout(tools);
  cbSourceCodeScript = new TsComboBox(pgCode);
  cbSourceCodeScript->setObjectName(QStringLiteral("cbSourceCodeScript"));
  cbSourceCodeScript->setMaxVisibleItems(SCRIPT_LIST_DROPPED_ROWS);
  cbSourceCodeScript->setMinimumWidth(200);
  tools->addWidget(cbSourceCodeScript, 1);
  btNewScript = NewButton("btNewScript", lNew, tools);
  btDeleteScript = NewButton("btDeleteScript", lRemove, tools);
  btCompile = NewButton("btCompile", lCompile, tools);
  btPresets = NewButton("btPresets", lPresets, tools);
  splitter = new QSplitter(Qt::Vertical, pgCode);
  splitter->setObjectName(QStringLiteral("splitter"));
  code = new TScriptCodeEdit(splitter);
  code->setObjectName(QStringLiteral("code"));
  new TScriptHighlighter(code->document());
  prop = new TScriptCompleter(code);
  prop->setObjectName(QStringLiteral("prop"));
  lstErrors = new TsListBox(splitter);
  lstErrors->setObjectName(QStringLiteral("lstErrors"));
  lstErrors->hide();
  splitter->setStretchFactor(0, 1);
  codeLayout->addWidget(splitter, 1);
  pg->addTab(pgCode, lScriptCode);
  mnuPresets = new QMenu(this);
  mnuPresets->setObjectName(QStringLiteral("mnuPresets"));

  pgReference = new QWidget;
  pgReference->setObjectName(QStringLiteral("pgReference"));
  reference = new QPlainTextEdit(pgReference);
  reference->setObjectName(QStringLiteral("reference"));
  reference->setReadOnly(true);
  reference->setLineWrapMode(QPlainTextEdit::NoWrap);
  new TScriptHighlighter(reference->document());
  (new QVBoxLayout(pgReference))->addWidget(reference);
  pg->addTab(pgReference, lScriptReference);
  pg->setCurrentWidget(pgParameters);

  // The example scripts, listed once for the frame's life.
  const QString folder = PresetFolder();
  for (const QString &name : ScriptPresetNames(folder)) {
    const QString file = ScriptPresetPath(folder, name);
    FPresetFileList << file;
    mnuPresets->addAction(name, this, [this, file] { LoadPresetFile(file); });
  }

  // The reference and the completion list from the host's tables.
  QStringList declarations;
  for (const ScriptHostRow &row : SCProcedures())
    declarations << QString::fromLatin1(row.Declaration);
  std::vector<std::pair<QString, int64_t>> constants;
  for (const TSCConstant &c : SCConst())
    constants.emplace_back(QLatin1String(c.Name), c.Value);
  prop->SetReference(declarations, constants, reference);

  // Qt emits this signal for changes made by code as well, hence the FQuiet test; without it,
  // selecting the stored script would count as a new choice and rebuild the page.
  connect(cbScript, &QComboBox::currentIndexChanged, this, [this] {
    if (!FQuiet)
      cbScriptChange();
  });
  connect(cbSourceCodeScript, &QComboBox::currentIndexChanged, this, [this] {
    if (!FQuiet)
      cbSourceCodeScriptChange();
  });
  connect(btCompile, &QPushButton::clicked, this, [this] { btCompileClick(); });
  connect(btNewScript, &QPushButton::clicked, this, [this] { btNewScriptClick(); });
  connect(btDeleteScript, &QPushButton::clicked, this, [this] { btDeleteScriptClick(); });
  connect(btPresets, &QPushButton::clicked, this,
          [this] { mnuPresets->popup(btPresets->mapToGlobal(QPoint(0, btPresets->height()))); });
  connect(lstErrors, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *row) {
    if (row)
      ScriptEditorShowLine(code, row->data(Qt::UserRole).toInt());
  });
}

QString TfrmExtraFunctionEditorScript::PresetFolder() { return wpBaseDir + QStringLiteral("scriptdmx"); }

// The library attached to the function wins over the one given to the frame. Both may be missing,
// so callers test the result for null.
TScripts *TfrmExtraFunctionEditorScript::scripts() const {
  if (FExtraFunction && FExtraFunction->FExtraFunctionScript.Scripts())
    return FExtraFunction->FExtraFunctionScript.Scripts();
  return FScripts;
}

TExtraFunctionScript *TfrmExtraFunctionEditorScript::part() const {
  return FExtraFunction ? &FExtraFunction->FExtraFunctionScript : nullptr;
}

// Looks a parameter up by its position at the moment of use. The handlers keep only the index, not
// a pointer, so a list that has become shorter gives null here instead of a stale item.
TSCParameterListItem *TfrmExtraFunctionEditorScript::item(int index) const {
  TExtraFunctionScript *p = part();
  if (!p || index < 0 || index >= p->ParameterList().Count())
    return nullptr;
  return &p->ParameterList().Item(index);
}

void TfrmExtraFunctionEditorScript::modified() {
  if (ExtraFunctionEditorSetModified)
    ExtraFunctionEditorSetModified();
}

// ---- the two script lists

void TfrmExtraFunctionEditorScript::populateScriptLists() {
  // Both boxes receive the same names in the same order, so a row number of one is valid in the
  // other; the change handlers copy it across on that ground.
  QStringList names;
  if (TScripts *library = scripts())
    library->PopulateScriptList(names);
  FQuiet = true;
  cbScript->clear();
  cbSourceCodeScript->clear();
  cbScript->addItems(names);
  cbSourceCodeScript->addItems(names);
  // Adding items to an empty combo box selects its first row, which could show a script the
  // function does not use. Row -1 leaves the choice to a later selectInBoth.
  cbScript->setCurrentIndex(-1);
  cbSourceCodeScript->setCurrentIndex(-1);
  FQuiet = false;
}

// Searches the list with the library's own spelling of the name, because the match there is exact.
// An empty or unknown name leaves both boxes without a selection.
void TfrmExtraFunctionEditorScript::selectInBoth(const QString &name) {
  int row = -1;
  if (TScripts *library = scripts(); library && !name.isEmpty())
    if (const TScript *s = library->GetByName(name))
      row = cbScript->findText(s->ScriptName, Qt::MatchExactly | Qt::MatchCaseSensitive);
  FQuiet = true;
  cbScript->setCurrentIndex(row);
  cbSourceCodeScript->setCurrentIndex(row);
  FQuiet = false;
}

QString TfrmExtraFunctionEditorScript::codeScript() const {
  return cbSourceCodeScript->currentIndex() >= 0 ? cbSourceCodeScript->currentText() : QString();
}

void TfrmExtraFunctionEditorScript::showSource() {
  const QString name = codeScript();
  const TScript *s = scripts() && !name.isEmpty() ? scripts()->GetByName(name) : nullptr;
  ScriptEditorShowSource(code, s != nullptr, s ? s->Sourcecode() : QString());
  // Without a chosen script the code buttons have nothing to act on.
  for (QPushButton *b : {btDeleteScript, btCompile, btPresets})
    b->setEnabled(s != nullptr);
  // This narrows the state set by the loop: presets also need at least one file found when the
  // frame was built.
  btPresets->setEnabled(s != nullptr && !FPresetFileList.isEmpty());
  btNewScript->setEnabled(scripts() != nullptr);
}

// Gives the function's part the script name and rebuilds the parameter rows. The name goes first,
// since the rows are read from the part. Without a function the rebuild just removes the old rows.
void TfrmExtraFunctionEditorScript::applyChoice(const QString &name) {
  if (TExtraFunctionScript *p = part())
    p->SetScriptName(name);
  RefreshRegisteredControls();
}

void TfrmExtraFunctionEditorScript::cbScriptChange() {
  const QString name = cbScript->currentIndex() >= 0 ? cbScript->currentText() : QString();
  FQuiet = true;
  cbSourceCodeScript->setCurrentIndex(cbScript->currentIndex());
  FQuiet = false;
  applyChoice(name);
  showSource();
  UpdateErrorList();
}

void TfrmExtraFunctionEditorScript::cbSourceCodeScriptChange() {
  FQuiet = true;
  cbScript->setCurrentIndex(cbSourceCodeScript->currentIndex());
  FQuiet = false;
  showSource();
  applyChoice(codeScript());
  UpdateErrorList();
}

// ---- refresh, messages

void TfrmExtraFunctionEditorScript::RefreshFrame(TEFEditorOptions options) {
  FOptions = options;
  populateScriptLists();
  selectInBoth(part() ? part()->ScriptName() : QString());
  showSource();
  UpdateErrorList();
  RefreshRegisteredControls();
}

void TfrmExtraFunctionEditorScript::UpdateErrorList() {
  lstErrors->clear();
  // Why the function's runtime stopped comes first: the operator sees it without compiling.
  if (TExtraFunctionScript *p = part()) {
    const QString reason = p->StopReason();
    if (!reason.isEmpty()) {
      auto *row = new QListWidgetItem(reason, lstErrors);
      row->setData(Qt::UserRole, scriptStopLine(reason));
    }
  }
  const QString name = codeScript();
  if (const TScript *s = scripts() && !name.isEmpty() ? scripts()->GetByName(name) : nullptr)
    for (const TScriptCompileMessage &m : s->CompileErrors) {
      auto *row = new QListWidgetItem(m.Text, lstErrors);
      row->setData(Qt::UserRole, m.Line);
    }
  lstErrors->setVisible(lstErrors->count() > 0);
}

// ---- code page commands

void TfrmExtraFunctionEditorScript::btCompileClick() {
  const QString name = codeScript();
  TScript *s = scripts() && !name.isEmpty() ? scripts()->GetByName(name) : nullptr;
  if (!s)
    return;
  const QString text = code->toPlainText();
  // Compared before SetSourcecode, because afterwards the two texts would be equal and the change
  // would not be reported.
  if (text != s->Sourcecode())
    modified();
  s->SetSourcecode(text);
  UpdateErrorList();
  // If this is the function's own script, in whatever letter case, its name is applied again so
  // that the parameter rows are rebuilt after the new source is set. The messages are then listed
  // again, because the stop reason is read from the part.
  if (TExtraFunctionScript *p = part(); p && p->ScriptName().compare(name, Qt::CaseInsensitive) == 0) {
    applyChoice(p->ScriptName());
    UpdateErrorList();
  }
}

void TfrmExtraFunctionEditorScript::btNewScriptClick() {
  TScripts *library = scripts();
  if (!library)
    return;
  QString name;
  // Asks until a usable name is given; cancelling is the only other way out. A name that is empty
  // after cleaning asks again without a message, a name in use after pErr. typed is new in each
  // turn, so refused text is not carried over.
  for (;;) {
    QString typed;
    if (!InputDialogQuery(this, lScriptGEN, lScriptGENNewName, typed))
      return;
    // Letters A to Z, digits, blanks and parentheses stay; blanks around the name do not count.
    name = clear(typed).trimmed();
    if (name.isEmpty())
      continue;
    if (library->GetByName(name)) {
      pErr(lScriptGENnameInUse);
      continue;
    }
    break;
  }
  library->Add().ScriptName = name;
  modified();
  populateScriptLists();
  selectInBoth(name);
  applyChoice(name);
  showSource();
  UpdateErrorList();
}

void TfrmExtraFunctionEditorScript::btDeleteScriptClick() {
  TScripts *library = scripts();
  const QString name = codeScript();
  if (!library || name.isEmpty())
    return;
  // The function lets go of the script before the library removes it, so that the part no longer
  // names it. name was read first, as clearing the selection makes codeScript return an empty
  // string.
  selectInBoth(QString());
  applyChoice(QString());
  library->RemoveByName(name);
  modified();
  populateScriptLists();
  if (library->Count() > 0) {
    selectInBoth(library->Get(0)->ScriptName);
    applyChoice(library->Get(0)->ScriptName);
  }
  showSource();
  UpdateErrorList();
}

// Replaces the text of the selected script with a preset and compiles it, which also stores it in
// the library. With no script selected, or a file that cannot be read, the editor text stays as it
// is.
void TfrmExtraFunctionEditorScript::LoadPresetFile(const QString &path) {
  QString text;
  if (codeScript().isEmpty() || !ReadScriptPresetFile(path, text))
    return;
  code->setPlainText(text);
  btCompileClick();
}

// ---- the parameter controls

void TfrmExtraFunctionEditorScript::ClearComponents() {
  // The widgets are deleted at once and not through the event loop, so a handler of one of these
  // controls must not lead here. FRows points at some of the same widgets and is cleared along
  // with FMade.
  for (QWidget *w : FMade)
    delete w;
  FMade.clear();
  FRows.clear();
}

// Finds the row by parameter index. The result is null for an unknown index and also for a text
// parameter, which has a row but no control.
QWidget *TfrmExtraFunctionEditorScript::ParameterControl(int index) const {
  for (const TMadeRow &r : FRows)
    if (r.Index == index)
      return r.Control;
  return nullptr;
}

QPushButton *TfrmExtraFunctionEditorScript::SelectAllButton(int index) const {
  for (const TMadeRow &r : FRows)
    if (r.Index == index)
      return r.All;
  return nullptr;
}

QPushButton *TfrmExtraFunctionEditorScript::SelectNoneButton(int index) const {
  for (const TMadeRow &r : FRows)
    if (r.Index == index)
      return r.None;
  return nullptr;
}

void TfrmExtraFunctionEditorScript::writeValues(int index, std::vector<int32_t> values) {
  TSCParameterListItem *it = item(index);
  if (!it)
    return;
  it->Value = std::move(values);
  // The run takes the new text at its next cycle: nothing here waits for it.
  part()->UpdateUserParametersValues();
}

// Collects the ticked rows into the parameter's value. Groups are numbered from 1 and fixtures
// from 0: a tick on the third row stores 3 for a group list and 2 for a fixture list. With no
// ticks the value becomes empty.
void TfrmExtraFunctionEditorScript::listChecked(QListWidget *list, int index, bool groups) {
  std::vector<int32_t> values;
  for (int r = 0; r < list->count(); ++r)
    if (list->item(r)->checkState() == Qt::Checked)
      values.push_back(groups ? r + 1 : r);
  writeValues(index, std::move(values));
}

void TfrmExtraFunctionEditorScript::checkEvery(QListWidget *list, bool on) {
  // Unblocked, itemChanged would make the handler write the value once per changed row. The caller
  // therefore has to write the result itself with listChecked.
  const QSignalBlocker quiet(list);
  for (int r = 0; r < list->count(); ++r)
    list->item(r)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TfrmExtraFunctionEditorScript::RefreshRegisteredControls() {
  // Built hidden and shown once at the end: a thousand rows appear in one go.
  sbContents->hide();
  ClearComponents();
  int width = SCRIPT_CONTROL_LEFT + 260, height = SCRIPT_FIRST_ROW * SCRIPT_ROW_HEIGHT;
  TExtraFunctionScript *p = part();
  const int count = p ? p->ParameterList().Count() : 0;
  QStringList fixtureEntries;
  if (count > 0 && FDevices) {
    for (int i = 0; i < FDevices->Count(); ++i) {
      const TDevice *d = FDevices->Get(i);
      // The number in front counts accepted devices, not places in FDevices. If the second of
      // three devices is 3D only, the others are listed as 0 and 1, and these row numbers are what
      // the value stores.
      if (d && !d->OnlyFor3D && d->DeviceName != QLatin1String("PIXMIX"))
        fixtureEntries << QString::number(fixtureEntries.size()) + QLatin1Char(' ') + d->DeviceName;
    }
  }
  // Labels before a control are 85 wide with the controls at 100; a longer label moves every
  // control of the page right rather than being cut.
  int labelWidth = 85;
  {
    const QFontMetrics fm(sbContents->font());
    for (int index = 0; index < count; ++index) {
      const TSCParameterListItem &it = p->ParameterList().Item(index);
      if (it.ItemType != scplitText && it.ItemType != scplitCheckbox)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(it.Text) + 4);
    }
  }
  // Labels start at 10, and the gap of 5 before the controls is kept: a label of 120 ends at 130,
  // and the controls start at 100 + 120 - 85 = 135.
  const int controlLeft = SCRIPT_CONTROL_LEFT + labelWidth - 85;
  // Records the widget for ClearComponents and grows the page to hold it. The geometry has to be
  // set before the call, or the page size would miss the widget.
  const auto made = [this, &width, &height](QWidget *w) {
    FMade.push_back(w);
    width = std::max(width, w->geometry().right() + 10);
    height = std::max(height, w->geometry().bottom() + 10);
    return w;
  };
  const auto label = [&](const QString &text, int r, bool plain) {
    auto *l = new QLabel(text, sbContents);
    if (plain) {
      l->adjustSize();
      l->move(10, 8 + SCRIPT_ROW_HEIGHT * r);
    } else {
      l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      l->setGeometry(10, 8 + SCRIPT_ROW_HEIGHT * r, labelWidth, l->sizeHint().height());
    }
    made(l);
  };
  const auto dropDown = [&](const QStringList &entries, int shown, int r, int index) {
    auto *box = new TsComboBox(sbContents);
    box->addItems(entries);
    box->setMaxVisibleItems(SCRIPT_LIST_DROPPED_ROWS);
    // The value is a row number; one outside the entries leaves the box without a selection. It is
    // set before the handler is connected, so building the page writes nothing.
    box->setCurrentIndex(shown >= 0 && shown < entries.size() ? shown : -1);
    box->setGeometry(controlLeft, 5 + SCRIPT_ROW_HEIGHT * r, 240, box->sizeHint().height());
    connect(box, &QComboBox::currentIndexChanged, this, [this, index](int row) {
      if (row >= 0)
        writeValues(index, {row});
    });
    return made(box);
  };
  const auto selectButtons = [&](QListWidget *list, int r, int index, TMadeRow &row) {
    const int left = controlLeft + 10 + list->width();
    row.All = new QPushButton(QStringLiteral("A"), sbContents);
    row.None = new QPushButton(QStringLiteral("N"), sbContents);
    row.All->setGeometry(left, 5 + SCRIPT_ROW_HEIGHT * r, 20, 24);
    row.None->setGeometry(left, 35 + SCRIPT_ROW_HEIGHT * r, 20, 24);
    row.All->setToolTip(TextOr(lExtraFunctionsTickAll, "Tick all"));
    row.None->setToolTip(TextOr(lExtraFunctionsUntickAll, "Untick all"));
    // Read here and not passed in, so the group case has to set this property before it calls this
    // helper.
    const bool groups = list->property("scriptGroupBox").toBool();
    for (QPushButton *b : {row.All, row.None}) {
      const bool on = b == row.All;
      connect(b, &QPushButton::clicked, this, [this, list, index, on, groups] {
        checkEvery(list, on);
        listChecked(list, index, groups);
      });
      made(b);
    }
  };

  // r counts units of 28 pixels, not parameters: a tall list adds its extra units itself, and the
  // increment at the loop's end adds the last one.
  int r = SCRIPT_FIRST_ROW;
  for (int index = 0; index < count; ++index) {
    const TSCParameterListItem &it = p->ParameterList().Item(index);
    // The check box, the drop-down lists and the colour list start from this: with an empty value
    // they show the default, and showing it stores nothing.
    const int shown = it.Value.empty() ? it.DefaultValue : it.Value.front();
    TMadeRow row{index, nullptr};
    switch (it.ItemType) {
    case scplitText:
      label(it.Text, r, true);
      break;
    case scplitCheckbox: {
      auto *box = new TsCheckBox(it.Text, sbContents);
      box->setChecked(shown != 0);
      box->setGeometry(105, 8 + SCRIPT_ROW_HEIGHT * r, std::max(340, box->sizeHint().width()), box->sizeHint().height());
      connect(box, &QCheckBox::toggled, this, [this, index](bool on) { writeValues(index, {on ? 1 : 0}); });
      row.Control = made(box);
      break;
    }
    case scplitCombobox:
      label(it.Text, r, false);
      row.Control = dropDown(CommaTextToList(it.Items), shown, r, index);
      break;
    case scplitPositionBox: {
      label(it.Text, r, false);
      QStringList names;
      if (FWizardFixturePositionsList)
        for (int i = 0; i < FWizardFixturePositionsList->Count(); ++i)
          names << FWizardFixturePositionsList->Get(i)->Name;
      row.Control = dropDown(names, shown, r, index);
      break;
    }
    case scplitPixMixBox:
      label(it.Text, r, false);
      row.Control = dropDown(SCPixMixPresetNames(), shown, r, index);
      break;
    case scplitValue: {
      label(it.Text, r, false);
      auto *box = new TsSpinEdit(sbContents);
      // The bounds are sorted, so a parameter with Min 100 and Max 0 still gets 0 to 100. The
      // range precedes the value because a spin box clamps a value to its range.
      box->setRange(std::min(it.Min, it.Max), std::max(it.Min, it.Max));
      box->setValue(it.Value.empty() ? 0 : it.Value.front());
      box->setGeometry(controlLeft, 5 + SCRIPT_ROW_HEIGHT * r, 120, box->sizeHint().height());
      connect(box, &QSpinBox::valueChanged, this, [this, index](int v) { writeValues(index, {v}); });
      row.Control = made(box);
      break;
    }
    case scplitFixturebox: {
      label(it.Text, r, false);
      QListWidget *list = scriptFourColumnList(sbContents, fixtureEntries, true);
      // Numbers without a row are passed over, and the next tick drops them from the value, as
      // listChecked writes only rows on the list.
      for (int32_t v : it.Value)
        if (v >= 0 && v < list->count())
          list->item(v)->setCheckState(Qt::Checked);
      const int rows = scriptFixtureBoxRows(static_cast<int>(fixtureEntries.size()));
      list->setGeometry(controlLeft, 5 + SCRIPT_ROW_HEIGHT * r, list->width(),
                        rows * SCRIPT_ROW_HEIGHT + 5 + (rows > 1 ? 10 : 0));
      connect(list, &QListWidget::itemChanged, this, [this, list, index] { listChecked(list, index, false); });
      row.Control = made(list);
      if (rows > 1)
        selectButtons(list, r, index, row);
      r += rows - 1;
      break;
    }
    case scplitGroupbox: {
      label(it.Text, r, false);
      QStringList entries;
      for (int k = 0; k < SCRIPT_WIZARD_GROUPS; ++k)
        entries << WizardGroupDisplayName(FWizardController, k);
      QListWidget *list = scriptFourColumnList(sbContents, entries, true);
      list->setProperty("scriptGroupBox", true);
      // Group numbers start at 1, so 20 ticks row 19, and 0 or 21 is ignored.
      for (int32_t v : it.Value)
        if (v >= 1 && v <= SCRIPT_WIZARD_GROUPS)
          list->item(v - 1)->setCheckState(Qt::Checked);
      list->setGeometry(controlLeft, 5 + SCRIPT_ROW_HEIGHT * r, list->width(), 79);
      connect(list, &QListWidget::itemChanged, this, [this, list, index] { listChecked(list, index, true); });
      row.Control = made(list);
      selectButtons(list, r, index, row);
      // The list ends at 5 + 79 = 84, which is three units of 28: two are added here and one at
      // the loop's end.
      r += 2;
      break;
    }
    case scplitColorBox: {
      label(it.Text, r, false);
      QStringList names;
      for (const TKorvaneColor &c : a24)
        names << QString(c.name);
      QListWidget *list = scriptFourColumnList(sbContents, names, false);
      list->setItemDelegate(new TColorItemDelegate(list));
      // A value outside the colours selects row 0 for display only; the handler is connected
      // below, so nothing is stored until another row is chosen.
      list->setCurrentRow(shown >= 0 && shown < list->count() ? shown : 0);
      list->setGeometry(controlLeft, 5 + SCRIPT_ROW_HEIGHT * r, list->width(), 107);
      connect(list, &QListWidget::currentRowChanged, this, [this, index](int code) {
        if (code >= 0)
          writeValues(index, {code});
      });
      row.Control = made(list);
      r += 3;
      break;
    }
    }
    FRows.push_back(row);
    ++r;
  }
  // The scroll area does not resize its contents, so the size gathered by made is applied here
  // once.
  sbContents->resize(width, height);
  sbContents->show();
}
