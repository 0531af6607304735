/*
 * Exercises the patch editor on a small in-memory show, along with the free functions that decide
 * where a fixture may start. A test fixture class holds the device list, the references handed to
 * the editor and counters; the editor changes the list through RunPaused and reports through
 * StructureChanged, so the counters show how often a change stopped the output and whether it told
 * anyone. The tests then read the list back by name, order and start channel. Start channels are
 * absolute and count from 1, so universe 1 channel 1 is 513. The list begins with the generator
 * named PIXMIX_NAME, which the editor must leave in first place.
 */
#include "fixtures/PatchEditor.h"

#include "PatchTestUtil.h"

#include "fixtures/LEDLocator.h"
#include "model/DMXPublic.h"
#include "model/XMLUtil.h"
#include "model/classDevices.h"
#include "ui/language.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Shared state for the editor tests. Members are destroyed in reverse order of declaration, so the
// editor goes before the device list that refs points to; keep devices declared above editor.
class PatchEditorTest : public ::testing::Test {
public:
  // Some tests call this again by hand to get a fresh show. It replaces the list, the pointer in
  // refs and the editor, but leaves the counters as they are, so a test that counts over several
  // rounds must reset them itself.
  void SetUp() override {
    pSetEnglish();
    devices = PatchTestDevices();
    refs.Devices = devices.get();
    // Stands in for pausing the output: it runs the change at once and keeps inPause true only
    // while it runs. The flag is a plain bool, so a pause nested in another would clear it when
    // the inner one ends.
    refs.RunPaused = [this](const std::function<void()> &change) {
      inPause = true;
      ++pauses;
      change();
      inPause = false;
    };
    // A report of a changed structure is valid only inside a pause; one sent after the pause has
    // ended fails the test here, whichever test caused it.
    refs.StructureChanged = [this] {
      EXPECT_TRUE(inPause);
      ++structureChanges;
    };
    editor = std::make_unique<TPatchEditor>(refs);
  }
  // The file lies in the temporary directory of this test, which QTemporaryDir deletes at the end.
  // Tests may reuse a name to replace the content.
  QString file(const QString &name, const QByteArray &text) {
    const QString path = dir.filePath(name);
    WritePatchTestFile(path, text);
    return path;
  }
  // Gives the names in list order, so one comparison checks naming, position and the absence of
  // extra fixtures.
  QStringList names() const {
    QStringList list;
    for (int i = 0; i < devices->Count(); ++i)
      list << devices->Get(i)->DeviceName;
    return list;
  }

  QTemporaryDir dir;
  std::unique_ptr<TDevices> devices;
  TPatchRefs refs;
  std::unique_ptr<TPatchEditor> editor;
  bool inPause = false;
  int pauses = 0;
  int structureChanges = 0;
};

} // namespace

