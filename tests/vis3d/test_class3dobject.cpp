/*
 * Exercises trees of Tgl3dobject nodes: loading them from library files, XML elements and
 * clipboard text, then naming, searching, listing, reloading and writing them. Tests usually write
 * small object files through the fixture's folder, load them by library and file name, and inspect
 * the children. An object with wIsBaseObject set writes its children out; without it, only layer
 * and config are written and the children have to come from the file it names. Whatever the
 * source, nesting stops at MAX_3DOBJECT_NESTING, and a loadObject call that reads nothing still
 * records the file name.
 */
#include "Library3dTestUtil.h"
#include "Xml3dTestUtil.h"
#include "platform/MessageHooks.h"
#include "vis3d/GLKorvObjects.h"
#include "vis3d/class3dobject.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct UserObjects : ::testing::Test {
  TProgramFolder3d folder;
  TGLScene scene;
  TXml3dDoc xml;
  // A fresh object under the scene.
  Tgl3dobject *NewObject(bool base = false) {
    auto *o = new Tgl3dobject(&scene);
    o->MoveTo(&scene.Objects());
    o->wIsBaseObject = base;
    return o;
  }
};

// loadObject maps the names it is given before it opens a file and keeps the mapped ones in
// wLibrary and wFilename. The file name default becomes Default_q30, while Straight_1m_q30 stays
// as it is; people and misc both become objects. A Count() of 1 shows that the mapped file was
// read.
TEST_F(UserObjects, OldLibraryFoldersAreMappedToTodays) {
  folder.WriteObject("structuresq30", "Default_q30", Primitive3dXml("TGLCube"), 2);
  folder.WriteObject("structuresq30", "Straight_1m_q30", Primitive3dXml("TGLCube"), 2);
  folder.WriteObject("objects", "Chair", Primitive3dXml("TGLCube"));
  struct {
    const char *library, *file, *mappedLibrary, *mappedFile;
  } cases[] = {
      {"structures", "default", "structuresq30", "Default_q30"},
      {"structures", "Straight_1m_q30", "structuresq30", "Straight_1m_q30"},
      {"people", "Chair", "objects", "Chair"},
      {"misc", "Chair", "objects", "Chair"},
      {"objects", "Chair", "objects", "Chair"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.library);
    Tgl3dobject *o = NewObject();
    o->loadObject(c.library, c.file);
    EXPECT_EQ(o->wLibrary, c.mappedLibrary);
    EXPECT_EQ(o->wFilename, c.mappedFile);
    EXPECT_EQ(o->Count(), 1);
  }
}

TEST_F(UserObjects, AReferenceIsWrittenAsLayerAndConfigOnlyAndAMissingFileKeepsItsNames) {
  folder.WriteObject("objects", "Chair", Primitive3dXml("TGLCube") + Primitive3dXml("TGLSphere"), 3,
                     " hdid=\"17\"");
  const QByteArray reference =
      "<gl3dobject layer=\"4\"><config>"
      "<item type=\"string\" name=\"name\" value=\"chair1\"/>"
      "<item type=\"string\" name=\"library\" value=\"objects\"/>"
      "<item type=\"filename\" name=\"filename\" value=\"Chair\"/>"
      "<item type=\"real\" name=\"scale.x\" value=\"2\"/><item type=\"real\" name=\"scale.y\" value=\"1\"/>"
      "<item type=\"real\" name=\"scale.z\" value=\"1\"/><item type=\"real\" name=\"pos.x\" value=\"1.5\"/>"
      "<item type=\"real\" name=\"pos.y\" value=\"0\"/><item type=\"real\" name=\"pos.z\" value=\"-3\"/>"
      "<item type=\"real\" name=\"turnangle\" value=\"90\"/><item type=\"real\" name=\"pitchangle\" value=\"0\"/>"
      "<item type=\"real\" name=\"rollangle\" value=\"0\"/>"
      "</config></gl3dobject>";
  for (const char *file : {"Chair", "Gone"}) {
    SCOPED_TRACE(file);
    QByteArray text = reference;
    text.replace("value=\"Chair\"", QByteArray("value=\"") + file + "\"");
    Tgl3dobject *o = NewObject();
    o->Define(xml.Parse(text.constData()), true, true);
    const bool exists = QByteArray(file) == "Chair";
    EXPECT_EQ(o->Count(), exists ? 2 : 0);
    EXPECT_EQ(o->wHDObjectId, exists ? 17 : 0);
    EXPECT_EQ(o->wLayer, 4); // the reference's own layer, not the file's
    EXPECT_EQ(o->wFilename, file);
    TXml3dDoc out;
    o->getXML(out.root);
    // The whole text must match, so the item order name, library, filename, scale, position,
    // angles is part of the format. The two children read from Chair do not appear in it, and for
    // Gone the file name survives although nothing was loaded.
    EXPECT_EQ(XmlText(out.root.first_child()), text.toStdString());
    delete o;
  }
}

