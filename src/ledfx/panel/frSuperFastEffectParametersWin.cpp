#include "ledfx/panel/frSuperFastEffectParametersWin.h"

#include "ledfx/engine/LedScriptLibrary.h"
#include "ledfx/engine/SuperFastPositionPreset.h"
#include "ledfx/engine/classGIFlibrary.h"
#include "ledfx/panel/SuperFastEffectChoosers.h"
#include "ui/TextOr.h"
#include "ui/ScriptCodeEdit.h"
#include "ui/ScriptCompleter.h"
#include "ui/DMXUtilsForms.h"
#include "ui/ScriptHighlighter.h"
#include "model/DMXPublic.h"
#include "platform/CommaText.h"
#include "platform/MessageHooks.h"
#include "script/ScriptPresetFiles.h"
#include "ui/frColorDialog.h"
#include "ui/language.h"
#include "ui/language1.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"
#include "ui/sListBox.h"
#include "ui/DMXUtilsForms.h"
#include "ui/sBitBtn.h"
#include "ui/sPageControl.h"
#include "ui/sSpinEdit.h"
#include "ui/DialogRoutines.h"

namespace {

constexpr const char *kTag = "tag";

int32_t tagOf(const QObject *o) { return o->property(kTag).toInt(); }

TsBitBtn *chooseButton(QWidget *parent, int32_t index, int width = 0) {
  auto *b = new TsBitBtn(TextOr(lSuperFastChoose, "Choose..."), parent);
  b->setProperty(kTag, index);
  if (width > 0)
    b->setFixedWidth(width);
  return b;
}

void setSwatch(QWidget *swatch, TColor32 c) {
  SetSuperFastSwatch(swatch, RedComponent(c), GreenComponent(c), BlueComponent(c));
}

QString rgbText(TColor c) {
  return QStringLiteral("%1,%2,%3").arg(GetRValue(c)).arg(GetGValue(c)).arg(GetBValue(c));
}

} // namespace

TfrmSuperFastEffectParameters::TfrmSuperFastEffectParameters(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmSuperFastEffectParameters"));
  build();
  buildReference();
  LoadPresetFiles(wpBaseDir + QStringLiteral("scriptgen"));
}

TfrmSuperFastEffectParameters::~TfrmSuperFastEffectParameters() = default;

