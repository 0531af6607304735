// Editing the DMX input binding set without windows: rows, adding and removing, the defaults,
// the bulk assignment and the binding files with their refusals.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "bindings/InputDMXEditing.h"
#include "bindings/classAction.h"
#include "ui/language.h"
#include "ui/language1.h"

namespace {

// Checks the functions behind the DMX input window directly on a TActionsList, so no window takes
// part. A test changes the fixture's set through the InputDMX functions, then reads it back:
// Actions gives the codes and destinations of one input channel, and SetText gives the whole set
// as XML for before-and-after comparison. Channels are numbered through all universes from 1, as
// universe * 512 + channel, and that number is the key of a channel's set. File tests write into a
// temporary folder and import from there.
class InputDMXEditing : public ::testing::Test {
protected:
  // The language is chosen before the texts and the action tables are set up. All three are
  // process-wide, so each test sets them again instead of relying on what ran before.
  void SetUp() override {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    ActionInitializeTables();
  }
  // The codes and destinations of an input channel's actions, in the set's order.
  std::vector<std::pair<QString, int>> Actions(int32_t input) const {
    // An empty result means either that the channel has no set or that its set holds no actions.
    // Tests that must tell the two apart ask GetActionsByChannel for null or look at the row text.
    std::vector<std::pair<QString, int>> out;
    if (const TActions *set = List.GetActionsByChannel(static_cast<uint16_t>(input)))
      for (const auto &a : set->actions)
        out.emplace_back(a->action, a->destinationChannel);
    return out;
  }
  // The file is closed, and so flushed, when f goes out of scope on return, which lets an importer
  // read the full content at once. The open is checked with EXPECT because ASSERT cannot be used
  // in a function that returns a value.
  QString Write(const QString &name, const QByteArray &content) {
    const QString path = Dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
  }
  // Covers the whole set, including channels a test does not name, so comparing two of these texts
  // shows any stray change that reaches the XML.
  QByteArray SetText(const TActionsList &set) const {
    TXMLDocument doc = GetNewXMLDocument();
    set.getXML(doc->append_child("set"), true);
    return KorvaneXMLText(doc);
  }

