/*
 * Checks how TConfigFile moves settings between an XML file, the document in memory and the
 * program's variables. A typical case writes a small config into a temporary folder, calls Load,
 * then Read for one group or ReadAll, and compares the targets; the saving cases go on to Save and
 * compare the bytes or parse the result. Many targets, and wpConfigNode itself, are program-wide,
 * so cases preset the ones they judge to values the read must replace or must leave alone. Failure
 * cases take write permission from the folder and count the captured error messages.
 */
#include "EngineTestUtil.h"
#include "engine/ConfigFile.h"

#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "common/UnprivilegedFiles.h"

namespace {

// Has to return void, because ASSERT_TRUE leaves the function with a plain return. A failed open
// therefore ends only this helper, and the calling test runs on with the failure recorded. An
// existing file is truncated, so a loop can reuse one path.
void writeFile(const QString &path, const QByteArray &data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

QString dataFile(const char *name) { return QStringLiteral(VELTRANO_TEST_DATA "/config/") + name; }

// A setting value that differs from the row's default, so that a read that forgot the row shows.
TConfigValue otherThan(const TConfigValue &def) {
  // The kind held by the default picks the branch, so the result has the same kind and setTarget
  // can store it in that row's target.
  if (auto b = std::get_if<bool>(&def))
    return !*b;
  // Also differs after narrowing to a one-byte target: 4711 mod 256 is 103, so a default of 65
  // becomes 4776 and is stored as 168.
  if (auto i = std::get_if<int32_t>(&def))
    return *i + 4711;
  return QStringLiteral("stale");
}

// The value must hold the kind that fits the target: std::get throws std::bad_variant_access
// otherwise. TableRowsAreConsistent checks that the table's own rows pair up this way.
void setTarget(const TConfigTarget &target, const TConfigValue &value) {
  std::visit(
      [&value](auto *p) {
        using T = std::remove_pointer_t<decltype(p)>;
        // The choice is made at compile time because the assignments don't all compile for each
        // pointer type; an ordinary if would have to compile text into a number.
        if constexpr (std::is_same_v<T, bool>)
          *p = std::get<bool>(value);
        else if constexpr (std::is_same_v<T, QString>)
          *p = std::get<QString>(value);
        else
          *p = static_cast<T>(std::get<int32_t>(value));
      },
      target);
}

// Widens one-byte targets to int32_t, the only integer kind a TConfigValue holds, so that the
// result compares directly with a row's default.
TConfigValue targetValue(const TConfigTarget &target) {
  return std::visit(
      [](auto *p) -> TConfigValue {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, QString>)
          return *p;
        else
          return static_cast<int32_t>(*p);
      },
      target);
}

// Tries a real file instead of reading the mode bits, since those don't bind a user such as root.
// The probe is removed again so that it can't disturb the case that follows.
bool canCreateIn(const QString &dir) {
  QFile probe(dir + QStringLiteral("/probe"));
  if (!probe.open(QIODevice::WriteOnly))
    return false;
  probe.remove();
  return true;
}

// Gives each case its own temporary folder and a config path in it where no file exists yet; cases
// that need one write it themselves.
class ConfigFile : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("config_show.xml"));
    // The program-wide settings outlive a test: start every one at its built-in value.
    wpMIDIInputMTC = 0;
    wp3DRefreshInterval = 0;
    // The desk applies the language in force before it reads the file: what the reading says
    // comes from the text tables.
    pConfigLanguage();
  }
  // Runs after a failed assertion or a skip as well, and before the members are destroyed: a
  // folder left at 0555 would keep QTemporaryDir from deleting the files in it.
  void TearDown() override { chmod(QFile::encodeName(dir.path()).constData(), 0700); }

  QTemporaryDir dir;
  QString path;
};

} // namespace

TEST_F(ConfigFile, TableRowsAreConsistent) {
  TConfigFile config;
  QStringList names;
  for (const TConfigAttribute &row : config.Attributes()) {
    const QString name = QString::fromUtf8(row.name);
    EXPECT_FALSE(names.contains(name)) << "twice: " << row.name;
    names << name;
    // The index follows the kinds in TConfigValue: 0 is bool, 1 a number, 2 text. Both integer
    // widths share index 1, which is why two pointer types are accepted there.
    const bool sameKind = (row.def.index() == 0 && std::holds_alternative<bool *>(row.target)) ||
                          (row.def.index() == 1 && (std::holds_alternative<int32_t *>(row.target) ||
                                                    std::holds_alternative<uint8_t *>(row.target))) ||
                          (row.def.index() == 2 && std::holds_alternative<QString *>(row.target));
    EXPECT_TRUE(sameKind) << row.name;
  }
  // Has to be changed together with the table, so that a row added or lost by accident shows up
  // here.
  EXPECT_EQ(names.size(), 81);
}

