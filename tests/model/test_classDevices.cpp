/*
 * Exercises the fixture list: naming, ownership, channel lookup, pairs, wizard groups, sequences
 * and reading from XML. Adding or deleting a fixture renumbers the devices and rebuilds tables
 * that map a DMX channel to a fixture and a description; between BeginUpdate and EndUpdate that
 * rebuild waits. The list owns its devices through unique_ptr, while sequences and result lists
 * refer to them by plain pointer, so a deletion must also clean the sequences. Name comparisons
 * differ by operation: some ignore case, others are exact, and the cases pin down which.
 */
#include "model/classDevices.h"
#include "platform/Rtl.h"

#include <gtest/gtest.h>

namespace {
// Builds a device that is not yet in a list; the caller hands over ownership when adding it. With
// the default count of 0 it covers no channels, which is enough for tests that deal with names.
std::unique_ptr<TDevice> fixture(const QString &name, int start = 1, int count = 0,
                                 const QStringList &desc = {}) {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = name;
  d->StartChannel = start;
  d->ChannelCount = count;
  d->ChannelDesc = desc;
  return d;
}

TEST(Devices, NewFixtureNameCases) {
  struct Case {
    QStringList existing;
    QString name;
    int startAt;
    QString expected;
    int lastPosition;
  };
  // A trailing number is split off and the first free number is taken, ignoring case, so par2
  // blocks Par2 and the result is Par3. startAt sets the lowest number tried: 3 gives Par3
  // although Par2 is free. A name made of digits alone is treated as a stem, so 123 becomes 1231.
  // The position is one past the last fixture with the same stem: MH2 at index 2 gives 3, and no
  // match gives -1.
  const Case cases[] = {
      {{"Par1", "par2"}, "Par", 1, "Par3", 2},
      {{}, "Par5", 1, "Par5", -1},
      {{}, "Spot", 1, "Spot1", -1},
      {{"Spot"}, "Spot", 1, "Spot1", 1},
      {{"PAR2"}, "Par2", 1, "Par3", 1},
      {{"MH1", "Par1", "MH2", "Dim1"}, "MH", 1, "MH3", 3},
      {{"Par1"}, "Par", 3, "Par3", 1},
      {{"Dim_1"}, "Dim_1", 1, "Dim_2", 1},
      {{}, "123", 1, "1231", -1},
  };
  for (const Case &c : cases) {
    TDevices list;
    for (const QString &n : c.existing)
      list.AddDevice(fixture(n));
    // Starts at 0, a value no case expects, so a call that failed to set the position would be
    // noticed.
    int last = 0;
    EXPECT_EQ(list.NewFixtureName(c.name, c.startAt, last), c.expected) << c.name.toStdString();
    EXPECT_EQ(last, c.lastPosition) << c.name.toStdString();
  }
}

TEST(Devices, AddVerifyNameAndIndexes) {
  TDevices list;
  list.AddDevice(fixture("Par1"));
  // The name is taken, so the list renames the newcomer to Par2. Inserting MH1 at position 0 then
  // shifts both, giving MH1, Par1, Par2, and the stored indexes have to follow.
  list.AddDeviceVerifyName(fixture("Par1"));
  list.AddDeviceAtPosition(fixture("MH1"), 0);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[2]->DeviceName, "Par2");
  for (int i = 0; i < list.Count(); ++i)
    EXPECT_EQ(list[i]->GetDeviceIndex(), i);
  // Deleting hands ownership back to the caller, so the device stays usable after it has left the
  // list. An index out of range yields a null pointer instead.
  std::unique_ptr<TDevice> taken = list.DeleteByIndex(0);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->DeviceName, "MH1");
  EXPECT_EQ(list[0]->GetDeviceIndex(), 0);
  EXPECT_FALSE(list.DeleteByIndex(5));
  EXPECT_EQ(list.GetDevice("par1"), nullptr); // exact lookup
  EXPECT_EQ(list.GetDevice("Par1"), list[0]);
}

