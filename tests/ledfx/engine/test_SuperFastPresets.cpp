// Position presets, preset lists and the LED preview's painting.
#include "ledfx/engine/SuperFastImage.h"
#include "ledfx/engine/SuperFastLEDPreview.h"
#include "ledfx/engine/SuperFastLEDPreviewPaint.h"
#include "ledfx/engine/SuperFastPositionPreset.h"
#include "ledfx/engine/SuperFastPresetList.h"

#include <gtest/gtest.h>

namespace {

// The returned node is only a handle into the tree, so the caller passes in the document and must
// keep it alive while the node is in use.
TXMLNode Parse(TXMLDocument &doc, const QByteArray &xml) { // the document's element
  doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, xml);
  return doc->document_element();
}

// The callback writes below an element named root, so parsing this text again gives root as the
// document element and not the section itself.
QByteArray Written(const std::function<void(TXMLNode)> &write) {
  TXMLDocument doc = GetNewXMLDocument();
  write(doc->append_child("root"));
  return KorvaneXMLText(doc);
}

// Each x equals the preset's index and resize alternates from true, so a reordered or dropped
// preset shows up in the checks. A count of 0 gives an empty section.
QByteArray PositionSection(int count) {
  QByteArray xml = "<superFastPositionPreset>";
  for (int i = 0; i < count; ++i)
    xml += QStringLiteral("<preset x=\"%1\" y=\"2\" width=\"16\" height=\"8\" resize=\"%2\"/>")
               .arg(i)
               .arg(i % 2 ? "false" : "true")
               .toUtf8();
  return xml + "</superFastPositionPreset>";
}

TEST(SuperFastPositionPresets, SectionsArePaddedToEightAndReadBack) {
  // Pairs of presets stored and presets expected: fewer than eight are filled up to eight, while
  // ten stay ten because nothing is cut off.
  const std::pair<int, int> cases[] = {{0, 8}, {3, 8}, {8, 8}, {10, 10}};
  for (auto [stored, count] : cases) {
    TXMLDocument doc;
    TSuperFastPositionPresets presets;
    presets.Define(Parse(doc, PositionSection(stored)));
    ASSERT_EQ(presets.Count(), count) << stored;
    for (int i = 0; i < count; ++i) {
      const TSuperFastPositionPreset &p = presets.Item(i);
      // Indexes from stored upwards are padding and must hold the defaults: position 0, 0, size 10
      // by 10, resize on.
      const bool readIn = i < stored;
      EXPECT_EQ(p.FX, readIn ? i : 0) << i;
      EXPECT_EQ(p.FY, readIn ? 2 : 0);
      EXPECT_EQ(p.FWidth, readIn ? 16 : 10);
      EXPECT_EQ(p.FHeight, readIn ? 8 : 10);
      EXPECT_EQ(p.FResize, readIn ? i % 2 == 0 : true);
    }
    // Written again, then read again: the same section.
    const QByteArray once = Written([&](TXMLNode root) { presets.getXML(root); });
    TSuperFastPositionPresets again;
    TXMLDocument doc2;
    // getXML adds its own section element below root, so first_child steps down to what Define
    // expects.
    again.Define(Parse(doc2, once).first_child());
    EXPECT_EQ(Written([&](TXMLNode root) { again.getXML(root); }), once);
  }
}

TEST(SuperFastPositionPresets, BadPresetsAreDefaultedAndTheLoadGoesOn) {
  TXMLDocument doc;
  TSuperFastPositionPresets presets;
  // Defaults apply field by field: the first preset has an unreadable y and resize and no width,
  // yet keeps its x of 4 and height of 7.
  presets.Define(Parse(doc, "<superFastPositionPreset><preset x=\"4\" y=\"zz\" height=\"7\" resize=\"maybe\"/>"
                            "<other x=\"9\"/><preset x=\"1\" y=\"1\" width=\"1\" height=\"1\" resize=\"0\"/>"
                            "</superFastPositionPreset>"));
  ASSERT_EQ(presets.Count(), 8);
  EXPECT_EQ(presets.Item(0).FX, 4);
  EXPECT_EQ(presets.Item(0).FY, 0);
  EXPECT_EQ(presets.Item(0).FWidth, 10);
  EXPECT_EQ(presets.Item(0).FHeight, 7);
  EXPECT_TRUE(presets.Item(0).FResize);
  EXPECT_EQ(presets.Item(1).FX, 0); // another element name: a default preset
  // The third element is still at index 2, so the foreign element before it took up a place, and
  // "0" reads as false.
  EXPECT_FALSE(presets.Item(2).FResize);
}

