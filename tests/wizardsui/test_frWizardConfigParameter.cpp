// The preset editor: presets saved, saved over, deleted, moved and imported in the show's lists;
// the tempo written into the running parameter in its own units; Ctrl+C.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "WizardsUiTestUtil.h"
#include "common/ModalDialogs.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "ui/DMXUtils.h"
#include "ui/ScreenDPI.h"
#include "ui/frImageEditor.h"
#include "ui/frInputDialog.h"
#include "ui/frInputDialogTextColorImage.h"
#include "ui/sBitBtn.h"
#include "ui/sButton.h"
#include "ui/sEdit.h"
#include "ui/language.h"
#include "wizards/ui/frWizardConfigParameter.h"

namespace {

struct TEditorCase : ::testing::Test {
  TWizardsUiShow show;
  TfrmWizardConfigParameter editor;
  QStringList fired;
  TWizardParameterChannel &dimmer() { return *show.Group(0).WizardParameterDimmer; }
  TWizardParameterList &dimmerList() { return show.presets.WizarParameterListDimmer; }

  void SetUp() override {
    CLOCK_TIME = 40;
    show.AddDimmer(0);
    TWizardsUiShow::AddPresets(dimmerList(), {{"Chase", "EffectId=2,Speed=10"},
                                              {"Slow Fade", "EffectId=3,Speed=50"},
                                              {"Strobe", "EffectId=1,Speed=3"}});
    show.wizards->ReloadParameters();
  }
  void Bind(TWizardParameter &p, TWizardParameterList &list) {
    editor.Bind(
        [this](TWizardController *, TWizardParameterItem *item, const QString &className) {
          fired << item->Name + u':' + className;
        },
        &p, &show.presets, &list, show.wizards);
  }
  QStringList Names(const TWizardParameterList &list) const {
    QStringList names;
    for (const auto &item : list.Items)
      names << item->Name;
    return names;
  }
};

}  // namespace

TEST(WizardConfigParameter, TypedPresetNamesAreCleanedAndCut) {
  const struct {
    const char *typed;
    QString stored;
  } cases[] = {
      {"  a/b++ ", QStringLiteral("a_b__")},
      {"Fast (2)", QStringLiteral("Fast (2)")},
      {"\xc3\xa9t\xc3\xa9", QStringLiteral("_t_")},
      {"   ", QString()},
      {"12345678901234567890123456789012345678901234567890", QStringLiteral("1234567890123456789012345678901234567890")},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TfrmWizardConfigParameter::CleanPresetName(QString::fromUtf8(c.typed)), c.stored) << c.typed;
}

TEST_F(TEditorCase, OpeningFindsTheSelectedPresetAndSwitchesTheParameterOn) {
  // A name the list does not hold: no row, Save disabled, the parameter switched on.
  dimmer().SetSelectedName(QStringLiteral("Gone"));
  dimmer().SetOff(true);
  Bind(dimmer(), dimmerList());
  EXPECT_EQ(editor.lstPresets->currentRow(), -1);
  EXPECT_FALSE(editor.btSave->isEnabled());
  EXPECT_FALSE(dimmer().Off());
  EXPECT_EQ(editor.lstPresets->count(), 3);

  // A name found without regard to case: its row, Save, and the moves that can be made.
  TfrmWizardConfigParameter second;
  dimmer().SetSelectedName(QStringLiteral("slow fade"));
  second.Bind({}, &dimmer(), &show.presets, &dimmerList(), show.wizards);
  EXPECT_EQ(second.lstPresets->currentRow(), 1);
  EXPECT_TRUE(second.btSave->isEnabled());
  EXPECT_TRUE(second.btPresetsUp->isEnabled());
  EXPECT_TRUE(second.btPresetsDown->isEnabled());
}

