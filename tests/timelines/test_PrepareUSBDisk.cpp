// The USB-drive export settings, their show-file sections, the universe reader and the drive
// helper over a fake mount table and block-device tree.

#include "timelines/PrepareUSBDisk.h"

#include "FakeUSBTree.h"
#include "platform/USBDiskHelper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Wraps the section in a "show" root and gives back that root's first child, the node a section's
// Define takes. The document comes from the caller and is replaced here, so the caller holds it
// for as long as it uses the node.
TXMLNode usbSectionNode(TXMLDocument &doc, const QByteArray &xml) {
  doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, "<show>" + xml + "</show>");
  return DocumentElement(doc).first_child();
}

// Writes both sections under one root, the disk section first. The fixed order lets the texts of
// two calls be compared whole.
QByteArray usbSectionText(const TPrepareUSBDisk &disk, const TPrepareUSBDiskTimeline &timeline) {
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode root = doc->append_child("show");
  disk.getXML(root);
  timeline.getXML(root);
  return KorvaneXMLText(doc);
}

// Define runs on a model that already holds data, which shows what a section replaces (the
// programs) and what it leaves alone (values it does not name).
TEST(PrepareUSBDiskModel, ReadingFollowsTheRulesOfTheSection) {
  TPrepareUSBDisk disk;
  // Each element holds its index plus 10, so an untouched one is recognised by its value: element
  // 2 must still read 12 and element 15 still 25.
  disk.Universes = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
  disk.InterfaceId = 4;
  // This program must be gone after Define: the section brings three, and a count of 4 would mean
  // they were appended.
  disk.Add()->AddScene(1, 1, 100);
  TXMLDocument doc;
  disk.Define(usbSectionNode(doc, "<prepareusbdisk><universes universe3=\"40\"/><programs>"
                                  "<scenes/>"
                                  "<scenes><scene page=\"0\" scene=\"2\" stoptime=\"50\"/>"
                                  "<scene page=\"1\" scene=\"3\"/>"
                                  "<scene page=\"1\" scene=\"4\" stoptime=\"-7\"/></scenes>"
                                  "<other><scene page=\"2\" scene=\"5\" stoptime=\"9\"/></other>"
                                  "</programs></prepareusbdisk>"));
  // Only element 3 of the universes changes; the model stays as the previous show left it.
  EXPECT_EQ(disk.Universes[3], 40);
  EXPECT_EQ(disk.Universes[2], 12);
  EXPECT_EQ(disk.Universes[15], 25);
  // The section has no "interfaceid", so the earlier choice stands.
  EXPECT_EQ(disk.InterfaceId, 4);
  ASSERT_EQ(disk.Count(), 3);
  EXPECT_EQ(disk.Items(0)->Count(), 0);  // an empty program is kept
  ASSERT_EQ(disk.Items(1)->Count(), 2);  // the scene without "stoptime" is dropped
  EXPECT_EQ(disk.Items(1)->Items(0)->SceneIndex, 2);
  EXPECT_EQ(disk.Items(1)->Items(1)->StopTime, 0);  // a negative time records nothing
  EXPECT_EQ(disk.Items(2)->Items(0)->PageIndex, 2);  // any child of "programs" is a program
  // 50 + 0 + 9: the negative time counts as 0, and the dropped scene adds nothing.
  EXPECT_EQ(disk.GetTotalTime(), 59);
}

