/*
 * Checks the value lists, picture families and macros of a fixture on their way from XML to memory
 * and back. Define reads a list node into value entries and, when given a family and an image
 * list, also adds the names and pictures they do not know yet; getXML writes the list again and
 * takes the picture from the family by name. The families reached through a channel type are
 * global objects, while the fixture class below gives its tests local ones. Macros use the same
 * pair of Define and getXML, and several macros may share one name.
 */
#include "model/classControls.h"

#include "model/DMXColors.h"
#include "platform/Rtl.h"

#include <gtest/gtest.h>

namespace {
// The caller has to hold the returned document for as long as it uses nodes from it, because a
// pugixml node is only a handle into its document.
TXMLDocument controlsDoc(const char *xml) {
  auto doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, xml);
  return doc;
}

// A picture holds one colour key per pixel, row by row, so a one-letter image attribute is
// expected to equal this string once it is expanded.
QString picture(QChar fill) { return QString(VANDREL_IMAGE_LENGTH, fill); }

// Googletest builds a new object of this class for each test, so the lists start empty and
// pictures learnt in one test cannot reach the next.
class ParameterValuesTest : public ::testing::Test {
protected:
  TDeviceParameterList family;
  TDeviceParameterImageList images;
  TDeviceParametersValues values;
};

TEST_F(ParameterValuesTest, MissingAttributesTakeTheirDefaults) {
  // The second child has another element name and must be passed over, which is why three entries
  // are expected from four children.
  auto doc = controlsDoc(R"(<colors>
      <parameter name="Open" value="16"/>
      <other name="skipped" value="1"/>
      <parameter name="Red" value="300" valuefine="128" image="G"/>
      <parameter name="Blue" value="40"/>
    </colors>)");
  values.Define(DocumentElement(doc), &family, &images, false, false);
  ASSERT_EQ(values.Count(), 3);
  const TDeviceParameterValue *open = values.Items(0);
  EXPECT_EQ(open->ParameterName, "Open");
  EXPECT_EQ(open->MinValue, 16);
  // A missing maxvalue takes the value itself, so the entry covers the single step 16, while a
  // missing maxvaluefine becomes 255 and not 0.
  EXPECT_EQ(open->MaxValue, 16);
  EXPECT_EQ(open->MinFineValue, 0);
  EXPECT_EQ(open->MaxFineValue, 255);
  EXPECT_EQ(open->colorI, 0);
  EXPECT_EQ(open->IconReferenceColor, QChar('A')) << "no picture reads as a white one";
  // 300 is 256 + 44, so 44 remains.
  EXPECT_EQ(values.Items(1)->MinValue, 44) << "bytes keep the low 8 bits";
  EXPECT_EQ(values.Items(1)->MinFineValue, 128);
  EXPECT_EQ(values.Items(1)->IconReferenceColor, QChar('G'));
  EXPECT_EQ(values.Items(2)->MinFineValue, 0) << "a fine value is not carried over";

  ASSERT_EQ(family.Count(), 3);
  EXPECT_EQ(family.GetByName("Open")->Image, picture('A'));
  EXPECT_EQ(family.GetByName("Red")->Image, picture('G'));
  EXPECT_FALSE(family.GetByName("Red")->Persistent);
  // One image is added per new family name, also for the two parameters that came without a
  // picture.
  EXPECT_EQ(images.Count(), 3);
  EXPECT_EQ(RgbToColor(values.Items(1)->TempBitmap32().pixel(5, 5)), VCtoC('G'));
}