TEST_F(TEditorCase, TempoIsWrittenInCyclesAndBeatsTruncating) {
  Bind(dimmer(), dimmerList());
  // At a 40 ms output period, 100 ms is 2 cycles, shown again as 80.
  editor.edSpeed->setValue(100);
  EXPECT_EQ(dimmer().Speed(), 2);
  editor.Bind({}, &dimmer(), &show.presets, &dimmerList(), show.wizards);
  EXPECT_EQ(editor.edSpeed->value(), 80);

  // BPM x 100, shown with the fraction dropped; the division unchanged; the switches.
  editor.ckTempoBPM->click();
  EXPECT_TRUE(dimmer().UseBpm());
  editor.edBPM->setValue(128);
  EXPECT_EQ(dimmer().TempoBPMx100(), 12800);
  editor.edBPMDiv->setValue(0);
  EXPECT_EQ(dimmer().TempoDiv(), 0);
  dimmer().SetTempoBPMx100(12899);
  editor.Bind({}, &dimmer(), &show.presets, &dimmerList(), show.wizards);
  EXPECT_EQ(editor.edBPM->value(), 128);
  EXPECT_TRUE(editor.ckTempoBPM->isChecked());

  // While the controls are filled nothing reaches the parameter.
  editor.canSetWizard = false;
  editor.edSpeed->setValue(400);
  EXPECT_EQ(dimmer().Speed(), 2);
  editor.canSetWizard = true;
}

TEST_F(TEditorCase, SequenceRowZeroIsTheDefaultSequence) {
  auto seq = std::make_unique<TDevicesSequence>();
  seq->SetName(QStringLiteral("Left to right"));
  show.devices.DevicesSequences().Items.push_back(std::move(seq));
  dimmer().SetDevicesSequence(QStringLiteral("Unknown"));
  Bind(dimmer(), dimmerList());
  ASSERT_EQ(editor.cbSequence->count(), 2);
  EXPECT_EQ(editor.cbSequence->itemText(0), QStringLiteral("default"));
  EXPECT_EQ(editor.cbSequence->currentIndex(), 0);
  editor.cbSequence->setCurrentIndex(1);
  EXPECT_EQ(dimmer().DevicesSequence(), QStringLiteral("Left to right"));
  editor.cbSequence->setCurrentIndex(0);
  EXPECT_EQ(dimmer().DevicesSequence(), QString());
}

TEST_F(TEditorCase, SaveNewRefusesEmptyAndUsedNamesAndAddsOthersUnselected) {
  TScopedMessageCapture messages;
  Bind(dimmer(), dimmerList());
  dimmer().SetSpeed(7);
  EXPECT_FALSE(editor.SaveNewPreset(QStringLiteral("STROBE")));
  EXPECT_FALSE(editor.SaveNewPreset(QStringLiteral("  ")));
  EXPECT_EQ(messages.errors.size(), 2);
  EXPECT_TRUE(editor.SaveNewPreset(QStringLiteral(" my/one ")));
  ASSERT_EQ(dimmerList().Count(), 4);
  EXPECT_EQ(dimmerList().Get(3)->Name, QStringLiteral("my_one"));
  EXPECT_EQ(dimmerList().Get(3)->GetValueAsInteger(QStringLiteral("Speed")), 7);
  EXPECT_EQ(editor.lstPresets->count(), 4);
  EXPECT_EQ(editor.lstPresets->currentRow(), -1);
}

TEST_F(TEditorCase, SaveNewThroughTheNameDialogAsksAgainAfterARefusedName) {
  TScopedMessageCapture messages;
  Bind(dimmer(), dimmerList());
  int shown = 0;
  std::function<void(TfrmInputDialog *)> answer = [&](TfrmInputDialog *d) {
    ++shown;
    if (shown == 1) {
      d->edValueText->setText(QStringLiteral("chase"));  // used: asked again
      whenShown<TfrmInputDialog>(answer);
    } else {
      EXPECT_EQ(d->edValueText->text(), QStringLiteral("chase"));
      d->edValueText->setText(QStringLiteral("Wave+1"));
    }
    d->accept();
  };
  whenShown<TfrmInputDialog>(answer);
  editor.btSaveNewClick();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(Names(dimmerList()).last(), QStringLiteral("Wave_1"));
  EXPECT_EQ(messages.errors.size(), 1);
}

