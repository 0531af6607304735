// The pad channel pickers: the entries and their reading back, the sources, adding, removing
// and ordering on the pad's own lists (through the pads' guard), the X/Y exclusion and the
// base point and amplitude.
#include <gtest/gtest.h>

#include <QTest>

#include "PadTestUtil.h"
#include "model/ChannelDefinition.h"
#include "pads/frPadSelectChannel.h"
#include "pads/frPadSelectXYChannel.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sComboBox.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sSpinEdit.h"
#include "ui/sBitBtn.h"

namespace {

// Counts the guard's use and that every change ran inside it.
struct TCountingPadsGuard : IPadsGuard {
  // depth counts the Enter calls still open, so 0 at the end of a case proves each one was matched
  // by a Leave. entered never goes down, so it gives the total number of uses.
  int depth = 0, entered = 0;
  void Enter() override {
    ++depth;
    ++entered;
  }
  void Leave() override { --depth; }
};

// guard is declared before pads, so it is built first and destroyed last. The pointer handed to
// SetGuard therefore stays valid for as long as pads lives.
struct TPickerShow : TPadFixture {
  TCountingPadsGuard guard;
  TPads pads{Refs()};
  std::unique_ptr<TPad> pad = NewPad(pkPSine);
  TPickerShow() {
    // The cases compare English texts such as "Universe 0", so the language has to be set before a
    // picker is loaded.
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    pads.SetGuard(&guard);
    // Entry 0 stands for the LED generator's own device.
    auto generator = std::make_unique<TDevice>();
    generator->DeviceName = QStringLiteral("LED generator");
    generator->StartChannel = 0;
    // Added in the constructor, so it comes ahead of the fixtures that a case adds later.
    devices.AddDevice(std::move(generator));
  }
  // Two channels named "Dim" and "Col" (the channel groups), from start.
  void dimmer(const QString &name, int start) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = name;
    d->StartChannel = start;
    // The count matches the two names below, one for each channel: with start 513, "Dim" is
    // channel 513 and "Col" is 514.
    d->ChannelCount = 2;
    d->ChannelDesc = QStringList{QStringLiteral("Dim"), QStringLiteral("Col")};
    devices.AddDevice(std::move(d));
  }
  static QStringList texts(const QListWidget &list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
      out << list.item(i)->text();
    return out;
  }
  // The handler is called directly after the index is set, so the list is refilled without relying
  // on a user's selection. A text that is not found gives index -1, which leaves no source
  // selected.
  static void pickSource(TPadSelectChannelBase &picker, const QString &text) {
    picker.cbShowChannels->setCurrentIndex(picker.cbShowChannels->findText(text));
    picker.cbShowChannelsSelect();
  }
  // The first row with the prefix wins. "0/1" also fits "0/10", but channel 1 comes earlier in the
  // list, so it is found as long as it is still available.
  static void pickAvailable(TPadSelectChannelBase &picker, const QString &startsWith) {
    for (int i = 0; i < picker.lst->count(); ++i)
      if (picker.lst->item(i)->text().startsWith(startsWith)) {
        picker.lst->setCurrentRow(i);
        return;
      }
    // This failure does not stop the case; it carries on with whatever row was current before.
    ADD_FAILURE() << "not available: " << startsWith.toStdString();
  }
};

} // namespace

// Channels count from 1 and a universe holds 512 of them. The universe is (channel - 1) / 512 and
// the second number is the remainder plus 1, so 512 is "0/512" and 513 is "1/1". The description
// follows only where a fixture covers the channel.
TEST(PadSelectChannel, EntriesShowUniverseAndChannelAndReadBack) {
  TPickerShow show;
  show.dimmer(QStringLiteral("Par"), 513);
  struct TEntryCase {
    int channel;
    QString entry;
  };
  const TEntryCase cases[] = {
      {1, QStringLiteral("0/1")},
      {512, QStringLiteral("0/512")},
      {513, QStringLiteral("1/1 - Par - Dim")},
      {514, QStringLiteral("1/2 - Par - Col")},
      {CHANNEL_COUNT_CONST, QStringLiteral("47/512")},
  };
  for (const TEntryCase &c : cases) {
    EXPECT_EQ(TPadSelectChannelBase::ChannelEntry(&show.devices, c.channel), c.entry) << c.channel;
    EXPECT_EQ(TPadSelectChannelBase::EntryChannel(c.entry), c.channel) << c.channel;
  }
  // Text without a readable universe and channel reads back as 0, which cannot be confused with a
  // real channel because those start at 1.
  for (const char *bad : {"", "x", "/5", "a/b - c"})
    EXPECT_EQ(TPadSelectChannelBase::EntryChannel(QLatin1String(bad)), 0) << bad;
}

