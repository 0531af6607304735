/*
 * Checks the XML helpers from single attributes up to whole files: tolerant getters, setters, node
 * lookup, cloning, and reading and writing documents. Later tests cover the writers that produce
 * text directly, without building nodes, and hold them to the text the document itself would give.
 * Results are compared as exact text, so attribute order, two-space indentation and the form of
 * empty elements all count.
 */
#include "model/XMLUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The nodes are handles into the returned document, so the caller keeps it in a variable for as
// long as it uses them.
TXMLDocument docWith(const char *xml) {
  auto doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, xml);
  return doc;
}
} // namespace

// The default stands in for a missing attribute, a null node or a text that does not convert:
// "4.2" is no integer, and "1.234,5" with two separators is no number. Blanks around a value are
// ignored. "1" is not a boolean here, so b2 gives back whichever default was passed. A present but
// empty string is a value and stays empty.
TEST(XMLUtil, GettersTakeTheDefaultForWhatDoesNotConvert) {
  auto doc = docWith(R"(<a f1="1,5" f2="1.5" f3="1.234,5" i1=" 42 " i2="4.2" i3="" i4="abc" i5="-7"
      b1=" tRuE " b2="1" b3="false" s1=""/>)");
  TXMLNode a = DocumentElement(doc);
  EXPECT_DOUBLE_EQ(getAttributeFloat(a, "f1", 9), 1.5);
  EXPECT_DOUBLE_EQ(getAttributeFloat(a, "f2", 9), 1.5);
  EXPECT_DOUBLE_EQ(getAttributeFloat(a, "f3", 9), 9);
  EXPECT_DOUBLE_EQ(getAttributeFloat(a, "missing", 9), 9);
  EXPECT_EQ(getAttributeInteger(a, "i1", 9), 42);
  EXPECT_EQ(getAttributeInteger(a, "i2", 9), 9);
  EXPECT_EQ(getAttributeInteger(a, "i3", 9), 9);
  EXPECT_EQ(getAttributeInteger(a, "i4", 9), 9);
  EXPECT_EQ(getAttributeInteger(a, "i5", 9), -7);
  EXPECT_TRUE(getAttributeBoolean(a, "b1", false));
  EXPECT_FALSE(getAttributeBoolean(a, "b2", false));
  EXPECT_TRUE(getAttributeBoolean(a, "b2", true));
  EXPECT_FALSE(getAttributeBoolean(a, "b3", true));
  EXPECT_EQ(getAttributeString(a, "s1", "def"), "");
  EXPECT_EQ(getAttributeString(a, "missing", "def"), "def");
  EXPECT_EQ(getAttributeString(TXMLNode(), "s1", "def"), "def");
  EXPECT_EQ(getAttributeInteger(TXMLNode(), "i1", 3), 3);
}

TEST(XMLUtil, SettersWriteTheFileForms) {
  auto doc = GetNewXMLDocument();
  TXMLNode root = doc->append_child("root");
  setAttributeFloat(root, "half", 0.5);
  setAttributeFloat(root, "two", 2);
  setAttributeBoolean(root, "yes", true);
  setAttributeBoolLower(root, "no", false);
  setAttributeInteger(root, "neg", -12);
  setAttributeString(root, "text", "a<b & \"c\"");
  setAttributeInteger(root, "neg", -13); // replaces, keeps the position
  // Setting on a null node does nothing; the expected text below has no trace of it.
  setAttributeString(TXMLNode(), "ignored", "x");
  EXPECT_EQ(KorvaneXMLText(doc),
            "<?xml version=\"1.0\"?>\n<root half=\"0.5\" two=\"2\" yes=\"True\" no=\"false\" neg=\"-13\" "
            "text=\"a&lt;b &amp; &quot;c&quot;\" />\n");
}

TEST(XMLUtil, ChildByNameCreatesAndFindDoesNot) {
  auto doc = docWith("<show><devices/></show>");
  TXMLNode show = DocumentElement(doc);
  EXPECT_FALSE(FindNode(show, "scenes"));
  // An existing child is returned as it is, not doubled; only a missing one is created.
  EXPECT_EQ(ChildNode(show, "devices"), show.child("devices"));
  TXMLNode scenes = ChildNode(show, "scenes");
  ASSERT_TRUE(scenes);
  EXPECT_TRUE(FindNode(show, "scenes"));
  EXPECT_NE(KorvaneXMLText(doc).indexOf("<scenes />"), -1);
}