// A block fits if its last channel, start + count - 1, lies in the same universe as its start. 497
// + 16 - 1 = 512 fits and 498 + 16 - 1 = 513 does not. The rule works on absolute addresses: 513
// with 512 channels fills the second universe exactly, and 24561 with 16 ends on 24576, which is
// 48 * 512.
TEST(PatchAddressing, FitsInUniverseIsOneRule) {
  struct Case {
    int32_t start, count;
    bool fits;
  } cases[] = {
      {1, 512, true},  {1, 513, false}, {497, 16, true},  {498, 16, false},
      {505, 8, true},  {506, 8, false}, {513, 512, true}, {24561, 16, true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FitsInUniverse(c.start, c.count), c.fits) << c.start << "+" << c.count;
}

// One placement object carries the next free address from copy to copy, so the expected starts of
// a row depend on each other. With 8 channels from 497 the copies take 497 to 504 and 505 to 512,
// and the third opens the next universe at 513.
TEST(PatchAddressing, PlacementOfImportedCopies) {
  struct Case {
    const char *what;
    int32_t count;
    TFixtureType type;
    int32_t address;
    // The last ordinary address is 24576, so a second 16-channel copy that would start at 24577
    // goes back to 24576 - 16 + 1 = 24561, on top of the first. LED panels may use addresses up to
    // 262144: a 6-channel panel at 262141 is pulled back to 262139. A 510-channel panel after one
    // at 24577 would start at 25087, two channels before the end of a universe, and moves to
    // 25089.
    std::vector<int32_t> starts;
  } cases[] = {
      {"three 8-channel at 0/497: the one ending on 512 stays", 8, ftDimmer, 497, {497, 505, 513}},
      {"512 channels at channel 1 stay on 0/1", 512, ftDimmer, 1, {1, 513}},
      {"16 channels that would pass 512 start the next universe", 16, ftDimmer, 500, {513, 529}},
      {"two 16-channel at 47/497 are pulled back to end on 24,576", 16, ftDimmer, 24561, {24561, 24561}},
      {"more than 512 channels never move", 600, ftDimmer, 2, {2, 602}},
      {"an LED panel keeps to the extended space", 510, ftLEDPanel, 24577, {24577, 25089}},
      {"an LED panel at the end of the extended space", 6, ftLEDPanel, 262141, {262139}},
  };
  for (const Case &c : cases) {
    // Must be created once per row, outside the inner loop, because it remembers where the
    // previous copy ended.
    TFixturePlacement placement(c.address);
    for (int32_t expected : c.starts) {
      TDevice d;
      d.ChannelCount = c.count;
      d.FixType = c.type;
      placement.Place(d);
      EXPECT_EQ(d.StartChannel, expected) << c.what;
    }
  }
}

// The proposal starts from hovered start + hovered count and then asks whether the moving fixture
// fits there. After 497 + 8 = 505, an 8-channel fixture ends on 512 and stays, while a 16-channel
// one would end on 520 and goes to channel 1 of the next universe. A panel of 6 channels at 510
// runs to 515, so the proposal is 516, which is universe 1 channel 4.
TEST(PatchAddressing, HoverProposesTheAddressAfterTheHoveredFixture) {
  struct Case {
    const char *what;
    int32_t hoveredStart, hoveredCount;
    TFixtureType hoveredType;
    int32_t movingCount;
    int32_t universe, channel;
  } cases[] = {
      {"8 channels at 0/505: next universe", 505, 8, ftDimmer, 8, 1, 1},
      {"8 channels at 0/497: the moving one ends on 512", 497, 8, ftDimmer, 8, 0, 505},
      {"the moving fixture's size decides", 497, 8, ftDimmer, 16, 1, 1},
      {"an LED panel carries into the next universe", 510, 6, ftLEDPanel, 3, 1, 4},
  };
  for (const Case &c : cases) {
    TDevice hovered;
    hovered.StartChannel = c.hoveredStart;
    hovered.ChannelCount = c.hoveredCount;
    hovered.FixType = c.hoveredType;
    const TUniverseChannel p = ProposeAddressAfter(hovered, c.movingCount);
    EXPECT_EQ(p.Universe, c.universe) << c.what;
    EXPECT_EQ(p.Channel, c.channel) << c.what;
  }
}

// A prefix must be usable as an identifier: characters such as space, hyphen and slash become
// underscores, a leading digit gets "fix" in front, and empty input becomes NONAME. A leading
// underscore is accepted as it is.
TEST(PatchAddressing, ValidPrefixes) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("12 spot"), QStringLiteral("fix12_spot")}, {QString(), QStringLiteral("NONAME")},
      {QStringLiteral("Par"), QStringLiteral("Par")},           {QStringLiteral("a-b/c"), QStringLiteral("a_b_c")},
      {QStringLiteral("_x"), QStringLiteral("_x")},
  };
  for (const auto &[typed, prefix] : cases)
    EXPECT_EQ(ValidFixturePrefix(typed), prefix) << typed.toStdString();
}

