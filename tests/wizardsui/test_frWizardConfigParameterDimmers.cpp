// The dimmers and macro parameter editors: the controls each effect shows, group-as-fixture for
// master parameters only, the tempo row, the lists written back as they stand, and presets.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "WizardsUiTestUtil.h"
#include "model/DMXPublic.h"
#include "model/classControls.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/ui/frWizardConfigParameterDimmers.h"
#include "wizards/ui/frWizardConfigParameterMacro.h"

namespace {

QStringList sortedNames(QStringList l) {
  l.sort();
  return l;
}

// Three fixtures of four dimmer cells, two in group 0 and one in group 1, plus one preset. Edit()
// binds a new form to the parameter it is given, so a test can move from the master's to a
// group's; Visible() then reads which effect controls the form shows.
struct TDimmersEditorCase : ::testing::Test {
  TWizardsUiShow show;
  std::unique_ptr<TfrmWizardConfigParameterDimmers> form;

  void SetUp() override {
    CLOCK_TIME = 40;
    for (int group : {0, 0, 1}) {
      // The number of devices so far gives the name and the start address: 1, 11, 21. A device
      // counts once it is added at the end of its round.
      auto d = WizFixture(QStringLiteral("Cells %1").arg(show.devices.Count() + 1), 10 * show.devices.Count() + 1,
                          group, {});
      // The four channels are all dimmers, so a fixture stands for four cells and group 0 holds
      // eight entries.
      d->ChannelCount = 4;
      for (int k = 0; k < 4; ++k)
        d->DimmerChannels.Add(k);
      show.devices.AddDevice(std::move(d));
    }
    show.wizards->ReloadParameters();
    TWizardsUiShow::AddPresets(show.presets.WizarParameterListDimmers,
                               {{"Div four", "EffectId=1,Speed=5,UseBPM=1,UseMasterBPM=0,BPM=9000,BPMDiv=4"}});
  }
  TWizardParameterDimmers &Edit(TWizardParameterDimmers &p) {
    form = std::make_unique<TfrmWizardConfigParameterDimmers>();
    form->Bind({}, &p, &show.presets, &show.presets.WizarParameterListDimmers, show.wizards);
    return p;
  }
  // Looks just at the names in EffectControlNames(), by the control's own hidden flag, so the form
  // need not be on screen. Controls outside that list need checks of their own.
  QStringList Visible() const {
    QStringList shown;
    for (const QString &name : TfrmWizardConfigParameterDimmers::EffectControlNames())
      if (auto *w = form->findChild<QWidget *>(name); w && !w->isHidden())
        shown << name;
    return sortedNames(shown);
  }
};

}  // namespace