TEST(XMLUtil, FileReadAndWrittenAgainIsUnchanged) {
  // zeta stands before alpha, so sorted attributes would show. The line break in note has to be
  // written as &#10;, because an XML parser turns a raw one inside an attribute into a blank.
  const QByteArray text = "<?xml version=\"1.0\"?>\n"
                          "<vandrel version=\"X6.1\" zeta=\"1\" alpha=\"2\">\n"
                          "  <devices>\n"
                          "    <device name=\"Par1\" note=\"line 1&#10;line 2\" x=\"0.25\" />\n"
                          "  </devices>\n"
                          "  <empty />\n"
                          "</vandrel>\n";
  QTemporaryDir dir;
  const QString file = dir.filePath("a.show");
  auto doc = docWith(text);
  WriteKorvaneXMLFile(doc, file);
  auto again = GetNewXMLDocument();
  ReadKorvaneXMLFile(again, file);
  EXPECT_EQ(KorvaneXMLText(again), text);
  EXPECT_EQ(getAttributeString(again->document_element().child("devices").child("device"), "note", ""),
            "line 1\nline 2");
}

TEST(XMLUtil, FileErrorsAreRaisedWithTheReason) {
  QTemporaryDir dir;
  auto doc = GetNewXMLDocument();
  EXPECT_THROW(ReadKorvaneXMLFile(doc, dir.filePath("missing.xml")), EXMLError);
  EXPECT_THROW(ReadKorvaneXMLText(doc, "<a><b></a>"), EXMLError);
  doc->append_child("a");
  // Writing creates no folders, so a path through a missing one throws.
  EXPECT_THROW(WriteKorvaneXMLFile(doc, dir.filePath("no/such/folder/x.xml")), EXMLError);
}

TEST(XMLUtil, CloneCopiesAttributesAndNestedChildren) {
  auto src = docWith(R"(<loc a="1" b="2" c="3"><obj k="v"><part/></obj><obj k="w"/></loc>)");
  auto dst = docWith(R"(<target a="0"><old/></target>)");
  // The target keeps its own name and its old child. Attributes are overwritten or added, so a
  // goes from 0 to 1, and the copied children follow the ones already there.
  CloneKorvaneXMLNode(DocumentElement(src), DocumentElement(dst));
  EXPECT_EQ(KorvaneXMLText(dst), "<?xml version=\"1.0\"?>\n"
                                 "<target a=\"1\" b=\"2\" c=\"3\">\n"
                                 "  <old />\n"
                                 "  <obj k=\"v\">\n"
                                 "    <part />\n"
                                 "  </obj>\n"
                                 "  <obj k=\"w\" />\n"
                                 "</target>\n");
}

