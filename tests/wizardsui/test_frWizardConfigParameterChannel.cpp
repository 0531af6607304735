// The channel parameter editor: the controls each effect shows, the named-value combos, the
// value list written as one comma text, the timings in output cycles, and the matrix controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "WizardsUiTestUtil.h"
#include "model/DMXPublic.h"
#include "model/classControls.h"
#include "platform/CommaText.h"
#include "wizards/ui/frWizardConfigParameterChannel.h"
#include "wizards/ui/frameWizardParameter.h"

namespace {

// Each test opens the editor on a gobo parameter through Edit, then drives the form's controls and
// reads the parameter back. The list of value names comes from outside the fixture, so whatever
// SetUp adds to it has to be taken out again in TearDown.
struct TChannelEditorCase : ::testing::Test {
  TWizardsUiShow show;
  std::unique_ptr<TfrmWizardConfigParameterChannel> form;
  TDeviceParameterList *names = nullptr;
  // True only if SetUp found the list empty and filled it; TearDown then knows that clearing it
  // removes nothing that was there before.
  bool ownNames = false;

  void SetUp() override {
    CLOCK_TIME = 40;
    // The device goes in before ReloadParameters, and only after that is group 2's gobo parameter
    // asked for its channel type.
    show.devices.AddDevice(WizFixture(QStringLiteral("G1"), 10, 2, {CHANNEL_GOBO1}));
    show.wizards->ReloadParameters();
    names = ChannelTypeParam(show.Group(2).WizardParameterGobo->GetChannelType());
    ASSERT_NE(names, nullptr);
    ownNames = names->Count() == 0;
    if (ownNames) {
      // The tests look up "Star" and "Open Gobo", so a list that is already filled must hold both.
      // "Open Gobo" has a blank and starts with another entry's name, which makes it the hard case
      // for the value list.
      names->AddNew(QStringLiteral("Open"), QString());
      names->AddNew(QStringLiteral("Open Gobo"), QString());
      names->AddNew(QStringLiteral("Star"), QString());
    }
    // Tests refer to these by row: 0 takes its value by name, 1 takes it as the number 20.
    TWizardsUiShow::AddPresets(show.presets.WizarParameterListGobo,
                               {{"Named", "EffectId=1,ParameterValueOn=Star,ValueOn=10"},
                                {"Plain", "EffectId=1,ValueOn=20"}});
  }
  // The form goes first, so no editor is alive while its names are cleared. This also runs when
  // the ASSERT in SetUp fails; ownNames is still false then, so the null pointer is not used.
  void TearDown() override {
    form.reset();
    if (ownNames)
      names->Clear();
  }
  // Builds a fresh form on each call and destroys the one before, so pointers to the old form's
  // controls must not be kept. Calling it again on the same parameter shows how stored values are
  // read back.
  TWizardParameterChannel &Edit(TWizardParameterChannel &p) {
    form = std::make_unique<TfrmWizardConfigParameterChannel>();
    form->Bind({}, &p, &show.presets, &show.presets.WizarParameterListGobo, show.wizards);
    return p;
  }
  // Asks isHidden rather than isVisible: the form is never shown, and isVisible would be false for
  // each control. A name without a widget is left out, so it shows up as a difference from the
  // expected list.
  QStringList Visible() const {
    QStringList shown;
    for (const QString &name : TfrmWizardConfigParameterChannel::EffectControlNames())
      if (auto *w = form->findChild<QWidget *>(name); w && !w->isHidden())
        shown << name;
    shown.sort();
    return shown;
  }
};

QStringList sorted(QStringList l) {
  l.sort();
  return l;
}

}  // namespace