// The web fixture library's address is kept without the slashes at its end: its paths are
// joined with one of their own.
TEST_F(ConfigFile, WebLibraryAddressIsReadWithoutItsTrailingSlash) {
  // An empty address and a missing one are different cases: the first stays empty, the second
  // takes the built-in address. In the padded case the blanks must go before the slashes, as the
  // slashes are not at the end until then.
  struct {
    QByteArray attribute;
    QString expected;
  } const cases[] = {
      {"webserver=\"http://127.0.0.1:9/\"", "http://127.0.0.1:9"},
      {"webserver=\" http://lib.example//  \"", "http://lib.example"},
      {"webserver=\"\"", ""},
      {"", "https://www.veltrano.net"},
  };
  for (const auto &c : cases) {
    writeFile(path, "<config " + c.attribute + "/>");
    TConfigFile config;
    config.Load(path);
    config.Read(cgMainOptions);
    EXPECT_EQ(wpWebServer, c.expected) << c.attribute.toStdString();
  }
}

// No file: nothing is reported, every setting takes its default (kept ones keep theirs), and the
// save writes every attribute in the table's order, including those that other writers set
// before it.
TEST_F(ConfigFile, NoFileGivesTheDefaultsAndSavesThemInTableOrder) {
  TScopedMessageCapture capture;
  TConfigFile config;
  // With the targets moved off their defaults first, a row that the read skips keeps its odd value
  // and fails the comparison below.
  for (const TConfigAttribute &row : config.Attributes())
    if (row.defKind != cdKept)
      setTarget(row.target, otherThan(row.def));
  config.Settings.lstGroups = 150;  // the window's design width
  config.Load(path);
  EXPECT_EQ(wpConfigNode, config.Root());
  EXPECT_EQ(NodeName(wpConfigNode), "config");

  config.ReadAll({1000, 800});
  for (const TConfigAttribute &row : config.Attributes()) {
    if (row.defKind == cdValue) {
      EXPECT_EQ(targetValue(row.target), row.def) << row.name;
    }
  }
  // Sizes that depend on the window come from the 1000 x 800 passed to ReadAll: 1000 x 0.2 = 200,
  // 800 x 0.3 = 240 and 800 x 0.2 = 160.
  EXPECT_EQ(config.Settings.pnlRight, 200);
  EXPECT_EQ(config.Settings.pnlPad, 240);
  EXPECT_EQ(config.Settings.fSuperLED, 160);
  EXPECT_EQ(config.Settings.lstGroups, 150);
  EXPECT_EQ(config.Settings.midiAPCFixMode, 65);
  EXPECT_EQ(wp3DRefreshInterval, 80);
  EXPECT_TRUE(config.Settings.Language.isEmpty());
  EXPECT_FALSE(hasAttribute(wpConfigNode, "language"));  // the language dialog will ask

  SetConfigAttribute("lastshowfile", "/shows/a.show");  // the show reader
  SetConfigAttribute("language", "br");                 // the language dialog
  EXPECT_TRUE(config.Save());
  EXPECT_EQ(EngineReadFile(path), EngineReadFile(dataFile("defaults.xml")));
  EXPECT_TRUE(capture.errors.isEmpty());
  EXPECT_TRUE(capture.messages.isEmpty());
}