TEST(Devices, LedStripPixels) {
  struct Case {
    int colorMode, channels, dir;
    int cols, rows;
  };
  // The pixel count is the channel count divided by the channels per pixel of the colour mode:
  // mode 2 turns 30 channels into 10 pixels, modes 3 and 21 use four channels each, and mode 0
  // uses one. Direction 0 lays the pixels out as columns, direction 1 as rows.
  const Case cases[] = {{2, 30, 0, 10, 1}, {7, 2, 0, 1, 1}, {0, 5, 1, 1, 5}, {3, 16, 0, 4, 1}, {21, 8, 1, 1, 2}};
  for (const Case &c : cases) {
    TDevices list;
    TDevice *d = list.AddNewLedPanel("Strip", 1, 10, c.channels, c.colorMode, c.dir, true);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetLedFrameCols(), c.cols) << c.colorMode;
    EXPECT_EQ(d->GetLedFrameRows(), c.rows) << c.colorMode;
    // The universe counts from 0, so universe 1 with address 10 is 512 + 10 = 522.
    EXPECT_EQ(d->StartChannel, 522);
    EXPECT_EQ(d->FixType, ftLEDPanel);
    EXPECT_EQ(d->DeviceName, "Strip1");
    // The last argument inverts the strip along the direction it runs in, so which flag is checked
    // depends on dir.
    EXPECT_EQ(c.dir == 0 ? d->LedFrameInvertHorizontal : d->LedFrameInvertVertical, true);
  }
}

TEST(Devices, LedStripNamesRunOutAfterThousand) {
  TDevices list;
  // Holds back the table rebuild that each of the thousand additions would otherwise cause.
  list.BeginUpdate();
  for (int i = 1; i <= 1000; ++i)
    list.AddDevice(fixture(QStringLiteral("S%1").arg(i)));
  list.EndUpdate();
  // S1 to S1000 are all taken, so no name is left: the call returns null and the count shows that
  // nothing was added.
  EXPECT_EQ(list.AddNewLedPanel("S", 0, 1, 3, 2, 0, false), nullptr);
  EXPECT_EQ(list.Count(), 1000);
  // Index 499 holds S500. Once it is gone, the search finds that gap again.
  list.DeleteByIndex(499);
  TDevice *d = list.AddNewLedPanel("S", 0, 1, 3, 2, 0, false);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->DeviceName, "S500");
}