void TfrmSuperFastEffectParameters::build() {
  auto *root = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  lbEffect = new QLabel(lLEDEffectName, this);
  cbEffectList = new TsComboBox(this);
  cbEffectList->setObjectName(QStringLiteral("cbEffectList"));
  cbEffectList->setMaxVisibleItems(30);
  top->addWidget(lbEffect);
  top->addWidget(cbEffectList, 1);
  root->addLayout(top);

  pg = new TsPageControl(this);
  tbParameters = new QWidget;
  sb = new QScrollArea(tbParameters);
  sbContent = new QWidget;
  sb->setWidget(sbContent);
  sb->setWidgetResizable(true);
  (new QVBoxLayout(tbParameters))->addWidget(sb);
  lbScript = new QLabel(QStringLiteral("Script"), sbContent);
  cbScript = new TsComboBox(sbContent);
  lbScript->setGeometry(COLUMN1_LEFT + PADDING_SPACE, PADDING_SPACE + LABEL_PADDING,
                        COLUMN2_LEFT - 3 * PADDING_SPACE, LINE_SPACE - 2 * LABEL_PADDING);
  lbScript->setAlignment(Qt::AlignRight | Qt::AlignTop);
  cbScript->setGeometry(COLUMN2_LEFT, PADDING_SPACE, DEFAULT_WIDTH, LINE_SPACE - PADDING_SPACE);
  lbScript->hide();
  cbScript->hide();
  pg->addTab(tbParameters, lEffectParameters);

  tbPosition = new QWidget;
  auto *pos = new QVBoxLayout(tbPosition);
  ckUseNewPosition = new TsCheckBox(lEffectChangeSizePosition, tbPosition);
  ckResize = new TsCheckBox(lEffectResizeImageArea, tbPosition);
  pos->addWidget(ckUseNewPosition);
  pos->addWidget(ckResize);
  const auto field = [&](const QString &caption) {
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(caption, tbPosition);
    label->setMinimumWidth(COLUMN2_LEFT);
    auto *ed = new TsSpinEdit(tbPosition);
    row->addWidget(label);
    row->addWidget(ed, 1);
    pos->addLayout(row);
    return ed;
  };
  edWidth = field(lEffectWidth);
  edHeight = field(lEffectheight);
  edPosX = field(lEffectPositionX);
  edPosY = field(lEffectPositionY);
  // The numbered position presets (store P1..P8 here, apply P1..P8 below) are a picker's numbers
  // and stay plain buttons; the commands around them are bitmap buttons and take letters.
  auto *stores = new QHBoxLayout;
  for (int i = 0; i < SUPERFAST_POSITION_PRESET_COUNT; ++i) {
    auto *b = new QPushButton(QStringLiteral("P%1").arg(i + 1), tbPosition);
    b->setObjectName(QStringLiteral("btwP%1").arg(i + 1));
    b->setProperty(kTag, i);
    b->hide();
    stores->addWidget(b);
    btwP.push_back(b);
    connect(b, &QPushButton::clicked, this, [this, i] { btwPClick(i); });
  }
  btSavePositionPreset = new TsBitBtn(lEffectSavePositionPreset, tbPosition);
  stores->addWidget(btSavePositionPreset);
  pos->addLayout(stores);
  pos->addStretch(1);
  pg->addTab(tbPosition, CaptionAsWritten(lEffectSizePosition));

  tbSourceCode = new QWidget;
  auto *src = new QVBoxLayout(tbSourceCode);
  auto *tools = new QHBoxLayout;
  cbSourceCodeScript = new TsComboBox(tbSourceCode);
  btNewScript = new TsBitBtn(lNew, tbSourceCode);
  btDeleteScript = new TsBitBtn(lRemove, tbSourceCode);
  btCompile = new TsBitBtn(lCompile, tbSourceCode);
  btPresets = new TsBitBtn(lPresets, tbSourceCode);
  mnuPresets = new QMenu(this);
  for (QWidget *w : std::initializer_list<QWidget *>{cbSourceCodeScript, btNewScript, btDeleteScript, btCompile,
                                                    btPresets})
    tools->addWidget(w, w == cbSourceCodeScript ? 1 : 0);
  src->addLayout(tools);
  code = new TScriptCodeEdit(tbSourceCode);
  new TScriptHighlighter(code->document());
  prop = new TScriptCompleter(code);
  src->addWidget(code, 1);
  lstErrors = new TsListBox(tbSourceCode);
  lstErrors->setMaximumHeight(90);
  lstErrors->hide();
  src->addWidget(lstErrors);
  pg->addTab(tbSourceCode, lScriptCode);

  tbReference = new QWidget;
  reference = new QPlainTextEdit(tbReference);
  reference->setReadOnly(true);
  (new QVBoxLayout(tbReference))->addWidget(reference);
  pg->addTab(tbReference, lScriptReference);
  root->addWidget(pg, 1);

  auto *bottom = new QHBoxLayout;
  btrOff = new TsBitBtn(QStringLiteral("Full"), this);
  bottom->addWidget(btrOff);
  for (int i = 0; i < SUPERFAST_POSITION_PRESET_COUNT; ++i) {
    auto *b = new QPushButton(QStringLiteral("P%1").arg(i + 1), this);
    b->setObjectName(QStringLiteral("btrP%1").arg(i + 1));
    b->setProperty(kTag, i);
    bottom->addWidget(b);
    btrP.push_back(b);
    connect(b, &QPushButton::clicked, this, [this, i] { btrPClick(i); });
  }
  bottom->addStretch(1);
  btPrior = new TsBitBtn(QStringLiteral("<"), this);
  btNext = new TsBitBtn(QStringLiteral(">"), this);
  btOk = new TsBitBtn(lOk, this);
  for (QPushButton *b : {btPrior, btNext, btOk})
    bottom->addWidget(b);
  root->addLayout(bottom);
  resize(560, 520);

  connect(cbEffectList, &QComboBox::currentIndexChanged, this, [this] {
    if (!FQuiet)
      effectChosen();
  });
  connect(btPrior, &QPushButton::clicked, this, [this] { LoadById(FId - 1); });
  connect(btNext, &QPushButton::clicked, this, [this] { LoadById(FId + 1); });
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btrOff, &QPushButton::clicked, this, [this] { btrOffClick(); });
  connect(btSavePositionPreset, &QPushButton::clicked, this, [this] {
    for (QPushButton *b : btwP)
      b->show();
    btSavePositionPreset->hide();
  });
  for (QCheckBox *c : {ckUseNewPosition, ckResize})
    connect(c, &QCheckBox::toggled, this, [this] {
      if (FQuiet)
        return;
      for (QWidget *w : std::initializer_list<QWidget *>{ckResize, edWidth, edHeight, edPosX, edPosY})
        w->setEnabled(ckUseNewPosition->isChecked());
      SetPosResFields();
    });
  for (QSpinBox *e : {edWidth, edHeight, edPosX, edPosY})
    connect(e, &QSpinBox::valueChanged, this, [this] {
      if (!FQuiet)
        SetPosResFields();
    });

  // The two script lists follow each other; the parameter page's one also chooses the script.
  const auto follow = [this](QComboBox *list, QComboBox *other, bool chooses) {
    connect(list, &QComboBox::currentIndexChanged, this, [this, other, chooses](int index) {
      if (FQuiet)
        return;
      FQuiet = true;
      other->setCurrentIndex(index);
      FQuiet = false;
      showSource();
      if (chooses)
        ReloadScript();
      else
        RefreshErrorList();
    });
  };
  follow(cbScript, cbSourceCodeScript, true);
  follow(cbSourceCodeScript, cbScript, false);
  connect(pg, &QTabWidget::currentChanged, this, [this] {
    if (pg->currentWidget() == tbSourceCode)
      showSource();
  });
  connect(btNewScript, &QPushButton::clicked, this, [this] { btNewScriptClick(); });
  connect(btDeleteScript, &QPushButton::clicked, this, [this] { btDeleteScriptClick(); });
  connect(btCompile, &QPushButton::clicked, this, [this] { btCompileClick(); });
  connect(btPresets, &QPushButton::clicked, this,
          [this] { mnuPresets->popup(btPresets->mapToGlobal(QPoint(0, btPresets->height()))); });
  connect(lstErrors, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *i) { lstErrorsDblClick(i); });
}