TEST_F(ConfigFile, ReadAndSavedAgainIsUnchangedByteForByte) {
  const QByteArray original = EngineReadFile(dataFile("full.xml"));
  writeFile(path, original);
  TConfigFile config;
  config.Load(path);
  // The window size has no effect on sizes the file already holds: pnlRight stays 310 and not 200,
  // otherwise the saved bytes would differ.
  config.ReadAll({1000, 800});
  ASSERT_TRUE(config.Save());
  EXPECT_EQ(EngineReadFile(path), original);

  // What was read, spot-checked across the targets.
  EXPECT_TRUE(wpTCPUDPServerActive);
  EXPECT_EQ(wpTCPUDPServerLocalIP, "127.0.0.1");
  EXPECT_EQ(wpJoystickSensibility, 2);
  EXPECT_EQ(wpMIDIInput1, 2);
  EXPECT_EQ(wpMIDIOutput1, 3);
  EXPECT_EQ(wpMIDIInputMTC, 5);
  EXPECT_EQ(wpMIDIExecOnStart1, "B0 00 7F\nB0 01 00");
  EXPECT_EQ(wp3DRefreshInterval, 40);
  EXPECT_EQ(wp3DDestinationIP, "127.0.0.2");
  EXPECT_EQ(wpWebServer, "http://127.0.0.1:8080");
  EXPECT_EQ(config.Settings.SkinName, "light");
  EXPECT_EQ(config.Settings.Language, "en");
  EXPECT_EQ(config.Settings.pnlRight, 310);
  EXPECT_EQ(config.Settings.CloudID, "abcdefghij");
  EXPECT_FALSE(config.Settings.ShowHintWarning);
  EXPECT_EQ(ConfigLastShowToReload(), "/home/desk/shows/tour.show");
  // The interface list's element is there for it to read, as it was in the file.
  const TXMLNode interfaces = FindConfigInterfacesNode();
  ASSERT_TRUE(interfaces);
  EXPECT_EQ(getAttributeString(interfaces.child("interface"), "port", ""), "127.0.0.1");
  // Both lookups have to give the same node, so that the element from the file is used and no
  // second one appears beside it.
  EXPECT_EQ(ConfigInterfacesNode(), interfaces);

  // Settings changed during the run reach the file in their place.
  wpMIDIInput2 = 0;
  // The same object can save repeatedly: each save takes the targets' current values, and an
  // attribute that already exists keeps its position.
  ASSERT_TRUE(config.Save());
  const QByteArray changed = EngineReadFile(path);
  // The replacement works on a copy because QByteArray::replace changes the array it is called on.
  EXPECT_EQ(changed, QByteArray(original).replace("MIDIInput2=\"1\"", "MIDIInput2=\"0\""));
}

TEST_F(ConfigFile, GuardedMIDIPortReads) {
  struct Case {
    const char *attributes;
    int32_t input, output, mtc;
  };
  const Case cases[] = {
      {R"(MIDIInput="2" MIDIOutput="3" MIDIInputMTC="4")", 2, 3, 4},
      // The first missing or unconvertible attribute ends the pair: the rest keep their values.
      {R"(MIDIOutput="3" MIDIInputMTC="4")", 0, 0, 7},
      {R"(MIDIInput="2" MIDIOutput="x" MIDIInputMTC="4")", 2, 0, 7},
      {R"(MIDIInput="2" MIDIOutput="3" MIDIInputMTC="")", 2, 3, 7},
      {R"(MIDIInput=" 2" MIDIOutput="$A")", 2, 10, 7},
  };
  for (const Case &c : cases) {
    // The second pair is the same in each case: "abc" doesn't convert, so MIDIOutput2 ends at 0
    // even though its own text is a valid 3.
    writeFile(path, QByteArray("<config ") + c.attributes + " MIDIInput2=\"abc\" MIDIOutput2=\"3\"/>");
    TConfigFile config;
    config.Load(path);
    // 9 and 7 tell a reset from an untouched value. With MIDIInput missing, both ports of the pair
    // drop from 9 to 0 although MIDIOutput says 3, while MIDIInputMTC is not reached and stays 7.
    // The last case shows the accepted number forms: a leading blank, and $A as hexadecimal 10.
    wpMIDIInput1 = wpMIDIOutput1 = 9;
    wpMIDIInput2 = wpMIDIOutput2 = 9;
    wpMIDIInputMTC = 7;
    config.Read(cgMIDI);
    EXPECT_EQ(wpMIDIInput1, c.input) << c.attributes;
    EXPECT_EQ(wpMIDIOutput1, c.output) << c.attributes;
    EXPECT_EQ(wpMIDIInputMTC, c.mtc) << c.attributes;
    EXPECT_EQ(wpMIDIInput2, 0);
    EXPECT_EQ(wpMIDIOutput2, 0);
  }
}

