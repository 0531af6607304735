// The effect parameters window offscreen: the run-time rows by value type, stepping through the
// slots, the position page with its presets, and the script pages against the script library.
#include "ledfx/engine/LedScriptApi.h"
#include "ledfx/engine/LedScriptLibrary.h"
#include "script/classScriptLibrary.h"
#include "ledfx/engine/SuperFastPositionPreset.h"
#include "ledfx/panel/frSuperFastEffectParametersWin.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"
#include "ui/language1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

// Drives one parameter window through its public widgets and hooks, then compares what the widgets
// show with what the effect containers, script library and position presets hold. A test first
// puts effects, scripts or presets in place and then calls open(), because the window builds its
// rows and pages from the state it finds at that moment. Dialogs are replaced by hooks that must
// be set before the click that needs them. The window is never shown, so the checks ask isHidden()
// or isTabVisible(): isVisible() would be false for every child.
constexpr int32_t kFire = 4, kFixedColor = 1, kGIF = 14;

// Four slots of 16 x 8 share one script store, as the tests' common ground. The window is the last
// member and so is destroyed first, while the presets and script library whose addresses it was
// given still exist.
class EffectWindow : public ::testing::Test {
protected:
  EffectWindow() {
    // The tests compare English captions such as "Off" and "Fixed color", so the language is set
    // before a window is prepared.
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    for (int i = 0; i < 4; ++i) {
      // slots_ owns the containers; the containers member holds plain pointers to the same objects
      // for Prepare().
      slots_.push_back(std::make_unique<TSuperFastEffectContainer>(16, 8, nullptr, &ledScripts));
      buttons[i].setText(QStringLiteral("L%1: Off").arg(i + 1));
      // The button goes in as its QAbstractButton base and comes back through the refresh callback
      // as void *. A comparison must use the same cast, since a base pointer may differ from one
      // to the derived object.
      slots_.back()->SetButton(static_cast<QAbstractButton *>(&buttons[i]));
      containers.push_back(slots_.back().get());
    }
  }
  // The slot counts from 0, so open(1) shows L2. The callback appends to refreshed, whose size
  // therefore tells how often a button refresh was asked for.
  void open(int32_t slot) {
    w.Prepare(containers, &scripts, slot, [this](void *b) { refreshed.push_back(b); }, &presets);
  }
  // Returns the first parameter of that exact name, or -1 when there is none.
  static int32_t indexOf(const TSuperFastEffect &e, const char *name) {
    const TSuperFastEffectParameters &p = e.Parameters();
    for (int32_t i = 0; i < p.Count(); ++i)
      if (p.Items(i)->Name == QLatin1String(name))
        return i;
    return -1;
  }
  // Changing the index in code emits the combo box's signal just as a user's choice does, but
  // picking the entry already current emits nothing. An unknown name gives -1 and clears the
  // choice.
  void choose(const char *effect) { w.cbEffectList->setCurrentIndex(w.cbEffectList->findText(QLatin1String(effect))); }
  bool tabShown(QWidget *tab) const { return w.pg->isTabVisible(w.pg->indexOf(tab)); }

  std::vector<std::unique_ptr<TSuperFastEffectContainer>> slots_;
  QPushButton buttons[4];
  TSuperFastEffectContainers containers;
  TScripts ledScripts{SCGENScriptOnUses};
  TLedScriptLibrary scripts{ledScripts};
  TSuperFastPositionPresets presets;
  std::vector<void *> refreshed;
  TfrmSuperFastEffectParameters w;
};

TEST_F(EffectWindow, AnEmptySlotShowsNoRowsAndAFullDisabledPosition) {
  open(1);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("LED generator setup: L2"));
  EXPECT_EQ(w.cbEffectList->currentText(), QStringLiteral("Off"));
  EXPECT_EQ(w.sbContent->findChildren<QLabel *>().size(), 1); // only the designed script label
  EXPECT_TRUE(w.lbScript->isHidden());
  EXPECT_FALSE(w.ckUseNewPosition->isChecked());
  // With no effect in the slot the fields show the container's whole area, 16 x 8 from 0,0.
  EXPECT_EQ(w.edWidth->value(), 16);
  EXPECT_EQ(w.edHeight->value(), 8);
  EXPECT_EQ(w.edPosX->value(), 0);
  EXPECT_EQ(w.edPosY->value(), 0);
  // The list type is spelled out because pointers to different widget classes have no common type
  // to deduce.
  for (QWidget *c : std::initializer_list<QWidget *>{w.ckResize, w.edWidth, w.edHeight, w.edPosX, w.edPosY})
    EXPECT_FALSE(c->isEnabled());
  EXPECT_FALSE(tabShown(w.tbSourceCode));
  EXPECT_FALSE(tabShown(w.tbReference));
}