TEST_F(TDimmersEditorCase, EachEffectShowsItsControlsAndGroupAsFixtureOnlyForMasterParameters) {
  TWizardParameterDimmers &p = Edit(*show.Master().WizardParameterDimmers);
  // The expected lists hold the controls of the millisecond mode; in BPM mode the tempo row would
  // look different.
  ASSERT_TRUE(form->ckTempoMs->isChecked());
  const QStringList tempo{"ckTempoMs", "ckTempoBPM", "edSpeed", "lbSpeed"};
  const QStringList values{"lbValues", "edDimmer", "edDimmerOff"};
  const QStringList fades{"lbFadeIn", "edFadeIn", "lbFadeInMs", "lbFadeOut", "edFadeOut", "lbFadeOutMs"};
  const QStringList sequence{"cbSequence", "lbSequence", "ckGroupAsFixture", "bv3"};
  // Indexed by effect number and built from shared blocks. Effect 4 has values and fades but no
  // tempo; effect 5 has fades and a value list in place of the on and off values. ckGroupAsFixture
  // is in the sequence block because a master parameter is edited here.
  const QStringList expected[] = {
      {"lbValues", "edDimmer"},
      tempo + values + fades + sequence +
          QStringList{"lbAlternate", "edAlternateCountOn", "edAlternateCountOff", "ckMirrorEffect"},
      tempo + values + fades + sequence + QStringList{"ckMirrorEffect"},
      tempo + values + sequence + QStringList{"lbIncrease", "edIncrease", "ckMirrorEffect", "ckReverse"},
      values + fades,
      tempo + fades + sequence +
          QStringList{"lbAlternate", "edAlternateCountOn", "ckMirrorEffect", "ckReverse", "edAddValue", "btAdd",
                      "btRemove", "btParamUp", "btParamDown", "lstParam2", "bv1", "bv2", "btAdd255", "btAdd127",
                      "btAdd0"},
  };
  // The loop runs to EFFECT_COUNT and indexes the array above, so a new effect needs an entry
  // there.
  for (int effect = 0; effect < TfrmWizardConfigParameterDimmers::EFFECT_COUNT; ++effect) {
    form->cbEffect->setCurrentIndex(effect);
    EXPECT_EQ(p.EffectId(), effect);
    EXPECT_EQ(Visible(), sortedNames(expected[effect])) << "effect " << effect;
  }
  EXPECT_TRUE(form->lstParam1->isHidden());
  EXPECT_FALSE(form->edStartOffTime->isHidden());

  // In BPM mode, "Master BPM" hides the own tempo and its label.
  form->cbEffect->setCurrentIndex(1);
  form->ckTempoBPM->click();
  EXPECT_TRUE(p.UseBpm());
  // Its state is not assumed: it is switched off first, so the own tempo fields are seen before
  // the second click hides them.
  if (form->ckBPMMaster->isChecked())
    form->ckBPMMaster->click();
  EXPECT_FALSE(form->edBPM->isHidden());
  EXPECT_FALSE(form->lbSpeed->isHidden());
  form->ckBPMMaster->click();
  EXPECT_TRUE(p.UseMasterBpm());
  for (QWidget *w : std::initializer_list<QWidget *>{form->edBPM, form->edBPMDiv, form->lbSpeed})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  EXPECT_FALSE(form->ckBPMMaster->isHidden());

  // "Group as fixture": every master parameter, inside an extra function too; never a group's.
  TWizardParameterContext insideEF;
  insideEF.IsMaster = true;
  insideEF.RunInsideEF = true;
  insideEF.Devices = &show.devices;
  TWizardParameterDimmers efMaster(insideEF);
  struct TGroupRuleCase {
    const char *what;
    TWizardParameterDimmers *parameter;
    bool shown;
  };
  // The group's case stands last, which leaves the form bound to a parameter of the show and not
  // to efMaster, a local that is gone before the form is.
  const TGroupRuleCase rules[] = {
      {"the master wizard's", show.Master().WizardParameterDimmers, true},
      {"a master parameter inside an extra function", &efMaster, true},
      {"a group wizard's", show.Group(0).WizardParameterDimmers, false},
  };
  for (const TGroupRuleCase &c : rules) {
    SCOPED_TRACE(c.what);
    Edit(*c.parameter);
    // Effect 3 has the sequence block; with effect 0 the tick would be hidden for a master
    // parameter too.
    form->cbEffect->setCurrentIndex(3);
    EXPECT_EQ(!form->ckGroupAsFixture->isHidden(), c.shown);
  }
}