TEST_F(ConfigFile, Guarded3DReads) {
  struct Case {
    const char *attributes;
    int32_t refresh;
    const char *destination, *local;
    const char *refreshInDocument, *destinationInDocument;  // nullptr: absent
  };
  const Case cases[] = {
      {R"(refresh3d="40" destinationIP3d="10.0.0.5" localIP3d="10.0.0.1")", 40, "10.0.0.5",
       "10.0.0.1", "40", "10.0.0.5"},
      // Missing or not a number: the default, also written into the document.
      {"", 80, "127.0.0.1", "0.0.0.0", "80", "127.0.0.1"},
      {R"(refresh3d="fast")", 80, "127.0.0.1", "0.0.0.0", "80", "127.0.0.1"},
      // Present but empty: the setting stays; no refresh at all for the interval.
      {R"(refresh3d="" destinationIP3d="" localIP3d="")", 0, "127.0.0.1", "0.0.0.0", "", ""},
  };
  for (const Case &c : cases) {
    writeFile(path, QByteArray("<config ") + c.attributes + "/>");
    TConfigFile config;
    config.Load(path);
    wp3DRefreshInterval = 0;
    // For an empty attribute the expected address is the default and not this text, so the default
    // has to be in place before the empty value is passed over.
    wp3DDestinationIP = wp3DLocalIP = "stale";
    config.Read(cg3DTimer);
    config.Read(cg3DAddresses);
    EXPECT_EQ(wp3DRefreshInterval, c.refresh) << c.attributes;
    EXPECT_EQ(wp3DDestinationIP, c.destination) << c.attributes;
    EXPECT_EQ(wp3DLocalIP, c.local) << c.attributes;
    // The fallback text separates a missing attribute from an empty one: the last case expects ""
    // here, which a fallback of "" would also give for no attribute at all.
    EXPECT_EQ(getAttributeString(wpConfigNode, "refresh3d", "absent"), c.refreshInDocument);
    EXPECT_EQ(getAttributeString(wpConfigNode, "destinationIP3d", "absent"), c.destinationInDocument);
  }
}

TEST_F(ConfigFile, OtherValuesThatDoNotConvertTakeTheirDefault) {
  // "yes" is no boolean, so showhint falls back to true, whereas " FALSE " counts despite its
  // blanks and capitals. 300 is a valid number and doesn't fall back; it is cut to 300 - 256 = 44.
  writeFile(path, R"(<config gridsize="big" showhint="yes" drawgrid=" FALSE " touchListFontSize=" 14 "
      midiAPCFixMode="300" skinname="" pnlPad="-" lstGroups="wide"/>)");
  TConfigFile config;
  config.Settings.lstGroups = 150;
  config.Load(path);
  // Chosen so that the products have fractions: 200.2, 239.7 and 159.8. Rounding would give 240
  // and 160 for the last two, so they show that the fraction is dropped.
  config.ReadAll({1001, 799});
  EXPECT_EQ(config.Settings.PadGridSize, 8);
  EXPECT_TRUE(config.Settings.ShowHints);
  EXPECT_FALSE(config.Settings.PadDrawGrid);
  EXPECT_EQ(config.Settings.touchListFontSize, 14);
  EXPECT_EQ(config.Settings.midiAPCFixMode, 300 & 0xFF);  // held in one byte
  EXPECT_EQ(config.Settings.SkinName, "");                // text is taken as it stands
  EXPECT_EQ(config.Settings.pnlRight, 200);               // 1001 x 0.2, truncated
  EXPECT_EQ(config.Settings.pnlPad, 239);                 // 799 x 0.3
  EXPECT_EQ(config.Settings.fSuperLED, 159);
  EXPECT_EQ(config.Settings.lstGroups, 150);              // kept
}

TEST_F(ConfigFile, BrokenFileIsSetAsideAndReported) {
  struct Case {
    const char *content;
    const char *reason;
  };
  // Three ways to be unusable: elements left open, well-formed XML with another root, and no
  // content at all.
  const Case cases[] = {
      {R"(<config showhint="false"><interfaces>)", "config_show.xml"},
      {R"(<settings showhint="false"/>)", "no \"config\" element"},
      {"", "config_show.xml"},
  };
  int round = 0;
  for (const Case &c : cases) {
    ++round;
    writeFile(path, c.content);
    // Made anew in each round, so the count of one error below belongs to this file alone.
    TScopedMessageCapture capture;
    TConfigFile config;
    config.Load(path);
    // The rounds share a folder, so earlier copies are still there and must not be replaced: the
    // names run .broken, .broken2, .broken3.
    const QString aside = path + (round == 1 ? QStringLiteral(".broken")
                                             : QStringLiteral(".broken") + QString::number(round));
    EXPECT_EQ(config.BrokenFileKeptAs(), aside);
    ASSERT_EQ(capture.errors.size(), 1) << c.content;
    EXPECT_TRUE(capture.errors[0].contains(path)) << capture.errors[0].toStdString();
    EXPECT_TRUE(capture.errors[0].contains(aside)) << capture.errors[0].toStdString();
    EXPECT_TRUE(capture.errors[0].contains(QString::fromUtf8(c.reason))) << capture.errors[0].toStdString();
    // The program goes on from an empty "config", and the save does not touch the kept copy.
    config.ReadAll();
    EXPECT_TRUE(config.Settings.ShowHints);
    EXPECT_TRUE(config.Save());
    EXPECT_EQ(EngineReadFile(aside), QByteArray(c.content));
    EXPECT_TRUE(EngineReadFile(path).contains("showhint=\"true\""));
  }
}