void TfrmSuperFastEffectParameters::buildReference() {
  prop->SetReference(FScripts ? FScripts->HostDeclarations() : QStringList(),
                     FScripts ? FScripts->HostConstants() : std::vector<std::pair<QString, int64_t>>(), reference);
}

void TfrmSuperFastEffectParameters::LoadPresetFiles(const QString &folder) {
  FPresetFileList.clear();
  mnuPresets->clear();
  for (const QString &name : ScriptPresetNames(folder)) {
    const QString file = ScriptPresetPath(folder, name);
    FPresetFileList << file;
    mnuPresets->addAction(name, this, [this, file] { LoadPresetFile(file); });
  }
}

void TfrmSuperFastEffectParameters::LoadPresetFile(const QString &fileName) {
  QString text;
  if (!ReadScriptPresetFile(fileName, text))
    return; // the editor stays as it was
  code->setPlainText(text);
  btCompileClick();
}

void TfrmSuperFastEffectParameters::runModal() {
  setWindowModality(Qt::ApplicationModal);
  exec();
}

void TfrmSuperFastEffectParameters::Prepare(const TSuperFastEffectContainers &containers,
                                            ILedScriptLibrary *scripts, int32_t containerId,
                                            std::function<void(void *)> onRefresh,
                                            TSuperFastPositionPresets *positionPresets) {
  FOnRefresh = std::move(onRefresh);
  FScripts = scripts;
  FContainers = containers;
  FPositionPresets = positionPresets;
  buildReference();
  populateScriptLists();
  LoadById(containerId);
}

void TfrmSuperFastEffectParameters::SetUp(const TSuperFastEffectContainers &containers, ILedScriptLibrary *scripts,
                                          int32_t containerId, std::function<void(void *)> onRefresh,
                                          TSuperFastPositionPresets *positionPresets) {
  Prepare(containers, scripts, containerId, std::move(onRefresh), positionPresets);
  runModal();
}

void TfrmSuperFastEffectParameters::PrepareIndividual(TSuperFastEffectContainer *container,
                                                      ILedScriptLibrary *scripts) {
  FOnRefresh = nullptr;
  FScripts = scripts;
  FContainers.clear();
  FPositionPresets = nullptr;
  FContainer = container;
  FId = 0;
  buildReference();
  populateScriptLists();
  fillEffectList();
  RefreshPosResFields();
  RefreshFormFields();
  setWindowTitle(TextOr(lSuperFastWizardMatrix, "Wizard Matrix"));
  for (QPushButton *b : {btPrior, btNext, btrOff, btSavePositionPreset})
    b->hide();
  for (QPushButton *b : btrP)
    b->hide();
  for (QPushButton *b : btwP)
    b->hide();
  RefreshErrorList();
}

void TfrmSuperFastEffectParameters::SetUpIndividual(TSuperFastEffectContainer *container,
                                                    ILedScriptLibrary *scripts) {
  PrepareIndividual(container, scripts);
  runModal();
}

void TfrmSuperFastEffectParameters::LoadById(int32_t id) {
  if (FContainers.empty())
    return;
  const int32_t count = static_cast<int32_t>(FContainers.size());
  if (id > count - 1)
    id = 0;
  else if (id < 0)
    id = count - 1;
  FId = id;
  FContainer = FContainers[static_cast<size_t>(id)];
  fillEffectList();
  RefreshPosResFields();
  RefreshFormFields();
  RefreshErrorList();
  QString slot;
  if (const auto *button = static_cast<const QAbstractButton *>(FContainer->Button()))
    slot = button->text().section(QLatin1Char(':'), 0, 0);
  setWindowTitle(lLEDEffectSetupForm + QStringLiteral(": ") + slot);
  cbEffectList->setFocus();
}