TEST_F(TDimmersEditorCase, FieldsAreWrittenInTheParametersUnitsAndADivisionOfFourIsKept) {
  TWizardParameterDimmers &p = Edit(*show.Group(0).WizardParameterDimmers);
  ASSERT_EQ(p.Entries().size(), 8u) << "two fixtures of four cells";
  form->lstPresets->setCurrentRow(0);
  form->lstPresetsClick();
  EXPECT_EQ(form->edBPMDiv->value(), 4);
  // The tempo is stored times one hundred, 9000 for 90, and the speed in cycles: 5 x 40 = 200 ms.
  EXPECT_EQ(form->edBPM->value(), 90);
  EXPECT_EQ(form->edSpeed->value(), 200);
  EXPECT_EQ(p.SelectedName(), QStringLiteral("Div four"));

  form->cbEffect->setCurrentIndex(5);
  // Two values come from the fixed-value buttons and one is typed and then added. The stored text
  // must keep the order of the clicks: 255, 17, 0.
  form->btAdd255->click();
  form->edAddValue->setValue(17);
  form->btAdd->click();
  form->btAdd0->click();
  form->edFadeIn->setValue(130);
  form->edDimmer->setValue(300);  // clamped to a byte by the edit
  struct TWrittenCase {
    const char *what;
    int actual, expected;
  };
  // 130 ms is 3 cycles of 40 with 10 left over, and 300 ends as 255. The division and the tempo
  // came from the preset and must pass through the write-backs untouched.
  const TWrittenCase written[] = {
      {"the division kept", p.TempoDiv(), 4},
      {"the tempo kept", p.TempoBPMx100(), 9000},
      {"the fade in cycles, remainder dropped", p.FadeTimeIn(), 3},
      {"the on value", p.ValueOn(), 255},
      {"the effect", p.EffectId(), 5},
  };
  for (const TWrittenCase &c : written)
    EXPECT_EQ(c.actual, c.expected) << c.what;
  EXPECT_EQ(p.GetValueListString(), QStringLiteral("255,17,0"));
  EXPECT_TRUE(p.SelectedName().isEmpty()) << "an edited parameter no longer follows its preset";
  EXPECT_EQ(p.Entries().size(), 8u);

  // Saved as a new preset and loaded again: the same settings.
  ASSERT_TRUE(form->SaveNewPreset(QStringLiteral("Values")));
  TWizardParameterItem *saved = show.presets.WizarParameterListDimmers.FindByName(QStringLiteral("Values"));
  ASSERT_NE(saved, nullptr);
  // Another effect is chosen first, so that the 5 found afterwards must come from the saved
  // preset, which stands at row 1 behind "Div four".
  form->cbEffect->setCurrentIndex(0);
  form->lstPresets->setCurrentRow(1);
  form->lstPresetsClick();
  EXPECT_EQ(form->cbEffect->currentIndex(), 5);
  EXPECT_EQ(form->lstParam2->count(), 3);
  EXPECT_EQ(form->edBPMDiv->value(), 4);
}

// ---- Macro editor

namespace {

// Four fixtures in group 0 with macros: two ordinary ones that share a name, one marked for 3D
// only and one marked as a pixel fixture. The form is bound to group 0's macro parameter, and
// Rows() reads a list widget from top to bottom.
struct TMacroEditorCase : ::testing::Test {
  TWizardsUiShow show;
  std::unique_ptr<TfrmWizardConfigParameterMacro> form;

  void AddFixture(const QString &name, int group, const QStringList &macros, bool only3D = false,
                  bool pixel = false) {
    auto d = WizFixture(name, 10 * show.devices.Count() + 1, group, {CHANNEL_DIMMER});
    for (const QString &m : macros)
      d->Macros.Add(m)->Add(1, 10);
    d->OnlyFor3D = only3D;
    d->IsForSuperColor = pixel;
    show.devices.AddDevice(std::move(d));
  }
  void SetUp() override {
    CLOCK_TIME = 40;
    // "circle" in small letters shows that the sort ignores case: it comes between "Blink" and
    // "Fast strobe", where an order by character code would put it last. "Fast strobe" is on both
    // fixtures and must appear once.
    AddFixture(QStringLiteral("Spot 1"), 0, {"Zig Zag", "circle", "Fast strobe"});
    AddFixture(QStringLiteral("Spot 2"), 0, {"Fast strobe", "Blink"});
    AddFixture(QStringLiteral("Only 3D"), 0, {"Hidden 3D"}, true);
    AddFixture(QStringLiteral("Pixels"), 0, {"Pixel show"}, false, true);
    show.wizards->ReloadParameters();
    TWizardsUiShow::AddPresets(show.presets.WizarParameterListMacro,
                               {{"Div four", "List=Blink,Speed=5,UseBPM=1,UseMasterBPM=0,BPM=9000,BPMDiv=4"}});
  }
  TWizardParameterMacro &Edit() {
    form = std::make_unique<TfrmWizardConfigParameterMacro>();
    TWizardParameterMacro &p = *show.Group(0).WizardParameterMacro;
    form->Bind({}, &p, &show.presets, &show.presets.WizarParameterListMacro, show.wizards);
    return p;
  }
  QStringList Rows(const QListWidget *l) const {
    QStringList rows;
    for (int i = 0; i < l->count(); ++i)
      rows << l->item(i)->text();
    return rows;
  }
};

}  // namespace