TEST_F(ParameterValuesTest, ColourComesFromThePictureOnlyWhenAskedAndUnset) {
  QString twoTone = picture('O');
  // The index is y * 32 + x, here 19 * 32 + 3 = 611.
  twoTone[19 * 32 + 3] = QChar('G'); // pixel (3, 19) decides the colour
  twoTone[21 * 32 + 21] = QChar('S'); // (9, 10) and (21, 21) differ: no icon key
  auto doc = controlsDoc(QStringLiteral(R"(<c><parameter name="a" value="1" image="%1"/>
      <parameter name="b" value="2" colori="255" image="S"/></c>)")
                         .arg(twoTone)
                         .toUtf8());
  values.Define(DocumentElement(doc), &family, &images, true, true);
  // Entry "a" has no colori attribute, so with the flags set it takes the colour of the deciding
  // pixel. Entry "b" has colori 255 and keeps it although it has a picture too.
  EXPECT_EQ(values.Items(0)->colorI, VCtoC('G'));
  EXPECT_EQ(values.Items(0)->IconReferenceColor, QChar(' '));
  EXPECT_EQ(values.Items(1)->colorI, 255);
  EXPECT_TRUE(family.GetByName("a")->Persistent);

  // Reading again replaces the list instead of adding to it, as Items(0) is "a" once more, now
  // with colour 0. Null is accepted for both the family and the image list.
  values.Define(DocumentElement(doc), nullptr, nullptr, false, false);
  EXPECT_EQ(values.Items(0)->colorI, 0);
}

TEST_F(ParameterValuesTest, TheFamilyKeepsTheFirstPictureOfAName) {
  auto doc1 = controlsDoc(R"(<c><parameter name="Red" value="1" image="G"/></c>)");
  auto doc2 = controlsDoc(R"(<c><parameter name="Red" value="2" image="O"/></c>)");
  TDeviceParametersValues other;
  values.Define(DocumentElement(doc1), &family, &images, false, false);
  other.Define(DocumentElement(doc2), &family, &images, false, false);
  EXPECT_EQ(family.Count(), 1);
  EXPECT_EQ(images.Count(), 1);
  EXPECT_EQ(other.Items(0)->IconReferenceColor, QChar('O')) << "the value keeps its own picture";

  auto out = GetNewXMLDocument();
  TXMLNode root = out->append_child("device");
  other.getXML(root, "colors", &family);
  // The value itself holds the "O" picture, yet "G" is written: getXML looks the picture up in the
  // family by name, so the first list read decides what later lists save.
  EXPECT_EQ(getAttributeString(root.child("colors").child("parameter"), "image", ""), picture('G'));
}

TEST_F(ParameterValuesTest, WritesAndReadsBackTheSameList) {
  family.AddNew("Red", "G");
  // The numbers are minimum, fine minimum, maximum, fine maximum, colour and 3D data, followed by
  // the colour parts, of which C is 10, Y is 30 and A is 50. The parts left at 0 are the ones
  // absent from the expected attribute names.
  values.AddParameterValue("Red", picture('G'), 16, 1, 31, 200, 0x0000FF, 3, 10, 0, 30, 0, 50, 0, 'G');
  values.AddParameterValue("Open", picture('A'), 0, 0, 15, 255, 0, 0, 0, 0, 0, 0, 0, 0, 'A');
  auto doc = GetNewXMLDocument();
  TXMLNode root = doc->append_child("device");
  values.getXML(root, "pvCHANNEL_COLOR1", &family);
  TXMLNode list = root.child("pvCHANNEL_COLOR1");
  // Attribute order of the file; the optional ones only when set.
  QStringList names;
  for (pugi::xml_attribute a : list.first_child().attributes())
    names << QString::fromUtf8(a.name());
  EXPECT_EQ(names.join(','), "name,value,maxvalue,valuefine,maxvaluefine,colori,value3ddata,C,Y,A,image");
  EXPECT_FALSE(hasAttribute(list.last_child(), "image")) << "no family entry of that name";
  EXPECT_FALSE(hasAttribute(list.last_child(), "value3ddata"));

  // Read back (which teaches the family the white picture of "Open") and written again: the
  // same as the list written with that family.
  TDeviceParametersValues back;
  back.Define(list, &family, &images, false, true);
  // Reassigning doc drops the first document, so the handles root and list must not be used after
  // this point.
  doc = GetNewXMLDocument();
  values.getXML(doc->append_child("device"), "pvCHANNEL_COLOR1", &family);
  auto again = GetNewXMLDocument();
  back.getXML(again->append_child("device"), "pvCHANNEL_COLOR1", &family);
  EXPECT_EQ(KorvaneXMLText(again).toStdString(), KorvaneXMLText(doc).toStdString());
  EXPECT_EQ(back.Items(0)->Value3DData, 3);
  EXPECT_EQ(back.Items(0)->MaxFineValue, 200);

  // An empty list still writes its element.
  auto empty = GetNewXMLDocument();
  TDeviceParametersValues().getXML(empty->append_child("device"), "pvCHANNEL_GOBO1", &family);
  EXPECT_TRUE(DocumentElement(empty).child("pvCHANNEL_GOBO1"));
}