// Universes count from 0 and channels from 1, so 47/497 is 47 * 512 + 497 = 24561. A 16-channel
// fixture may start no later than 512 - 16 + 1 = 497, but a panel may start on 512 because it can
// run on into the next universe. At 511/512 the 3-channel panel would pass 262144 and is pulled
// back to 262142.
TEST_F(PatchEditorTest, TypedAddressesAreKeptOrPulledBack) {
  TDevice *spot = AddPatchTestFixture(*devices, QStringLiteral("Spot1"), 1, 16);
  EXPECT_EQ(MaxEditorChannel(*spot), 497);
  EXPECT_EQ(editor->SetAddress(*spot, 47, 497), 24561);
  EXPECT_EQ(spot->StartChannel, 24561);

  TDevice *panel = AddPatchTestFixture(*devices, QStringLiteral("Panel1"), 1, 3, ftLEDPanel);
  EXPECT_EQ(MaxEditorChannel(*panel), 512);
  EXPECT_EQ(editor->SetAddress(*panel, 511, 512), 262142);
  // One pause for each SetAddress call; asking for MaxEditorChannel takes none.
  EXPECT_EQ(pauses, 2);
}

// The existing "pack1" counts as Pack1 because names are compared without letter case, so
// numbering starts at Pack2. The copies begin ungrouped, unpaired, on grid cell 0/0 and with pan
// correction at 127. Three copies make a single structure report, not one per copy.
TEST_F(PatchEditorTest, ImportPlacesAndNamesTheCopies) {
  AddPatchTestFixture(*devices, QStringLiteral("pack1"), 1, 4);
  TFixtureImportChoice choice;
  choice.FileName = file(QStringLiteral("pack.fixture"), PatchTestFixtureFile(8));
  choice.Qtd = 3;
  choice.Prefix = QStringLiteral("Pack");
  choice.Channel = 497;
  QString error;
  const std::vector<TDevice *> added = editor->ImportFixtureFile(choice, error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(names(), (QStringList{PIXMIX_NAME, "pack1", "Pack2", "Pack3", "Pack4"}));
  const int32_t starts[] = {497, 505, 513};
  for (size_t i = 0; i < added.size(); ++i) {
    EXPECT_EQ(added[i]->StartChannel, starts[i]);
    EXPECT_EQ(added[i]->gridx, 0);
    EXPECT_EQ(added[i]->gridy, 0);
    EXPECT_EQ(added[i]->WizardGroup, -1);
    EXPECT_TRUE(added[i]->PairName.isEmpty());
    EXPECT_EQ(added[i]->PTCorrPan, 127);
  }
  EXPECT_EQ(structureChanges, 1);
}

// An import is all or nothing: on a bad file no copy joins the list, the result is empty and the
// message starts with lErrInvalidFile. Where an attribute is at fault, the message also names it,
// so the user can find it in the file.
TEST_F(PatchEditorTest, BrokenFixtureFilesAddNothing) {
  struct Case {
    const char *what;
    QByteArray text;
    const char *detail; // a part of the message, or empty
  } cases[] = {
      {"truncated XML", "<?xml version=\"1.0\"?>\n<devices><device name=\"A\" ChannelCount=\"4\"", ""},
      {"wrong root", "<?xml version=\"1.0\"?>\n<vandrel><device name=\"A\" ChannelCount=\"4\"/></vandrel>", "device"},
      {"no device", "<?xml version=\"1.0\"?>\n<devices><fixture/></devices>", "device"},
      {"text for a number", "<devices><device name=\"A\" ChannelCount=\"twelve\"/></devices>", "ChannelCount"},
      {"huge channel count", "<devices><device name=\"A\" ChannelCount=\"2147483647\"/></devices>", "ChannelCount"},
      {"no channels", "<devices><device name=\"A\" ChannelCount=\"0\"/></devices>", "ChannelCount"},
      {"start channel below 0", "<devices><device name=\"A\" ChannelCount=\"4\" StartChannel=\"-40\"/></devices>",
       "StartChannel"},
  };
  for (const Case &c : cases) {
    TFixtureImportChoice choice;
    choice.FileName = file(QStringLiteral("bad.fixture"), c.text);
    choice.Qtd = 2;
    QString error;
    EXPECT_TRUE(editor->ImportFixtureFile(choice, error).empty()) << c.what;
    EXPECT_TRUE(error.startsWith(lErrInvalidFile)) << c.what << ": " << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String(c.detail))) << c.what << ": " << error.toStdString();
    // The count of 1 is the generator alone, so the refused copies left nothing behind, not even
    // the first of the two.
    EXPECT_EQ(devices->Count(), 1) << c.what;
  }
  // A path that cannot be opened is reported with the same opening as damaged content, so callers
  // need only one kind of message.
  TFixtureImportChoice missing;
  missing.FileName = dir.filePath(QStringLiteral("absent.fixture"));
  QString error;
  EXPECT_TRUE(editor->ImportFixtureFile(missing, error).empty());
  EXPECT_TRUE(error.startsWith(lErrInvalidFile));
  EXPECT_EQ(structureChanges, 0);
}