void TfrmSuperFastEffectParameters::fillEffectList() {
  FQuiet = true;
  cbEffectList->clear();
  std::vector<TSuperFastEffectListEntry> list;
  if (FContainer)
    FContainer->PopulateEffectList(list);
  int selected = -1;
  for (const TSuperFastEffectListEntry &e : list) {
    if (FContainer && e.Id == FContainer->EffectId())
      selected = cbEffectList->count();
    cbEffectList->addItem(e.Name, e.Id);
  }
  cbEffectList->setCurrentIndex(selected);
  FQuiet = false;
}

void TfrmSuperFastEffectParameters::paused(const std::function<void()> &change) {
  if (RunPaused)
    RunPaused(change);
  else
    change();
}

void TfrmSuperFastEffectParameters::setParameter(const QString &name, const TSuperFastValue &value) {
  TSuperFastEffect *effect = FContainer ? FContainer->Effect() : nullptr;
  if (!effect)
    return;
  paused([&] { effect->SetParameter(name, value); });
}

void TfrmSuperFastEffectParameters::effectChosen() {
  if (!FContainer || cbEffectList->currentIndex() < 0)
    return;
  const int32_t id = cbEffectList->currentData().toInt();
  paused([&] { FContainer->SetEffectId(id); });
  if (FOnRefresh)
    FOnRefresh(FContainer->Button());
  SetPosResFields();
  RefreshFormFields();
}

QWidget *TfrmSuperFastEffectParameters::ParameterControl(int32_t index) const {
  for (QWidget *w : FRowControls)
    if (!qobject_cast<QLabel *>(w) && w->property(kTag).isValid() && tagOf(w) == index &&
        !w->property("swatch").toBool() && !(qobject_cast<QLineEdit *>(w) && static_cast<QLineEdit *>(w)->isReadOnly()))
      return w;
  return nullptr;
}

QLabel *TfrmSuperFastEffectParameters::ParameterLabel(int32_t index) const {
  for (QWidget *w : FRowControls)
    if (auto *l = qobject_cast<QLabel *>(w); l && l->property("row").isValid() && tagOf(l) == index)
      return l;
  return nullptr;
}

void TfrmSuperFastEffectParameters::RefreshFormFields() {
  sb->hide();
  qDeleteAll(FRowControls);
  FRowControls.clear();
  lbScript->hide();
  cbScript->hide();
  const bool script = FContainer && FContainer->EffectId() == SUPERFAST_EFFECT_SCRIPT;
  pg->setTabVisible(pg->indexOf(tbSourceCode), script);
  pg->setTabVisible(pg->indexOf(tbReference), script);
  int32_t row = 0;
  if (script) {
    lbScript->show();
    cbScript->show();
    if (FScripts) {
      FQuiet = true;
      cbScript->setCurrentIndex(cbScript->findText(FScripts->EffectScriptName(FContainer->Effect())));
      cbSourceCodeScript->setCurrentIndex(cbScript->currentIndex());
      FQuiet = false;
    }
    row = 2;
  }
  TSuperFastEffect *effect = FContainer ? FContainer->Effect() : nullptr;
  if (effect) {
    const TSuperFastEffectParameters &list = effect->Parameters();
    for (int32_t i = 0; i < list.Count(); ++i) {
      const TSuperFastEffectParameter *p = list.Items(i);
      if (!p->VisibleOnEditor || p->ValueType == evtHiddenInteger)
        continue;
      addRow(i, row);
      ++row;
    }
  }
  sbContent->setMinimumHeight(row * LINE_SPACE + 2 * PADDING_SPACE);
  sb->show();
  // The rows are made afresh while the window may be open (the prior and next effect): their
  // buttons and boxes take letters of their own now, not only when the window shows.
  PutAccelInForm(this);
}