// An empty node stands for a show that lacks the section. Reading it must clear the programs and
// the timeline choices, while the universes, the interface and the stopped scene's page and index
// keep their values.
TEST(PrepareUSBDiskModel, AShowWithoutTheSectionsClearsBothAsANewShow) {
  TPrepareUSBDisk disk;
  TPrepareUSBDiskTimeline timeline;
  TPrepareUSBDiskShowSection diskSection(disk);
  TPrepareUSBDiskTimelineShowSection timelineSection(timeline);
  disk.Add()->AddScene(0, 0, 10);
  disk.Universes[0] = 7;
  disk.InterfaceId = 5;
  timeline.TimelineName = QStringLiteral("list");
  timeline.Loop = 2;
  timeline.Q7zUniverse2 = 9;
  timeline.StoppedScenePage = 3;
  timeline.StoppedSceneIndex = 4;
  timeline.StoppedSceneLoop = 30;
  diskSection.ReadSection(TXMLNode());
  timelineSection.ReadSection(TXMLNode());
  EXPECT_EQ(disk.Count(), 0);
  EXPECT_EQ(disk.Universes[0], 7);
  EXPECT_EQ(disk.InterfaceId, 5);
  EXPECT_TRUE(timeline.TimelineName.isEmpty());
  EXPECT_EQ(timeline.Loop, 0);
  // Not every default is zero: Q7zUniverse2 goes from 9 back to 2, and StoppedSceneLoop from 30
  // back to 1.
  EXPECT_EQ(timeline.Q7zUniverse2, 2);
  EXPECT_EQ(timeline.StoppedSceneLoop, 1);
  EXPECT_EQ(timeline.StoppedScenePage, 3);  // the stopped scene outlives a clear
  EXPECT_EQ(timeline.StoppedSceneIndex, 4);
  // Both objects are filled again, since NewShow would otherwise find nothing left to clear.
  timeline.Loop = 1;
  disk.Add();
  timelineSection.NewShow();
  diskSection.NewShow();
  EXPECT_EQ(timeline.Loop, 0);
  EXPECT_EQ(disk.Count(), 0);
}

TEST(PrepareUSBDiskModel, BothSectionsWriteAndReadBackUnchanged) {
  TPrepareUSBDisk disk;
  TPrepareUSBDiskTimeline timeline;
  TXMLDocument doc;
  // The text is searched for as one piece, so the attribute order counts, universes at 0 must be
  // written out too, and the program without scenes must come back as an empty element.
  const QByteArray written =
      "<prepareusbdisk interfaceid=\"1\"><universes universe0=\"4\" universe1=\"5\" universe2=\"6\" universe3=\"7\" "
      "universe4=\"8\" universe5=\"9\" universe6=\"10\" universe7=\"11\" universe8=\"0\" universe9=\"0\" "
      "universe10=\"0\" universe11=\"0\" universe12=\"0\" universe13=\"0\" universe14=\"0\" universe15=\"0\"/>"
      "<programs><scenes><scene page=\"3\" scene=\"5\" stoptime=\"75\"/></scenes><scenes/></programs>"
      "</prepareusbdisk>";
  disk.Define(usbSectionNode(doc, written));
  TXMLDocument doc2;
  // The "ü" in the name checks that text outside ASCII survives both reading and writing.
  timeline.Define(usbSectionNode(doc2, "<prepareusbdisktimeline timelineName=\"Bühne\" loop=\"3\" "
                                       "stoppedScenePage=\"2\" stoppedSceneIndex=\"6\" Q7zUniverse0=\"8\" "
                                       "Q7zUniverse1=\"9\" Q7zUniverse2=\"10\" Q7zUniverse3=\"11\" "
                                       "StoppedSceneLoop=\"60\"/>"));
  const QByteArray text = usbSectionText(disk, timeline);
  // Compact form of the written text: no layout whitespace between elements.
  QByteArray compact = text;
  // Single spaces between attributes stay; only line ends, pairs of spaces and the space before
  // "/>" go. The expected text must therefore hold no double space itself.
  compact.replace("\n", "").replace("  ", "").replace(" />", "/>");
  EXPECT_TRUE(compact.contains(written)) << text.constData();
  EXPECT_TRUE(compact.contains("<prepareusbdisktimeline timelineName=\"Bühne\" loop=\"3\" stoppedScenePage=\"2\" "
                               "stoppedSceneIndex=\"6\" Q7zUniverse0=\"8\" Q7zUniverse1=\"9\" Q7zUniverse2=\"10\" "
                               "Q7zUniverse3=\"11\" StoppedSceneLoop=\"60\"/>"))
      << text.constData();
  // Read back, the objects write the same text again.
  TPrepareUSBDisk diskAgain;
  TPrepareUSBDiskTimeline timelineAgain;
  TXMLDocument doc3 = GetNewXMLDocument();
  ReadKorvaneXMLText(doc3, text);
  diskAgain.Define(DocumentElement(doc3).child("prepareusbdisk"));
  timelineAgain.Define(DocumentElement(doc3).child("prepareusbdisktimeline"));
  // Compares the raw text, layout included, so a value lost or changed by either reader shows up
  // here.
  EXPECT_EQ(usbSectionText(diskAgain, timelineAgain), text);
}