TEST_F(EffectWindow, ChoosingAnEffectBuildsItsRowsAndTheScriptEffectItsPages) {
  open(0);
  choose("Fire");
  TSuperFastEffectContainer &slot = *containers[0];
  ASSERT_EQ(slot.EffectId(), kFire);
  ASSERT_EQ(refreshed.size(), 1u);
  EXPECT_EQ(refreshed[0], static_cast<void *>(static_cast<QAbstractButton *>(&buttons[0])));
  // Used while Fire is in the slot; once another effect may have been chosen, the effect must be
  // fetched from the slot again.
  const TSuperFastEffect &fire = *slot.Effect();
  // A row per visible parameter, a control by value type.
  EXPECT_NE(qobject_cast<QCheckBox *>(w.ParameterControl(indexOf(fire, "Audio"))), nullptr);
  EXPECT_NE(qobject_cast<QComboBox *>(w.ParameterControl(indexOf(fire, "Direction"))), nullptr);
  auto *count = qobject_cast<QSpinBox *>(w.ParameterControl(indexOf(fire, "Fire count")));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->minimum(), 5);
  EXPECT_EQ(count->maximum(), 200);
  // A parameter that gets no row has no control, so a caller has to expect null here.
  EXPECT_EQ(w.ParameterControl(indexOf(fire, "PosResWidth")), nullptr);
  // Writing goes straight into the effect.
  count->setValue(42);
  EXPECT_EQ(slot.Effect()->Parameters().GetIntegerValue(QStringLiteral("Fire count")), 42);
  // No number typed: 0, which the range raises to its minimum.
  QLineEdit *typed = count->findChild<QLineEdit *>();
  // The whole "42" must be selected, as Delete on its own removes a single character. The inner
  // line edit is used because setValue() could not produce an empty field.
  typed->selectAll();
  QTest::keyClick(typed, Qt::Key_Delete);
  EXPECT_EQ(slot.Effect()->Parameters().GetIntegerValue(QStringLiteral("Fire count")), 5);

  choose("Script");
  EXPECT_EQ(slot.EffectId(), SUPERFAST_EFFECT_SCRIPT);
  EXPECT_TRUE(tabShown(w.tbSourceCode));
  EXPECT_TRUE(tabShown(w.tbReference));
  EXPECT_FALSE(w.lbScript->isHidden());
  choose("Fixed color");
  EXPECT_FALSE(tabShown(w.tbSourceCode));
  EXPECT_FALSE(tabShown(w.tbReference));
}

TEST_F(EffectWindow, AHiddenIntegerLeavesNoGap) {
  containers[0]->SetEffectId(kFire);
  TSuperFastEffect &fire = *containers[0]->Effect();
  // The value type keeps this parameter out of the rows, even though the last argument is true.
  fire.AddParameterWithVisibility(QStringLiteral("Seed"), evtHiddenInteger, QString(), int32_t(3), true);
  // "Fire count" again, so that it comes after the hidden one.
  fire.Parameters().AddParameterObject(
      std::make_unique<TSuperFastEffectParameter>(QStringLiteral("Fire count"), evtInteger, QStringLiteral("5,200"), true));
  open(0);
  QLabel *before = w.ParameterLabel(indexOf(fire, "Color"));
  // indexOf stops at the first match, so the check for the last row holds only if the name now
  // leads to the parameter added after "Seed".
  QLabel *after = w.ParameterLabel(indexOf(fire, "Fire count"));
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(w.ParameterLabel(indexOf(fire, "Seed")), nullptr);
  EXPECT_EQ(w.ParameterControl(indexOf(fire, "Seed")), nullptr);
  // Labels and check boxes sit at the top of their row plus the label padding: the rows run
  // on without a gap, and "Fire count" takes the last.
  std::vector<int> tops;
  // The search also reaches nested widgets. The designed script label is hidden for this effect
  // and must stay out of the list, or it would count as a row.
  for (QWidget *c : w.sbContent->findChildren<QWidget *>())
    if ((qobject_cast<QLabel *>(c) || qobject_cast<QCheckBox *>(c)) && !c->isHidden())
      tops.push_back(c->y());
  // Children come in object order, which need not be their order on the page.
  std::sort(tops.begin(), tops.end());
  // Row i starts i line spaces down, so a gap for "Seed" would push "Fire count" one line space
  // too low. A row giving both a label and a check box would also fail, as two equal tops would
  // shift the count.
  for (size_t i = 0; i < tops.size(); ++i)
    EXPECT_EQ(tops[i], int(i) * TfrmSuperFastEffectParameters::LINE_SPACE +
                           TfrmSuperFastEffectParameters::PADDING_SPACE + TfrmSuperFastEffectParameters::LABEL_PADDING);
  EXPECT_EQ(after->y(), tops.back());
  EXPECT_EQ(after->x(), TfrmSuperFastEffectParameters::COLUMN1_LEFT + TfrmSuperFastEffectParameters::PADDING_SPACE);
}