TEST_F(UserObjects, ABaseObjectWritesItsChildrenWithoutConfig) {
  Tgl3dobject *base = NewObject(true);
  base->wLayer = 3;
  base->AddCube("cube1")->SetPosition(0, 1, 0);
  Tgl3dobject *nested = base->Addgl3dobject("inner1", QString(), QString());
  // The sphere lives only in memory: nested is not a base object and names no file, so nothing in
  // the written text brings it back.
  nested->AddSphere(QString());
  TXml3dDoc out;
  base->getXML(out.root);
  TXMLNode element = out.root.first_child();
  EXPECT_STREQ(element.attribute("layer").value(), "3");
  std::vector<std::string> children;
  for (TXMLNode c : element.children())
    children.push_back(c.name());
  EXPECT_EQ(children, (std::vector<std::string>{"object", "gl3dobject"}));
  // The nested object is no base object: only its name and placement.
  EXPECT_FALSE(element.child("gl3dobject").child("object"));
  EXPECT_STREQ(element.child("gl3dobject").child("config").first_child().attribute("value").value(), "inner1");

  // Read back as a base object: the same text.
  Tgl3dobject *copy = NewObject(true);
  copy->Define(element, true, true);
  TXml3dDoc again;
  copy->getXML(again.root);
  EXPECT_EQ(XmlText(again.root.first_child()), XmlText(element));
}

// The third argument of Define decides whether the layer is touched. With false the old 2 stays;
// with true a missing attribute, or one that is no number, sets 0.
TEST_F(UserObjects, LayerIsReadOnlyWhenAskedAndZeroWhenMissing) {
  Tgl3dobject *o = NewObject();
  o->wLayer = 2;
  o->Define(xml.Parse("<gl3dobject/>"), true, false);
  EXPECT_EQ(o->wLayer, 2);
  o->Define(xml.Parse("<gl3dobject/>"), true, true);
  EXPECT_EQ(o->wLayer, 0);
  o->Define(xml.Parse("<gl3dobject layer=\"x\"/>"), true, true);
  EXPECT_EQ(o->wLayer, 0);
}

// The search fills gaps and does not go on from the highest number: 1 and 2 are taken, Cube2
// counting in spite of its capital, so the answer is cube3 although cube4 exists. A prefix with no
// match starts at 1.
TEST_F(UserObjects, NewNamesTakeTheSmallestFreeNumberIgnoringCase) {
  Tgl3dobject *o = NewObject(true);
  o->AddCube("cube1");
  o->AddCube("Cube2");
  o->AddCube("cube4");
  EXPECT_EQ(o->NewObjectName("cube"), "cube3");
  EXPECT_EQ(o->NewObjectName("sphere"), "sphere1");
}