// A scene is matched by page and index together: (0, 2) becomes (3, 5) in both programs, while (0,
// 3) shares only the page and (1, 2) only the index, so both stay.
TEST(PrepareUSBDiskModel, MovedScenesAreFollowedAndProgramsMove) {
  TPrepareUSBDisk disk;
  disk.Add()->AddScene(0, 2, 1);
  disk.Items(0)->AddScene(0, 3, 1);
  disk.Add()->AddScene(0, 2, 1);
  disk.Items(1)->AddScene(1, 2, 1);
  disk.ChangeScenePageIndex(0, 2, 3, 5);
  EXPECT_EQ(disk.Items(0)->Items(0)->PageIndex, 3);
  EXPECT_EQ(disk.Items(0)->Items(0)->SceneIndex, 5);
  EXPECT_EQ(disk.Items(0)->Items(1)->SceneIndex, 3);
  EXPECT_EQ(disk.Items(1)->Items(0)->PageIndex, 3);
  EXPECT_EQ(disk.Items(1)->Items(1)->PageIndex, 1);  // another page's scene 2 stays
  // Both programs hold two scenes, so the count cannot tell them apart. The second scene's page
  // does: 1 in the moved program, 0 in the other.
  disk.Move(1, 0);
  EXPECT_EQ(disk.Items(0)->Count(), 2);
  EXPECT_EQ(disk.Items(0)->Items(1)->PageIndex, 1);
  disk.Move(0, 5);  // out of range: nothing moves
  EXPECT_EQ(disk.Items(0)->Items(1)->PageIndex, 1);
}

// Output channels count from 1, so universe 2 covers 2 x 512 + 1 = 1025 up to 1536, and byte k of
// the block is channel 1025 + k. A level of 300 keeps its low byte, 300 - 256 = 44.
TEST(PrepareUSBDiskModel, UniverseBlocksReadUnsetAsZeroAndKeepTheLowByte) {
  auto output = std::make_unique<TDMXArrayExt>();
  // Channels left at -1 are the unset ones; channel 1027 is one of them and must read as 0 in
  // block[2].
  output->fill(-1);
  (*output)[1025] = 300;
  (*output)[1026] = 255;
  (*output)[1536] = 17;
  (*output)[CHANNEL_COUNT_EXT_CONST] = 9;
  uint8_t block[512];
  ReadUniverseBlock(*output, 2, block);
  EXPECT_EQ(block[0], 44);
  EXPECT_EQ(block[1], 255);
  EXPECT_EQ(block[2], 0);
  EXPECT_EQ(block[511], 17);
  // The highest universe ends exactly on the last channel of the array, so its last byte is the 9
  // set above.
  ReadUniverseBlock(*output, PREPARE_USB_MAX_UNIVERSE, block);
  EXPECT_EQ(block[511], 9);
  for (int universe : {-1, PREPARE_USB_MAX_UNIVERSE + 1, 100000}) {
    // The filler makes the zeros below meaningful: a universe out of range must clear the block,
    // not leave it as it was.
    std::memset(block, 0xAA, sizeof block);
    ReadUniverseBlock(*output, universe, block);
    EXPECT_EQ(block[0], 0) << universe;
    EXPECT_EQ(block[511], 0) << universe;
  }
}

// A fake system: a SATA disk, a USB stick with a partition, a USB disk not marked removable and
// a removable disk on another bus, each mounted below the tree.
class USBDiskHelperTree : public ::testing::Test {
protected:
  // The device paths of sdb, sdc and sde run through a USB controller, those of sda and sdd
  // through ATA. With the removable flag this gives all four combinations.
  void SetUp() override {
    ASSERT_TRUE(fake.tree.isValid());
    fake.AddDisk("sda", "devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda", "0", "sda1");
    fake.AddDisk("sdb", "devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host6/target6:0:0/6:0:0:0/block/sdb", "1",
                 "sdb1");
    fake.AddDisk("sdc", "devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host7/target7:0:0/7:0:0:0/block/sdc", "0",
                 "");
    fake.AddDisk("sdd", "devices/pci0000:00/0000:00:1f.2/ata3/host2/target2:0:0/2:0:0:0/block/sdd", "1", "sdd1");
    fake.AddDisk("sde", "devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/host8/target8:0:0/8:0:0:0/block/sde", "1",
                 "");
    // The mount table writes a space as the octal escape \040. The sdb1 line stands twice to test
    // that a mount point is listed once, and sde is mounted as a whole disk, without a partition.
    fake.WriteFile(QStringLiteral("proc/self/mounts"),
                   "/dev/sda1 / ext4 rw,relatime 0 0\n"
                   "proc /proc proc rw 0 0\n"
                   "/dev/sdb1 /media/op/SHOW\\040STICK vfat rw,nosuid 0 0\n"
                   "/dev/sdc /media/op/BIG ntfs3 rw 0 0\n"
                   "/dev/sdd1 /media/op/CARD vfat rw 0 0\n"
                   "/dev/sde /media/op/EXSTICK exfat rw 0 0\n"
                   "/dev/sdb1 /media/op/SHOW\\040STICK vfat rw,nosuid 0 0\n");
  }