void TfrmSuperFastEffectParameters::addRow(int32_t index, int32_t row) {
  const TSuperFastEffectParameter &p = *FContainer->Effect()->Parameters().Items(index);
  const int top = row * LINE_SPACE + PADDING_SPACE;
  const int height = LINE_SPACE - PADDING_SPACE;
  const auto place = [&](QWidget *w, int left, int width) {
    w->setGeometry(left, top, width, height);
    w->setProperty(kTag, index);
    w->show();
    FRowControls.push_back(w);
  };
  if (p.ValueType == evtBoolean) {
    auto *c = new TsCheckBox(p.Name, sbContent);
    c->setChecked(p.GetBooleanValue());
    place(c, COLUMN2_LEFT + PADDING_SPACE, DEFAULT_WIDTH);
    c->move(COLUMN2_LEFT + PADDING_SPACE, top + LABEL_PADDING);
    const QString name = p.Name;
    connect(c, &QCheckBox::toggled, this, [this, name](bool on) { setParameter(name, on); });
    return;
  }
  auto *label = new QLabel(p.Name, sbContent);
  label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  label->setProperty("row", true);
  place(label, COLUMN1_LEFT + PADDING_SPACE, COLUMN2_LEFT - 3 * PADDING_SPACE);
  label->move(COLUMN1_LEFT + PADDING_SPACE, top + LABEL_PADDING);
  const QString name = p.Name;
  switch (p.ValueType) {
  case evtInteger: {
    auto *e = new TsSpinEdit(sbContent);
    e->setRange(p.GetRangeMin(), std::max(p.GetRangeMin(), p.GetRangeMax()));
    if (p.ValueRange.isEmpty())
      e->setRange(INT32_MIN, INT32_MAX);
    e->setValue(p.GetIntegerValue());
    place(e, COLUMN2_LEFT, 80);
    connect(e, &QSpinBox::valueChanged, this, [this, name](int v) { setParameter(name, int32_t(v)); });
    connect(e->findChild<QLineEdit *>(), &QLineEdit::textEdited, this, [this, name, e] {
      // What is typed is written as it stands: a text that is no number is 0.
      bool ok = false;
      const int v = e->cleanText().trimmed().toInt(&ok);
      setParameter(name, int32_t(ok ? v : 0));
    });
    break;
  }
  case evtListOption: {
    auto *c = new TsComboBox(sbContent);
    c->addItems(CommaTextToList(p.ValueRange));
    c->setMaxVisibleItems(30);
    c->setCurrentIndex(p.GetIntegerValue());
    place(c, COLUMN2_LEFT, DEFAULT_WIDTH);
    connect(c, &QComboBox::currentIndexChanged, this,
            [this, name](int i) { setParameter(name, int32_t(std::max(i, 0))); });
    break;
  }
  case evtFreeText: {
    auto *e = new QLineEdit(p.GetFreeTextValue(), sbContent);
    if (p.GetRangeMax() > 0)
      e->setMaxLength(p.GetRangeMax());
    place(e, COLUMN2_LEFT, DEFAULT_WIDTH);
    connect(e, &QLineEdit::textEdited, this, [this, name](const QString &t) { setParameter(name, t); });
    break;
  }
  case evtColor: {
    QPushButton *b = chooseButton(sbContent, index, 150);
    place(b, COLUMN2_LEFT, 150);
    auto *swatch = new QPushButton(sbContent);
    swatch->setFlat(true);
    swatch->setProperty("swatch", true);
    setSwatch(swatch, p.GetColorValue());
    place(swatch, COLUMN2_LEFT + 150 + PADDING_SPACE, height);
    connect(b, &QPushButton::clicked, this, [this, index] { chooseColor(index); });
    connect(swatch, &QPushButton::clicked, this, [this, index] { chooseColor(index); });
    break;
  }
  case evtComplexColor: {
    QPushButton *b = chooseButton(sbContent, index);
    place(b, COLUMN2_LEFT, 150);
    connect(b, &QPushButton::clicked, this, [this, index] { chooseComplexColor(index); });
    break;
  }
  case evtFontName:
    break;
  case evtScreenArea: {
    QPushButton *b = chooseButton(sbContent, index);
    place(b, COLUMN2_LEFT, 150);
    b->setEnabled(bool(ChooseScreenArea)); // no picker, no button that does nothing
    connect(b, &QPushButton::clicked, this, [this, index] { chooseScreenArea(index); });
    break;
  }
  case evtFileName:
  case evtGifFile: {
    const bool gif = p.ValueType == evtGifFile;
    QPushButton *b = chooseButton(sbContent, index);
    place(b, COLUMN2_LEFT, 90);
    auto *shown = new QLineEdit(gif ? p.GetGifFileName() : p.GetFreeTextValue(), sbContent);
    shown->setReadOnly(true);
    shown->setFocusPolicy(Qt::ClickFocus);
    const int left = COLUMN2_LEFT + 90 + PADDING_SPACE;
    place(shown, left, std::max(40, sb->viewport()->width() - left - PADDING_SPACE));
    connect(b, &QPushButton::clicked, this, [this, index, gif] { chooseFile(index, gif); });
    break;
  }
  case evtPattern: {
    QPushButton *b = chooseButton(sbContent, index, 150);
    place(b, COLUMN2_LEFT, 150);
    b->setEnabled(bool(EditPattern));
    connect(b, &QPushButton::clicked, this, [this, index] { choosePattern(index); });
    break;
  }
  case evtBoolean:
  case evtHiddenInteger:
    break;
  }
}