TEST_F(TMacroEditorCase, TheChoiceHoldsEachNameOnceAndTheListIsWrittenAsItStands) {
  TWizardParameterMacro &p = Edit();
  // One row per name across fixtures, sorted; 3D-only and pixel fixtures add nothing.
  EXPECT_EQ(Rows(form->lstParam1),
            (QStringList{"Blink", "circle", "Fast strobe", "Zig Zag"}));
  // No effect choice; every control visible but the tempo row, which follows the tempo mode.
  EXPECT_EQ(form->findChild<QComboBox *>(QStringLiteral("cbEffect")), nullptr);
  for (QWidget *w : std::initializer_list<QWidget *>{form->lstParam1, form->lstParam2, form->ckWizardStopOnListEnd,
                                                     form->edAlternate, form->ckMirrorEffect, form->ckReverse,
                                                     form->ckMaxSpeedOnAudio, form->cbSequence, form->edSpeed})
    EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();

  // Names with blanks, and a name no fixture has, written back as they stand.
  for (const char *name : {"Zig Zag", "Fast strobe"}) {
    form->lstParam1->setCurrentItem(form->lstParam1->findItems(QLatin1String(name), Qt::MatchExactly).first());
    form->btAdd->click();
  }
  EXPECT_EQ(p.MacroList(), (QStringList{"Zig Zag", "Fast strobe"}));
  // The list is set on the parameter behind the form's back, so "Gone Macro" reaches the preset
  // only if saving reads the parameter and not the list on screen.
  p.SetMacroList({QStringLiteral("Zig Zag"), QStringLiteral("Gone Macro"), QStringLiteral("Fast strobe")});
  form->lstPresets->setCurrentRow(-1);
  ASSERT_TRUE(form->SaveNewPreset(QStringLiteral("Blanks")));
  TWizardParameterItem *saved = show.presets.WizarParameterListMacro.FindByName(QStringLiteral("Blanks"));
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(saved->Image.isEmpty()) << "a new macro preset has no picture";
  // Emptied so that the three names read next must come from the preset at row 1.
  p.SetMacroList({});
  form->lstPresets->setCurrentRow(1);
  form->lstPresetsClick();
  EXPECT_EQ(Rows(form->lstParam2), (QStringList{"Zig Zag", "Gone Macro", "Fast strobe"}));
  // A change of another field writes the whole list back, the unknown name included, and drops the
  // link to the preset.
  form->edAlternate->setValue(2);
  EXPECT_EQ(p.MacroList(), (QStringList{"Zig Zag", "Gone Macro", "Fast strobe"}));
  EXPECT_EQ(p.Alternate(), 2);
  EXPECT_TRUE(p.SelectedName().isEmpty());

  // A beat division of 4 shown and kept while other fields change.
  form->lstPresets->setCurrentRow(0);
  form->lstPresetsClick();
  EXPECT_EQ(form->edBPMDiv->value(), 4);
  EXPECT_TRUE(form->ckTempoBPM->isChecked());
  EXPECT_TRUE(form->edSpeed->isHidden());
  form->ckReverse->click();
  form->ckWizardStopOnListEnd->click();
  EXPECT_EQ(p.TempoDiv(), 4);
  EXPECT_TRUE(p.Reverse());
  EXPECT_TRUE(p.StopOnListEnd());
  EXPECT_EQ(p.MacroList(), QStringList{"Blink"});
}