TEST(SuperFastPresetLists, WrittenAndReadKeepOrderDuplicatesTimesAndLoop) {
  TSuperFastPresetLists lists;
  TSuperFastPresetList &a = lists.AddPresetList(QStringLiteral("Zeta"));
  // B comes twice with the same time and the names are not in alphabetical order, so sorting or
  // merging entries would fail the comparison below.
  a.AddSuperFastPreset(QStringLiteral("B"), 25);
  a.AddSuperFastPreset(QStringLiteral("A"), 10);
  a.AddSuperFastPreset(QStringLiteral("B"), 25);
  // The reference a is read again further down, so adding this list must not invalidate references
  // to earlier ones.
  TSuperFastPresetList &b = lists.AddPresetList(QStringLiteral("Alpha"));
  b.AddSuperFastPreset(QStringLiteral("C"), 0);
  b.SetLoop(false);
  const QByteArray xml = Written([&](TXMLNode root) { lists.getXML(root); });
  // Loop is written only when off.
  EXPECT_TRUE(xml.contains("<presetList name=\"Zeta\">"));
  EXPECT_TRUE(xml.contains("<presetList name=\"Alpha\" loop=\"false\">"));

  TXMLDocument doc;
  TSuperFastPresetLists back;
  back.Define(Parse(doc, xml)); // the written root holds the lists
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Item(0).FSuperFastPresetListName, QStringLiteral("Zeta"));
  EXPECT_EQ(back.Item(0).Items, a.Items);
  EXPECT_TRUE(back.Item(0).FLoop);
  EXPECT_EQ(back.Item(1).Items, b.Items);
  EXPECT_FALSE(back.Item(1).FLoop);
  EXPECT_EQ(Written([&](TXMLNode root) { back.getXML(root); }), xml);
}

TEST(SuperFastPresetLists, BadListsAndItemsAreSkippedOrDefaulted) {
  TXMLDocument doc;
  TSuperFastPresetLists lists;
  // A list without a name is kept with an empty one, and an unreadable loop leaves looping on. An
  // item needs both a name and a readable time, or it is dropped.
  lists.Define(Parse(doc, "<presetLists><presetList><item name=\"A\" time=\"3\"/></presetList>"
                          "<presetList name=\"L\" loop=\"nope\"><item name=\"A\"/><item time=\"5\"/>"
                          "<item name=\"B\" time=\"x\"/><item name=\"C\" time=\"$10\"/><junk/></presetList>"
                          "<other name=\"not a list\"/></presetLists>"));
  ASSERT_EQ(lists.Count(), 2);
  EXPECT_TRUE(lists.Item(0).FSuperFastPresetListName.isEmpty());
  EXPECT_EQ(lists.Item(0).Count(), 1);
  EXPECT_TRUE(lists.Item(1).FLoop);
  // The dollar sign marks a hexadecimal time, so "$10" is 1 × 16 + 0 = 16.
  EXPECT_EQ(lists.Item(1).Items, (std::vector<TSuperFastPresetListItem>{{QStringLiteral("C"), 16}}));
}

TEST(SuperFastPresetLists, NamesFoldOnlyTheLettersAToZ) {
  TSuperFastPresetLists lists;
  lists.AddPresetList(QStringLiteral("Club Night"));
  lists.AddPresetList(QStringLiteral("Éte"));
  lists.AddPresetList(QStringLiteral("club night"));
  // Two lists match when case is ignored, and the one added first is returned.
  EXPECT_EQ(lists.GetByName(QStringLiteral("CLUB NIGHT")), &lists.Item(0));
  EXPECT_EQ(lists.GetByName(QStringLiteral("éTE")), nullptr); // the accented letter differs in case
  EXPECT_EQ(lists.GetByName(QStringLiteral("ÉTE")), &lists.Item(1));
  // A lookup needs the whole name, unlike the filter below, which accepts a part of it.
  EXPECT_EQ(lists.GetByName(QStringLiteral("Club")), nullptr);
  QStringList names;
  lists.FillStringList(names, QStringLiteral("NIGHT"));
  EXPECT_EQ(names, (QStringList{"Club Night", "club night"}));
  // An empty filter lets every name through. The list still holds two names from the call before,
  // so a size of 3 shows that it is replaced; appending would give 5.
  lists.FillStringList(names, QString());
  EXPECT_EQ(names.size(), 3);
  lists.Item(0).AddSuperFastPreset(QStringLiteral("Intro"), 4);
  lists.Item(2).AddSuperFastPreset(QStringLiteral("INTRO"), 6);
  // The rename ignores case, reaches both lists that hold the preset, and leaves their times of 4
  // and 6 alone.
  lists.RenameSuperFastPreset(QStringLiteral("intro"), QStringLiteral("Opening"));
  EXPECT_EQ(lists.Item(0).Items[0], (TSuperFastPresetListItem{QStringLiteral("Opening"), 4}));
  EXPECT_EQ(lists.Item(2).Items[0], (TSuperFastPresetListItem{QStringLiteral("Opening"), 6}));
}

// ---- Preview painting

struct GeometryCase {
  int w, h, pw, ph;
  int step, cell, cols, rows, ox, oy;
};