TEST_F(EffectWindow, PriorAndNextWrapAroundTheFourSlots) {
  containers[3]->SetEffectId(kFire);
  open(3);
  EXPECT_EQ(w.cbEffectList->currentText(), QStringLiteral("Fire"));
  // From slot 3, next goes to 0; prior then leads from 0 back to 3.
  w.btNext->click();
  EXPECT_EQ(w.Id(), 0);
  EXPECT_EQ(w.Container(), containers[0]);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("LED generator setup: L1"));
  EXPECT_EQ(w.cbEffectList->currentText(), QStringLiteral("Off"));
  w.btPrior->click();
  EXPECT_EQ(w.Id(), 3);
  EXPECT_TRUE(refreshed.empty()); // stepping changes no effect
}

TEST_F(EffectWindow, AnEffectColourSwitchesTheColourSourceToItsFirstItem) {
  containers[0]->SetEffectId(kFixedColor);
  TSuperFastEffect &e = *containers[0]->Effect();
  // Set before opening, so that the combo box starts on another source and its later move to item
  // 0 is visible.
  e.SetParameter(QStringLiteral("Color source"), int32_t(csLiveColor1));
  open(0);
  auto *source = qobject_cast<QComboBox *>(w.ParameterControl(indexOf(e, "Color source")));
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->currentIndex(), csLiveColor1);
  // Stands in for the colour dialog, ignoring the current colour and answering green.
  w.ChooseColorHook = [](TColor) { return RGBColor(0, 255, 0); };
  auto *button = qobject_cast<QPushButton *>(w.ParameterControl(indexOf(e, "Effect color")));
  ASSERT_NE(button, nullptr);
  button->click();
  EXPECT_EQ(source->currentIndex(), 0);
  // Choosing a colour has to change the source as well: with a live colour still selected, the new
  // effect colour would be stored but not used by GetColor().
  EXPECT_EQ(e.ColorModeIndex(), csEffectColor);
  // The parameter keeps the colour as the decimal text of its Color32 value.
  EXPECT_EQ(e.Parameters().GetComplexColorValue(QStringLiteral("Effect color")), QString::number(Color32(0, 255, 0)));
  EXPECT_EQ(e.GetColor(), Color32(0, 255, 0));
}

TEST_F(EffectWindow, APositionPresetPlacesTheEffectAndFullUndoesIt) {
  int paused = 0;
  // The hook has to call change() itself; the window hands over its engine changes and relies on
  // the hook to run them.
  w.RunPaused = [&](const std::function<void()> &change) {
    ++paused;
    change();
  };
  // Presets and their buttons count from 0, so Item(2) and btrP[2] are both P3.
  TSuperFastPositionPreset &p3 = presets.Item(2);
  p3.SetX(3);
  p3.SetY(2);
  p3.SetWidth(5);
  p3.SetHeight(4);
  p3.SetResize(false);
  containers[0]->SetEffectId(kFixedColor);
  open(0);
  w.btrP[2]->click();
  EXPECT_TRUE(w.ckUseNewPosition->isChecked());
  EXPECT_FALSE(w.ckResize->isChecked());
  EXPECT_EQ(w.edPosX->value(), 3);
  EXPECT_EQ(w.edHeight->value(), 4);
  EXPECT_TRUE(w.edWidth->isEnabled());
  const TSuperFastEffect &e = *containers[0]->Effect();
  EXPECT_TRUE(e.PosResEnabled());
  // QRect takes x, y, width and height, so the effect covers columns 3 to 7 and rows 2 to 5.
  EXPECT_EQ(e.PlacedRect(), QRect(3, 2, 5, 4));
  EXPECT_GT(paused, 0);
  w.btrOff->click();
  EXPECT_FALSE(e.PosResEnabled());
  EXPECT_FALSE(w.edPosX->isEnabled());
  // Storing the fields into P5 and the store buttons coming and going.
  w.btSavePositionPreset->click();
  EXPECT_FALSE(w.btwP[4]->isHidden());
  // Full has disabled this field, but setValue() still works on a disabled spin box, and the store
  // button reads what it shows.
  w.edPosX->setValue(7);
  w.btwP[4]->click();
  EXPECT_EQ(presets.Item(4).FX, 7);
  EXPECT_TRUE(w.btwP[4]->isHidden());
  EXPECT_FALSE(w.btSavePositionPreset->isHidden());
}