// Unlike the optional attributes, value has no default: leaving it out fails in the same way as
// text that is not a number.
TEST_F(ParameterValuesTest, NumbersThatDoNotConvertStopTheReading) {
  for (const char *xml : {R"(<c><parameter name="a" value="1"/><parameter name="b"/></c>)",
                          R"(<c><parameter name="a" value="1"/><parameter name="b" value="2" colori="red"/></c>)",
                          R"(<c><parameter name="a" value="1"/><parameter name="b" value="x"/></c>)"}) {
    auto doc = controlsDoc(xml);
    EXPECT_THROW(values.Define(DocumentElement(doc), &family, &images, false, false), EConvertError) << xml;
    // The count is 1 in each of the three rounds, so Define empties the list before it reads.
    // Entries read ahead of the bad one are not rolled back.
    EXPECT_EQ(values.Count(), 1) << "what was read before stays";
  }
}

TEST_F(ParameterValuesTest, LookupsByNameAndValue) {
  EXPECT_EQ(values.GetParameter(0), nullptr);
  values.AddParameterValue("Open", "A", 0, 0, 15, 255, 0, 0, 0, 0, 0, 0, 0, 0, 'A');
  values.AddParameterValue("Red", "G", 16, 7, 31, 0, 0, 0, 1, 2, 3, 0, 0, 0, 'G');
  values.AddParameterValue("Red", "G", 32, 0, 47, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'G');
  EXPECT_EQ(values.GetParameter(0)->ParameterName, "Open");
  // Both ends of a range belong to it: 31 is still the first "Red" and 47 would be the second,
  // while 48 lies past the last range.
  EXPECT_EQ(values.GetParameter(31)->MinValue, 16);
  EXPECT_EQ(values.GetParameter(48), nullptr);
  EXPECT_EQ(values.GetIndex("Red"), 1);
  EXPECT_EQ(values.GetIndex("red"), -1);
  // The word puts the coarse byte above the fine one: 16 * 256 + 7 = 4103.
  EXPECT_EQ(values.GetMinValueWord("Red"), 16 * 256 + 7);
  EXPECT_EQ(values.GetMaxValue("Nope"), 0);
  uint8_t mn = 9, fine = 9;
  // On an unknown name the output arguments stay untouched, so a caller must test the result or
  // preset them.
  EXPECT_FALSE(values.GetValues("Nope", mn, fine));
  EXPECT_EQ(mn, 9);
  uint8_t c, m, y;
  values.GetCMYValue("Red", c, m, y);
  // One number checks the three parts and their order: 1 + 2 * 10 + 3 * 100 = 321.
  EXPECT_EQ(c + m * 10 + y * 100, 321);
  // Deletes the first entry of that name and no more, which leaves the "Red" that starts at 32.
  values.DeleteParameterValues("Red");
  EXPECT_EQ(values.Count(), 2);
  EXPECT_EQ(values.GetParameterByName("Red")->MinValue, 32);
}

