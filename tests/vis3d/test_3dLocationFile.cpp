// Location files (".3dlocation") and the objects' clipboard: names, the round trip, what a file
// may and may not change of the edited location, and what a paste accepts.
#include "vis3d/3dLocationFile.h"

#include "Library3dTestUtil.h"
#include "common/ChildProcesses.h"
#include "common/QStringPrinter.h"
#include "common/UnprivilegedFiles.h"
#include "ui/language.h"
#include "vis3d/class3dLocation.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Every case starts from a location named ShowStage with one entry of each kind a file has to
// carry: a camera value, a built-in shape, a reference to a library object and a fixture
// placement. The folder is declared before the location, so it is destroyed after it and the
// library file is there for as long as the location lives.
struct LocationFiles : ::testing::Test {
  TProgramFolder3d folder;
  T3dLocation location{nullptr};

  void SetUp() override {
    folder.WriteObject("user", "bar", Primitive3dXml("TGLCube"));
    location.SetName(QStringLiteral("ShowStage"));
    // 7.5 has an exact binary form, so the value read back can be compared with EXPECT_EQ.
    location.cameras[2].z = 7.5f;
    location.AddCone(QStringLiteral("cone1"))->SetPosition(0, 1, -2);
    location.Addgl3dobject(QStringLiteral("bar1"), QStringLiteral("user"), QStringLiteral("bar"));
    auto placement = std::make_unique<T3dconfig>();
    placement->AddReal("pos.x", 0.5f);
    location.fixturesConfig->addFixtureConfig(QStringLiteral("Spot 1"), std::move(placement));
  }
  // A failed save is reported but does not end the case; the path comes back either way, and the
  // steps that read the file then fail on their own.
  QString save(const T3dLocation &from, const char *name) {
    QString error;
    const QString path = folder.Path(QString::fromLatin1(name));
    EXPECT_TRUE(Save3dLocationFile(from, path, error)) << error.toStdString();
    return path;
  }
};