// Fixture files are read with every backslash removed from their text, whatever it escapes.
TEST_F(PatchEditorTest, BackslashesAreRemovedFromFixtureFiles) {
  TFixtureImportChoice choice;
  // In XML a backslash is an ordinary character, so without the removal the count would read as 4
  // followed by a backslash, which is not a number, and the model would keep its backslash. With
  // it the count is 4 and the model is AB.
  choice.FileName = file(QStringLiteral("slashed.fixture"),
                         "<devices><device name=\"A\\\" model=\"A\\B\" ChannelCount=\"4\\\"/></devices>");
  choice.Qtd = 2;
  QString error;
  const std::vector<TDevice *> added = editor->ImportFixtureFile(choice, error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0]->ChannelCount, 4);
  EXPECT_EQ(added[0]->Model, QStringLiteral("AB"));
}

// The same limit guards both ways in, fixture files and console texts. Zero, a negative number and
// one more than MAX_IMPORT_QUANTITY are refused with a message, even though the file itself is
// good.
TEST_F(PatchEditorTest, QuantityOutsideTheRangeIsRefused) {
  const QString path = file(QStringLiteral("pack.fixture"), PatchTestFixtureFile());
  for (int qtd : {0, -3, MAX_IMPORT_QUANTITY + 1}) {
    TFixtureImportChoice choice;
    choice.FileName = path;
    choice.Qtd = qtd;
    QString error;
    EXPECT_TRUE(editor->ImportFixtureFile(choice, error).empty()) << qtd;
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(editor->ImportFixtureText(choice, QStringLiteral("FIXTURE X\nDMX_CHANNELS 4"), error).empty());
  }
  EXPECT_EQ(devices->Count(), 1);
}

// The copies are laid end to end by the channel count read from the text: six channels from
// channel 1 put the second at 7. A count of 99999 is refused with the value quoted in the message,
// and the two fixtures of the earlier import stay, which with the generator makes three.
TEST_F(PatchEditorTest, ConsoleTextsImportOrStopAtTheFailure) {
  TFixtureImportChoice choice;
  choice.FileType = 2;
  choice.Qtd = 2;
  choice.Prefix = QStringLiteral("Wash");
  choice.Channel = 1;
  QString error;
  const auto added =
      editor->ImportFixtureText(choice, QStringLiteral("FIXTURE Wash\nAUTHOR Maker\nDMX_CHANNELS = 6\n"), error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0]->DeviceName, "Wash1");
  EXPECT_EQ(added[1]->StartChannel, 7);
  EXPECT_EQ(added[1]->PTCorrTilt, 127);

  EXPECT_TRUE(editor->ImportFixtureText(choice, QStringLiteral("FIXTURE Wash\nDMX_CHANNELS 99999\n"), error).empty());
  EXPECT_TRUE(error.contains(QLatin1String("99999"))) << error.toStdString();
  EXPECT_EQ(devices->Count(), 3);
}