// A key without an exact entry falls back to related shades: 'C' and 'D' reach the 'A' entry, and
// 'E', 'G' and 'H' reach 'F'. 'I' finds nothing although other entries exist.
TEST_F(ParameterValuesTest, SearchImagesTriesTheShadesOfTheKeysGroup) {
  values.AddParameterValue("White", "A", 10, 1, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'A');
  values.AddParameterValue("Red L", "F", 20, 2, 25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'F');
  values.AddParameterValue("Blank", " ", 30, 3, 35, 0, 0, 0, 0, 0, 0, 0, 0, 0, ' ');
  struct Case {
    char key;
    bool found;
    int min, fine;
  } cases[] = {{'A', true, 10, 1}, {'C', true, 10, 1}, {'D', true, 10, 1}, {'E', true, 20, 2}, {'I', false, 0, 0},
               {'H', true, 20, 2}, {'G', true, 20, 2}, {' ', true, 30, 3}, {'B', true, 10, 1}};
  for (const Case &c : cases) {
    // Presetting 99 shows that a failed search writes 0 to both outputs, in contrast to GetValues,
    // which leaves them alone.
    uint8_t mn = 99, fine = 99;
    EXPECT_EQ(values.SearchImages(QChar(c.key), mn, fine), c.found) << c.key;
    EXPECT_EQ(mn, c.min) << c.key;
    EXPECT_EQ(fine, c.fine) << c.key;
  }
  // A blank (position -1) matches only itself.
  TDeviceParametersValues onlyA;
  onlyA.AddParameterValue("White", "A", 10, 1, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'A');
  uint8_t mn, fine;
  EXPECT_FALSE(onlyA.SearchImages(QChar(' '), mn, fine));
  EXPECT_FALSE(onlyA.SearchImages(QChar('@'), mn, fine));
}

TEST(DeviceParameterList, ShortPicturesAreExpandedAndClearEmpties) {
  TDeviceParameterList list;
  EXPECT_EQ(list.AddNew("Red", "G")->Image, picture('G'));
  EXPECT_TRUE(list.Items(0)->Persistent);
  // Expansion applies to a picture of exactly one key; a text of two characters is stored as
  // given.
  EXPECT_EQ(list.AddNew("Odd", "GG")->Image, "GG");
  EXPECT_EQ(list.IndexOf("Odd"), 1);
  EXPECT_FALSE(list.IsInList("odd"));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// A channel type without a family yields null, so callers have to check the pointer before using
// it.
TEST(DeviceParameterList, FamiliesFollowTheChannelTypes) {
  EXPECT_EQ(ChannelTypeParam(CHANNEL_COLOR1), &GlobalChannelParamColor);
  EXPECT_EQ(ChannelTypeParam(CHANNEL_CYANRED), &GlobalChannelParamColor);
  EXPECT_EQ(ChannelTypeParam(CHANNEL_SPECIAL6), &GlobalChannelParamSpecial6);
  EXPECT_EQ(ChannelTypeParam(CHANNEL_PAN), nullptr);
  EXPECT_EQ(ChannelTypeParam(41), nullptr);
  int withList = 0;
  for (int t = 0; t <= LAST_CHANNEL; ++t)
    withList += ChannelTypeParam(t) != nullptr;
  // The device tests expect the same number of value lists per fixture, so a new family changes
  // both counts.
  EXPECT_EQ(withList, 19);
  GlobalChannelParamGobo.AddNew("g", "A");
  ChannelTypeImageList(CHANNEL_GOBO1)->Add(QImage(32, 32, QImage::Format_ARGB32));
  // Clears the parameter lists and the image lists together. They are global, so entries left here
  // would be seen by later tests in the same process.
  GlobalChannelParamClear();
  EXPECT_EQ(GlobalChannelParamGobo.Count(), 0);
  EXPECT_EQ(GlobalChannelimg(cfGobo)->Count(), 0);
}

TEST(Macros, LookupsAndEdits) {
  TMacros macros;
  macros.Add("Reset")->Add(1, 10);
  // Add appends even when the name exists, so there are now two macros called "Reset", the first
  // with channel 1 and the second with channel 2.
  macros.Add("Reset")->Add(2, 20);
  macros.Add("Lamp on");
  EXPECT_EQ(macros.Get("Reset")->MacroItems[0]->Channel, 2) << "the last of the name";
  EXPECT_EQ(macros.Get("RESET"), nullptr);
  // The exact lookup fails for "RESET", while this one ignores case and returns the same object as
  // the exact name does.
  EXPECT_EQ(macros.GetWOCase("RESET"), macros.Get("Reset"));
  macros.Remove("Reset");
  ASSERT_EQ(macros.Count(), 2);
  EXPECT_EQ(macros.Get("Reset")->MacroItems[0]->Channel, 2) << "the first of the name went";
  macros.Rename("Lamp on", "Lamp");
  macros.Rename("Nope", "X");
  EXPECT_NE(macros.Get("Lamp"), nullptr);

  TMacro *m = macros.Get("Reset");
  // Channels are cut to 16 bits and values to 8 bits: 70000 becomes 4464 and 300 becomes 44.
  m->Add(70000, 300);
  EXPECT_EQ(m->MacroItems.back()->Channel, 70000 & 0xFFFF);
  EXPECT_EQ(m->MacroItems.back()->Value, 300 & 0xFF);
  m->Add(2, 99);
  // Within a macro the first item of a channel is found, the reverse of the lookup by macro name.
  // Remove takes the first as well, so the later value 99 then appears.
  EXPECT_EQ(m->Get(2)->Value, 20);
  m->Remove(2);
  EXPECT_EQ(m->Get(2)->Value, 99);
  m->Remove(1234);

  TMacros copy;
  copy.Add("gone");
  // Assign drops what the target held and builds its own macro objects, so editing the copy cannot
  // alter the source.
  copy.Assign(macros);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Macros[0]->MacroName, "Reset");
  EXPECT_NE(copy.Macros[0].get(), macros.Macros[0].get());
  EXPECT_EQ(copy.Macros[0]->Count(), macros.Macros[0]->Count());
}