TEST(Devices, ChannelTables) {
  TDevices list;
  // A covers channels 1 to 3 and B covers 3 and 4, so they share channel 3. Edge starts on the
  // last channel but one and is four channels long, so only x and y fall inside the output.
  list.AddDevice(fixture("A", 1, 3, {"Red", "", "Pan"}));
  list.AddDevice(fixture("B", 3, 2, {"RED", "  "}));
  list.AddDevice(fixture("Edge", CHANNEL_COUNT_CONST - 1, 4, {"x", "y", "z", "w"}));
  auto hidden = fixture("Hidden", 100, 2, {"Tilt", "Tilt"});
  hidden->OnlyFor3D = true;
  list.AddDevice(std::move(hidden));

  EXPECT_EQ(list.GetChannelDescription(0), "");
  EXPECT_EQ(list.GetFullChannelDescription(CHANNEL_COUNT_CONST + 1), "");
  EXPECT_EQ(list.GetFullChannelDescription(50), "");
  EXPECT_EQ(list.GetFullChannelDescription(1), "A - Red");
  EXPECT_EQ(list.GetFullChannelDescription(2), "A");
  EXPECT_EQ(list.GetChannelDescription(2), "");
  // Overlap: the later fixture wins.
  EXPECT_EQ(list.GetDeviceDescription(3), "B");
  EXPECT_EQ(list.GetFullChannelDescription(3), "B - RED");
  EXPECT_EQ(list.GetFullChannelDescription(4), "B");
  EXPECT_EQ(list.GetDeviceDescription(100), "");
  EXPECT_EQ(list.GetChannelDescription(CHANNEL_COUNT_CONST), "y");
  // RED is merged with Red by ignoring case, and the first spelling is kept. Pan is listed
  // although B hides it on channel 3, so the names come from the fixtures rather than the finished
  // channel table. Blank texts, the 3D-only fixture and z and w beyond the output are left out.
  EXPECT_EQ(list.GroupNames(), QStringList({"Red", "Pan", "x", "y"}));

  ASSERT_EQ(list.FastDeviceArray().size(), 3u);
  // The end is not clipped: a start of CHANNEL_COUNT_CONST - 1 with four channels ends at
  // CHANNEL_COUNT_CONST + 2, so code using ChEnd as an index has to check it.
  EXPECT_EQ(list.FastDeviceArray()[2].ChStart, CHANNEL_COUNT_CONST - 1);
  EXPECT_EQ(list.FastDeviceArray()[2].ChEnd, CHANNEL_COUNT_CONST + 2);
  EXPECT_EQ(list.FastDeviceArray()[1].DisplayName, "B");

  auto groups = std::make_unique<std::array<int32_t, CHANNEL_COUNT_CONST>>();
  // Here the text must match exactly: Red on channel 1 is not marked, RED on channel 3 is. The
  // array counts from 0, so channel 3 is element 2.
  list.FillChannelGroupArray(*groups, "RED");
  EXPECT_EQ((*groups)[0], 0);
  EXPECT_EQ((*groups)[2], 1);
  EXPECT_EQ(std::count(groups->begin(), groups->end(), 1), 1);

  // With B gone, the rebuilt table shows A's own description on the shared channel again.
  list.DeleteByIndex(1);
  EXPECT_EQ(list.GetFullChannelDescription(3), "A - Pan");
}

TEST(Devices, BulkUpdateRefreshesOnceAtTheEnd) {
  TDevices list;
  list.BeginUpdate();
  list.AddDevice(fixture("A", 1, 1, {"Dim"}));
  // The device is in the list already, but the channel table stays as it was until EndUpdate.
  EXPECT_EQ(list.GetFullChannelDescription(1), "");
  list.EndUpdate();
  EXPECT_EQ(list.GetFullChannelDescription(1), "A - Dim");
  EXPECT_EQ(list[0]->GetDeviceIndex(), 0);
}

TEST(Devices, Pairs) {
  TDevices list;
  list.AddDevice(fixture("MH1"));
  list.AddDevice(fixture("MH2"));
  list.AddDevice(fixture("MH3"));
  list[0]->PairName = "MH2";
  // MH2 names itself. Deletion leaves that alone because the name still exists; removing
  // self-pairs is the work of VerifyPairsSymmetric.
  list[1]->PairName = "MH2";
  list[2]->PairName = "mh1";
  // The old name is compared without case, so mh1 on the third fixture is changed too.
  list.ChangePairName("MH1", "X");
  EXPECT_EQ(list[2]->PairName, "X");
  list.DeleteByIndex(0); // keeps MH2 -> MH2 (itself); MH3 -> X names no device
  EXPECT_EQ(list[0]->PairName, "MH2");
  EXPECT_EQ(list[1]->PairName, "");
}