TEST_F(TChannelEditorCase, EachEffectShowsItsControls) {
  Edit(*show.Group(2).WizardParameterGobo);
  // The expected rows hold for the millisecond tempo; in BPM mode other controls would show.
  ASSERT_TRUE(form->ckTempoMs->isChecked());
  const QStringList tempo{"ckTempoMs", "ckTempoBPM", "edSpeed", "lbSpeed", "ckMaxSpeedOnAudio"};
  const QStringList values{"lbValues", "cbDimmer", "edDimmer", "cbDimmerOff", "edDimmerOff"};
  const QStringList fades{"ckFadeIn", "lbTimeIn", "edFadeIn", "lbFadeInMs", "ckFadeOut", "lbTimeOut", "edFadeOut",
                          "lbFadeOutMs"};
  const QStringList list{"cbAddValue", "edAddValue", "btAdd", "btRemove", "btParamUp", "btParamDown", "lstParam2",
                         "btAdd255", "btAdd127", "btAdd0", "bv1", "bv2", "cbSequence", "lbSequence"};
  // The row number is the effect number, and the loop reads EFFECT_COUNT rows, so a new effect
  // needs a row here. Effect 4 has no tempo controls, and effect 6 has its own speed field,
  // edSpeedMatrix.
  const QStringList expected[] = {
      {"lbValues", "cbDimmer", "edDimmer"},
      tempo + values + fades + QStringList{"ckMirrorEffect", "lbAlternate", "edAlternateCountOn", "edAlternateCountOff", "bv3"},
      tempo + values + fades + QStringList{"ckMirrorEffect", "bv3"},
      tempo + values + QStringList{"lbIncrease", "edIncrease", "ckMirrorEffect", "ckReverse", "bv3"},
      values + fades,
      tempo + fades + list + QStringList{"ckMirrorEffect", "lbAlternate", "edAlternateCountOn", "ckStopOnLastPosition", "ckReverse", "bv3"},
      {"lbValues", "edDimmer", "edDimmerOff", "ckMatrixValue", "ckMatrixUseGlobal", "pnlMatrixPresets",
       "edSpeedMatrix", "lbSpeed", "ckMaxSpeedOnAudio", "pnlMatrix", "btMatrix"},
  };
  for (int effect = 0; effect < TfrmWizardConfigParameterChannel::EFFECT_COUNT; ++effect) {
    form->cbEffect->setCurrentIndex(effect);
    EXPECT_EQ(show.Group(2).WizardParameterGobo->EffectId(), effect);
    EXPECT_EQ(Visible(), sorted(expected[effect])) << "effect " << effect;
  }
  // Matrix: the values are shown but fixed; the preview refreshes. A parameter without an
  // effect slot of its own opens no effect window.
  EXPECT_FALSE(form->edDimmer->isEnabled());
  EXPECT_FALSE(form->edDimmerOff->isEnabled());
  // The loop left the form on its last effect, the matrix, which is what these checks rely on.
  EXPECT_TRUE(form->MatrixPreviewRunning());
  // Ticked first so that the button has something to undo: both the box and the parameter's flag
  // must be off afterwards.
  form->ckMatrixUseGlobal->setChecked(true);
  form->btMatrixClick();
  EXPECT_FALSE(form->ckMatrixUseGlobal->isChecked());
  EXPECT_FALSE(show.Group(2).WizardParameterGobo->UseMatrixGlobal());

  // In BPM mode with the master tempo the own tempo and the audio tick hide.
  form->cbEffect->setCurrentIndex(1);
  form->ckTempoBPM->click();
  EXPECT_TRUE(show.Group(2).WizardParameterGobo->UseBpm());
  EXPECT_FALSE(form->ckBPMMaster->isHidden());
  // The own tempo with the audio tick, then the master tempo without either.
  if (form->ckBPMMaster->isChecked())
    form->ckBPMMaster->click();
  // The conditional click above brings the box to off from either state, so the next click is
  // certain to switch it on.
  EXPECT_FALSE(show.Group(2).WizardParameterGobo->UseMasterBpm());
  EXPECT_FALSE(form->edBPM->isHidden());
  EXPECT_FALSE(form->ckMaxSpeedOnAudio->isHidden());
  form->ckBPMMaster->click();
  EXPECT_TRUE(show.Group(2).WizardParameterGobo->UseMasterBpm());
  EXPECT_TRUE(form->edBPM->isHidden());
  EXPECT_TRUE(form->ckMaxSpeedOnAudio->isHidden());
  EXPECT_FALSE(form->ckBPMMaster->isHidden());
}

TEST_F(TChannelEditorCase, GroupAsFixtureOnlyForTheMastersOwnParameter) {
  Edit(*show.Master().WizardParameterGobo);
  form->cbEffect->setCurrentIndex(1);
  EXPECT_FALSE(form->ckGroupAsFixture->isHidden());
  form->ckGroupAsFixture->click();
  EXPECT_TRUE(show.Master().WizardParameterGobo->GroupAsFixture());
  Edit(*show.Group(2).WizardParameterGobo);
  // Same effect as for the master, so the parameter being edited is the only difference that can
  // hide the box.
  form->cbEffect->setCurrentIndex(1);
  EXPECT_TRUE(form->ckGroupAsFixture->isHidden());
}

