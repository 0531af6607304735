// The default-value and the limit editors, clicked where the operator clicks: the rows a fixture
// shows, the guard that writes nothing before a row was chosen, "Off", "All off", "Auto", "<->"
// and "Reset all"; and the patch window's Extras buttons that open them.
#include "PatchTestUtil.h"
#include "common/ModalDialogs.h"

#include "model/ChannelProcessing.h"
#include "engine/ShowDefinition.h"
#include "model/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classMinMax.h"
#include "setup/frDefaultChannelValues.h"
#include "setup/frMinMax.h"
#include "ui/language.h"
#include "ui/sCheckBox.h"
#include "ui/sListBox.h"
#include "ui/sPageControl.h"
#include "ui/sSpinEdit.h"
#include "engine/classWizardPosition.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// The fixture list's item of that name, clicked.
void chooseEditorFixture(TChannelTableEditor &editor, const QString &name) {
  const auto found = editor.lstFixtures->findItems(name, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  editor.lstFixtures->scrollToItem(found.front());
  QTest::mouseClick(editor.lstFixtures->viewport(), Qt::LeftButton, {},
                    editor.lstFixtures->visualItemRect(found.front()).center());
}

void clickEditorRow(TChannelTableEditor &editor, int index) {
  QTreeWidgetItem *row = editor.lstTable->topLevelItem(index);
  ASSERT_NE(row, nullptr);
  editor.lstTable->scrollToItem(row);
  QTest::mouseClick(editor.lstTable->viewport(), Qt::LeftButton, {}, editor.lstTable->visualItemRect(row).center());
}

// Types a value into a number box as the operator does.
void typeEditorValue(TsSpinEdit *box, int value) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QString::number(value));
}

// The row cells: universe, channel, the values, the description.
QStringList editorRow(const TChannelTableEditor &editor, int index) {
  QStringList cells;
  const QTreeWidgetItem *row = editor.lstTable->topLevelItem(index);
  for (int k = 0; row && k < editor.lstTable->columnCount() - 1; ++k)
    cells << row->text(k);
  return cells;
}

TDevice *addEditorHead(TDevices &devices, const QString &name, int32_t start) {
  TDevice *d = AddPatchTestFixture(devices, name, start, 4, ftMovingHead);
  for (auto [type, channel] : {std::pair{CHANNEL_PAN, 1}, std::pair{CHANNEL_PANFINE, 2}, std::pair{CHANNEL_TILT, 3}}) {
    d->SetChannelAvailable(type, true);
    d->ChannelType[static_cast<size_t>(type)] = channel;
  }
  return d;
}

class ChannelTableEditorsTest : public ::testing::Test {
protected:
  void SetUp() override {
    pConfigLanguage();
    FChannelCount = ChannelCount.load();
    ChannelCount = 1024;
    PODefaultChannelValues.ResetChannelsFull();
    ResetChannelMinMax();
    devices = PatchTestDevices();
    AddPatchTestFixture(*devices, QStringLiteral("Wide"), 1, 80);
    AddPatchTestFixture(*devices, QStringLiteral("Last"), 512, 1);
    addEditorHead(*devices, QStringLiteral("Head"), 101);
    AddPatchTestFixture(*devices, QStringLiteral("Second"), 513, 2);
    AddPatchTestFixture(*devices, QStringLiteral("Panel"), 600, 30, ftLEDPanel);
    devices->RefreshChannelTypes();
  }
  void TearDown() override {
    ChannelCount = FChannelCount;
    PODefaultChannelValues.ResetChannelsFull();
    ResetChannelMinMax();
    wpAutoDefaultChannelValuesUseWizardCenter = false;
  }
  std::unique_ptr<TDevices> devices;
  TWizardFixturePositionsList positions;

private:
  int32_t FChannelCount = 0;
};

} // namespace

