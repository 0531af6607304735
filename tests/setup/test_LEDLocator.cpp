// The LED channel locator: the cursor walk, the noted strips and their counts, the locate
// pattern in the buffer the output sends, the panels created and the output state on closing.
#include "setup/frShowSetUpLEDLocator.h"

#include "PatchTestUtil.h"

#include "common/ModalDialogs.h"
#include "model/ChannelProcessing.h"
#include "engine/ShowDefinition.h"
#include "model/classDevices.h"
#include "fixtures/LEDLocator.h"
#include "fixtures/PatchEditor.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sButton.h"
#include "ui/sComboBox.h"
#include "ui/sEdit.h"
#include "ui/sListView.h"
#include "ui/sSpinEdit.h"

#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Skips index 0, which belongs to no channel: channels count from 1, so 0/1 is at index 1. Only
// full brightness, 255, counts as lit.
int ledLocatorLitCount(const TDMXArrayExt &buffer) {
  return int(std::count(buffer.begin() + 1, buffer.end(), 255));
}

// Universes count from 0 and channels from 1, so 0/512 is index 512 and 1/1 is index 513. The
// range is not checked.
int ledLocatorAt(const TDMXArrayExt &buffer, int universe, int channel) {
  return buffer[size_t(universe) * 512 + size_t(channel)];
}

// Tests the locator at two levels. The first tests give a TLEDLocator this fixture's own buffer,
// move its cursor, note rows and read the lit channels back. The window tests go through the
// controls instead and look at the shared POLocateLEDs buffer and the two global output flags.
// Those flags outlive a test, so they are saved before each one and put back afterwards.
class LEDLocatorTest : public ::testing::Test {
public:
  void SetUp() override {
    pSetEnglish();
    pSetEnglish1();
    buffer = std::make_unique<TDMXArrayExt>();
    buffer->fill(0);
    savedLocate = wpLocateLEDs.load();
    savedCanProcess = wpCanProcessInterfaces.load();
  }
  // Runs even when an ASSERT ends a test early with its window still open, so changed flags do not
  // leak into the next test.
  void TearDown() override {
    wpLocateLEDs.store(savedLocate);
    wpCanProcessInterfaces.store(savedCanProcess);
  }
  // Notes start and end rows at the given (universe, channel) pairs, in order.
  void note(TLEDLocator &locator, std::initializer_list<std::pair<TLEDLocatorCursor, TLEDLocatorCursor>> rows) {
    // AddStart and AddEnd note wherever the cursor stands, so each needs its move first. The
    // cursor is left on the last end.
    for (const auto &[start, end] : rows) {
      locator.MoveCursor(start.Universe, start.Channel);
      locator.AddStart();
      locator.MoveCursor(end.Universe, end.Channel);
      locator.AddEnd();
    }
  }

  std::unique_ptr<TDMXArrayExt> buffer;
  bool savedLocate = false, savedCanProcess = false;
};

TEST_F(LEDLocatorTest, ChannelStepsIntoTheNeighbouringUniverseAndStopsAtTheEnds) {
  struct Case {
    int universe, channel;
    TLEDLocatorCursor expected;
  };
  const Case cases[] = {
      {0, 513, {1, 1}},       // up at 0/512
      {1, 0, {0, 512}},       // down at 1/1
      {0, 0, {0, 1}},         // down at 0/1 stays
      {511, 513, {511, 512}}, // up at 511/512 stays
      {7, 300, {7, 300}},
  };
  for (const Case &c : cases) {
    TLEDLocator locator(*buffer);
    // The cases share one buffer, so it is darkened first; otherwise a channel lit by the previous
    // case could spoil the count of one.
    locator.ClearBuffer();
    // The returned position is the corrected one, which is what the buffer is checked against:
    // asking for 0/513 must light 1/1.
    const TLEDLocatorCursor at = locator.MoveCursor(c.universe, c.channel);
    EXPECT_EQ(at, c.expected) << c.universe << "/" << c.channel;
    EXPECT_EQ(ledLocatorAt(*buffer, at.Universe, at.Channel), 255);
    EXPECT_EQ(ledLocatorLitCount(*buffer), 1) << "only the cursor is lit";
  }
}