TEST(LocationFileNames, TheExtensionRuleIsCaseSensitive) {
  // Only the exact lower-case ending counts as present. Anything else is kept and extended, so
  // "stage.xml" becomes "stage.xml.3dlocation" rather than having its ending replaced.
  const struct {
    const char *chosen, *written;
  } cases[] = {
      {"/l/stage", "/l/stage.3dlocation"},
      {"/l/stage.3dlocation", "/l/stage.3dlocation"},
      {"/l/stage.3DLOCATION", "/l/stage.3DLOCATION.3dlocation"},
      {"/l/stage.xml", "/l/stage.xml.3dlocation"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Location3dFileName(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.written));
  EXPECT_EQ(Location3dFilter(), QStringLiteral("3DLocations (*.3dlocation)|*.3dlocation") + lAllFiles);
}

TEST_F(LocationFiles, SaveOpenAndSaveAgainIsByteIdentical) {
  const QString first = save(location, "stage.3dlocation");
  const QByteArray text = folder.ReadFile(QStringLiteral("stage.3dlocation"));
  EXPECT_TRUE(text.contains("<single3dlocation>\n  <location ")) << text.toStdString();

  T3dLocation other(nullptr);
  other.SetName(QStringLiteral("OtherShowStage"));
  const T3dLocationOpen open = Open3dLocationFile(other, first);
  EXPECT_EQ(open.result, lorOpened) << open.error.toStdString();
  EXPECT_TRUE(open.missingObjects.isEmpty());
  EXPECT_EQ(other.Name(), QStringLiteral("OtherShowStage")) << "the location keeps its show's name";
  EXPECT_NE(other.FindChild(QStringLiteral("bar1"), true), nullptr);
  EXPECT_EQ(other.cameras[2].z, 7.5f);
  ASSERT_NE(other.fixturesConfig->getFixtureConfig(QStringLiteral("Spot 1")), nullptr)
      << "placements of fixtures the show lacks are kept";

  // Opening left the second location with its own name. It takes the first one's name before
  // saving, so that the name cannot be what makes the two files differ.
  other.SetName(location.Name());
  save(other, "again.3dlocation");
  EXPECT_EQ(folder.ReadFile(QStringLiteral("again.3dlocation")), text);
  // Comes after the byte comparison, so a skip here costs only the xmllint check below.
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  // Without xmllint on the machine this part passes silently; with it, exit code 0 means the file
  // is well-formed XML.
  if (const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint")); !xmllint.isEmpty()) {
    EXPECT_EQ(RunToEnd(xmllint, {QStringLiteral("--noout"), first}), 0);
  }
}

TEST_F(LocationFiles, BadFilesChangeNothingAndAnotherRootOnlyReloads) {
  // Text that does not parse, or is empty, gives lorFailed. Well-formed XML with the wrong root,
  // or with the right root but no location in it, gives lorNoLocation.
  const struct {
    const char *name;
    QByteArray text;
    T3dLocationOpenResult result;
  } cases[] = {
      {"broken.3dlocation", "<single3dlocation><location>", lorFailed},
      {"empty.3dlocation", "", lorFailed},
      {"other.3dlocation", "<singleobject><location><gl3dobject/></location></singleobject>", lorNoLocation},
      {"nolocation.3dlocation", "<single3dlocation><gl3dobject/></single3dlocation>", lorNoLocation},
  };
  for (const auto &c : cases) {
    folder.WriteFile(QString::fromLatin1(c.name), c.text);
    const T3dLocationOpen open = Open3dLocationFile(location, folder.Path(QString::fromLatin1(c.name)));
    EXPECT_EQ(open.result, c.result) << c.name;
    // Holds in both directions: lorFailed comes with an error text, lorNoLocation leaves it empty.
    EXPECT_EQ(open.result == lorFailed, !open.error.isEmpty()) << c.name;
    // The same location goes through all the cases, so an object lost to one file would also be
    // missed in the cases after it.
    EXPECT_NE(location.FindChild(QStringLiteral("cone1"), true), nullptr) << c.name;
    EXPECT_NE(location.FindChild(QStringLiteral("bar1"), true), nullptr) << c.name;
  }
  EXPECT_EQ(Open3dLocationFile(location, folder.Path(QStringLiteral("missing.3dlocation"))).result, lorFailed);

  // Larger than any venue: refused before it is read.
  const QString huge = folder.Path(QStringLiteral("huge.3dlocation"));
  {
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Resizing gives the file its length, one byte over the limit, without writing 64 MiB of
    // content. The enclosing block closes it before it is opened as a location.
    ASSERT_TRUE(f.resize(MAX_3DLOCATION_FILE_SIZE + 1));
  }
  const T3dLocationOpen refused = Open3dLocationFile(location, huge);
  EXPECT_EQ(refused.result, lorFailed);
  EXPECT_TRUE(refused.error.contains(QStringLiteral("64 MiB")));
}

TEST_F(LocationFiles, ReferencesPassTheLibraryChecksAndMissingUserObjectsOpenEmpty) {
  // A real object file lies outside the library, where the "../../outside" reference leads. If
  // that name were followed, "escape" would get a child instead of staying empty.
  folder.WriteFile(QStringLiteral("outside.3dobject"), "<singleobject><gl3dobject>" + Primitive3dXml("TGLCube") +
                                                            "</gl3dobject></singleobject>");
  // The file brings a name of its own, StageInFile, which must not replace ShowStage. It refers to
  // user/gone twice, as "lost" and "lost2", to show that the list of missing objects holds each
  // one once.
  folder.WriteFile(QStringLiteral("refs.3dlocation"),
                   "<single3dlocation><location><gl3dobject><config>"
                   "<item type=\"string\" name=\"name\" value=\"StageInFile\"/></config>" +
                       Reference3dXml("user", "bar", "kept") + Reference3dXml("user", "gone", "lost") +
                       Reference3dXml("user", "../../outside", "escape") + Reference3dXml("user", "gone", "lost2") +
                       "</gl3dobject></location></single3dlocation>");
  const T3dLocationOpen open = Open3dLocationFile(location, folder.Path(QStringLiteral("refs.3dlocation")));
  ASSERT_EQ(open.result, lorOpened);
  EXPECT_EQ(location.Name(), QStringLiteral("ShowStage"));
  const auto *kept = location.FindChild(QStringLiteral("kept"), true);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Count(), 1) << "a library file that exists is loaded";
  const auto *escape = location.FindChild(QStringLiteral("escape"), true);
  ASSERT_NE(escape, nullptr);
  EXPECT_EQ(escape->Count(), 0) << "a name that leads out of the library loads nothing";
  // The reference itself is still created under its name, only without content, so the placement
  // is not lost with the library file.
  EXPECT_EQ(location.FindChild(QStringLiteral("lost"), true)->Count(), 0);
  // In the order of first appearance in the file: "lost" adds user/gone, "escape" adds its own
  // path, and "lost2" adds nothing.
  EXPECT_EQ(open.missingObjects, (QStringList{QStringLiteral("user/gone"), QStringLiteral("user/../../outside")}));
  const QString message = Missing3dObjectsMessage(open.missingObjects);
  EXPECT_EQ(message.count(QStringLiteral("user/gone")), 1) << "one message, each object once";
  EXPECT_TRUE(Missing3dObjectsMessage({}).isEmpty());
}