// Par5 sits on universe 3, channel 512, or 2048 in absolute terms. Its copy starts on channel 1 of
// the same universe, 3 * 512 + 1 = 1537. The name skips Par6, which is taken, and the copy is
// inserted behind the last Par rather than at the end of the list. The wizard group is carried
// over, but partner and grid cell are not.
TEST_F(PatchEditorTest, DuplicateGoesAfterItsPrefixOnChannelOne) {
  TDevice *par5 = AddPatchTestFixture(*devices, QStringLiteral("Par5"), 3 * 512 + 512, 1);
  par5->WizardGroup = 2;
  par5->PairName = QStringLiteral("Spot1");
  par5->gridx = 9;
  AddPatchTestFixture(*devices, QStringLiteral("Par6"), 100, 1);
  AddPatchTestFixture(*devices, QStringLiteral("Spot1"), 200, 1);
  QString error;
  TDevice *copy = editor->Duplicate(*par5, error);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(names(), (QStringList{PIXMIX_NAME, "Par5", "Par6", "Par7", "Spot1"}));
  EXPECT_EQ(copy->StartChannel, 3 * 512 + 1);
  EXPECT_EQ(copy->WizardGroup, 2);
  EXPECT_TRUE(copy->PairName.isEmpty());
  EXPECT_EQ(copy->gridx, 0);
  EXPECT_EQ(copy->PTCorrFinePan, 127);
  // The generator cannot be duplicated; callers must be ready for a null result.
  EXPECT_EQ(editor->Duplicate(*devices->Get(0), error), nullptr);
}

// Partners refer to each other by name, so removing A1 must empty the PairName of B1, or it would
// point at a fixture that no longer exists. The generator may be part of the selection: it is
// skipped and not counted, so the first call returns 1 and the last 0.
TEST_F(PatchEditorTest, RemovingClearsThePartnerAndSparesTheGenerator) {
  TDevice *a = AddPatchTestFixture(*devices, QStringLiteral("A1"), 1, 4);
  TDevice *b = AddPatchTestFixture(*devices, QStringLiteral("B1"), 5, 4);
  a->PairName = QStringLiteral("B1");
  b->PairName = QStringLiteral("A1");
  EXPECT_EQ(editor->Remove({devices->Get(0), a}), 1);
  EXPECT_EQ(names(), (QStringList{PIXMIX_NAME, "B1"}));
  EXPECT_TRUE(b->PairName.isEmpty());
  EXPECT_EQ(structureChanges, 1);
  EXPECT_EQ(editor->Remove({devices->Get(0)}), 0);
}

// The selection holds X2, X3 and X1 in list order, so the new numbers cross the old ones: X2
// becomes X1 while another fixture still has that name. Giving all three temporary names first
// frees the old ones. List positions do not change, and Keep1, which is not selected, keeps both
// name and place.
TEST_F(PatchEditorTest, RenamingASelectionThroughTemporaryNames) {
  const struct {
    QString typed;
    QStringList result;
  } cases[] = {
      {QStringLiteral("12 spot"), {PIXMIX_NAME, "fix12_spot1", "fix12_spot2", "Keep1", "fix12_spot3"}},
      {QString(), {PIXMIX_NAME, "NONAME1", "NONAME2", "Keep1", "NONAME3"}},
      // A name the selection takes from itself never clashes on the way.
      {QStringLiteral("X"), {PIXMIX_NAME, "X1", "X2", "Keep1", "X3"}},
  };
  for (const auto &c : cases) {
    // Each case starts from a new show, since the previous one has renamed the fixtures. The list,
    // the pointer in refs and the editor must be replaced together.
    devices = PatchTestDevices();
    refs.Devices = devices.get();
    editor = std::make_unique<TPatchEditor>(refs);
    std::vector<TDevice *> selection{devices->Get(0), AddPatchTestFixture(*devices, QStringLiteral("X2"), 1, 1),
                                     AddPatchTestFixture(*devices, QStringLiteral("X3"), 2, 1)};
    AddPatchTestFixture(*devices, QStringLiteral("Keep1"), 3, 1);
    selection.push_back(AddPatchTestFixture(*devices, QStringLiteral("X1"), 4, 1));
    QStringList events;
    editor->RenameSelection(selection, c.typed, [&](const QString &o, const QString &n) {
      EXPECT_TRUE(inPause);
      events << o + QStringLiteral(">") + n;
    });
    EXPECT_EQ(names(), c.result) << c.typed.toStdString();
    // Three fixtures times two passes; the generator in the selection causes no event. Events 0 to
    // 2 lead to temporary names and 3 to 5 to the final ones, so a listener that tracks names must
    // follow both steps.
    ASSERT_EQ(events.size(), 6);
    EXPECT_TRUE(events[0].startsWith(QStringLiteral("X2>__TEMPRENAME__"))) << events[0].toStdString();
    EXPECT_TRUE(events[3].endsWith(QStringLiteral(">") + c.result[1])) << events[3].toStdString();
  }
}