TEST_F(UserObjects, PastedItemsTakeNewNamesAndLandOneHigherInZ) {
  Tgl3dobject *source = NewObject(true);
  TGLSceneObject *cube = source->AddCube("original");
  cube->SetPosition(1, 2, 3);
  Tgl3dobject *nested = source->Addgl3dobject("nested1", QString(), QString());
  nested->SetPosition(0, 0, -1);
  const QString text = Clipboard3dText({cube, nested});

  Tgl3dobject *target = NewObject(true);
  target->AddCube("copy1");
  // The name returned is that of the last item pasted. copy1 is taken in the target, so the cube
  // gets copy2 and the nested object copy3, in clipboard order. Each moves up by 1 in z, 3 to 4
  // and -1 to 0, and is left selected.
  EXPECT_EQ(Paste3dClipboardText(*target, text, "copy"), "copy3");
  ASSERT_EQ(target->Count(), 3);
  TGLBaseSceneObject *pastedCube = target->Child(1);
  TGLBaseSceneObject *pastedObject = target->Child(2);
  EXPECT_EQ(pastedCube->Name(), "copy2");
  EXPECT_EQ(pastedCube->Kind(), nkCube);
  EXPECT_EQ(pastedCube->Position(), QVector3D(1, 2, 4));
  EXPECT_TRUE(static_cast<TGLSceneObject *>(pastedCube)->Selected());
  EXPECT_EQ(pastedObject->Name(), "copy3");
  EXPECT_EQ(pastedObject->Kind(), nk3dobject);
  EXPECT_EQ(pastedObject->Position(), QVector3D(0, 0, 0));
  EXPECT_TRUE(static_cast<Tgl3dobject *>(pastedObject)->Selected());

  // Text that is no clipboard document pastes nothing.
  for (const char *bad : {"not xml at all", "<clipboard3d>", "<other><object className=\"TGLCube\"/></other>", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Paste3dClipboardText(*target, QString::fromUtf8(bad), "copy"), QString());
    EXPECT_EQ(target->Count(), 3);
  }
}

TEST_F(UserObjects, AFileThatRefersToItselfStopsAtTheBound) {
  // Directly, and through a chain of files longer than the nesting allows.
  folder.WriteObject("user", "loop", Primitive3dXml("TGLCube") + Reference3dXml("user", "loop"));
  const int files = MAX_3DOBJECT_NESTING + 6;
  for (int i = 0; i < files; ++i)
    folder.WriteObject("user", QStringLiteral("chain%1").arg(i),
                       Reference3dXml("user", QByteArray("chain" + QByteArray::number(i + 1)).constData()));
  folder.WriteObject("user", QStringLiteral("chain%1").arg(files), Primitive3dXml("TGLCube"));

  Tgl3dobject *o = NewObject();
  o->loadObject("user", "loop");
  // The children are the cube and the reference to the file itself. The inner object is created
  // but not filled, so the recursion ends at the first repeat and not only at the nesting limit.
  ASSERT_EQ(o->Count(), 2);
  auto *inner = static_cast<Tgl3dobject *>(o->Child(1));
  EXPECT_EQ(inner->Count(), 0); // the looping reference stays empty
  EXPECT_EQ(inner->wFilename, "loop");
  TXml3dDoc out;
  inner->getXML(out.root); // and keeps what it refers to
  EXPECT_NE(XmlText(out.root).find("value=\"loop\""), std::string::npos);

  Tgl3dobject *chain = NewObject();
  chain->loadObject("user", "chain0");
  int depth = 0;
  // Each level holds just one user object, so following Child(0) counts the levels below the top
  // object. The cube in the last file would be six levels past the limit and is never reached.
  for (const Tgl3dobject *node = chain; node->Count() == 1 && node->Child(0)->Kind() == nk3dobject;
       node = static_cast<const Tgl3dobject *>(node->Child(0)))
    ++depth;
  EXPECT_EQ(depth, MAX_3DOBJECT_NESTING);
}

// The levels of user objects below `top`, following the first user object child each time.
int UserObjectDepth(const Tgl3dobject &top) {
  int depth = 0;
  const Tgl3dobject *node = &top;
  for (;;) {
    const Tgl3dobject *next = nullptr;
    // The callback returns nothing, so it is also called for later children; the check keeps the
    // first one.
    node->ForEachUserObjectChild([&next](const Tgl3dobject &o) {
      if (!next)
        next = &o;
    });
    if (!next)
      return depth;
    node = next;
    ++depth;
  }
}