TEST(PadSelectChannel, SourcesAreUniversesFixturesAndGroups) {
  struct TSourceCase {
    bool withFixtures;
    int expectedCount;
  };
  // With fixtures there are 48 universes, 2 fixtures and 2 groups. Both fixtures use the same
  // channel names, so these merge into two groups instead of four.
  for (const TSourceCase &c : {TSourceCase{false, 48}, TSourceCase{true, 48 + 2 + 2}}) {
    TPickerShow show;
    if (c.withFixtures) {
      show.dimmer(QStringLiteral("Par"), 1);
      show.dimmer(QStringLiteral("Par2"), 3);
      auto only3d = std::make_unique<TDevice>();
      only3d->DeviceName = QStringLiteral("Model");
      only3d->OnlyFor3D = true;
      show.devices.AddDevice(std::move(only3d));
    }
    TfrmPadSelectChannel picker;
    ASSERT_TRUE(picker.Load(show.pad.get(), &show.devices, &show.pads));
    QStringList sources;
    for (int i = 0; i < picker.cbShowChannels->count(); ++i)
      sources << picker.cbShowChannels->itemText(i);
    EXPECT_EQ(sources.size(), c.expectedCount) << sources.join(u'|').toStdString();
    EXPECT_EQ(sources.first(), QStringLiteral("Universe 0"));
    EXPECT_EQ(sources.at(47), QStringLiteral("Universe 47"));
    EXPECT_FALSE(sources.contains(QStringLiteral("Fixtures LED generator")));
    EXPECT_FALSE(sources.contains(QStringLiteral("Fixtures Model")));
    EXPECT_EQ(picker.lst->count(), 512); // universe 0 at the start
    if (c.withFixtures) {
      EXPECT_EQ(sources.mid(48), (QStringList{QStringLiteral("Fixtures Par"), QStringLiteral("Fixtures Par2"),
                                               QStringLiteral("C.G Dim"), QStringLiteral("C.G Col")}));
      // A group lists its channels in order.
      TPickerShow::pickSource(picker, QStringLiteral("C.G Col"));
      // Par starts at 1 and Par2 at 3, so their "Col" channels are 2 and 4.
      EXPECT_EQ(TPickerShow::texts(*picker.lst),
                (QStringList{QStringLiteral("0/2 - Par - Col"), QStringLiteral("0/4 - Par2 - Col")}));
    }
  }
}