TEST_F(ConfigFile, FailedSaveKeepsThePreviousFileAndReportsIt) {
  const QByteArray previous = EngineReadFile(dataFile("full.xml"));
  writeFile(path, previous);
  TConfigFile config;
  config.Load(path);
  config.ReadAll();
  wpMIDIInput1 = 1;
  // The folder is locked and not the file: creating a file in it now fails, while config_show.xml
  // itself could still be opened and overwritten. The case thus also shows that a save doesn't
  // write straight over the old file.
  ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
  TScopedMessageCapture capture;
  bool saved = true;
  {
    TUnprivilegedFiles unprivileged;
    // Where the mode doesn't bind the user the save would succeed and the checks below would fail
    // for no fault of the code, so the case is skipped.
    if (canCreateIn(dir.path()))
      GTEST_SKIP() << "this user can write into a read-only folder";
    saved = config.Save();
  }
  EXPECT_FALSE(saved);
  ASSERT_EQ(capture.errors.size(), 1);
  EXPECT_TRUE(capture.errors[0].contains(path)) << capture.errors[0].toStdString();
  EXPECT_EQ(EngineReadFile(path), previous);
  // Save puts the settings into the document before it writes the file, so the new value is there
  // although the file still holds the old one.
  EXPECT_EQ(getAttributeInteger(wpConfigNode, "MIDIInput", -1), 1);  // the document keeps it

  // Once the folder can be written again, the next save succeeds.
  chmod(QFile::encodeName(dir.path()).constData(), 0700);
  EXPECT_TRUE(config.Save());
  EXPECT_TRUE(EngineReadFile(path).contains("MIDIInput=\"1\""));
}

TEST_F(ConfigFile, BrokenFileThatCannotBeSetAsideIsNeverOverwritten) {
  writeFile(path, "<config");
  ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
  TScopedMessageCapture capture;
  TConfigFile config;
  {
    TUnprivilegedFiles unprivileged;
    if (canCreateIn(dir.path()))
      GTEST_SKIP() << "this user can write into a read-only folder";
    config.Load(path);
  }
  // Writing is allowed again before Save is called, so its refusal can only come from the broken
  // file that was not set aside, not from the folder's mode.
  chmod(QFile::encodeName(dir.path()).constData(), 0700);
  EXPECT_TRUE(config.BrokenFileKeptAs().isEmpty());
  EXPECT_EQ(capture.errors.size(), 1);
  EXPECT_FALSE(config.Save());
  EXPECT_EQ(capture.errors.size(), 2);
  EXPECT_EQ(EngineReadFile(path), QByteArray("<config"));
}