TEST_F(UserObjects, NestingIsBoundedHoweverObjectsAreRead) {
  // Far deeper than the stack takes one level of reading per object: each way into the tree
  // keeps MAX_3DOBJECT_NESTING levels, leaves the rest out with one warning, and reads what
  // follows the deep element.
  const int deep = 100000;
  // The items before and after stand on each side of the deep chain, so a reader that gave up on
  // everything once it met the limit would lose the sphere.
  const QByteArray content = Primitive3dXml("TGLCube", 0, "before") + Nested3dXml(deep, Primitive3dXml("TGLCube")) +
                             Primitive3dXml("TGLSphere", 0, "after");
  folder.WriteObject("user", "deep", content);
  // Within the bound everything is read.
  folder.WriteObject("user", "fits", Nested3dXml(MAX_3DOBJECT_NESTING - 1, Primitive3dXml("TGLCube")));

  // The cases differ in the way the content gets in. read returns the top object, from which depth
  // is counted, and a siblings value of 0 skips the checks on the neighbours of the chain.
  struct Case {
    const char *how;
    std::function<Tgl3dobject *(UserObjects &)> read;
    int depth;          // levels of user objects below the object read into
    int siblings;       // children beside the deep chain: "before" and "after"
  } cases[] = {
      {"object file", [](UserObjects &f) {
         Tgl3dobject *o = f.NewObject(true);
         o->LoadFromFile("user", "deep", true);
         return o;
       }, MAX_3DOBJECT_NESTING, 2},
      {"reference", [](UserObjects &f) {
         Tgl3dobject *o = f.NewObject();
         o->loadObject("user", "deep");
         return o;
       }, MAX_3DOBJECT_NESTING, 2},
      {"element", [&content](UserObjects &f) {
         Tgl3dobject *o = f.NewObject(true);
         TXml3dDoc doc;
         const QByteArray xml = "<gl3dobject layer=\"0\">" + content + "</gl3dobject>";
         o->Define(doc.Parse(xml.constData()), true, true);
         return o;
       }, MAX_3DOBJECT_NESTING, 2},
      {"clipboard", [&content](UserObjects &f) {
         Tgl3dobject *o = f.NewObject(true);
         Paste3dClipboardText(*o, QString::fromUtf8("<clipboard3d>" + content + "</clipboard3d>"), "copy");
         return o;
       }, MAX_3DOBJECT_NESTING, 2},
      {"clipboard into an object 60 levels down", [&content](UserObjects &f) {
         Tgl3dobject *o = f.NewObject(true);
         Tgl3dobject *target = o;
         // Builds 60 levels by hand, so the paste may add only MAX_3DOBJECT_NESTING - 60 more: the
         // limit counts from the top of the tree, not from the object pasted into. Each level is
         // made a base object so that getXML writes its children.
         for (int i = 0; i < 60; ++i) {
           target = target->Addgl3dobject(QString(), QString(), QString());
           target->wIsBaseObject = true;
         }
         Paste3dClipboardText(*target, QString::fromUtf8("<clipboard3d>" + content + "</clipboard3d>"), "copy");
         return o;
       }, MAX_3DOBJECT_NESTING, 0},
      {"within the bound", [](UserObjects &f) {
         Tgl3dobject *o = f.NewObject(true);
         o->LoadFromFile("user", "fits", true);
         return o;
       }, MAX_3DOBJECT_NESTING - 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.how);
    // Must exist before the read, because the warning is issued during it; a new log for each case
    // keeps the counts apart.
    const TCategoryLog log("veltrano.vis3d.objects");
    Tgl3dobject *o = c.read(*this);
    EXPECT_EQ(UserObjectDepth(*o), c.depth);
    EXPECT_EQ(log.Count(QStringLiteral("nested deeper")), c.depth == MAX_3DOBJECT_NESTING ? 1 : 0);
    if (c.siblings) {
      ASSERT_EQ(o->Count(), 3);
      // Pasting renames, so the first cube turns into copy1 in the empty target, while the other
      // ways keep the names given in the text. Child(1) is the deep chain.
      EXPECT_EQ(o->Child(0)->Name(), c.how == std::string("clipboard") ? "copy1" : "before");
      EXPECT_EQ(o->Child(2)->Kind(), nkSphere);
    }
    // The tree that is left is written and walked as usual.
    TXml3dDoc out;
    o->getXML(out.root);
    TVis3DRecordList records;
    int32_t id = 0;
    o->GetFull3D(records, id);
    EXPECT_GT(records.size(), static_cast<size_t>(c.depth));
    o->SetSelected(true);
  }
}