TEST_F(TEditorCase, SaveOverFiresTheUpdateWithTheClassNameAndReloadsRunningWizards) {
  // Group 0 runs "Chase"; the editor edits the master's dimmer and saves over "Chase".
  show.Group(0).WizardParameterDimmer->LoadPreset(0);
  ASSERT_EQ(show.Group(0).WizardParameterDimmer->SelectedName(), QStringLiteral("Chase"));
  TWizardParameterChannel &master = *show.Master().WizardParameterDimmer;
  master.LoadPreset(0);
  Bind(master, dimmerList());
  ASSERT_EQ(editor.lstPresets->currentRow(), 0);
  master.SetSpeed(33);
  editor.btSave->click();
  EXPECT_EQ(fired, QStringList{QStringLiteral("Chase:TWizardParameterChannel")});
  EXPECT_EQ(dimmerList().Get(0)->GetValueAsInteger(QStringLiteral("Speed")), 33);
  EXPECT_EQ(show.Group(0).WizardParameterDimmer->Speed(), 33);
}

TEST_F(TEditorCase, DeletingAndMovingPresets) {
  Bind(dimmer(), dimmerList());
  // Moving the first up or the last down changes nothing.
  editor.lstPresets->setCurrentRow(0);
  editor.btPresetsUpClick();
  editor.lstPresets->setCurrentRow(2);
  editor.btPresetsDownClick();
  EXPECT_EQ(Names(dimmerList()), (QStringList{"Chase", "Slow Fade", "Strobe"}));
  editor.lstPresets->setCurrentRow(0);
  editor.btPresetsDownClick();
  EXPECT_EQ(Names(dimmerList()), (QStringList{"Slow Fade", "Chase", "Strobe"}));
  EXPECT_EQ(editor.lstPresets->currentRow(), 1);

  // Deleting the selected preset selects and loads the one that followed it.
  editor.mnuRemovePresetClick();
  EXPECT_EQ(Names(dimmerList()), (QStringList{"Slow Fade", "Strobe"}));
  EXPECT_EQ(editor.lstPresets->currentRow(), 1);
  EXPECT_EQ(dimmer().SelectedName(), QStringLiteral("Strobe"));
  // Deleting the last one leaves nothing selected.
  editor.mnuRemovePresetClick();
  EXPECT_EQ(editor.lstPresets->currentRow(), -1);
  EXPECT_FALSE(editor.btSave->isEnabled());
  editor.mnuRemoveAllPresetsClick();
  EXPECT_EQ(dimmerList().Count(), 0);
}