// A selected block moves one place and keeps its inner order. From B, C, A, moving B and C down
// needs C to pass A first and then B, which gives A, B, C; swapping B first would only exchange
// the two and end at B, C, A again. A fixture already next to the generator, or at the end, stays
// where it is.
TEST_F(PatchEditorTest, MovingKeepsTheGeneratorFirst) {
  TDevice *a = AddPatchTestFixture(*devices, QStringLiteral("A"), 1, 1);
  TDevice *b = AddPatchTestFixture(*devices, QStringLiteral("B"), 2, 1);
  TDevice *c = AddPatchTestFixture(*devices, QStringLiteral("C"), 3, 1);
  a->PairName = QStringLiteral("C");
  editor->MoveUp({b, c});
  EXPECT_EQ(names(), (QStringList{PIXMIX_NAME, "B", "C", "A"}));
  editor->MoveUp({b});
  EXPECT_EQ(names(), (QStringList{PIXMIX_NAME, "B", "C", "A"}));
  editor->MoveDown({b, c});
  EXPECT_EQ(names(), (QStringList{PIXMIX_NAME, "A", "B", "C"}));
  editor->MoveDown({c});
  EXPECT_EQ(names(), (QStringList{PIXMIX_NAME, "A", "B", "C"}));
  EXPECT_EQ(a->PairName, "C");
  // FDeviceIndex must follow the position in the list after moves.
  EXPECT_EQ(c->FDeviceIndex, 3);
}

// Fixtures of another show join in one pause, in the order given, at their addresses; a name in
// use (any letter case) takes the naming rule's next free name, a free one is kept.
TEST_F(PatchEditorTest, OtherShowFixturesJoinInOnePauseWithFreeNames) {
  // SPOT1 collides with Spot1 and becomes SPOT2, keeping its own spelling of the prefix. The later
  // Spot1 then finds both 1 and 2 taken and becomes Spot3, so names given earlier in the same call
  // count as used.
  AddPatchTestFixture(*devices, QStringLiteral("Spot1"), 1, 4);
  const auto make = [](const char *name, int32_t start) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = QString::fromLatin1(name);
    d->StartChannel = start;
    d->ChannelCount = 2;
    d->WizardGroup = 3;
    return d;
  };
  std::vector<std::unique_ptr<TDevice>> incoming;
  incoming.push_back(make("SPOT1", 100));
  incoming.push_back(make("Wash", 300));
  incoming.push_back(make("Spot1", 24575));
  QString error;
  const std::vector<TDevice *> added = editor->AddFromOtherShow(std::move(incoming), error);
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(structureChanges, 1);
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(names(), (QStringList{PIXMIX_NAME, "Spot1", "SPOT2", "Wash", "Spot3"}));
  EXPECT_EQ(added[0]->StartChannel, 100);
  // Two channels from 24575 end exactly on 24576, so the address is kept.
  EXPECT_EQ(added[2]->StartChannel, 24575);
  EXPECT_EQ(added[1]->WizardGroup, 3);
  // An empty list returns before any pause is taken, so the output is not interrupted for nothing.
  EXPECT_TRUE(editor->AddFromOtherShow({}, error).empty());
  EXPECT_EQ(pauses, 1);
}

// A console text file over 4 MiB is refused before it is read.
TEST_F(PatchEditorTest, OversizedConsoleTextIsNotRead) {
  const QString small = file(QStringLiteral("small.R20"), "NAME A B\n");
  QString text, error;
  ASSERT_TRUE(TPatchEditor::ReadImportText(small, text, error)) << error.toStdString();
  EXPECT_EQ(text, QStringLiteral("NAME A B\n"));
  {
    // ReadWrite keeps the content and resize extends the file to one byte over the limit. The
    // inner block closes the file before it is read again.
    QFile f(small);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(MAX_IMPORT_TEXT_BYTES + 1));
  }
  text = QStringLiteral("kept");
  EXPECT_FALSE(TPatchEditor::ReadImportText(small, text, error));
  // On refusal the caller's text is left as it was, not emptied.
  EXPECT_EQ(text, QStringLiteral("kept"));
  EXPECT_TRUE(error.startsWith(lErrInvalidFile)) << error.toStdString();
}