TEST_F(ChannelTableEditorsTest, RowsOfAFixture) {
  TfrmDefaultChannelValues editor;
  editor.Load(devices.get(), &positions);
  editor.show();
  QStringList listed;
  for (int i = 0; i < editor.lstFixtures->count(); ++i)
    listed << editor.lstFixtures->item(i)->text();
  EXPECT_EQ(listed, (QStringList{"Wide", "Last", "Head", "Second"}));
  EXPECT_EQ(editor.lstDefaultValues->topLevelItemCount(), 0);
  chooseEditorFixture(editor, QStringLiteral("Wide"));
  EXPECT_EQ(editor.lstDefaultValues->topLevelItemCount(), 64);
  chooseEditorFixture(editor, QStringLiteral("Second"));
  EXPECT_EQ(editorRow(editor, 0), (QStringList{"1", "001", lWizardParametersOff}));
  // Only universe 0 in use: the dimmer on 512 shows its one row, the fixture at 513 none.
  ChannelCount = 512;
  chooseEditorFixture(editor, QStringLiteral("Last"));
  EXPECT_EQ(editor.lstDefaultValues->topLevelItemCount(), 1);
  EXPECT_EQ(editorRow(editor, 0), (QStringList{"0", "512", lWizardParametersOff}));
  chooseEditorFixture(editor, QStringLiteral("Second"));
  EXPECT_EQ(editor.lstDefaultValues->topLevelItemCount(), 0);
}

// Typing before a row was chosen writes nothing; a chosen row takes typed values and "Off";
// "All off" clears every channel in use.
TEST_F(ChannelTableEditorsTest, DefaultValuesAreWrittenOnlyForAChosenRow) {
  TfrmDefaultChannelValues editor;
  editor.Load(devices.get(), &positions);
  editor.show();
  chooseEditorFixture(editor, QStringLiteral("Head"));
  typeEditorValue(editor.edValue, 42);
  for (int c = 101; c <= 104; ++c)
    EXPECT_EQ(PODefaultChannelValues.channels[static_cast<size_t>(c)], -1) << c;
  clickEditorRow(editor, 1);
  EXPECT_EQ(editor.edValue->value(), 0);  // "Off" reads 0
  typeEditorValue(editor.edValue, 200);
  EXPECT_EQ(PODefaultChannelValues.channels[102], 200);
  EXPECT_EQ(editorRow(editor, 1)[2], "200");
  clickEditorRow(editor, 3);
  EXPECT_EQ(PODefaultChannelValues.channels[104], -1);  // loading the row wrote nothing
  clickEditorRow(editor, 1);
  EXPECT_EQ(editor.edValue->value(), 200);
  ClickPatchButton(editor.btOff);
  EXPECT_EQ(PODefaultChannelValues.channels[102], -1);
  EXPECT_EQ(editorRow(editor, 1)[2], lWizardParametersOff);
  PODefaultChannelValues.channels[1] = 9;
  PODefaultChannelValues.channels[900] = 9;
  ClickPatchButton(editor.btAllOff);
  EXPECT_EQ(PODefaultChannelValues.channels[1], -1);
  EXPECT_EQ(PODefaultChannelValues.channels[900], -1);
}

// "Auto" without the "* All center" position, and with it while the show uses it.
TEST_F(ChannelTableEditorsTest, AutoFillsPanAndTilt) {
  struct TCase {
    bool withPosition;
    QStringList values;
  } cases[] = {
      {false, {"127", "127", "127", lWizardParametersOff}},
      {true, {"156", "64", "78", lWizardParametersOff}},
  };
  for (const TCase &c : cases) {
    positions.Clear();
    positions.CheckDefaultPositions();
    if (c.withPosition)
      positions.GetPositions(ALL_CENTER_POSITION_NAME)->SetPosition(QStringLiteral("Head"), 40000, 20000);
    wpAutoDefaultChannelValuesUseWizardCenter = true;
    PODefaultChannelValues.channels[1] = 55;
    TfrmDefaultChannelValues editor;
    editor.Load(devices.get(), &positions);
    editor.show();
    chooseEditorFixture(editor, QStringLiteral("Head"));
    ClickPatchButton(editor.btAuto);
    QStringList values;
    for (int i = 0; i < 4; ++i)
      values << editorRow(editor, i)[2];
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(PODefaultChannelValues.channels[1], -1);
  }
}