TEST(Devices, WizardGroupsAndFilters) {
  TDevices list;
  auto color = fixture("PIXMIX", -2);
  color->IsForSuperColor = true;
  color->FixType = ftLEDPanel;
  list.AddDevice(std::move(color));
  auto mh = fixture("MH1", 1, 16);
  mh->WizardGroup = 0;
  mh->SetPanAvailable(true);
  mh->SetDimmerAvailable(true);
  list.AddDevice(std::move(mh));
  auto par = fixture("Par1", 20, 3);
  par->WizardGroup = 1;
  par->FixType = ftLEDRGBRound;
  par->SetWhiteAvailable(true);
  list.AddDevice(std::move(par));
  auto ghost = fixture("Ghost", 30, 1);
  ghost->OnlyFor3D = true;
  ghost->SetDimmerAvailable(true);
  list.AddDevice(std::move(ghost));

  TDeviceRefList l;
  // Group -1 means every group for this call, so the Par in group 1 is found beside PIXMIX.
  list.GetFixturesFromWizardGroup(-1, frfColor, l, true);
  ASSERT_EQ(l.size(), 2u); // the colour device is a colour panel type
  EXPECT_EQ(l[0]->DeviceName, "PIXMIX");
  // The last argument decides whether the result list is emptied first. With false the two colour
  // fixtures stay, and MH1 from group 0 makes three.
  list.GetFixturesFromWizardGroup(0, frfPanTilt, l, false);
  EXPECT_EQ(l.size(), 3u);
  EXPECT_EQ(list.GetFixturesCountFromWizardGroup(-1, frfPanTilt), 0); // -1 is no wildcard here
  EXPECT_EQ(list.GetFixturesCountFromWizardGroup(0, frfDimmer), 1);
  // MH1 and Par1 make up the 2; the colour device and the 3D-only fixture are not counted.
  EXPECT_EQ(list.GetFixturesTotalCountFromWizardGroup(frfAll), 2);
  EXPECT_EQ(list.GetFixturesCountFromWizardGroupByFixtureType(1, {ftLEDRGBRound, ftDimmer}), 1);
  EXPECT_FALSE(TDevices::IsFixtureFilter(*list[1], frfNone));
  EXPECT_FALSE(TDevices::IsFixtureFilter(*list[1], frfMacro));
  list[1]->Macros.Add("Reset");
  EXPECT_TRUE(TDevices::IsFixtureFilter(*list[1], frfMacro));
  QStringList macros{"old"};
  list[2]->Macros.Add("RESET");
  // The list is replaced, so old disappears, and RESET counts as a repeat of Reset, whose spelling
  // came first.
  list.FillListWithDeviceMacros(macros);
  EXPECT_EQ(macros, QStringList{"Reset"});

  std::vector<std::unique_ptr<TDeviceRefList>> sub;
  list.GetFixturesFromWizardGroupAddSubList(0, frfAll, sub, true, QString(), false);
  ASSERT_EQ(sub.size(), 1u);
  list.GetFixturesFromWizardGroupAddSubList(1, frfAll, sub, false, QString(), true);
  ASSERT_EQ(sub.size(), 2u);
  TDevicesSequence *seq = list.DevicesSequences().AddNew();
  seq->SetName("Front");
  // Creates one step per fixture. Filtering through this sequence gives one sub-list for each step
  // that still has a qualifying fixture, and the true in the next call discards the two earlier
  // sub-lists.
  seq->Reset(list.Items());
  list.GetFixturesFromWizardGroupAddSubList(1, frfAll, sub, true, "Front", false);
  ASSERT_EQ(sub.size(), 1u); // only the Par1 step qualifies
  EXPECT_EQ((*sub[0])[0]->DeviceName, "Par1");
}

TEST(Devices, RefreshSequencesFollowsTheList) {
  TDevices list;
  for (const char *n : {"A", "B", "C"})
    list.AddDevice(fixture(n));
  TDevicesSequence *seq = list.DevicesSequences().AddNew();
  seq->Reset(list.Items());
  seq->Get(0)->Add(list[1]); // A,B | B | C: total 4 != 3
  list.AddDevice(fixture("D"));
  // Keeping the deleted device in c lets the loop at the end compare against a live address. The
  // steps hold plain pointers, so one left behind would dangle once the device is destroyed.
  std::unique_ptr<TDevice> c = list.DeleteByIndex(2); // the C step goes with it
  list.RefreshSequences();
  // After the deletion the steps hold A, B and B, three entries for a list of three, yet D must
  // still get a step of its own; equal totals do not prove that a sequence is complete.
  ASSERT_EQ(seq->Count(), 3);
  EXPECT_EQ(seq->Get(2)->Count(), 1);
  EXPECT_EQ(seq->Get(2)->Get(0)->DeviceName, "D");
  for (int s = 0; s < seq->Count(); ++s)
    EXPECT_EQ(seq->Get(s)->IndexOf(c.get()), -1);
}