TEST(Macros, XmlRoundTripAndTolerantReading) {
  TMacros macros;
  TMacro *reset = macros.Add("Reset");
  reset->Add(1, 255);
  reset->Add(12, 0);
  macros.Add("Empty");
  auto doc = GetNewXMLDocument();
  TXMLNode device = doc->append_child("device");
  macros.getXML(device);
  // simplified() folds line breaks and indentation into single blanks, so the comparison does not
  // depend on the layout.
  EXPECT_EQ(QString::fromUtf8(KorvaneXMLText(doc)).simplified(),
            QStringLiteral(R"(<?xml version="1.0"?> <device> <macros> <macro macroname="Reset"> <items> )"
                           R"(<item channel="1" value="255" /> <item channel="12" value="0" /> </items> </macro> )"
                           R"(<macro macroname="Empty"> <items /> </macro> </macros> </device>)"));
  TMacros back;
  // This entry would show up in the text compared below if Define added to the list instead of
  // replacing it.
  back.Add("stale");
  back.Define(device.child("macros"));
  auto again = GetNewXMLDocument();
  back.getXML(again->append_child("device"));
  EXPECT_EQ(KorvaneXMLText(again), KorvaneXMLText(doc));

  // Macros and items are taken by position, whatever their element names are. A macro without an
  // items element is read as empty, and one without a name gets an empty name.
  auto odd = controlsDoc(R"(<macros><anything macroname="A"><items><x channel="3" value="4"/></items></anything>
      <macro macroname="NoItems"/><macro><items><item channel="5" value="6" universe="0"/></items></macro></macros>)");
  back.Define(DocumentElement(odd));
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Macros[0]->MacroItems[0]->Channel, 3);
  EXPECT_EQ(back.Macros[1]->Count(), 0);
  EXPECT_FALSE(DocumentElement(odd).child("macro").child("items")) << "the file read is not changed";
  EXPECT_EQ(back.Macros[2]->MacroName, "");
  EXPECT_EQ(back.Macros[2]->MacroItems[0]->Value, 6);

  // A universe addresses the channel in that 512-channel block of the fixture's channels.
  auto universe = controlsDoc(R"(<macros><macro><items><item channel="5" value="1" universe="1"/>
      <item channel="5" value="1" universe="-3"/></items></macro></macros>)");
  back.Define(DocumentElement(universe));
  // Universe 1 adds one block, 512 + 5 = 517; a negative universe adds nothing.
  EXPECT_EQ(back.Macros[0]->MacroItems[0]->Channel, 517);
  EXPECT_EQ(back.Macros[0]->MacroItems[1]->Channel, 5);

  auto bad = controlsDoc(R"(<macros><macro macroname="A"><items><item value="4"/></items></macro></macros>)");
  EXPECT_THROW(back.Define(DocumentElement(bad)), EConvertError);
}
} // namespace