TEST_F(UserObjects, LibraryPathsStayInsideTheLibrary) {
  // A file outside the library, and a link inside it that leads there.
  folder.WriteFile("secret/evil.3dobject",
                   "<singleobject><gl3dobject>" + Primitive3dXml("TGLCube") + "</gl3dobject></singleobject>");
  // Both links have a place inside the library but lead out of it, so the path as spelled does not
  // show that the file lies elsewhere.
  QFile::link(folder.Path("secret/evil.3dobject"), folder.Path("3dlibrary/user/link.3dobject"));
  QFile::link(folder.Path("secret"), folder.Path("3dlibrary/outside"));
  struct {
    // Covers parent steps in either name, both kinds of slash, a linked file, a linked folder and
    // empty names. Each must give no children and an empty path.
    const char *library, *file;
  } cases[] = {{"..", "secret/evil"}, {"../secret", "evil"}, {"user", "../../secret/evil"},
               {"user", "a/b"},       {"user", "a\\b"},       {"user", "link"},
               {"outside", "evil"},   {"", "evil"},           {"user", ""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.library) + " / " + c.file);
    Tgl3dobject *o = NewObject();
    o->loadObject(c.library, c.file);
    EXPECT_EQ(o->Count(), 0);
    EXPECT_EQ(o->wFilename, c.file); // not read, but still referred to
    EXPECT_TRUE(Find3dObjectFile(c.library, c.file).isEmpty());
  }
  // C-style file calls end a name at a null character, so such a name could open another file than
  // the one it spells; the path comes back empty.
  EXPECT_TRUE(Library3dObjectPath("user", QStringLiteral("a") + QChar(0) + "b").isEmpty());
}

TEST_F(UserObjects, AFileNamedInAnotherLetterCaseIsFound) {
  folder.WriteObject("user", "Bar", Primitive3dXml("TGLCube"));
  Tgl3dobject *o = NewObject();
  o->loadObject("user", "bar");
  EXPECT_EQ(o->Count(), 1);
  EXPECT_EQ(o->wFilename, "bar"); // written back as the show names it
}