// "<->" on a row with 0 and 255 inverts the channel; typing before a row was chosen writes
// nothing; closing keeps the limits by fixture; "Reset all" closes with every channel 0..255.
TEST_F(ChannelTableEditorsTest, MinMaxSwapResetAndKeep) {
  TMinMaxTable table;
  TfrmMinMax editor;
  editor.Load(&table, devices.get());
  editor.show();
  chooseEditorFixture(editor, QStringLiteral("Head"));
  typeEditorValue(editor.edMax, 100);
  EXPECT_EQ(channelMaxTable.channels[101], 255);
  clickEditorRow(editor, 0);
  EXPECT_EQ(std::pair(editor.edMin->value(), editor.edMax->value()), std::pair(0, 255));
  ClickPatchButton(editor.btChange);
  EXPECT_EQ(std::pair(channelMinTable.channels[101], channelMaxTable.channels[101]), std::pair(255, 0));
  EXPECT_EQ(editorRow(editor, 0), (QStringList{"0", "101", "255", "0"}));
  clickEditorRow(editor, 2);
  typeEditorValue(editor.edMax, 100);
  EXPECT_EQ(channelMaxTable.channels[103], 100);
  editor.Finish();
  EXPECT_EQ(table.maxDeviceKeyValueList.GetCount() > 0, true);
  // The limits follow the fixture when it moves.
  devices->GetDevice(QStringLiteral("Head"))->StartChannel = 201;
  table.loadMinMaxTable(*devices);
  EXPECT_EQ(std::pair(channelMinTable.channels[201], channelMaxTable.channels[203]), std::pair(255, 100));
  EXPECT_EQ(channelMaxTable.channels[103], 255);

  ClickPatchButton(editor.btReset);
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_FALSE(editor.isVisible());
  for (int c : {201, 203})
    EXPECT_EQ(std::pair(channelMinTable.channels[static_cast<size_t>(c)], channelMaxTable.channels[static_cast<size_t>(c)]),
              std::pair(0, 255));
  EXPECT_EQ(table.maxDeviceKeyValueList.GetCount(), 0);
}

// The Extras tab opens both editors; the default-value editor switches the automatic table off
// first, so the levels set by hand are not rebuilt under the operator.
TEST_F(ChannelTableEditorsTest, ExtrasButtonsOpenTheEditors) {
  wpAutoDefaultChannelValues = true;
  TfrmShowSetUp window;
  TShowSetUpOptions options;
  options.Devices = devices.get();
  options.WizardFixturePositionsList = &positions;
  window.Load(options);
  window.show();
  window.pcMain->setCurrentWidget(window.tsChannelDef);
  bool defaults = false, limits = false;
  whenShown<TfrmDefaultChannelValues>([&](TfrmDefaultChannelValues *editor) {
    defaults = editor->lstFixtures->count() == 4;
    ClickPatchButton(editor->btOk);
  });
  ClickPatchButton(window.btDefaultChannelValues);
  EXPECT_TRUE(defaults);
  EXPECT_FALSE(window.ckDefaultChannelValuesAuto->isChecked());
  EXPECT_FALSE(wpAutoDefaultChannelValues);
  whenShown<TfrmMinMax>([&](TfrmMinMax *editor) {
    limits = editor->lstFixtures->count() == 4;
    ClickPatchButton(editor->btOk);
  });
  ClickPatchButton(window.btMinMax);
  EXPECT_TRUE(limits);
  window.Finish();
}