TEST_F(ConfigFile, SaveStoresPositionsAndInterfacesThroughTheirOwners) {
  writeFile(path, R"(<config><interfaces simple="True"><interface notes="old"/></interfaces>)"
                  R"(<Form_frmShowSetupDeviceSequenceEdit top="1" left="2" width="3" height="4"/></config>)");
  TConfigFile config;
  config.Load(path);
  config.ReadAll();
  QStringList calls;
  // Each hook notes which attributes exist at the moment it is called, which fixes its place among
  // the rows being written.
  config.SaveHooks.mainWindowPosition = [&](TXMLNode root) {
    calls << "main:" + QString::number(hasAttribute(root, "showhint")) +
                 QString::number(hasAttribute(root, "cuesshowpagelist"));
    ChildNode(root, "Form_frmMain");
  };
  config.SaveHooks.windowPositions = [&](TXMLNode root) {
    calls << "windows:" + QString::number(hasAttribute(root, "pnlRight")) +
                 QString::number(hasAttribute(root, "MIDIInputMTC"));
    ChildNode(root, "Form_frmPlayback");
  };
  config.SaveHooks.interfaces = [&](TXMLNode interfaces) {
    // Records whether the element is handed over empty; the old interface has to be gone by then,
    // or the list would grow with each save.
    calls << "interfaces:" + QString::number(interfaces.first_child().empty());
    setAttributeBoolean(interfaces, "simple", false);
    AddChild(interfaces, "interface");
  };
  // Takes the position out of the document after loading; the list of children below shows that
  // Save doesn't bring it back.
  DeleteConfigFormPosition("frmShowSetupDeviceSequenceEdit");
  // With these two off, Save leaves out the attributes that belong to them, which the last checks
  // look for; tcSceneList is still written.
  config.Settings.HasControllerDrivers = false;
  config.Settings.HasTimelineWindow = false;
  ASSERT_TRUE(config.Save());
  // The digits read as absent, then present: the main window's turn comes after cuesshowpagelist
  // but before showhint, and the other windows' after MIDIInputMTC but before pnlRight.
  EXPECT_EQ(calls, QStringList({"main:01", "windows:01", "interfaces:1"}));

  TXMLDocument saved = GetNewXMLDocument();
  ReadKorvaneXMLFile(saved, path);
  const TXMLNode root = DocumentElement(saved);
  QStringList children;
  for (TXMLNode child : root.children())
    children << NodeName(child);
  // The interfaces element keeps its old place at the front; the two positions are new and follow
  // in the order of the hooks.
  EXPECT_EQ(children, QStringList({"interfaces", "Form_frmMain", "Form_frmPlayback"}));
  EXPECT_EQ(KorvaneXMLText(saved).count("notes=\"old\""), 0);
  EXPECT_EQ(KorvaneXMLText(saved).count("<interface />"), 1);
  EXPECT_FALSE(hasAttribute(root, "usecontrollerakaiapcmini"));
  EXPECT_FALSE(hasAttribute(root, "tcTimeline"));
  EXPECT_TRUE(hasAttribute(root, "tcSceneList"));
}

TEST_F(ConfigFile, LastShowToReload) {
  struct Case {
    const char *attributes;
    const char *expected;
  };
  // A show is reloaded only if the flag is true, in any letter case, and a path is given. A
  // missing flag counts as false, and each refusal gives an empty string.
  const Case cases[] = {
      {R"(reloadshow="true" lastshowfile="/s/a.show")", "/s/a.show"},
      {R"(reloadshow="TRUE" lastshowfile="/s/a.show")", "/s/a.show"},
      {R"(reloadshow="false" lastshowfile="/s/a.show")", ""},
      {R"(lastshowfile="/s/a.show")", ""},
      {R"(reloadshow="true" lastshowfile="")", ""},
      {R"(reloadshow="true")", ""},
  };
  for (const Case &c : cases) {
    writeFile(path, QByteArray("<config ") + c.attributes + "/>");
    TConfigFile config;
    config.Load(path);
    EXPECT_EQ(ConfigLastShowToReload(), c.expected) << c.attributes;
  }
}

TEST_F(ConfigFile, BoundTargetIsReadAndWritten) {
  writeFile(path, R"(<config skinname="xdark"/>)");
  QString skin;
  int32_t wrongKind = 0;
  TConfigFile config;
  // From here on the row reads into and writes from this variable, and Settings.SkinName is left
  // alone.
  config.BindTarget("skinname", &skin);
  // The row's default is text, so a number pointer doesn't match its kind. The refusal leaves the
  // first binding in force, as the read into skin shows.
  config.BindTarget("skinname", &wrongKind);  // refused: would write the wrong form
  config.Load(path);
  config.Read(cgHints);
  EXPECT_EQ(skin, "xdark");
  EXPECT_TRUE(config.Settings.SkinName.isEmpty());
  skin = "light";
  // Updates only the document; no file is saved here, so the check looks at the node.
  config.WriteAttribute("skinname");
  EXPECT_EQ(getAttributeString(wpConfigNode, "skinname", ""), "light");
}

TEST_F(ConfigFile, DestroyingTheFileReleasesTheNode) {
  {
    TConfigFile config;
    // No file exists at this path, yet Load still provides an empty root, so there is a node to
    // release.
    config.Load(path);
    EXPECT_TRUE(wpConfigNode);
  }
  EXPECT_FALSE(wpConfigNode);
  EXPECT_FALSE(FindConfigInterfacesNode());
  SetConfigAttribute("language", "en");  // no document: nothing happens
}