TEST_F(UserObjects, FilesThatCannotBeReadAreRefusedWithAMessage) {
  folder.WriteFile("3dlibrary/user/broken.3dobject", "<singleobject><gl3dobject>");
  {
    // The inner block closes the file before it is loaded. resize makes it one byte larger than
    // the limit without writing that much data.
    QFile big(folder.Path("3dlibrary/user/huge.3dobject"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("<singleobject>");
    ASSERT_TRUE(big.resize(MAX_3DOBJECT_FILE_SIZE + 1));
  }
  for (const char *file : {"broken", "huge"}) {
    SCOPED_TRACE(file);
    TScopedMessageCapture messages;
    Tgl3dobject *o = NewObject();
    // Starting with a child shows that a refused file leaves the present children alone, while
    // wFilename still takes the new name.
    o->AddCube("keep");
    o->loadObject("user", file);
    EXPECT_EQ(o->Count(), 1); // nothing read
    EXPECT_EQ(o->wFilename, file);
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors[0].contains(QLatin1String(file)));
  }
}

TEST_F(UserObjects, ReloadTakesTheFilesAsTheyAreNow) {
  folder.WriteObject("user", "bar", Primitive3dXml("TGLCube"));
  Tgl3dobject *base = NewObject(true);
  Tgl3dobject *bar = base->Addgl3dobject("bar1", "user", "bar");
  bar->SetShowAxes(true);
  ASSERT_EQ(bar->Count(), 1);
  folder.WriteObject("user", "bar", Primitive3dXml("TGLCube") + Primitive3dXml("TGLSphere"));
  // Called on the base object, the reload goes down to bar, which reads its changed file and grows
  // from one child to two. The axes switched on earlier do not survive it.
  base->Reload3DModel();
  EXPECT_EQ(base->Count(), 1); // a base object has no file: its children stay
  EXPECT_EQ(bar->Count(), 2);
  EXPECT_FALSE(bar->ShowAxes());
}

TEST_F(UserObjects, ConfigurationsAreFoundByExactName) {
  Tgl3dobject *base = NewObject(true);
  base->AddCube("floor")->SetPosition(0, -1, 0);
  Tgl3dobject *inner = base->Addgl3dobject("inner", QString(), QString());
  inner->wIsBaseObject = true;
  inner->AddCube("pad")->SetPosition(2, 0, 3);
  float x = 0;
  // The search goes down into inner and returns the config of the item found, here pad with pos.x
  // 2. The result can be empty, so it is tested before use. Unlike NewObjectName, the comparison
  // minds letter case.
  auto pad = base->GetChildConfigByName("pad");
  ASSERT_TRUE(pad);
  ASSERT_TRUE(pad->GetReal("pos.x", x));
  EXPECT_EQ(x, 2);
  EXPECT_FALSE(base->GetChildConfigByName("PAD"));
  auto self = inner->GetChildConfigByName("inner"); // a base object is not found by its own name
  EXPECT_FALSE(self);
  inner->wIsBaseObject = false;
  EXPECT_TRUE(inner->GetChildConfigByName("inner"));
}

TEST_F(UserObjects, UserObjectsAreListedOncePerFile) {
  folder.WriteObject("user", "bar", Reference3dXml("user", "stool"));
  folder.WriteObject("user", "stool", Primitive3dXml("TGLCylinder"));
  Tgl3dobject *base = NewObject(true);
  base->Addgl3dobject("bar1", "user", "bar");
  base->Addgl3dobject("bar2", "user", "bar");
  base->Addgl3dobject("cube1", "objects", "Objects_cube");
  std::vector<const Tgl3dobject *> list;
  // bar1 and bar2 name the same file and give a single entry. stool is reached only through the
  // content of bar, so the listing goes below the direct children; the object from the objects
  // library is not listed.
  base->FillListWithUserObjects(list);
  std::vector<QString> files;
  for (const Tgl3dobject *o : list)
    files.push_back(o->wFilename);
  EXPECT_EQ(files, (std::vector<QString>{"bar", "stool"}));
}

TEST_F(UserObjects, LoadFromFileOpensAFileAsItIs) {
  folder.WriteObject("structures", "Frame", Primitive3dXml("TGLCube") + Primitive3dXml("TGLCone"), 2,
                     " hdid=\"0\"");
  Tgl3dobject *o = NewObject(true);
  o->AddSphere("old");
  o->wLayer = 5;
  // The file replaces the old sphere, leaving 2 children and not 3. With false as the last
  // argument the layer stays 5; the next call passes true and takes 2 from the file.
  o->LoadFromFile("structures", "Frame", false);
  EXPECT_EQ(o->Count(), 2);
  EXPECT_EQ(o->wLibrary, "structures"); // no mapping
  EXPECT_EQ(o->Child(1)->Kind(), nkKorvCone);
  EXPECT_EQ(o->wLayer, 5);
  o->LoadFromFile("structures", "Frame", true);
  EXPECT_EQ(o->wLayer, 2);
  // A missing file leaves the children of the previous load in place.
  o->LoadFromFile("structures", "Missing", true);
  EXPECT_EQ(o->Count(), 2);
}

} // namespace