// The count includes both ends and runs across universes: 0/511 to 1/1 is 513 - 511 + 1 = 3. The
// text shown in the row and the count given to a panel are checked apart, because a one-channel
// row shows an error and still makes a panel.
TEST_F(LEDLocatorTest, CountsOfNotedRows) {
  struct Case {
    TLEDLocatorCursor start, end;
    QString count;
    int creatable; // the count a panel would get; -1: none
  };
  const Case cases[] = {
      {{0, 1}, {0, 510}, QStringLiteral("510"), 510},
      {{0, 511}, {1, 1}, QStringLiteral("3"), 3},
      {{0, 5}, {0, 5}, QStringLiteral("ERROR: "), 1}, // shown as an error, still one channel
      {{2, 5}, {1, 5}, QStringLiteral("ERROR: "), -1}, // end before start
  };
  for (const Case &c : cases) {
    TLEDLocator locator(*buffer);
    note(locator, {{c.start, c.end}});
    ASSERT_EQ(locator.Rows().size(), 1u);
    EXPECT_EQ(locator.Rows()[0].Count, c.count);
    QStringList problems;
    const auto panels = locator.PanelsToCreate(QStringLiteral("p"), 2, 0, problems);
    EXPECT_EQ(panels.empty() ? -1 : panels[0].Count, c.creatable);
    // A row that cannot make a panel is left out silently; it is not reported as a problem.
    EXPECT_TRUE(problems.isEmpty());
  }
  // The row keeps its numbers as text, so a value that is no number has to be caught when the
  // count is worked out.
  TLEDLocatorRow notNumbers{QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("9"), {}};
  EXPECT_EQ(LEDLocatorRowCount(notNumbers), -1);
}

TEST_F(LEDLocatorTest, NotingStartsAndEndsFillsRows) {
  TLEDLocator locator(*buffer);
  locator.MoveCursor(0, 10);
  locator.AddStart();
  locator.AddStart();
  EXPECT_EQ(locator.Rows().size(), 1u) << "the same start twice keeps one row";

  TLEDLocator endFirst(*buffer);
  endFirst.MoveCursor(0, 20);
  endFirst.AddEnd();
  endFirst.MoveCursor(0, 11);
  endFirst.AddStart();
  ASSERT_EQ(endFirst.Rows().size(), 1u) << "an end then a start fill one row";
  // Both ends count: 20 - 11 + 1 = 10.
  EXPECT_EQ(endFirst.Rows()[0].Count, QStringLiteral("10"));
  // The cursor, the start and the end are lit; nothing else.
  EXPECT_EQ(ledLocatorAt(*buffer, 0, 11), 255);
  EXPECT_EQ(ledLocatorAt(*buffer, 0, 20), 255);
  // The cursor still stands on the start, 0/11, so three marks light only two channels. The count
  // also shows that 0/10, where the first locator left its cursor in this same buffer, is dark
  // again.
  EXPECT_EQ(ledLocatorLitCount(*buffer), 2);
}