TEST_F(TEditorCase, ImportTable) {
  QTemporaryDir dir;
  auto write = [&](const char *name, const QByteArray &text) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
  };
  const QString colourOnly = write("colours.show",
                                   "<vandrel version=\"1\"><wizardparameters><color>"
                                   "<item name=\"Red\" params=\"ColorList=Red\" image=\"\"/>"
                                   "<item name=\"Blue\" params=\"ColorList=Blue\" image=\"\"/>"
                                   "</color><dimmer/></wizardparameters></vandrel>");
  const QString notXml = write("broken.show", "this is not xml <<<");
  const QString otherRoot = write("other.show", "<devices/>");
  const QString newer = write("newer.show",
                              "<vandrel version=\"X99\"><wizardparameters><dimmer>"
                              "<item name=\"Z\" params=\"\"/></dimmer></wizardparameters></vandrel>");
  const QString old = write("old.show",
                            "<vandrel version=\"40\"><wizardparameters><gobo>"
                            "<item name=\"G1\" params=\"EffectId=1\"/></gobo></wizardparameters></vandrel>");
  const QString garbage = write("garbage.show",
                                "<vandrel version=\"1\"><wizardparameters><strobe>"
                                "<item name=\"S\" params=\",,=,==x,%%,Speed=abc\"/></strobe></wizardparameters></vandrel>");
  TWizardsUiShow::AddPresets(show.presets.WizarParameterListColor, {{"Old", "ColorList=White"}});
  Bind(dimmer(), dimmerList());
  const QString programVersion = wpVersion;
  wpVersion = QStringLiteral("2025");

  TScopedMessageCapture messages;
  const QStringList dimmers = Names(dimmerList());
  // Only the colour list is replaced; the dimmer section without items keeps its presets.
  EXPECT_TRUE(editor.ImportFile(colourOnly));
  EXPECT_EQ(Names(show.presets.WizarParameterListColor), (QStringList{"Red", "Blue"}));
  EXPECT_EQ(Names(dimmerList()), dimmers);
  EXPECT_TRUE(messages.errors.isEmpty());

  // Not XML, and XML without a "vandrel" root: the plain invalid-file error, nothing changed.
  EXPECT_FALSE(editor.ImportFile(notXml));
  EXPECT_FALSE(editor.ImportFile(otherRoot));
  ASSERT_EQ(messages.errors.size(), 2);
  for (const QString &e : messages.errors)
    EXPECT_TRUE(e.startsWith(lErrInvalidFileVeltrano)) << e.toStdString();
  // A missing file: nothing at all.
  EXPECT_FALSE(editor.ImportFile(dir.filePath(QStringLiteral("missing.show"))));
  EXPECT_EQ(messages.errors.size(), 2);

  // A newer version the operator declines: nothing changes.
  TMessageDialogHook previous = InstallMessageDialogHook([](const TMessageDialogRequest &) { return mrNo; });
  EXPECT_FALSE(editor.ImportFile(newer));
  EXPECT_EQ(Names(dimmerList()), dimmers);
  InstallMessageDialogHook(previous);

  // An old version is imported without a copy of the other show beside it.
  const QStringList before = QDir(dir.path()).entryList(QDir::Files);
  EXPECT_TRUE(editor.ImportFile(old));
  EXPECT_EQ(Names(show.presets.WizarParameterListGobo), QStringList{"G1"});
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);

  // Garbage parameter texts are the engine's business: the preset is read, nothing breaks.
  EXPECT_TRUE(editor.ImportFile(garbage));
  EXPECT_EQ(Names(show.presets.WizarParameterListStrobe), QStringList{"S"});
  wpVersion = programVersion;
}

TEST_F(TEditorCase, CtrlCCopiesTheParameterTextWithOtherModifiersToo) {
  Bind(dimmer(), dimmerList());
  editor.show();
  QApplication::clipboard()->setText(QStringLiteral("before"));
  QTest::keyClick(editor.lstPresets, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), dimmer().GetParameter());
  editor.hide();
}

// "Edit..." opens the program's picture editor on the preset's picture; what the operator drew
// is the picture that saving the preset stores, and a cancelled editor changes nothing.
TEST_F(TEditorCase, EditDrawsThePictureThePresetStores) {
  SetImageEditorHook([](QWidget *owner, const QString &image) {
    QString edited = image;
    ImageEditorEdit(owner, edited);
    return edited;
  });
  TWizardParameterChannel &master = *show.Master().WizardParameterDimmer;
  master.LoadPreset(0);
  Bind(master, dimmerList());
  ASSERT_EQ(editor.lstPresets->currentRow(), 0);
  ASSERT_TRUE(editor.btChangeImage->isEnabled());
  const QString before = dimmerList().Get(0)->Image;
  struct TCase {
    bool ok;
    QString stored;
  } cases[] = {{false, before}, {true, QStringLiteral("O")}};
  for (const TCase &c : cases) {
    whenShown<TfrmImageEditor>([&](TfrmImageEditor *d) {
      // Ctrl and blue in the palette fill the picture.
      const int s = ScaleToScreen(20);
      QTest::mouseClick(d->imgColors, Qt::LeftButton, Qt::ControlModifier, QPoint(3 * s + s / 2, 2 * s + s / 2));
      QTest::mouseClick(c.ok ? d->btOK : d->btCancel, Qt::LeftButton);
    });
    QTest::mouseClick(editor.btChangeImage, Qt::LeftButton);
    editor.btSave->click();
    EXPECT_EQ(dimmerList().Get(0)->Image, c.stored) << c.ok;
  }
  SetImageEditorHook({});
}