  TFakeUSBTree fake;
};

// Of the five mounted disks two remain: sda fails on both flag and bus, sdc on the flag and sdd on
// the bus. The drives come in the order of the mount table, with the escaped space decoded.
TEST_F(USBDiskHelperTree, OnlyRemovableUSBDisksAreListedOncePerMountPoint) {
  const std::vector<TUSBDrive> drives = GetComputerDrives();
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[0].MountPoint, QStringLiteral("/media/op/SHOW STICK"));
  EXPECT_EQ(drives[0].Label, QStringLiteral("SHOW STICK"));
  EXPECT_EQ(drives[0].Device, QStringLiteral("/dev/sdb1"));
  EXPECT_EQ(drives[1].MountPoint, QStringLiteral("/media/op/EXSTICK"));
  // The stale entry must vanish: the list is replaced, not added to.
  QStringList captions{QStringLiteral("stale")};
  GetComputerDrives(captions);
  EXPECT_EQ(captions, (QStringList{QStringLiteral("SHOW STICK (/media/op/SHOW STICK)"),
                                   QStringLiteral("EXSTICK (/media/op/EXSTICK)")}));
}

TEST_F(USBDiskHelperTree, DevicesAreJudgedByTheRemovableFlagAndTheUSBBus) {
  // A partition is judged like its disk, so sdb1 answers as sdb does. A name not in the tree (sdz)
  // and one that climbs out of its folder (../sdb) are both refused.
  const struct {
    const char *device;
    bool usb;
  } cases[] = {{"sda", false}, {"sda1", false}, {"sdb", true}, {"sdb1", true}, {"sdc", false},
               {"sdd1", false}, {"sde", true},  {"sdz", false}, {"../sdb", false}, {"", false}};
  for (const auto &c : cases)
    EXPECT_EQ(IsRemovableUSB(QString::fromLatin1(c.device)), c.usb) << c.device;
}

// The type is looked up by mount point, so a path where nothing is mounted fails as well. The bus
// plays no part: /media/op/BIG is on USB and fails for its ntfs3.
TEST_F(USBDiskHelperTree, OnlyTheFATFamilyPassesTheFileSystemTest) {
  const struct {
    const char *mountPoint;
    bool fat;
  } cases[] = {{"/media/op/SHOW STICK", true}, {"/media/op/EXSTICK", true}, {"/media/op/BIG", false},
               {"/", false},                   {"/media/op/none", false}};
  for (const auto &c : cases)
    EXPECT_EQ(ValidFileSystem(QString::fromUtf8(c.mountPoint)), c.fat) << c.mountPoint;
  // Types absent from the fake mount table are tested by name alone.
  for (const char *type : {"vfat", "msdos", "exfat", "fuse.exfat"})
    EXPECT_TRUE(ValidFileSystemType(QLatin1String(type))) << type;
  for (const char *type : {"ntfs", "ntfs3", "ext4", "", "btrfs"})
    EXPECT_FALSE(ValidFileSystemType(QLatin1String(type))) << type;
}

TEST(USBDiskHelperNoTree, AMissingTreeListsNothing) {
  QTemporaryDir empty;
  // The folder has no mount table, so there are no drives and even "/" has no known file system.
  SetUSBDiskRoot(empty.path());
  EXPECT_TRUE(GetComputerDrives().empty());
  EXPECT_FALSE(ValidFileSystem(QStringLiteral("/")));
  // The root is shared state that outlasts this test, so it is put back before the temporary
  // folder is removed.
  SetUSBDiskRoot(QString());
  EXPECT_EQ(USBDiskRoot(), QStringLiteral("/"));
}

} // namespace