TEST_F(LocationFiles, AFailedSaveKeepsTheOldFile) {
  QDir().mkpath(folder.Path(QStringLiteral("ro")));
  folder.WriteFile(QStringLiteral("ro/stage.3dlocation"), "old");
  // Read and enter for everybody, write for nobody. Without the write bit on a folder no file can
  // be created, renamed or replaced in it.
  const auto readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
  QFile::setPermissions(folder.dir.path(), readable);
  QFile::setPermissions(folder.Path(QStringLiteral("ro")), readable);
  QString error;
  {
    // Permission bits do not stop root, so the save runs under another identity where one can be
    // taken. The block limits that to the save; the permissions are put back after it.
    const TUnprivilegedFiles nobody;
    if (!nobody.Effective()) {
      // GTEST_SKIP returns from the test at once, so the write bits have to be restored before it
      // and not only at the end.
      QFile::setPermissions(folder.Path(QStringLiteral("ro")), readable | QFileDevice::WriteOwner);
      QFile::setPermissions(folder.dir.path(), readable | QFileDevice::WriteOwner);
      GTEST_SKIP() << "root here cannot take another identity, so no write is refused";
    }
    EXPECT_FALSE(Save3dLocationFile(location, folder.Path(QStringLiteral("ro/stage.3dlocation")), error));
  }
  // Write access comes back before the checks, so the folders can be cleaned up whatever the
  // checks find.
  QFile::setPermissions(folder.Path(QStringLiteral("ro")), readable | QFileDevice::WriteOwner);
  QFile::setPermissions(folder.dir.path(), readable | QFileDevice::WriteOwner);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(folder.ReadFile(QStringLiteral("ro/stage.3dlocation")), QByteArray("old"));
}

TEST_F(LocationFiles, CopiedObjectsPasteAsTheNextCopiesAndPlainTextPastesNothing) {
  // Takes the first name a paste would use, so the two pasted objects have to become copy2 and
  // copy3.
  location.AddCube(QStringLiteral("copy1"));
  // "nothing" names no object and is passed over; the copy still succeeds because the other two
  // exist. Further down, a copy where no name is found returns false.
  ASSERT_TRUE(Copy3dObjectsToClipboard(location, {QStringLiteral("cone1"), QStringLiteral("nothing"),
                                                  QStringLiteral("bar1")}));
  const QString text = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(text.contains(QStringLiteral("<clipboard3d>")));
  EXPECT_LT(text.indexOf(QStringLiteral("TGLCone")), text.indexOf(QStringLiteral("gl3dobject")));

  const int before = location.Count();
  // The paste returns the name of the last object it made: the cone becomes copy2 and the library
  // reference copy3.
  EXPECT_EQ(Paste3dObjectsFromClipboard(location), QStringLiteral("copy3")) << "copy1 is taken";
  EXPECT_EQ(location.Count(), before + 2);
  EXPECT_NE(location.FindChild(QStringLiteral("copy2"), true), nullptr);
  EXPECT_NE(location.FindChild(QStringLiteral("copy3"), true), nullptr);

  EXPECT_FALSE(Copy3dObjectsToClipboard(location, {QStringLiteral("nothing")}));
  // Text that is not XML, XML with another root, and the right root around 17 MiB of blanks with
  // no object inside. Each must return an empty name and leave the number of objects as it was.
  const QString rejected[] = {
      QStringLiteral("plain text"),
      QStringLiteral("<singleobject><gl3dobject/></singleobject>"),
      QStringLiteral("<clipboard3d>") + QString(17 * 1024 * 1024, u' ') + QStringLiteral("</clipboard3d>"),
  };
  for (const QString &clip : rejected) {
    QGuiApplication::clipboard()->setText(clip);
    const int count = location.Count();
    EXPECT_TRUE(Paste3dObjectsFromClipboard(location).isEmpty()) << clip.left(40).toStdString();
    EXPECT_EQ(location.Count(), count);
  }
}

} // namespace