TEST(PadSelectChannel, AddRemoveAndOrderActOnThePadsListInsideTheGuard) {
  TPickerShow show;
  TfrmPadSelectChannel picker;
  ASSERT_TRUE(picker.Load(show.pad.get(), &show.devices, &show.pads));
  const TPadSelectChannelBase::TChosenColumn &col = picker.Columns[0];
  EXPECT_FALSE(col.btAdd->isEnabled());
  // An entry without a description adds; it leaves the available list.
  picker.lst->setCurrentRow(4);
  ASSERT_TRUE(col.btAdd->isEnabled());
  QTest::mouseClick(col.btAdd, Qt::LeftButton);
  EXPECT_EQ(show.pad->SelectedChannels.Items(), (std::vector<int32_t>{5}));
  EXPECT_EQ(picker.lst->count(), 511);
  // Row 4 held channel 5. Once that has gone, channel 6 moves up into the row and stays current,
  // so the next click on Add takes it without a new pick.
  EXPECT_EQ(picker.lst->currentItem()->text(), QStringLiteral("0/6"));
  QTest::mouseClick(col.btAdd, Qt::LeftButton);
  TPickerShow::pickAvailable(picker, QStringLiteral("0/1"));
  QTest::mouseClick(col.btAdd, Qt::LeftButton);
  EXPECT_EQ(show.pad->SelectedChannels.Items(), (std::vector<int32_t>{5, 6, 1}));
  EXPECT_EQ(TPickerShow::texts(*col.lstPad), (QStringList{"0/5", "0/6", "0/1"}));
  // The total equals the three adds, so loading the picker and picking rows must not enter the
  // guard by themselves.
  EXPECT_EQ(show.guard.entered, 3);
  EXPECT_EQ(show.guard.depth, 0);

  // Up on the first and down on the last do nothing; otherwise the entry moves and stays picked.
  col.lstPad->setCurrentRow(0);
  EXPECT_FALSE(col.btUp->isEnabled());
  // The disabled button would swallow a click, so the handler is called directly to test its own
  // limit. Its arguments are the column and the direction, -1 for up.
  picker.btMoveClick(0, -1);
  col.lstPad->setCurrentRow(2);
  EXPECT_FALSE(col.btDown->isEnabled());
  picker.btMoveClick(0, 1);
  EXPECT_EQ(show.pad->SelectedChannels.Items(), (std::vector<int32_t>{5, 6, 1}));
  QTest::mouseClick(col.btUp, Qt::LeftButton);
  EXPECT_EQ(show.pad->SelectedChannels.Items(), (std::vector<int32_t>{5, 1, 6}));
  // The selection follows channel 1 from row 2 to row 1, so the Remove click below acts on that
  // same channel.
  EXPECT_EQ(col.lstPad->currentRow(), 1);
  EXPECT_EQ(TPickerShow::texts(*col.lstPad), (QStringList{"0/5", "0/1", "0/6"}));

  // A removed channel is offered again.
  QTest::mouseClick(col.btRemove, Qt::LeftButton);
  EXPECT_EQ(show.pad->SelectedChannels.Items(), (std::vector<int32_t>{5, 6}));
  EXPECT_EQ(col.lstPad->currentRow(), 1);
  // Channel 1 comes back at the top, in channel order, and not at the end of the list.
  EXPECT_EQ(picker.lst->item(0)->text(), QStringLiteral("0/1"));
  QTest::mouseClick(col.btRemoveAll, Qt::LeftButton);
  EXPECT_EQ(show.pad->SelectedChannels.Count(), 0);
  EXPECT_EQ(picker.lst->count(), 512);
  QTest::mouseClick(col.btAddAll, Qt::LeftButton);
  EXPECT_EQ(show.pad->SelectedChannels.Count(), 512);
  EXPECT_EQ(picker.lst->count(), 0);
  EXPECT_FALSE(col.btAddAll->isEnabled());
  EXPECT_EQ(show.guard.depth, 0);
}

// Availability goes by channel number, not by source: channel 1, taken from the universe, is then
// missing from both the fixture and the group "Dim". Add all therefore adds only channel 2.
TEST(PadSelectChannel, AChannelCoveredByTwoSourcesIsChosenOnce) {
  TPickerShow show;
  show.dimmer(QStringLiteral("Par"), 1);
  TfrmPadSelectChannel picker;
  ASSERT_TRUE(picker.Load(show.pad.get(), &show.devices, &show.pads));
  picker.lst->setCurrentRow(0);
  picker.btAddClick(0);
  TPickerShow::pickSource(picker, QStringLiteral("Fixtures Par"));
  EXPECT_EQ(TPickerShow::texts(*picker.lst), QStringList{QStringLiteral("0/2 - Par - Col")});
  picker.btAddAllClick(0);
  TPickerShow::pickSource(picker, QStringLiteral("C.G Dim"));
  EXPECT_EQ(picker.lst->count(), 0);
  EXPECT_EQ(show.pad->SelectedChannels.Items(), (std::vector<int32_t>{1, 2}));
}