// One pass over an element: every name of the owner finds its attribute (the first of a
// repeated name, as a search by name does), in any order; other names are searched.
TEST(XMLUtil, AttributeSetFindsWhatASearchByNameFinds) {
  auto doc = docWith(R"(<a c="3" a="1" x="9" b="2" a="dup"/>)");
  const TXMLNode a = DocumentElement(doc);
  // The set covers four cases: c and a stand in another order than the names, a is repeated, d is
  // absent from the element, and x is in the element but not among the names.
  const TXMLAttributeNames names({"a", "b", "c", "d"});
  TXMLAttributeSet set(names, a);
  for (const char *name : {"a", "b", "c", "d", "x", "y"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(set.Find(name), a.attribute(name));
  }
  EXPECT_EQ(getAttributeString(set[names.IndexOf("a")], "def"), "1");
  EXPECT_FALSE(set[names.IndexOf("d")]);
  EXPECT_EQ(names.IndexOf("x"), -1);
  // Resetting to a null node must drop the earlier finds, or entry 0 would still give the old
  // attribute a.
  set.Reset(TXMLNode());
  EXPECT_FALSE(set[0]);
}

// Written fresh, the attributes follow in writer order with the same texts the setters write;
// the document's own conversions accept what the lenient getters accept, and numbers for
// booleans.
TEST(XMLUtil, FreshWritersAndStrictConversions) {
  auto doc = GetNewXMLDocument();
  TXMLNode root = doc->append_child("root");
  addAttributeInteger(root, "neg", -12);
  addAttributeBoolean(root, "yes", true);
  addAttributeBoolLower(root, "no", false);
  addAttributeFloat(root, "half", 0.5);
  addAttributeString(root, "text", QStringLiteral("a<b \u00e9"));
  EXPECT_EQ(KorvaneXMLText(doc), "<?xml version=\"1.0\"?>\n<root neg=\"-12\" yes=\"True\" no=\"false\" half=\"0.5\" "
                                 "text=\"a&lt;b \xc3\xa9\" />\n");

  auto read = docWith(R"(<a i1="42" i2=" $1F" i3="4.2" i4="" b1="TRUE" b2=" false " b3="0" b4="7" b5="yes"/>)");
  const TXMLNode a = DocumentElement(read);
  int32_t i = 0;
  EXPECT_TRUE(TryAttributeInteger(a.attribute("i1"), i));
  EXPECT_EQ(i, 42);
  // A dollar sign marks a hexadecimal number: 1F is 1 * 16 + 15 = 31.
  EXPECT_TRUE(TryAttributeInteger(a.attribute("i2"), i));
  EXPECT_EQ(i, 31);
  EXPECT_FALSE(TryAttributeInteger(a.attribute("i3"), i));
  EXPECT_FALSE(TryAttributeInteger(a.attribute("i4"), i));
  EXPECT_FALSE(TryAttributeInteger(a.attribute("missing"), i));
  // 1 and 0 are the expected values, and -1 means the text is refused. Any checks of b are skipped
  // then, as only the return value counts. "7" is true because it is not zero.
  const std::pair<const char *, int> booleans[] = {{"b1", 1}, {"b2", 0}, {"b3", 0}, {"b4", 1}, {"b5", -1}};
  for (const auto &[name, expected] : booleans) {
    SCOPED_TRACE(name);
    bool b = false;
    EXPECT_EQ(TryAttributeBoolean(a.attribute(name), b), expected >= 0);
    if (expected >= 0) {
      EXPECT_EQ(b, expected == 1);
    }
  }
}

// An element text made only of blanks is data (a channel named "   "); the layout between
// elements is not.
TEST(XMLUtil, BlankElementTextsAreKept) {
  auto doc = docWith("<a>\n  <desc>   </desc>\n  <desc/>\n</a>");
  const TXMLNode a = DocumentElement(doc);
  EXPECT_EQ(NodeText(a.first_child()), "   ");
  EXPECT_EQ(NodeText(a.last_child()), "");
  EXPECT_EQ(KorvaneXMLText(doc), "<?xml version=\"1.0\"?>\n<a>\n  <desc>   </desc>\n  <desc />\n</a>\n");
}

namespace {
// The same elements through both writers: into a document, and as text at the depth the
// document's element sits.
struct TBothWriters {
  // The order of the members matters, as they are built from top to bottom: node needs doc, direct
  // needs text, and all stores the addresses of both writers. A copy of this struct would still
  // point at the writers of the first one.
  TXMLDocument doc = GetNewXMLDocument();
  QByteArray text;
  TXMLNodeWriter node{doc->append_child("root")};
  TXMLTextWriter direct{text, 1};
  std::vector<TXMLElementWriter *> all{&node, &direct};
  template <class F> void each(F &&f) {
    for (TXMLElementWriter *w : all)
      f(*w);
  }
  // The document's text of the root's children, and the direct text.
  std::pair<QByteArray, QByteArray> texts() {
    // Finish comes before text is read, so that the buffer holds the complete output at its proper
    // size.
    direct.Finish();
    QByteArray saved = KorvaneXMLText(doc);
    // Cuts the declaration and the root's opening line, 7 characters from "<root>" to its line
    // end, and then the closing line. This needs at least one child, since an empty root is
    // written as a single tag.
    saved.remove(0, saved.indexOf("<root>\n") + 7);
    saved.chop(static_cast<qsizetype>(std::strlen("</root>\n")));
    return {saved, text};
  }
};
} // namespace

// Every byte a text can hold, in attributes and element texts, escaped as the document's own
// writer does; empty elements, text-only elements and nested ones laid out the same way.
TEST(XMLUtil, TextWriterGivesTheDocumentsText) {
  TBothWriters w;
  QByteArray all;
  // Starts at 1, leaving out the zero byte, which ends a C string and has no place in XML.
  for (int c = 1; c < 256; ++c)
    all += static_cast<char>(c);
  const QString unicode = QStringLiteral("caf\u00e9 \u65e5 \U0001F600 a&b \"q\" <t>");
  w.each([&](TXMLElementWriter &out) {
    out.Begin("device");
    out.Attribute("bytes", all.constData(), static_cast<size_t>(all.size()));
    out.AttributeString("name", unicode);
    out.AttributeString("empty", QString());
    out.AttributeInteger("min", INT32_MIN);
    out.AttributeInteger("max", INT32_MAX);
    out.AttributeBoolean("yes", true);
    out.AttributeBoolLower("no", false);
    // PlainAttribute is for values that need no escaping; XMLAttributeIsPlain, checked below,
    // tells which texts qualify.
    out.PlainAttribute("image", "AAAA", 4);
    out.Begin("empty");
    out.End();
    out.Begin("list");
    out.Begin("desc");
    out.Text(all.constData(), static_cast<size_t>(all.size()));
    out.End();
    out.Begin("desc");
    out.TextString(QStringLiteral("   "));
    out.End();
    out.Begin("desc");
    out.TextString(QString());
    out.End();
    out.Begin("deep");
    out.Begin("deeper");
    out.AttributeInteger("n", 1);
    out.End();
    out.End();
    out.End();
    out.End();
    out.Begin("second");
    out.End();
  });
  const auto [document, direct] = w.texts();
  EXPECT_EQ(direct.toStdString(), document.toStdString());
  EXPECT_TRUE(direct.startsWith("  <device bytes=\"&#01;&#02;"));
  EXPECT_TRUE(XMLAttributeIsPlain("AAAA", 4));
  for (const char *bad : {"a&b", "a<b", "a\"b", "a\nb", "a\tb"})
    EXPECT_FALSE(XMLAttributeIsPlain(bad, std::strlen(bad))) << bad;
}

// A text writer appends to what the buffer holds and leaves it at its text's size.
TEST(XMLUtil, TextWriterAppendsToItsBuffer) {
  QByteArray text = "head\n";
  {
    // Lives in its own block so that the writer is gone before the buffer is compared. Depth 0
    // means no indentation, and Raw adds its bytes without a line end.
    TXMLTextWriter out(text, 0);
    out.Begin("a");
    out.Attribute("v", "1", 1);
    out.End();
    out.Raw("tail", 4);
  }
  EXPECT_EQ(text, "head\n<a v=\"1\" />\ntail");
}

// A document whose large child was written as text, its shared pictures referred to rather
// than copied: the file holds the document's text, also when the pictures run to thousands of
// stretches and megabytes (written in batches while the disk starts on the first).
TEST(XMLUtil, FileFromPartsIsTheDocumentsText) {
  // 3000 references to 2048 bytes make 6144000 bytes of pictures, above the 4 MiB checked below.
  // The array must outlive the output, since the text parts only refer to it.
  const QByteArray picture(2048, 'C');
  const auto fill = [&picture](TXMLElementWriter &out) {
    out.Begin("devices");
    for (int i = 0; i < 3000; ++i) {
      out.Begin("parameter");
      out.AttributeInteger("value", i);
      out.SharedAttribute("image", picture);
      out.End();
    }
    out.End();
  };
  auto tree = GetNewXMLDocument();
  TXMLNode root = tree->append_child("vandrel");
  addAttributeString(root, "version", QStringLiteral("X <1>"));
  root.append_child("before").append_attribute("a").set_value("1");
  TXMLNodeWriter nodes(root);
  fill(nodes);
  root.append_child("after");

  auto doc = GetNewXMLDocument();
  // Built like tree, except that devices stays an empty element here and its content exists only
  // as text.
  TXMLNode stand = doc->append_child("vandrel");
  addAttributeString(stand, "version", QStringLiteral("X <1>"));
  stand.append_child("before").append_attribute("a").set_value("1");
  TXMLTextParts parts;
  {
    TXMLTextWriter text(parts, 1);
    fill(text);
    // Ties the written text to the devices element, from offset 0 to the writer's size. The
    // element is added between before and after, which fixes where the text appears.
    parts.Parts.push_back({stand.append_child("devices"), 0, text.Size()});
  }
  stand.append_child("after");
  EXPECT_EQ(parts.Shared.size(), 3000u);

  QTemporaryDir dir;
  const QString file = dir.filePath("parts.show");
  QByteArray buffer;
  TXMLFileWriter out(file, buffer);
  KorvaneXMLText(doc, parts, out);
  // The file is read back only after Commit has completed it.
  out.Commit();
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray expected = KorvaneXMLText(tree);
  EXPECT_GT(expected.size(), 4 * 1024 * 1024);
  // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes as EXPECT_EQ would.
  EXPECT_TRUE(written.readAll() == expected);
  QByteArray inMemory;
  // The same parts are used a second time, so writing the file must leave them unchanged.
  KorvaneXMLText(doc, parts, inMemory);
  EXPECT_TRUE(inMemory == expected);
}