// Every change of the editor that adds fixtures or gives them more channels counts the show's
// claim after it: one that reaches the bound exactly is made, one a channel past it is refused
// before anything changes (no pause taken), with the message naming the claim and the bound.
TEST_F(PatchEditorTest, AChangePastTheShowsChannelClaimIsRefusedWhole) {
  using TStage = std::function<void(TDevices &)>;
  using TChange = std::function<bool(PatchEditorTest &, QString &)>;
  struct TRow {
    const char *what;
    // Channels the change adds to the claim, net of what it replaces. Two fixtures going from 10
    // to 60 channels add 2 * (60 - 10) = 100. A row with a wrong number would fail its exact
    // comparison with the bound.
    int64_t growth;
    TStage stage; // the fixtures the change works on, in the show before it is filled
    TChange change;
  };
  const auto fixtureOf = [](const char *name, int count) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = QString::fromLatin1(name);
    d->ChannelCount = count;
    for (int i = 0; i < count; ++i)
      d->ChannelDesc << QString();
    return d;
  };
  // Fixtures are looked up by name when the change runs, because every round builds a new list and
  // earlier pointers are gone.
  const auto get = [](PatchEditorTest &t, const char *name) { return t.devices->GetDevice(QString::fromLatin1(name)); };
  const TRow rows[] = {
      {"three copies of a fixture file", 3 * 100, {},
       [](PatchEditorTest &t, QString &error) {
         TFixtureImportChoice choice;
         choice.FileName = t.file(QStringLiteral("pack.fixture"), PatchTestFixtureFile(100));
         choice.Qtd = 3;
         return !t.editor->ImportFixtureFile(choice, error).empty();
       }},
      {"a fixture of the fixture editor", 40, {},
       [&](PatchEditorTest &t, QString &error) { return t.editor->AddNew(fixtureOf("New", 40), error) != nullptr; }},
      {"two fixtures of another show", 20 + 30, {},
       [&](PatchEditorTest &t, QString &error) {
         std::vector<std::unique_ptr<TDevice>> incoming;
         incoming.push_back(fixtureOf("A", 20));
         incoming.push_back(fixtureOf("B", 30));
         return !t.editor->AddFromOtherShow(std::move(incoming), error).empty();
       }},
      {"two strips of the LED locator", 2 * 30, {},
       [](PatchEditorTest &t, QString &error) {
         const TLEDPanelSpec strip{QStringLiteral("Strip"), 0, 1, 30, 2, 0, false};
         return !t.editor->AddLedPanels({strip, strip}, error).empty();
       }},
      {"a duplicate", 25, [](TDevices &d) { AddPatchTestFixture(d, QStringLiteral("Src"), 1, 25); },
       [&](PatchEditorTest &t, QString &error) { return t.editor->Duplicate(*get(t, "Src"), error) != nullptr; }},
      {"two fixtures replaced by a larger one", 2 * (60 - 10),
       [](TDevices &d) {
         AddPatchTestFixture(d, QStringLiteral("T1"), 1, 10);
         AddPatchTestFixture(d, QStringLiteral("T2"), 20, 10);
       },
       [&](PatchEditorTest &t, QString &error) {
         TDevices scratch;
         const TDevice *model = AddPatchTestFixture(scratch, QStringLiteral("Model"), 1, 60);
         const TXMLDocument doc = GetNewXMLDocument();
         model->getXML(doc->append_child("devices"));
         QStringList moved;
         // T1 is named twice on purpose: it must count once, or the growth would be 150 instead of
         // 100 and the round up to the bound would be refused.
         return t.editor->Replace({get(t, "T1"), get(t, "T2"), get(t, "T1")},
                                  FindNode(DocumentElement(doc), "device"), moved, error);
       }},
      {"the properties of a larger fixture copied", 70 - 10,
       [](TDevices &d) {
         AddPatchTestFixture(d, QStringLiteral("Origin"), 100, 70);
         AddPatchTestFixture(d, QStringLiteral("Target"), 1, 10);
       },
       [&](PatchEditorTest &t, QString &error) {
         // The origin is also among the targets and must add nothing; only Target grows, from 10
         // to 70.
         return t.editor->CopyProperties(*get(t, "Origin"), {get(t, "Target"), get(t, "Origin")}, error);
       }},
  };
  // Name and claim per fixture, so a change that stopped halfway shows even if the number of
  // fixtures is the same.
  const auto claims = [this] {
    QStringList list;
    for (int i = 0; i < devices->Count(); ++i)
      list << QStringLiteral("%1:%2").arg(devices->Get(i)->DeviceName).arg(devices->Get(i)->ChannelClaim());
    return list;
  };
  for (const TRow &row : rows)
    for (const bool past : {false, true}) {
      SCOPED_TRACE(std::string(row.what) + (past ? ", one channel past the bound" : ", up to the bound"));
      // Each round needs its own show. The pause counter is reset here because SetUp does not do
      // so.
      SetUp();
      pauses = 0;
      if (row.stage)
        row.stage(*devices);
      // Fixtures of the whole extended space, then the rest, fill the show up to the change.
      const int64_t filled = CHANNEL_CLAIM_LIMIT - row.growth + (past ? 1 : 0);
      // Each pass adds at most the whole extended space, and the last one only what is left. The
      // minimum is taken in 64 bits and narrowed afterwards. The fillers all start at channel 1,
      // as the claim adds up channel counts whether or not addresses overlap.
      for (int i = 0; devices->ChannelClaim() < filled; ++i)
        AddPatchTestFixture(*devices, QStringLiteral("Fill%1").arg(i), 1,
                            int32_t(std::min<int64_t>(filled - devices->ChannelClaim(), CHANNEL_COUNT_EXT_CONST)));
      ASSERT_EQ(devices->ChannelClaim(), filled);
      const QStringList before = claims();
      QString error;
      const bool changed = row.change(*this, error);
      if (past) {
        EXPECT_FALSE(changed);
        EXPECT_EQ(error, FillPlaceholders(lFixturesChannelClaimErr, QString::number(CHANNEL_CLAIM_LIMIT + 1),
                                          QString::number(CHANNEL_CLAIM_LIMIT)));
        EXPECT_EQ(claims(), before);
        EXPECT_EQ(pauses, 0);
      } else {
        EXPECT_TRUE(changed);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(devices->ChannelClaim(), CHANNEL_CLAIM_LIMIT);
        EXPECT_NO_THROW(devices->CheckChannelClaim());
      }
    }
}