TEST_F(LEDLocatorTest, PanelsAlternateAndJoinTheList) {
  TLEDLocator locator(*buffer);
  // At three channels per column these rows of 30, 60 and 9 channels become panels of 10, 20 and 3
  // columns.
  note(locator, {{{0, 1}, {0, 30}}, {{0, 31}, {0, 90}}, {{1, 1}, {1, 9}}});
  locator.MoveCursor(2, 1);
  locator.AddStart(); // a row without an end creates nothing
  QStringList problems;
  const std::vector<TLEDPanelSpec> panels = locator.PanelsToCreate(QStringLiteral("panel"), 2, 0, problems);
  ASSERT_EQ(panels.size(), 3u);

  auto devices = PatchTestDevices();
  int structureChanges = 0, pauses = 0;
  // The editor's hooks only count here, but the pause hook must also call f, or no panel would be
  // added.
  TPatchEditor editor(TPatchRefs{devices.get(),
                                 [&](const std::function<void()> &f) {
                                   ++pauses;
                                   f();
                                 },
                                 [&] { ++structureChanges; },
                                 {}});
  QString error;
  const std::vector<TDevice *> added = editor.AddLedPanels(panels, error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  ASSERT_EQ(added.size(), 3u);
  // All three panels go in under one pause and one structure change, not one for each panel.
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(structureChanges, 1);
  struct Expect {
    const char *name;
    int start, cols;
    bool inverted;
  };
  // A start channel counts on through the universes, so 1/1 becomes 513. The direction flips from
  // panel to panel, so only the second is inverted.
  const Expect expected[] = {{"panel1", 1, 10, false}, {"panel2", 31, 20, true}, {"panel3", 513, 3, false}};
  for (size_t i = 0; i < 3; ++i) {
    TDevice *d = devices->GetDevice(QString::fromLatin1(expected[i].name));
    ASSERT_NE(d, nullptr) << expected[i].name;
    EXPECT_EQ(d->FixType, ftLEDPanel);
    EXPECT_EQ(d->StartChannel, expected[i].start);
    EXPECT_EQ(d->GetLedFrameCols(), expected[i].cols);
    EXPECT_EQ(d->GetLedFrameRows(), 1);
    EXPECT_EQ(d->LedFrameInvertHorizontal, expected[i].inverted) << expected[i].name;
  }

  // Prefixes that leave no name create nothing.
  for (const QString &prefix : {QString(), QStringLiteral("   ")})
    EXPECT_TRUE(locator.PanelsToCreate(prefix, 2, 0, problems).empty());
  EXPECT_TRUE(editor.AddLedPanels({}, error).empty());
  EXPECT_EQ(pauses, 1) << "nothing to add takes no pause";
}

TEST_F(LEDLocatorTest, RemovingDarkensTheNotedChannels) {
  TLEDLocator locator(*buffer);
  note(locator, {{{0, 1}, {0, 30}}, {{3, 1}, {4, 9}}});
  locator.MoveCursor(9, 9);
  // Four noted ends and the cursor, all on different channels.
  EXPECT_EQ(ledLocatorLitCount(*buffer), 5);
  // Rows count from 0, so this is the second one, whose ends lie in universes 3 and 4.
  locator.Remove(1);
  EXPECT_EQ(ledLocatorAt(*buffer, 3, 1), 0);
  EXPECT_EQ(ledLocatorAt(*buffer, 4, 9), 0);
  locator.Remove(7); // no such row
  locator.RemoveAll();
  EXPECT_TRUE(locator.Rows().empty());
  EXPECT_EQ(ledLocatorLitCount(*buffer), 1);
  EXPECT_EQ(ledLocatorAt(*buffer, 9, 9), 255) << "only the cursor stays lit";
}

TEST_F(LEDLocatorTest, FarUniversesGoDarkWhenTheCursorLeaves) {
  TLEDLocator locator(*buffer);
  locator.MoveCursor(100, 5);
  EXPECT_EQ(ledLocatorAt(*buffer, 100, 5), 255);
  locator.MoveCursor(0, 1);
  EXPECT_EQ(ledLocatorAt(*buffer, 100, 5), 0) << "beyond the sweep's universes too";
  // The sweep rebuilds universes 0..63 once and then stops.
  int steps = 1;
  while (locator.SweepStep())
    ++steps;
  EXPECT_EQ(steps, LED_LOCATOR_SWEEP_UNIVERSES);
}

TEST_F(LEDLocatorTest, WindowKeepsTheOutputStateItFound) {
  // Something an earlier session left lit in a far universe.
  POLocateLEDs.channels[200 * 512 + 7] = 255;
  for (const bool offline : {true, false}) {
    wpLocateLEDs.store(false);
    // Both starting states are tried, since a window that simply switched the flag off or on when
    // closing would pass one of them.
    wpCanProcessInterfaces.store(!offline);
    TfrmShowSetUpLEDLocator window(nullptr, nullptr, {});
    window.show();
    EXPECT_TRUE(wpLocateLEDs.load());
    EXPECT_TRUE(wpCanProcessInterfaces.load()) << "the locator's output goes out";
    EXPECT_EQ(POLocateLEDs.channels[200 * 512 + 7], 0);
    EXPECT_EQ(ledLocatorLitCount(POLocateLEDs.channels), 1);
    EXPECT_EQ(ledLocatorAt(POLocateLEDs.channels, 0, 1), 255);
    // Closing has to undo both flags: locating ends, and processing returns to what it was before
    // the window opened.
    ClickPatchButton(window.btOk);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(wpLocateLEDs.load());
    EXPECT_EQ(wpCanProcessInterfaces.load(), !offline) << "offline " << offline;
  }
}

TEST_F(LEDLocatorTest, ChannelKeysStepByOneTenAndHundred) {
  TfrmShowSetUpLEDLocator window(nullptr, nullptr, {});
  window.show();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    TLEDLocatorCursor expected;
  };
  // Each case goes on from the one before, so their order matters. From 0/1 the channel goes 2,
  // 12, 112 and back to 102.
  const Case cases[] = {
      {Qt::Key_Up, Qt::NoModifier, {0, 2}},
      {Qt::Key_Up, Qt::ControlModifier, {0, 12}},
      {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, {0, 112}},
      {Qt::Key_Down, Qt::ControlModifier, {0, 102}},
  };
  for (const Case &c : cases) {
    QTest::keyClick(window.edChannel, c.key, c.modifiers);
    EXPECT_EQ(window.Locator().Cursor(), c.expected);
    EXPECT_EQ(window.edChannel->value(), c.expected.Channel);
  }
  // At the edge of a universe the step carries over into the universe field: up from 0/512 shows
  // 1/1, and down from there returns to 0/512.
  window.edChannel->setValue(512);
  QTest::keyClick(window.edChannel, Qt::Key_Up);
  EXPECT_EQ(window.edUniverse->value(), 1);
  EXPECT_EQ(window.edChannel->value(), 1);
  QTest::keyClick(window.edChannel, Qt::Key_Down);
  EXPECT_EQ(window.edUniverse->value(), 0);
  EXPECT_EQ(window.edChannel->value(), 512);
  EXPECT_TRUE(window.tmrArtNet->isActive()) << "a channel change starts the sweep";
  ClickPatchButton(window.btOk);
}