void TfrmSuperFastEffectParameters::chooseColor(int32_t index) {
  TSuperFastEffect *effect = FContainer ? FContainer->Effect() : nullptr;
  if (!effect)
    return;
  const TSuperFastEffectParameter &p = *effect->Parameters().Items(index);
  const QString name = p.Name;
  const TColor32 c = p.GetColorValue();
  const TColor start = RGBColor(RedComponent(c), GreenComponent(c), BlueComponent(c));
  const TColor chosen = ChooseColorHook ? ChooseColorHook(start) : ChooseColor(start);
  setParameter(name, rgbText(chosen));
  for (QWidget *w : FRowControls)
    if (w->property("swatch").toBool() && tagOf(w) == index)
      setSwatch(w, Color32(uint8_t(GetRValue(chosen)), uint8_t(GetGValue(chosen)), uint8_t(GetBValue(chosen))));
  switchColorSourceToFirst(name);
}

void TfrmSuperFastEffectParameters::chooseComplexColor(int32_t index) {
  TSuperFastEffect *effect = FContainer ? FContainer->Effect() : nullptr;
  if (!effect)
    return;
  const QString name = effect->Parameters().Items(index)->Name;
  if (ChooseComplexColor) {
    // The window applies its changes in short pauses of its own: the output runs while it is open.
    if (!ChooseComplexColor(*effect, name))
      return;
  } else {
    // One colour is a complex colour of one step; it is what the effect shows now.
    const TColor32 c = effect->ColorChanger().GetColor();
    const TColor start = RGBColor(RedComponent(c), GreenComponent(c), BlueComponent(c));
    const TColor chosen = ChooseColorHook ? ChooseColorHook(start) : ChooseColor(start);
    setParameter(name, QString::number(Color32(uint8_t(GetRValue(chosen)), uint8_t(GetGValue(chosen)),
                                               uint8_t(GetBValue(chosen)))));
  }
  switchColorSourceToFirst(name);
}

void TfrmSuperFastEffectParameters::switchColorSourceToFirst(const QString &parameter) {
  if (parameter != QLatin1String("Effect color") || !FContainer || !FContainer->Effect())
    return;
  const TSuperFastEffectParameters &list = FContainer->Effect()->Parameters();
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list.Items(i)->Name == QLatin1String("Color source"))
      if (auto *c = qobject_cast<QComboBox *>(ParameterControl(i))) {
        if (c->currentIndex() == 0)
          setParameter(QStringLiteral("Color source"), int32_t(0));
        else
          c->setCurrentIndex(0); // its handler writes the first source
      }
}

void TfrmSuperFastEffectParameters::chooseFile(int32_t index, bool gif) {
  TSuperFastEffect *effect = FContainer ? FContainer->Effect() : nullptr;
  if (!effect)
    return;
  const TSuperFastEffectParameter &p = *effect->Parameters().Items(index);
  const QString name = p.Name;
  QString file = gif ? p.GetGifFileName() : p.GetFreeTextValue();
  const QString filter = gif ? QStringLiteral("GIF (*.gif)") : QString();
  bool ok = false;
  if (ChooseFile) {
    ok = ChooseFile(filter, file);
  } else {
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), file, filter);
    ok = !chosen.isEmpty();
    if (ok)
      file = chosen;
  }
  if (!ok)
    return;
  // A GIF over the decoding limits is refused here, where the operator chose it: the slot keeps
  // the file it had.
  if (gif) {
    if (const QString over = GIFFileWorkBoundError(file); !over.isEmpty()) {
      pErr(GIFErrorText(over, file));
      return;
    }
  }
  setParameter(name, file);
  for (QWidget *w : FRowControls)
    if (auto *e = qobject_cast<QLineEdit *>(w); e && e->isReadOnly() && tagOf(e) == index)
      e->setText(file);
}

void TfrmSuperFastEffectParameters::chooseScreenArea(int32_t index) {
  TSuperFastEffect *effect = FContainer ? FContainer->Effect() : nullptr;
  if (!effect || !ChooseScreenArea)
    return;
  const TSuperFastEffectParameter &p = *effect->Parameters().Items(index);
  const QString name = p.Name;
  if (ChooseScreenArea(*effect, name))
    setParameter(name, effect->Parameters().GetParameter(name)->Value);
}