TEST_F(EffectWindow, TheGifRowChoosesAFileForTheEffect) {
  containers[0]->SetEffectId(kGIF);
  const TSuperFastEffect &e = *containers[0]->Effect();
  open(0);
  QString filter;
  // True with a path in file means chosen, false means cancelled. The path need not exist, as the
  // test looks at the stored name alone.
  w.ChooseFile = [&](const QString &f, QString &file) {
    filter = f;
    file = QStringLiteral("/shows/anim.gif");
    return true;
  };
  qobject_cast<QPushButton *>(w.ParameterControl(indexOf(e, "GIF")))->click();
  EXPECT_EQ(filter, QStringLiteral("GIF (*.gif)"));
  EXPECT_EQ(e.Parameters().GetGifFilename(QStringLiteral("GIF")), QStringLiteral("/shows/anim.gif"));
  // The search may also return the inner line edits of other controls, so the file field is picked
  // out by being read-only and holding the path.
  const auto edits = w.sbContent->findChildren<QLineEdit *>();
  EXPECT_TRUE(std::any_of(edits.begin(), edits.end(), [](QLineEdit *l) {
    return l->isReadOnly() && l->text() == QLatin1String("/shows/anim.gif");
  }));
  // Cancelled: nothing changes.
  w.ChooseFile = [](const QString &, QString &) { return false; };
  qobject_cast<QPushButton *>(w.ParameterControl(indexOf(e, "GIF")))->click();
  EXPECT_EQ(e.Parameters().GetGifFilename(QStringLiteral("GIF")), QStringLiteral("/shows/anim.gif"));
}

TEST_F(EffectWindow, NewScriptsCompileAndErrorsLeadToTheirLine) {
  TScopedMessageCapture messages;
  containers[0]->SetEffectId(SUPERFAST_EFFECT_SCRIPT);
  scripts.AddScript(QStringLiteral("Glow"));
  open(0);
  // The first answer clashes with "Glow" and brings a second question. The next one is accepted
  // with < and > each turned into an underscore, giving "Sparks_1_".
  QStringList answers{QStringLiteral("glow"), QStringLiteral("Sparks<1>")};
  w.Ask.Text = [&](const QString &caption, const QString &prompt, QString &value) {
    EXPECT_EQ(caption, lScriptGEN);
    EXPECT_EQ(prompt, lScriptGENNewName);
    // An empty queue cancels, so an unexpected further question ends instead of repeating for
    // ever.
    if (answers.isEmpty())
      return false;
    value = answers.takeFirst();
    return true;
  };
  w.btNewScriptClick();
  EXPECT_EQ(messages.errors, QStringList{lScriptGENnameInUse}); // names compare ignoring case
  EXPECT_EQ(scripts.ScriptNames(), (QStringList{QStringLiteral("Glow"), QStringLiteral("Sparks_1_")}));
  // One new script has to reach both combo boxes and the effect in the slot, which must all name
  // the same script.
  EXPECT_EQ(w.cbScript->currentText(), QStringLiteral("Sparks_1_"));
  EXPECT_EQ(w.cbSourceCodeScript->currentText(), QStringLiteral("Sparks_1_"));
  EXPECT_EQ(scripts.EffectScriptName(containers[0]->Effect()), QStringLiteral("Sparks_1_"));
  EXPECT_FALSE(w.code->isReadOnly());

  // The assignment without a value stands on the fourth line, which the error entry must report.
  w.code->setPlainText(QStringLiteral("procedure OnStart;\nvar a: integer;\nbegin\n  a := ;\nend;\n"));
  w.btCompile->click();
  ASSERT_FALSE(w.lstErrors->isHidden());
  ASSERT_GE(w.lstErrors->count(), 1);
  EXPECT_EQ(w.lstErrors->item(0)->data(Qt::UserRole).toInt(), 4);
  // Moves the cursor away first, so that its arrival on the faulty line can come only from the
  // double click.
  w.code->moveCursor(QTextCursor::Start);
  w.lstErrorsDblClick(w.lstErrors->item(0));
  EXPECT_EQ(w.code->textCursor().blockNumber(), 3);
  // Mended, it compiles clean and the list goes.
  w.code->setPlainText(QStringLiteral("procedure OnStart;\nvar a: integer;\nbegin\n  a := 1;\nend;\n"));
  w.btCompile->click();
  EXPECT_TRUE(w.lstErrors->isHidden());
}