  // Both members are new for each test, since GoogleTest builds a fresh fixture every time; the
  // folder is deleted with it.
  TActionsList List;
  QTemporaryDir Dir;
};

using Action = std::pair<QString, int>;

TEST_F(InputDMXEditing, AddressesAreRefusedOutsideTheirRanges) {
  // Zero stands for a refused address. There are 16 input universes, so the last input is 15 * 512
  // + 512 = 8192, and 48 output universes, so the last destination is 47 * 512 + 512 = 24576.
  // Universe 16, channel 1 is therefore refused as an input but gives 16 * 512 + 1 = 8193 as a
  // destination.
  struct TCase {
    int32_t universe, channel, input, destination;
  } cases[] = {{0, 1, 1, 1},       {15, 512, 8192, 8192}, {16, 1, 0, 8193},   {47, 512, 0, 24576},
               {48, 1, 0, 0},      {-1, 5, 0, 0},         {0, 0, 0, 0},       {0, 513, 0, 0}};
  for (const TCase &c : cases) {
    EXPECT_EQ(InputDMXChannel(c.universe, c.channel), c.input) << c.universe << "/" << c.channel;
    EXPECT_EQ(InputDMXDestination(c.universe, c.channel), c.destination) << c.universe << "/" << c.channel;
  }
}

// The channel row counts the actions, also of a set left empty; other universes are apart.
TEST_F(InputDMXEditing, ChannelRowsCountTheActionsOfTheirSet) {
  // A channel that was never bound shows its bare number, while one whose actions were all removed
  // keeps its set and shows a count of zero.
  EXPECT_EQ(InputDMXChannelRowText(List, 0, 5), "5");
  ASSERT_TRUE(InputDMXAddAction(List, 5, QStringLiteral("FF05"), 0));
  ASSERT_TRUE(InputDMXAddAction(List, 5, QStringLiteral("GC01"), 7));
  EXPECT_EQ(InputDMXChannelRowText(List, 0, 5), "5 - [2]");
  // Row 5 of universe 1 is input 517, which has no set.
  EXPECT_EQ(InputDMXChannelRowText(List, 1, 5), "5");
  EXPECT_TRUE(InputDMXRemoveAction(List, 5, QStringLiteral("GC01"), 7));
  EXPECT_TRUE(InputDMXRemoveAction(List, 5, QStringLiteral("FF05"), 0));
  EXPECT_FALSE(InputDMXRemoveAction(List, 5, QStringLiteral("FF05"), 0));
  EXPECT_EQ(InputDMXChannelRowText(List, 0, 5), "5 - [0]");
  // Input 2048 is the last channel of universe 3. Plain division, 2048 / 512 = 4, would put it in
  // the wrong universe, so this catches a missing subtraction of 1.
  ASSERT_TRUE(InputDMXAddAction(List, 512 * 3 + 512, QStringLiteral("FF01"), 0));
  EXPECT_EQ(InputDMXChannelRowText(List, 3, 512), "512 - [1]");
}

TEST_F(InputDMXEditing, RepeatedActionsAreDroppedExceptTheChannelCopy) {
  EXPECT_TRUE(InputDMXAddAction(List, 10, QStringLiteral("FF05"), 0));
  EXPECT_FALSE(InputDMXAddAction(List, 10, QStringLiteral("FF05"), 0));
  // The destination of anything but a copy is 0, whatever the edits show.
  EXPECT_FALSE(InputDMXAddAction(List, 10, QStringLiteral("FF05"), 33));
  EXPECT_TRUE(InputDMXAddAction(List, 10, QStringLiteral("GC01"), 33));
  EXPECT_TRUE(InputDMXAddAction(List, 10, QStringLiteral("GC01"), 33));
  EXPECT_TRUE(InputDMXAddAction(List, 10, QStringLiteral("GC01"), 34));
  // New actions go to the end of the set, and the refused repeats leave no trace in it.
  EXPECT_EQ(Actions(10), (std::vector<Action>{{"FF05", 0}, {"GC01", 33}, {"GC01", 33}, {"GC01", 34}}));
  // Nothing out of range reaches the set.
  EXPECT_FALSE(InputDMXAddAction(List, 0, QStringLiteral("FF01"), 0));
  EXPECT_FALSE(InputDMXAddAction(List, 8193, QStringLiteral("FF01"), 0));
  EXPECT_FALSE(InputDMXAddAction(List, 11, QString(), 0));
  // A copy needs a destination from 1 to 24576, so 0 is refused here although it is the normal
  // destination of the other actions.
  EXPECT_FALSE(InputDMXAddAction(List, 11, QStringLiteral("GC01"), 0));
  EXPECT_FALSE(InputDMXAddAction(List, 11, QStringLiteral("GC01"), 24577));
  // Only channel 10 has a set: the refused additions to channel 11 must not leave an empty one
  // behind, which would show as a zero count.
  EXPECT_EQ(List.actionslist.size(), 1u);
}

// Rows show the destination as universe and channel, truncating toward zero, sorted by their
// catalogue line.
TEST_F(InputDMXEditing, ActionRowsShowDestinationsAndAreSortedByDescription) {
  // The split is (destination - 1) / 512 for the universe and the remainder plus 1 for the
  // channel. For 513 that is 512 / 512 = 1 and 0 + 1 = 1. For 0 it is -1 / 512 = 0 and -1 + 1 = 0,
  // so an action without a destination reads 0/0.
  struct TCase {
    int destination, universe, channel;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {512, 0, 512}, {513, 1, 1}, {24576, 47, 512}};
  for (const TCase &c : cases) {
    TAction a;
    a.action = QStringLiteral("GC01");
    a.destinationChannel = static_cast<uint16_t>(c.destination);
    const TInputDMXActionRow row = InputDMXActionRow(a, nullptr);
    EXPECT_EQ(row.universe, c.universe) << c.destination;
    EXPECT_EQ(row.channel, c.channel) << c.destination;
    EXPECT_EQ(row.description, ActionGetDescription(QStringLiteral("GC01")));
  }
  InputDMXAddAction(List, 3, QStringLiteral("GC01"), 5);
  InputDMXAddAction(List, 3, QStringLiteral("AF01"), 0);
  InputDMXAddAction(List, 3, QStringLiteral("FF02"), 0);
  const auto rows = InputDMXActionRows(List, 3, nullptr);
  ASSERT_EQ(rows.size(), 3u);
  QStringList descriptions;
  for (const auto &r : rows)
    descriptions << r.description;
  QStringList sorted = descriptions;
  // The expected order is made from the rows' own descriptions, ignoring case, so the test does
  // not depend on the catalogue's wording.
  std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
  EXPECT_EQ(descriptions, sorted);
  EXPECT_TRUE(InputDMXActionRows(List, 4, nullptr).empty());
  // An input number above 8192 gives no rows, the same as a channel without a set.
  EXPECT_TRUE(InputDMXActionRows(List, 9000, nullptr).empty());
}

TEST_F(InputDMXEditing, SixteenFaderDefaultsBindTheFirstChannelsOnce) {
  // Universe 1 starts at input 513, so FF01 to FF16 land on 513 to 528. The second call changes
  // nothing because repeats of actions other than copies are dropped.
  InputDMXDefault16(List, 1);
  InputDMXDefault16(List, 1);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(Actions(512 + i + 1), (std::vector<Action>{{QStringLiteral("FF%1").arg(i + 1, 2, 10, QChar('0')), 0}}));
  EXPECT_EQ(List.actionslist.size(), 16u);
}

TEST_F(InputDMXEditing, ChannelCopyDefaultsCopyEachInputToTheSameOutputChannel) {
  std::vector<int> steps;
  // The callback reports progress at every tenth channel from 1: 1, 11, 21 and so on to 511, which
  // makes 510 / 10 + 1 = 52 calls. It counts within the universe, while the bindings use 1537 to
  // 2048.
  InputDMXDefault512(List, 3, [&steps](int32_t channel) { steps.push_back(channel); });
  ASSERT_EQ(List.actionslist.size(), 512u);
  for (int c = 1537; c <= 2048; ++c)
    ASSERT_EQ(Actions(c), (std::vector<Action>{{"GC01", c}})) << c;
  ASSERT_EQ(steps.size(), 52u);
  EXPECT_EQ(steps.front(), 1);
  EXPECT_EQ(steps[1], 11);
  EXPECT_EQ(steps.back(), 511);
  // Twice binds every copy twice.
  InputDMXDefault512(List, 3);
  EXPECT_EQ(Actions(2048), (std::vector<Action>{{"GC01", 2048}, {"GC01", 2048}}));
}

TEST_F(InputDMXEditing, BulkAssignmentFillsConsecutiveChannels) {
  // Channel 7 mixes a copy with another action and channel 8 has no copy, which separates the two
  // results of removing old actions.
  InputDMXAddAction(List, 7, QStringLiteral("GC01"), 9);
  InputDMXAddAction(List, 7, QStringLiteral("FF01"), 0);
  InputDMXAddAction(List, 8, QStringLiteral("FF02"), 0);
  QString error;
  // Universe 2 and start 500 give 2 * 512 + 500 = 1524 for the first pick; each later pick takes
  // the next input.
  ASSERT_TRUE(InputDMXApplySpecial(List, {"AF01", "FF03", "FF04"}, 500, 2, true, error)) << error.toStdString();
  EXPECT_EQ(Actions(1524), (std::vector<Action>{{"AF01", 0}}));
  EXPECT_EQ(Actions(1525), (std::vector<Action>{{"FF03", 0}}));
  EXPECT_EQ(Actions(1526), (std::vector<Action>{{"FF04", 0}}));
  // The old actions went, but the channel copies; the set left empty went too.
  EXPECT_EQ(Actions(7), (std::vector<Action>{{"GC01", 9}}));
  // Unlike removing a single action, the bulk assignment drops a set it has emptied, so the row
  // goes back to the bare number.
  EXPECT_EQ(List.GetActionsByChannel(8), nullptr);
  // Without removing, the picks come on top.
  ASSERT_TRUE(InputDMXApplySpecial(List, {"FF05"}, 7, 0, false, error));
  EXPECT_EQ(Actions(7), (std::vector<Action>{{"GC01", 9}, {"FF05", 0}}));
}

TEST_F(InputDMXEditing, BulkAssignmentOutOfRangeChangesNothing) {
  InputDMXAddAction(List, 7, QStringLiteral("FF01"), 0);
  const QByteArray before = SetText(List);
  // Every case asks for the old actions to be removed, so an unchanged set proves that all checks
  // come before the first change. In the last case one good code does not save the list from the
  // empty one.
  struct TCase {
    QStringList codes;
    int32_t start, universe;
  } cases[] = {{{}, 1, 0},
               {{"FF01"}, 512, 0},  // one pick: the start cannot exceed 511
               {{"FF01", "FF02"}, 511, 0},
               {{"FF01"}, 0, 0},
               {{"FF01"}, 1, 16},
               {{"FF01"}, 1, -1},
               {{"FF01", ""}, 1, 0}};
  for (const TCase &c : cases) {
    QString error;
    EXPECT_FALSE(InputDMXApplySpecial(List, c.codes, c.start, c.universe, true, error)) << c.start;
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(SetText(List), before) << c.start;
  }
  // The highest start is 512 minus the number of picks.
  EXPECT_EQ(InputDMXSpecialMaxStart(1), 511);
}

TEST_F(InputDMXEditing, ExportNamesGetTheExtensionUnlessTheyEndExactlyWithIt) {
  const std::pair<QString, QString> cases[] = {
      {"map.dmxinputaction", "map.dmxinputaction"},
      {"map.DMXINPUTACTION", "map.DMXINPUTACTION.dmxinputaction"},
      {"x.txt", "x.txt.dmxinputaction"},
      {"/a/b/map", "/a/b/map.dmxinputaction"},
  };
  // The extension is compared with its case and is appended, never put in place of another one, so
  // x.txt keeps its .txt.
  for (const auto &[in, out] : cases)
    EXPECT_EQ(InputDMXExportFileName(in), out) << in.toStdString();
}

TEST_F(InputDMXEditing, ExportedFilesImportIntoAnotherSet) {
  InputDMXDefault16(List, 0);
  // The highest input and the highest destination must both survive the trip through the file.
  InputDMXAddAction(List, 8192, QStringLiteral("GC01"), 24576);
  QString written, error;
  ASSERT_TRUE(InputDMXExportFile(List, Dir.filePath("map.DMXINPUTACTION"), written, error)) << error.toStdString();
  EXPECT_EQ(written, Dir.filePath("map.DMXINPUTACTION.dmxinputaction"));
  const QByteArray text = [&] {
    QFile f(written);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  EXPECT_TRUE(text.contains("<dmxinputaction")) << text.toStdString();
  EXPECT_FALSE(text.contains("name=")) << text.toStdString();

  TActionsList other;
  // This binding must be gone afterwards: an import replaces the set instead of merging into it.
  InputDMXAddAction(other, 99, QStringLiteral("FF09"), 0);
  ASSERT_TRUE(InputDMXImportFile(other, written, error)) << error.toStdString();
  EXPECT_EQ(SetText(other), SetText(List));
}

// Files that are not sound binding files are refused whole: the set stays as it was.
TEST_F(InputDMXEditing, BadFilesAreRefusedAndLeaveTheSetUnchanged) {
  InputDMXAddAction(List, 3, QStringLiteral("FF03"), 0);
  const QByteArray before = SetText(List);
  // A valid entry for channel 4. Placed before the bad entry in the case beyond 8192, it would
  // show up in the set if the import applied entries while still reading.
  const QByteArray good = "<actions channel=\"4\" data1=\"0\" midimessage=\"0\"><action destinationChannel=\"0\" "
                          "action=\"FF04\"/></actions>";
  // Destination 30000 fits in 16 bits, so only a range check against 24576 can refuse it. Universe
  // 200 with channel 1 would be 200 * 512 + 1 = 102401.
  struct TCase {
    const char *name;
    QByteArray content;
  } cases[] = {
      {"empty", ""},
      {"not XML", "this is no XML <"},
      {"truncated", "<dmxinputaction><actions channel=\"4\""},
      {"MIDI binding file", "<midiinputaction>" + good + "</midiinputaction>"},
      {"show file", "<vandrel>" + good + "</vandrel>"},
      {"input channel beyond 8192",
       "<dmxinputaction>" + good +
           "<actions channel=\"8193\" data1=\"0\" midimessage=\"0\"><action destinationChannel=\"0\" action=\"FF01\"/>"
           "</actions></dmxinputaction>"},
      {"input channel not a number",
       "<dmxinputaction><actions channel=\"x\" data1=\"0\" midimessage=\"0\"/></dmxinputaction>"},
      {"copy beyond the output channels",
       "<dmxinputaction><actions channel=\"4\" data1=\"0\" midimessage=\"0\"><action destinationChannel=\"30000\" "
       "action=\"GC01\"/></actions></dmxinputaction>"},
      {"universe beyond the output channels",
       "<dmxinputaction><actions channel=\"4\" data1=\"0\" midimessage=\"0\"><action destinationUniverse=\"200\" "
       "destinationChannel=\"1\" action=\"GC01\"/></actions></dmxinputaction>"},
  };
  for (const TCase &c : cases) {
    const QString path = Write(QString::fromLatin1(c.name) + QStringLiteral(".dmxinputaction"), c.content);
    QString error;
    EXPECT_FALSE(InputDMXImportFile(List, path, error)) << c.name;
    EXPECT_TRUE(error.contains(path)) << c.name << ": " << error.toStdString();
    EXPECT_EQ(SetText(List), before) << c.name;
  }
  QString error;
  // A path that does not exist and a path that is a folder fail like a bad file, without touching
  // the set.
  EXPECT_FALSE(InputDMXImportFile(List, Dir.filePath("missing.dmxinputaction"), error));
  EXPECT_FALSE(InputDMXImportFile(List, Dir.path(), error));
  // Too large to be a binding file: refused before it is read (a sparse file costs no disk).
  const QString huge = Write(QStringLiteral("huge.dmxinputaction"), "<dmxinputaction>");
  // Growing the file to one byte over the limit tests the boundary itself.
  ASSERT_TRUE(QFile::resize(huge, DMX_INPUT_FILE_MAX_BYTES + 1));
  EXPECT_FALSE(InputDMXImportFile(List, huge, error));
  EXPECT_TRUE(error.contains(QStringLiteral("too large"))) << error.toStdString();
  EXPECT_EQ(SetText(List), before);

  // A sound one replaces the set.
  ASSERT_TRUE(InputDMXImportFile(List, Write("good.dmxinputaction", "<dmxinputaction>" + good + "</dmxinputaction>"),
                                 error))
      << error.toStdString();
  EXPECT_EQ(Actions(3), (std::vector<Action>{}));
  EXPECT_EQ(Actions(4), (std::vector<Action>{{"FF04", 0}}));
}

}  // namespace