void TfrmSuperFastEffectParameters::choosePattern(int32_t index) {
  TSuperFastEffect *effect = FContainer ? FContainer->Effect() : nullptr;
  if (!effect || !EditPattern)
    return;
  const TSuperFastEffectParameters &list = effect->Parameters();
  const QString name = list.Items(index)->Name;
  int32_t w = list.GetIntegerValue(QStringLiteral("Pattern Width"));
  int32_t h = list.GetIntegerValue(QStringLiteral("Pattern Height"));
  QString pattern = list.GetParameter(name)->Value;
  if (!EditPattern(w, h, pattern))
    return;
  setParameter(QStringLiteral("Pattern Width"), w);
  setParameter(QStringLiteral("Pattern Height"), h);
  setParameter(name, pattern);
}

// ---------------------------------------------------------------------------------------------
// Position page

void TfrmSuperFastEffectParameters::RefreshPosResFields() {
  FQuiet = true;
  const int32_t w = FContainer ? FContainer->Width() : 1;
  const int32_t h = FContainer ? FContainer->Height() : 1;
  edWidth->setRange(0, w);
  edHeight->setRange(0, h);
  edPosX->setRange(0, std::max(w - 1, 0));
  edPosY->setRange(0, std::max(h - 1, 0));
  const TSuperFastEffect *e = FContainer ? FContainer->Effect() : nullptr;
  ckUseNewPosition->setChecked(e && e->PosResEnabled());
  ckResize->setChecked(e && e->PosResResize());
  edWidth->setValue(e ? e->PosResWidth() : w);
  edHeight->setValue(e ? e->PosResHeight() : h);
  edPosX->setValue(e ? e->PosResPosX() : 0);
  edPosY->setValue(e ? e->PosResPosY() : 0);
  for (QWidget *c : std::initializer_list<QWidget *>{ckResize, edWidth, edHeight, edPosX, edPosY})
    c->setEnabled(ckUseNewPosition->isChecked());
  FQuiet = false;
}

void TfrmSuperFastEffectParameters::SetPosResFields() {
  TSuperFastEffect *effect = FContainer ? FContainer->Effect() : nullptr;
  if (!effect)
    return;
  paused([&] {
    effect->SetParameter(QStringLiteral("PosResEnabled"), ckUseNewPosition->isChecked());
    effect->SetParameter(QStringLiteral("PosResResize"), ckResize->isChecked());
    effect->SetParameter(QStringLiteral("PosResWidth"), int32_t(edWidth->value()));
    effect->SetParameter(QStringLiteral("PosResHeight"), int32_t(edHeight->value()));
    effect->SetParameter(QStringLiteral("PosResPosX"), int32_t(edPosX->value()));
    effect->SetParameter(QStringLiteral("PosResPosY"), int32_t(edPosY->value()));
  });
}

void TfrmSuperFastEffectParameters::btrPClick(int32_t tag) {
  if (!FPositionPresets || tag < 0 || tag >= FPositionPresets->Count())
    return;
  const TSuperFastPositionPreset &p = FPositionPresets->Item(tag);
  FQuiet = true;
  edPosX->setValue(p.FX);
  edPosY->setValue(p.FY);
  edWidth->setValue(p.FWidth);
  edHeight->setValue(p.FHeight);
  ckResize->setChecked(p.FResize);
  ckUseNewPosition->setChecked(true);
  for (QWidget *c : std::initializer_list<QWidget *>{ckResize, edWidth, edHeight, edPosX, edPosY})
    c->setEnabled(true);
  FQuiet = false;
  SetPosResFields();
}

void TfrmSuperFastEffectParameters::btrOffClick() {
  FQuiet = true;
  ckUseNewPosition->setChecked(false);
  for (QWidget *c : std::initializer_list<QWidget *>{ckResize, edWidth, edHeight, edPosX, edPosY})
    c->setEnabled(false);
  FQuiet = false;
  SetPosResFields();
}

void TfrmSuperFastEffectParameters::btwPClick(int32_t tag) {
  if (FPositionPresets && tag >= 0 && tag < FPositionPresets->Count()) {
    TSuperFastPositionPreset &p = FPositionPresets->Item(tag);
    p.SetX(edPosX->value());
    p.SetY(edPosY->value());
    p.SetWidth(edWidth->value());
    p.SetHeight(edHeight->value());
    p.SetResize(ckResize->isChecked());
  }
  for (QPushButton *b : btwP)
    b->hide();
  btSavePositionPreset->show();
}

// ---------------------------------------------------------------------------------------------
// Script pages