TEST_F(EffectWindow, DeletingAScriptInUseAsksFirst) {
  TScopedMessageCapture messages;
  containers[0]->SetEffectId(SUPERFAST_EFFECT_SCRIPT);
  scripts.AddScript(QStringLiteral("A"));
  scripts.AddScript(QStringLiteral("B"));
  scripts.SetEffectScriptName(containers[0]->Effect(), QStringLiteral("B"));
  open(0);
  ASSERT_EQ(w.cbScript->currentText(), QStringLiteral("B"));
  QStringList asked;
  // The hook captures this by reference, so changing it later changes the next reply.
  bool answer = false;
  w.Ask.YesNo = [&](const QString &q) {
    asked << q;
    return answer;
  };
  w.btDeleteScript->click();
  // Refused once, the deletion leaves both scripts. The question comes again on the second click,
  // which makes two in total.
  EXPECT_EQ(asked.size(), 1);
  EXPECT_EQ(scripts.ScriptNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
  answer = true;
  w.btDeleteScript->click();
  EXPECT_EQ(scripts.ScriptNames(), QStringList{QStringLiteral("A")});
  // The first script that remains is chosen; deleting one no slot plays asks nothing.
  EXPECT_EQ(w.cbScript->currentText(), QStringLiteral("A"));
  EXPECT_EQ(scripts.EffectScriptName(containers[0]->Effect()), QStringLiteral("A"));
  // With the name cleared no slot plays "A", so the count of questions stays at 2 after the
  // deletion.
  scripts.SetEffectScriptName(containers[0]->Effect(), QString());
  w.btDeleteScript->click();
  EXPECT_EQ(asked.size(), 2);
  EXPECT_TRUE(scripts.ScriptNames().isEmpty());
}

TEST_F(EffectWindow, ScriptPresetFilesFillTheMenuAndUnreadableOnesChangeNothing) {
  QTemporaryDir dir;
  QFile good(dir.filePath(QStringLiteral("Rainbow.korvscript")));
  ASSERT_TRUE(good.open(QIODevice::WriteOnly));
  // Opened without text mode, the file keeps its newlines as written on every platform, which the
  // exact comparison of the source needs.
  good.write("procedure OnStart;\nbegin\nend;\n");
  // Closing writes out the buffered text before the folder is scanned and the file is read.
  good.close();
  QFile other(dir.filePath(QStringLiteral("notes.txt")));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  w.LoadPresetFiles(dir.path());
  ASSERT_EQ(w.mnuPresets->actions().size(), 1);
  EXPECT_EQ(w.mnuPresets->actions()[0]->text(), QStringLiteral("Rainbow"));

  containers[0]->SetEffectId(SUPERFAST_EFFECT_SCRIPT);
  scripts.AddScript(QStringLiteral("S"));
  open(0);
  w.cbSourceCodeScript->setCurrentIndex(0);
  w.code->setPlainText(QStringLiteral("kept"));
  w.LoadPresetFile(dir.filePath(QStringLiteral("missing.korvscript")));
  // A file that cannot be read must leave the text being edited alone.
  EXPECT_EQ(w.code->toPlainText(), QStringLiteral("kept"));
  w.mnuPresets->actions()[0]->trigger();
  // Read from the library, not the editor: loading a preset also stores it as the source of the
  // chosen script.
  EXPECT_EQ(scripts.Source(QStringLiteral("S")), QStringLiteral("procedure OnStart;\nbegin\nend;\n"));
  EXPECT_TRUE(w.lstErrors->isHidden());
}

TEST_F(EffectWindow, AWizardSlotHidesStepping) {
  TSuperFastEffectContainer own(16, 8, nullptr);
  own.SetEffectId(kFire);
  // A single container comes without neighbours, a refresh callback or position presets, so the
  // controls that depend on them are hidden while the parameter rows are still built.
  w.PrepareIndividual(&own, &scripts);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Wizard Matrix"));
  EXPECT_EQ(w.cbEffectList->currentText(), QStringLiteral("Fire"));
  for (QWidget *b : std::initializer_list<QWidget *>{w.btPrior, w.btNext, w.btrOff, w.btrP[0], w.btSavePositionPreset})
    EXPECT_TRUE(b->isHidden());
  EXPECT_NE(w.ParameterControl(indexOf(*own.Effect(), "Fire count")), nullptr);
}

} // namespace