TEST_F(LEDLocatorTest, CreateDialogMakesThePanelsAndCloses) {
  std::vector<TLEDPanelSpec> created;
  // Stands in for the patch: it keeps a copy of the panels for the checks below and answers with
  // how many were made.
  TfrmShowSetUpLEDLocator window(nullptr, nullptr, [&](const std::vector<TLEDPanelSpec> &panels) {
    created = panels;
    return int(panels.size());
  });
  window.show();
  // Channel 1 is noted as the start and 30 as the end, which completes one row with a count of 30.
  for (int channel : {1, 30}) {
    window.edChannel->setValue(channel);
    ClickPatchButton(channel == 1 ? window.btAddStart : window.btAddEnd);
  }
  ASSERT_EQ(window.lstChannels->topLevelItemCount(), 1);
  EXPECT_EQ(window.lstChannels->topLevelItem(0)->text(4), QStringLiteral("30"));
  bool checked = false;
  // Registered before the click on btCreate, because the dialog is answered while that click is
  // still running.
  whenShown<TfrmShowSetupLEDLocatorCreatePanels>([&](TfrmShowSetupLEDLocatorCreatePanels *d) {
    // The result is kept in checked, which starts false, so the test also fails if the dialog
    // never appears.
    checked = d->cbColorMode->count() == 36 && d->cbColorMode->itemText(0) == QStringLiteral("1 Ch->1 Color") &&
              d->cbColorMode->itemText(35) == QStringLiteral("4 Chs->GRBW") && d->edName->text() == "panel";
    // The chosen list positions arrive unchanged in the panel as ColorMode 2 and Dir 1.
    d->cbColorMode->setCurrentIndex(2);
    d->cbDir->setCurrentIndex(1);
    ClickPatchButton(d->btOk);
  });
  ClickPatchButton(window.btCreate);
  EXPECT_TRUE(checked);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].Count, 30);
  EXPECT_EQ(created[0].ColorMode, 2);
  EXPECT_EQ(created[0].Dir, 1);
  // Creating panels also closes the locator window itself, and with it the locate output.
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_FALSE(wpLocateLEDs.load());
}

} // namespace