TEST(PadSelectChannel, BasePointAndAmplitudeSetThePadAndShowTheRange) {
  struct TRangeCase {
    int base, amplitude;
    const char *label;
  };
  // The range is base minus and plus amplitude, held within 0 to 255: 200 and 100 give 100 and
  // 300, shown as 255, while 50 and 100 give -50, shown as 0, and 150.
  const TRangeCase cases[] = {{200, 100, "100/255"}, {50, 100, "0/150"}, {127, 0, "127/127"}};
  for (const TRangeCase &c : cases) {
    TPickerShow show;
    TfrmPadSelectChannel picker;
    ASSERT_TRUE(picker.Load(show.pad.get(), &show.devices, &show.pads));
    // Cleared after loading, so that finding it true later proves the edits asked for the redraw.
    show.pad->RedrawView = false;
    picker.edBasePoint->setValue(c.base);
    picker.edAmplitude->setValue(c.amplitude);
    EXPECT_EQ(show.pad->GetBasePoint(), c.base);
    EXPECT_EQ(show.pad->GetAmplitude(), c.amplitude);
    EXPECT_TRUE(show.pad->RedrawView);
    EXPECT_EQ(picker.lbMinMax->text(), QStringLiteral("DMX value minimum / maximum: ") + QLatin1String(c.label));
  }
  // Without a pad nothing opens.
  TfrmPadSelectChannel picker;
  EXPECT_FALSE(picker.Load(nullptr, nullptr));
}

TEST(PadSelectXYChannel, XAndYExcludeEachOtherAndTheDoubleClickFollowsTheLastList) {
  TPickerShow show;
  // Replaced before Load, because the picker works on the raw pointer it is given there.
  show.pad = show.NewPad(pkXY);
  TfrmPadSelectXYChannel picker;
  picker.resize(960, 520);
  ASSERT_TRUE(picker.Load(show.pad.get(), &show.devices, &show.pads));
  picker.show();
  EXPECT_EQ(picker.Columns[0].btAdd->text(), QStringLiteral("&Add: X"));
  EXPECT_EQ(picker.Columns[1].lbUsed->text(), QStringLiteral("DMX channels used in effect: Y"));
  picker.lst->setCurrentRow(0);
  QTest::mouseClick(picker.Columns[0].btAdd, Qt::LeftButton);
  // Row 0 is now channel 2, since adding channel 1 to X removed it from the list shared by both
  // axes.
  picker.lst->setCurrentRow(0);
  QTest::mouseClick(picker.Columns[1].btAdd, Qt::LeftButton);
  EXPECT_EQ(show.pad->SelectedChannelsX.Items(), (std::vector<int32_t>{1}));
  EXPECT_EQ(show.pad->SelectedChannelsY.Items(), (std::vector<int32_t>{2}));
  EXPECT_EQ(picker.lst->item(0)->text(), QStringLiteral("0/3"));

  // The list clicked last takes a double-click.
  QTest::mouseClick(picker.Columns[1].lstPad->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(picker.lastListBox, picker.Columns[1].lstPad);
  const QRect first = picker.lst->visualItemRect(picker.lst->item(0));
  QTest::mousePress(picker.lst->viewport(), Qt::LeftButton, {}, first.center());
  QTest::mouseDClick(picker.lst->viewport(), Qt::LeftButton, {}, first.center());
  // Row 0 is channel 3, and it goes to Y because the Y list was clicked last. Pressing on the
  // available list must not change that target.
  EXPECT_EQ(show.pad->SelectedChannelsY.Items(), (std::vector<int32_t>{2, 3}))
      << "X: " << show.pad->SelectedChannelsX.Count() << " rows " << picker.lst->count();

  // A channel removed from X is offered again, for either axis.
  picker.Columns[0].lstPad->setCurrentRow(0);
  picker.btRemoveClick(0);
  EXPECT_EQ(show.pad->SelectedChannelsX.Count(), 0);
  // Y still holds 2 and 3, so channel 1 alone returns ahead of channel 4.
  EXPECT_EQ(picker.lst->item(0)->text(), QStringLiteral("0/1"));
  EXPECT_EQ(show.guard.depth, 0);
}