TEST(Devices, ClearFreesSequences) {
  TDevices list;
  list.AddDevice(fixture("A", 1, 1, {"Dim"}));
  list.DevicesSequences().AddNew()->Reset(list.Items());
  // Sequences have to go together with the devices their steps point to, and the channel table
  // must forget them as well.
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.DevicesSequences().Count(), 0);
  EXPECT_EQ(list.GetFullChannelDescription(1), "");
  list.ClearAddDevice(fixture("PIXMIX", -2));
  EXPECT_EQ(list.Count(), 1);
}
} // namespace

namespace {
TEST(Devices, DevicesSectionStopsAtAnUnreadableFixture) {
  TDevices list;
  TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, "<devices><device name=\"A\" StartChannel=\"1\" ChannelCount=\"1\"/>"
                          "<device StartChannel=\"2\"/><device name=\"C\"/></devices>");
  // Reading stops at the second element, which has no name. A was added before that and stays,
  // while C is never reached.
  EXPECT_THROW(list.DefineDevices(DocumentElement(doc)), EConvertError);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetDeviceDescription(1), "A"); // the tables were rebuilt all the same
  list.AddDevice(fixture("B", 2, 1));
  EXPECT_EQ(list.GetDeviceDescription(2), "B"); // and the bulk update was closed
}
} // namespace

namespace {
// The pairs a show file brings, as the list keeps them after reading: "A>B" means A's pair name
// is B. Each case lists the names read and the pairs the list keeps.
TEST(Devices, PairsReadFromAFileAreMadeWholeAndSymmetric) {
  struct {
    const char *what;
    QStringList read;      // pair names of A, B, C, D in list order
    const char *expected;  // the same after the check
  } cases[] = {
      {"mutual pairs stand", {"B", "A", "D", "C"}, "A>B B>A C>D D>C"},
      {"a fixture named by no one keeps no name of nobody", {"Nobody", "", "", ""}, "A> B> C> D>"},
      {"a fixture paired with itself is in no pair", {"A", "", "", ""}, "A> B> C> D>"},
      {"names are exact, as the pair box finds them", {"b", "", "", ""}, "A> B> C> D>"},
      {"a one-sided name is completed by a free partner", {"C", "", "", ""}, "A>C B> C>A D>"},
      {"the partner's own one-sided name gives way to the earlier claim", {"C", "", "D", ""}, "A>C B> C>A D>"},
      {"a partner already paired keeps its pair", {"C", "", "D", "C"}, "A> B> C>D D>C"},
      {"two claims on one free fixture: the first in list order wins", {"C", "C", "", ""}, "A>C B> C>A D>"},
      {"a chain settles from the front", {"B", "C", "D", ""}, "A>B B>A C>D D>C"},
  };
  // Mutual pairs are settled before one-sided claims. With A>C, C>D and D>C, A loses its claim
  // because C and D already agree. In the chain A>B, B>C, C>D, A takes B first, which cancels B's
  // claim on C and leaves C free to pair with D.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TDevices list;
    const QStringList names{"A", "B", "C", "D"};
    for (int i = 0; i < names.size(); ++i) {
      list.AddDevice(fixture(names[i], i + 1, 1));
      // Names may point to fixtures that are not in the list yet, so the check can run only after
      // all four have been added.
      list[i]->PairName = c.read[i];
    }
    list.VerifyPairsSymmetric();
    QStringList kept;
    for (int i = 0; i < list.Count(); ++i)
      kept << list[i]->DeviceName + u'>' + list[i]->PairName;
    EXPECT_EQ(kept.join(u' '), QString::fromLatin1(c.expected));
  }
}
} // namespace