TEST_F(TChannelEditorCase, NamedValuesFollowThePresetsAndAnUnknownNameSurvivesAWrite) {
  TWizardParameterChannel &p = Edit(*show.Group(2).WizardParameterGobo);
  EXPECT_EQ(form->cbDimmer->itemText(0), QStringLiteral("Value"));
  // One more than the names, for the "Value" entry at index 0 that hands control to the number
  // field.
  EXPECT_EQ(form->cbDimmer->count(), names->Count() + 1);

  // Setting the row and calling the handler together stand in for the operator's click on the
  // preset.
  form->lstPresets->setCurrentRow(0);
  form->lstPresetsClick();
  EXPECT_EQ(form->cbDimmer->currentText(), QStringLiteral("Star"));
  EXPECT_FALSE(form->edDimmer->isEnabled());
  form->lstPresets->setCurrentRow(1);
  form->lstPresetsClick();
  EXPECT_EQ(form->cbDimmer->currentIndex(), 0);
  EXPECT_TRUE(form->edDimmer->isEnabled());
  // An unrelated edit, to see that writing the form back keeps the number 20 from "Plain" and
  // brings in no name.
  form->edSpeed->setValue(400);
  EXPECT_TRUE(p.ParameterValueOn().isEmpty());
  EXPECT_EQ(p.ValueOn(), 20);
  EXPECT_TRUE(p.SelectedName().isEmpty());  // edited: no longer the preset

  // A name the channel type does not list is shown as an extra entry and written back.
  p.SetParameterValueOn(QStringLiteral("Mystery"));
  // The parameter was changed behind the form's back, so a new form is needed to pick up the name.
  Edit(p);
  EXPECT_EQ(form->cbDimmer->currentText(), QStringLiteral("Mystery"));
  // Must differ from the 400 already shown, as a spin box reports only real changes and nothing
  // would be written otherwise.
  form->edSpeed->setValue(440);
  EXPECT_EQ(p.ParameterValueOn(), QStringLiteral("Mystery"));
  // The extra entry goes when a preset with a listed name is loaded.
  form->lstPresets->setCurrentRow(0);
  form->lstPresetsClick();
  EXPECT_EQ(form->cbDimmer->findText(QStringLiteral("Mystery")), -1);
}

TEST_F(TChannelEditorCase, TheValueListKeepsNamesWithBlanksAsOneEntry) {
  TWizardParameterChannel &p = Edit(*show.Group(2).WizardParameterGobo);
  // Effect 5 is the one whose controls include the value list.
  form->cbEffect->setCurrentIndex(5);
  form->lstParam2->clear();
  form->cbAddValue->setCurrentIndex(form->cbAddValue->findText(QStringLiteral("Open Gobo")));
  form->btAddClick();
  EXPECT_EQ(form->lstParam2->currentRow(), -1);  // the new row is not selected
  // Back to "Value", so the next add takes the number from edAddValue instead of a name.
  form->cbAddValue->setCurrentIndex(0);
  form->edAddValue->setValue(42);
  form->btAddClick();
  form->btAdd127->click();
  form->edIncrease->setValue(30);  // any other field
  // Parsed back, the text must give three entries; a blank that split the name would give four.
  EXPECT_EQ(CommaTextToList(p.GetValueListString()),
            (QStringList{QStringLiteral("Open Gobo"), QStringLiteral("42"), QStringLiteral("127")}));
  // Unknown entries pass to the parameter as they are.
  form->lstParam2->addItem(QStringLiteral("x1"));
  // The item above was put in the list directly. This press adds a fifth entry and writes the
  // whole list, so "x1" reaches the parameter at index 3.
  form->btAdd0->click();
  EXPECT_EQ(CommaTextToList(p.GetValueListString()).size(), 5);
  EXPECT_EQ(CommaTextToList(p.GetValueListString())[3], QStringLiteral("x1"));
}

TEST_F(TChannelEditorCase, TimesAreStoredInOutputCycles) {
  TWizardParameterChannel &p = Edit(*show.Group(2).WizardParameterGobo);
  form->cbEffect->setCurrentIndex(1);
  // The output period is 40 ms and fractions are dropped: 100 / 40 gives 2, 130 / 40 gives 3 and
  // 200 / 40 gives 5.
  form->edSpeed->setValue(100);
  EXPECT_EQ(p.Speed(), 2);
  form->edFadeIn->setValue(130);
  EXPECT_EQ(p.DoFadeTimeIn(), 3);
  form->edStartOffTime->setValue(200);
  EXPECT_EQ(p.StartOffTime(), 5);
  form->lstPresets->setCurrentRow(-1);
  Edit(p);
  // Read back from whole cycles, so the typed remainder is gone: 2 * 40 = 80 and 3 * 40 = 120.
  EXPECT_EQ(form->edSpeed->value(), 80);
  EXPECT_EQ(form->edFadeIn->value(), 120);
  // Values outside a spin edit's range are shown clamped.
  p.SetAlternateCountOn(400);
  Edit(p);
  EXPECT_EQ(form->edAlternateCountOn->value(), 50);
}

TEST_F(TChannelEditorCase, EfOnAChannelFrameOpensTheChannelEditor) {
  TWizardParameterFrameRefs refs;
  refs.WizardParameter = show.Group(2).WizardParameterGobo;
  refs.WizardParameterListController = &show.presets;
  refs.WizardParameterList = &show.presets.WizarParameterListGobo;
  refs.WizardController = show.wizards;
  TfrmWizardParameterChannel frame(nullptr, refs);
  QString opened;
  // Has to be armed before the click: the editor opens as a modal window and the click does not
  // return until it closes. The timer fires inside that window's event loop, notes its class and
  // closes it. If no window opens, the text stays empty and the check fails.
  QTimer::singleShot(0, [&] {
    if (QWidget *w = QApplication::activeModalWidget()) {
      opened = QString::fromLatin1(w->metaObject()->className());
      w->close();
    }
  });
  frame.btParameters->click();
  EXPECT_EQ(opened, QStringLiteral("TfrmWizardConfigParameterChannel"));
}