// A show past the bound (made before the bound was kept) may lose channels but gain none, and
// the save's last guard refuses its list until it is back within the bound.
TEST_F(PatchEditorTest, AShowPastTheBoundMayShrinkButNotGrow) {
  // Three fixtures of the whole extended space exceed the bound and two do not, which is why
  // removing Big3 alone is enough for the check to pass.
  AddPatchTestFixture(*devices, QStringLiteral("Big1"), 1, CHANNEL_COUNT_EXT_CONST);
  AddPatchTestFixture(*devices, QStringLiteral("Big2"), 1, CHANNEL_COUNT_EXT_CONST);
  TDevice *big3 = AddPatchTestFixture(*devices, QStringLiteral("Big3"), 1, CHANNEL_COUNT_EXT_CONST);
  EXPECT_THROW(devices->CheckChannelClaim(), EConvertError);
  // An empty answer means the change is allowed. Without growth it is allowed even though the show
  // is still past the bound, while a single added channel is refused.
  EXPECT_TRUE(editor->ClaimRefusal(0, 10).isEmpty());
  EXPECT_FALSE(editor->ClaimRefusal(1).isEmpty());
  EXPECT_EQ(editor->Remove({big3}), 1);
  EXPECT_NO_THROW(devices->CheckChannelClaim());
}