TEST(SuperFastLEDPreview, GeometryScalesAndCentresTheGrid) {
  // Columns and rows are the preview size divided by the step, rounded down, and each offset is
  // half the space left over. In the second case 50 / 3 gives 16 rows of 3 pixels, so (100 - 48) /
  // 2 = 26. A grid wider than the control gets a negative offset: (40 - 16 × 6) / 2 = -28. Any
  // zero size gives all zeros.
  const GeometryCase cases[] = {
      {400, 100, 20, 10, 1, 10, 20, 10, 100, 0},
      {100, 100, 100, 50, 3, 3, 33, 16, 0, 26},
      {40, 100, 100, 50, 6, 6, 16, 8, -28, 26},
      {0, 100, 20, 10, 0, 0, 0, 0, 0, 0},
      {400, 0, 20, 10, 0, 0, 0, 0, 0, 0},
      {400, 100, 0, 10, 0, 0, 0, 0, 0, 0},
  };
  for (const GeometryCase &c : cases) {
    const TSuperFastPreviewGeometry g = SuperFastPreviewGeometry(c.w, c.h, c.pw, c.ph);
    EXPECT_EQ((std::array{g.Step, g.CellSize, g.Columns, g.Rows, g.OffsetX, g.OffsetY}),
              (std::array{c.step, c.cell, c.cols, c.rows, c.ox, c.oy}))
        << c.w << "x" << c.h << " showing " << c.pw << "x" << c.ph;
  }
}

TEST(SuperFastLEDPreview, CellsShowEveryStepThPixelWithGaps) {
  TSuperFastImage image(20, 10);
  // Red holds the column and green the row, so a painted pixel tells which source pixel it came
  // from.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      image.ScanLine(y)[x] = Color32(uint8_t(x), uint8_t(y), 200);
  // These sizes are the first geometry case, so cell 3 starts at 100 + 3 × 10 = 130. A new QImage
  // has undefined content, so the zeros checked below depend on the painter clearing it.
  QImage buffer(400, 100, QImage::Format_ARGB32);
  PaintSuperFastLEDPreview(buffer, &image, 20, 10);
  // Cell (3, 2) covers 130..138 x 20..28; 139 and 29 are the gaps.
  EXPECT_EQ(buffer.pixel(130, 20), Color32(3, 2, 200));
  EXPECT_EQ(buffer.pixel(138, 28), Color32(3, 2, 200));
  EXPECT_EQ(buffer.pixel(139, 25), 0u);
  EXPECT_EQ(buffer.pixel(135, 29), 0u);
  EXPECT_EQ(buffer.pixel(99, 50), 0u); // left of the centred grid
  EXPECT_EQ(buffer.pixel(100, 0), Color32(0, 0, 200));

  // A 100 x 50 grid in 40 x 100: only its middle shows; cell 5 (source x 30) starts at 2.
  TSuperFastImage wide(100, 50);
  // Filling row 0 is enough, as the checks read y = 26, the top line of the first row of cells.
  for (int x = 0; x < 100; ++x)
    wide.ScanLine(0)[x] = Color32(uint8_t(x), 0, 0);
  QImage narrow(40, 100, QImage::Format_ARGB32);
  PaintSuperFastLEDPreview(narrow, &wide, 100, 50);
  EXPECT_EQ(narrow.pixel(2, 26), Color32(30, 0, 0));
  // Cell 4 starts at -28 + 4 × 6 = -4, so the left edge cuts it and column 0 shows source x 4 × 6
  // = 24.
  EXPECT_EQ(narrow.pixel(0, 26), Color32(24, 0, 0));

  // No image, or no preview size: only the cleared buffer.
  for (auto [img, pw] : {std::pair{static_cast<const TSuperFastImage *>(nullptr), 20},
                         std::pair{static_cast<const TSuperFastImage *>(&image), 0}}) {
    QImage b(400, 100, QImage::Format_ARGB32);
    // White beforehand makes the clearing visible, and (200, 50) would lie inside a painted cell.
    b.fill(0xFFFFFFFFu);
    PaintSuperFastLEDPreview(b, img, pw, 10);
    EXPECT_EQ(b.pixel(200, 50), 0u);
  }
}

TEST(SuperFastLEDPreview, TheControlPaintsItsBufferAndSurvivesNoSize) {
  TSuperFastImage image(20, 10);
  image.Clear(Color32(9, 8, 7));
  TSuperFastLEDPreview preview(nullptr, 20, 10);
  preview.SetPreviewBitmap(&image);
  // A control without a size must leave a null buffer, and the next resize must make painting work
  // again.
  preview.resize(0, 0);
  preview.DoPaintBuffer();
  EXPECT_TRUE(preview.Buffer().isNull());
  preview.resize(400, 100);
  preview.DoPaintBuffer();
  EXPECT_EQ(preview.Buffer().pixel(100, 0), Color32(9, 8, 7));
  // This changes the size of the grid and not of the control, so the buffer stays and the pixel
  // painted before is cleared to 0.
  preview.ResizeWithParameters(0, 0);
  preview.DoPaintBuffer();
  EXPECT_EQ(preview.Buffer().pixel(100, 0), 0u);
}

} // namespace