void TfrmSuperFastEffectParameters::populateScriptLists() {
  FQuiet = true;
  const QString keep = cbSourceCodeScript->currentText();
  cbScript->clear();
  cbSourceCodeScript->clear();
  if (FScripts) {
    const QStringList names = FScripts->ScriptNames();
    cbScript->addItems(names);
    cbSourceCodeScript->addItems(names);
  }
  cbScript->setCurrentIndex(cbScript->findText(keep));
  cbSourceCodeScript->setCurrentIndex(cbScript->currentIndex());
  FQuiet = false;
}

void TfrmSuperFastEffectParameters::selectScript(const QString &name) {
  FQuiet = true;
  cbScript->setCurrentIndex(cbScript->findText(name));
  cbSourceCodeScript->setCurrentIndex(cbScript->currentIndex());
  FQuiet = false;
  showSource();
}

QString TfrmSuperFastEffectParameters::selectedScript() const {
  return cbSourceCodeScript->currentIndex() >= 0 ? cbSourceCodeScript->currentText() : QString();
}

void TfrmSuperFastEffectParameters::showSource() {
  const QString name = selectedScript();
  const bool has = FScripts && !name.isEmpty();
  ScriptEditorShowSource(code, has, has ? FScripts->Source(name) : QString());
}

void TfrmSuperFastEffectParameters::ReloadScript() {
  if (!FContainer)
    return;
  const QString name = selectedScript();
  if (FScripts && FContainer->EffectId() == SUPERFAST_EFFECT_SCRIPT) {
    TSuperFastEffect *effect = FContainer->Effect();
    paused([&] { FScripts->SetEffectScriptName(effect, name.isEmpty() ? QString() : FScripts->Find(name)); });
  }
  RefreshFormFields();
}

void TfrmSuperFastEffectParameters::RefreshErrorList() {
  lstErrors->clear();
  const QString name = selectedScript();
  if (FScripts && !name.isEmpty())
    for (const TLedScriptMessage &m : FScripts->CompileErrors(name)) {
      auto *item = new QListWidgetItem(m.Text, lstErrors);
      item->setData(Qt::UserRole, m.Line);
    }
  lstErrors->setVisible(lstErrors->count() > 0);
}

void TfrmSuperFastEffectParameters::lstErrorsDblClick(QListWidgetItem *item) {
  if (item)
    ScriptEditorShowLine(code, item->data(Qt::UserRole).toInt());
}

void TfrmSuperFastEffectParameters::btCompileClick() {
  const QString name = selectedScript();
  if (!FScripts || name.isEmpty())
    return;
  // The script effect reads the compiled script while it runs: swap it between ticks.
  paused([&] { FScripts->SetSourcecode(name, code->toPlainText()); });
  RefreshErrorList();
  if (FContainer && FScripts->EffectScriptName(FContainer->Effect()).compare(name, Qt::CaseInsensitive) == 0)
    ReloadScript();
}

void TfrmSuperFastEffectParameters::btNewScriptClick() {
  if (!FScripts)
    return;
  QString value;
  for (;;) {
    if (!LedAskText(Ask, this, lScriptGEN, lScriptGENNewName, value))
      return;
    value = clear(value);
    const QString name = value.trimmed();
    if (name.isEmpty())
      continue;
    if (!FScripts->Find(name).isEmpty()) {
      pErr(lScriptGENnameInUse);
      continue;
    }
    FScripts->AddScript(name);
    populateScriptLists();
    selectScript(name);
    ReloadScript();
    RefreshErrorList();
    return;
  }
}

void TfrmSuperFastEffectParameters::btDeleteScriptClick() {
  const QString name = selectedScript();
  if (!FScripts || name.isEmpty())
    return;
  // A script that a slot or the show still plays is not removed without asking.
  bool inUse = ScriptInUse && ScriptInUse(name);
  const TSuperFastEffectContainers ownSlots = FContainers.empty() && FContainer ? TSuperFastEffectContainers{FContainer}
                                                                            : FContainers;
  for (const TSuperFastEffectContainer *c : ownSlots)
    if (c && FScripts->EffectScriptName(c->Effect()).compare(name, Qt::CaseInsensitive) == 0)
      inUse = true;
  if (inUse && !LedAskYesNo(Ask, FillPlaceholders(TextOr(lSuperFastScriptInUseRemove, "The script \"%1\" is in use. Remove it?"), name)))
    return;
  selectScript(QString());
  ReloadScript();
  paused([&] {
    for (TSuperFastEffectContainer *c : ownSlots)
      if (c && FScripts->EffectScriptName(c->Effect()).compare(name, Qt::CaseInsensitive) == 0)
        FScripts->SetEffectScriptName(c->Effect(), QString());
    FScripts->RemoveByName(name);
  });
  populateScriptLists();
  if (cbScript->count() > 0)
    selectScript(cbScript->itemText(0));
  ReloadScript();
  RefreshErrorList();
}
