/*
 * Checks the table of DMX channel types, its lookups and pick lists, its XML form, and the map
 * that gives each output channel a type. The tests work on process-wide globals: the definition
 * table, the fade priorities, the category colours and the channel-type map. The fixture therefore
 * restores defaults around each test, and a test may change the globals freely. The XML tests
 * write the table to a document and read it back, where reading starts from the defaults and not
 * from the current values. The map tests build small fixture descriptions, refresh the map from
 * them and compare single channels.
 */
#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"
#include "platform/Rtl.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace {

// Tests using this fixture may leave any of the globals changed; one that touches a further global
// needs its reset added here, or the result starts to depend on test order.
class ChannelDefinitionTest : public ::testing::Test {
protected:
  // The defaults call also resets the fade priorities, so they need no call of their own. The
  // category colours are separate and do.
  void SetUp() override {
    ChannelDefinitionDefaults();
    ResetChannelCatColors();
  }
  // Refreshing with no fixtures empties the channel-type map. SetUp does not touch the map, so
  // without this line the types from one map test would still be there in the next test.
  void TearDown() override {
    ChannelDefinitionDefaults();
    RefreshChannelTypesAndDefinitions({});
  }
};

// Goes through the program's own XML reader, so the tests meet the same text handling as a loaded
// show. The caller must keep the returned document alive while it uses nodes from it, because
// pugixml nodes are only handles into their document.
TXMLDocument parse(const char *xml) {
  auto doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, xml);
  return doc;
}

// Keeps document order, so a comparison with the result also checks the order in which attributes
// were written.
std::vector<std::string> attributeNames(TXMLNode e) {
  std::vector<std::string> names;
  for (const pugi::xml_attribute a : e.attributes())
    names.emplace_back(a.name());
  return names;
}

// Drops the channel types and keeps the order, for tests where the sorting of a list matters more
// than its numbers.
QStringList names(const TChannelList &list) {
  QStringList out;
  for (const TChannelListItem &i : list)
    out << i.Name;
  return out;
}

// One expected row per channel type. The type is stored explicitly and used as the table index, so
// a failure names the type. The texts are UTF-8 because of accented names such as "Lâmpada", hence
// the fromUtf8 conversions in the test. The pt column is asked for with the language code "br".
struct NameRow {
  int type;
  const char *korv;
  const char *code;
  const char *en;
  const char *pt;
  const char *sp;
};

// clang-format off
const NameRow kNames[] = {
  {0,  "CHANNEL_OTHER",           "",    "No channel type",   "Outro",                "Ningún tipo"},
  {1,  "CHANNEL_PAN",             "PAN", "Pan",               "Pan",                  "Pan"},
  {2,  "CHANNEL_PANFINE",         "PAF", "Pan fine",          "Pan fino",             "Pan fine"},
  {3,  "CHANNEL_TILT",            "TIL", "Tilt",              "Tilt",                 "Tilt"},
  {4,  "CHANNEL_TILTFINE",        "TIF", "Tilt fine",         "Tilt fino",            "Tilt fino"},
  {5,  "CHANNEL_COLOR1",          "CO1", "Color",             "Cor",                  "Color"},
  {6,  "CHANNEL_COLOR2",          "CO2", "Color 2",           "Cor 2",                "Color 2"},
  {7,  "CHANNEL_GOBO1",           "GO1", "Gobo",              "Gobo",                 "Gobo"},
  {8,  "CHANNEL_GOBO2",           "GO2", "Gobo 2",            "Gobo 2",               "Gobo 2"},
  {9,  "CHANNEL_PRISMA",          "PRI", "Prism",             "Prisma",               "Prisma"},
  {10, "CHANNEL_SPECIAL",         "SPE", "Special",           "Especial",             "Especial"},
  {11, "CHANNEL_DIMMER",          "DIM", "Dimmer",            "Dimmer",               "Dimmer"},
  {12, "CHANNEL_SPECIAL2",        "SP2", "Special 2",         "Especial 2",           "Especial 2"},
  {13, "CHANNEL_FOCUS",           "FOC", "Focus",             "Foco",                 "Enfoque"},
  {14, "CHANNEL_ZOOM",            "ZOO", "Zoom",              "Zoom",                 "Zoom"},
  {15, "CHANNEL_FROST",           "FRO", "Wash",              "Wash",                 "Wash"},
  {16, "CHANNEL_STROBE",          "STR", "Strobe",            "Strobo",               "Strobe"},
  {17, "CHANNEL_SPEED",           "SPD", "PT Speed",          "Velocidade PT",        "Velocidad PT"},
  {18, "CHANNEL_GOBOROT",         "GOB", "Gobo rot",          "Gobo rot",             "Gobo rot"},
  {19, "CHANNEL_PRISMAROT",       "PRR", "Prism rot",         "Prisma rot",           "Prisma rot"},
  {20, "CHANNEL_GOBOCHANGESPEED", "GOS", "Gobo change speed", "Gobo change speed",    "Gobo change speed"},
  {21, "CHANNEL_CYANRED",         "CYA", "Red/Cyan",          "Vermelho/Ciano",       "Rojo/Cian"},
  {22, "CHANNEL_MAGENTAGREEN",    "MAG", "Green/Magenta",     "Verde/Magenta",        "Verde/Magenta"},
  {23, "CHANNEL_YELLOWBLUE",      "YEL", "Blue/Yellow",       "Azul/Amarelo",         "Azul/Amarillo"},
  {24, "CHANNEL_WHITE",           "WHI", "White",             "Branco",               "Blanco"},
  {25, "CHANNEL_AMBAR",           "AMB", "Amber",             "Âmbar",                "Ámbar"},
  {26, "CHANNEL_8BITS",           "8BI", "RGB 8 bits",        "RGB 8 bits",           "RGB 8 bits"},
  {27, "CHANNEL_LEDPANEL",        "LEP", "Matrix/LED panel",  "Matriz/Painel de LED", "Matriz/Panel de LED"},
  {28, "CHANNEL_UV",              "UVC", "UV",                "UV",                   "UV"},
  {29, "CHANNEL_LAMP",            "LAM", "Lamp",              "Lâmpada",              "Lampada"},
  {30, "CHANNEL_CONTROL",         "CTR", "Control",           "Controle",             "Controle"},
  {31, "CHANNEL_PAN2",            "P2N", "Pan 2",             "Pan 2",                "Pan 2"},
  {32, "CHANNEL_PAN2FINE",        "P2F", "Pan 2 fine",        "Pan 2 fino",           "Pan 2 fino"},
  {33, "CHANNEL_TILT2",           "T2L", "Tilt 2",            "Tilt 2",               "Tilt 2"},
  {34, "CHANNEL_TILT2FINE",       "T2F", "Tilt 2 fine",       "Tilt 2 fino",          "Tilt 2 fino"},
  {35, "CHANNEL_DIMMERFINE",      "",    "Dimmer fine",       "Dimmer fino",          "Dimmer fino"},
  {36, "CHANNEL_COLOR1FINE",      "",    "Color fine",        "Cor fino",             "Color fino"},
  {37, "CHANNEL_SPECIAL3",        "",    "Special 3",         "Especial 3",           "Especial 3"},
  {38, "CHANNEL_SPECIAL4",        "",    "Special 4",         "Especial 4",           "Especial 4"},
  {39, "CHANNEL_SPECIAL5",        "",    "Special 5",         "Especial 5",           "Especial 5"},
  {40, "CHANNEL_SPECIAL6",        "",    "Special 6",         "Especial 6",           "Especial 6"},
};
// clang-format on

} // namespace

TEST_F(ChannelDefinitionTest, EveryTypeHasItsConstantNameCodeAndThreeLanguageNames) {
  // A type added to the program without a row in kNames stops the test here, before the loop could
  // pass while leaving the new type unchecked.
  ASSERT_EQ(std::size(kNames), size_t(CHANNEL_TYPE_COUNT));
  for (const NameRow &r : kNames) {
    SCOPED_TRACE(r.type);
    const TChannelDefinition &d = GlobalChannelDefinition[r.type];
    EXPECT_EQ(d.KorvScript, QString::fromUtf8(r.korv));
    EXPECT_EQ(d.OldCode56, QString::fromUtf8(r.code));
    EXPECT_EQ(GetChannelParameterDescription(r.type, "en"), QString::fromUtf8(r.en));
    EXPECT_EQ(GetChannelParameterDescription(r.type, "br"), QString::fromUtf8(r.pt));
    EXPECT_EQ(GetChannelParameterDescription(r.type, "sp"), QString::fromUtf8(r.sp));
    // A type with a code is found by it.
    if (*r.code) {
      // Types without a code, such as 35 to 40, are left out because a code lookup cannot tell
      // them apart.
      EXPECT_EQ(GetSystemChannelTypeByDescription(QString::fromUtf8(r.code)), r.type);
    }
  }
}

// Language codes are compared by exact letter case: "en" gives English, while "EN" falls through
// to Spanish like any unknown code. "es" gets Spanish by that same fallback, as the code used for
// it elsewhere is "sp".
TEST_F(ChannelDefinitionTest, AnyOtherLanguageCodeGivesSpanishAndBadTypesGiveNothing) {
  for (const char *lang : {"", "de", "EN", "BR", "es"})
    EXPECT_EQ(GetChannelParameterDescription(CHANNEL_FOCUS, lang), "Enfoque") << lang;
  EXPECT_EQ(GetChannelParameterDescription(-1, "en"), "");
  // Valid types run from 0 to 40, so 41 is the first index past the table. Both bad indexes must
  // be caught before the table is read.
  EXPECT_EQ(GetChannelParameterDescription(41, "en"), "");
}

// The rows have no type column: a row's position is its channel type, so a new row must go in at
// exactly its type's index. The fine column names the type that carries the low byte, or -1; row 1
// (pan) has 2 (pan fine). A coarse type and its fine type share one sequence number, which is what
// keeps them together in the sorted lists.
TEST_F(ChannelDefinitionTest, BehaviourColumnsAfterDefaults) {
  struct Row {
    TChannelCat cat;
    int seq, fine;
    TChannelFamily family;
    int action;
  };
  // clang-format off
  const Row rows[CHANNEL_TYPE_COUNT] = {
    {ccUnlisted, 2, -1, cfNone, -1},     {ccPT, 1, 2, cfNone, -1},          {ccPT, 1, -1, cfNone, -1},
    {ccPT, 2, 4, cfNone, -1},            {ccPT, 2, -1, cfNone, -1},         {ccColor, 1, 36, cfColor, 1},
    {ccColor, 2, -1, cfColor, 2},        {ccGobo, 1, -1, cfGobo, 3},        {ccGobo, 2, -1, cfGobo, 4},
    {ccBeamFX, 1, -1, cfPrisma, 5},      {ccControl, 1, -1, cfSpecial, 6},  {ccDimmer, 2, 35, cfDimmer, 7},
    {ccControl, 2, -1, cfSpecial2, 8},   {ccBeamFX, 3, -1, cfFocus, 9},     {ccBeamFX, 4, -1, cfZoom, 10},
    {ccBeamFX, 5, -1, cfFrost, 11},      {ccDimmer, 1, -1, cfStrobe, 12},   {ccPT, 3, -1, cfNone, 13},
    {ccGobo, 3, -1, cfGoboRot, 14},      {ccBeamFX, 2, -1, cfPrismaRot, 15}, {ccGobo, 4, -1, cfNone, 16},
    {ccColor, 3, -1, cfColor, -1},       {ccColor, 4, -1, cfNone, -1},      {ccColor, 5, -1, cfNone, -1},
    {ccColor, 6, -1, cfNone, -1},        {ccColor, 7, -1, cfNone, -1},      {ccUnlisted, 3, -1, cfNone, -1},
    {ccUnlisted, 1, -1, cfNone, -1},     {ccColor, 8, -1, cfNone, -1},      {ccControl, 7, -1, cfNone, -1},
    {ccControl, 8, -1, cfNone, -1},      {ccPT, 4, 32, cfNone, -1},         {ccPT, 4, -1, cfNone, -1},
    {ccPT, 5, 34, cfNone, -1},           {ccPT, 5, -1, cfNone, -1},         {ccDimmer, 2, -1, cfNone, -1},
    {ccColor, 1, -1, cfNone, -1},        {ccControl, 3, -1, cfSpecial3, -1}, {ccControl, 4, -1, cfSpecial4, -1},
    {ccControl, 5, -1, cfSpecial5, -1},  {ccControl, 6, -1, cfSpecial6, -1},
  };
  // clang-format on
  const std::vector<int> masterDimmer{0, 11, 21, 22, 23, 24, 25, 27, 28, 35};
  for (int t = 0; t <= LAST_CHANNEL; ++t) {
    SCOPED_TRACE(t);
    const TChannelDefinition &d = GlobalChannelDefinition[t];
    EXPECT_EQ(d.Cat, rows[t].cat);
    EXPECT_EQ(d.Sequence, rows[t].seq);
    EXPECT_EQ(d.Fine, rows[t].fine);
    EXPECT_EQ(d.Family, rows[t].family);
    EXPECT_EQ(d.ActionCode, rows[t].action);
    // The expected flag is whether the type is in the masterDimmer list, so this checks both the
    // types that follow the master dimmer and those that must not.
    EXPECT_EQ(d.MasterDimmer, std::find(masterDimmer.begin(), masterDimmer.end(), t) != masterDimmer.end());
  }
  EXPECT_EQ(ChannelFamilyName(cfColor), "Color");
  EXPECT_EQ(ChannelFamilyName(cfSpecial6), "Special6");
  EXPECT_EQ(ChannelFamilyName(cfNone), "");
}

TEST_F(ChannelDefinitionTest, DefaultsRestoreAChangedTable) {
  // Changes a flag, a text, a fine link and the fade table, so that a reset which skips one kind
  // of column is noticed.
  GlobalChannelDefinition[CHANNEL_PAN].MasterDimmer = true;
  GlobalChannelDefinition[CHANNEL_PAN].DescEN = "changed";
  GlobalChannelDefinition[CHANNEL_DIMMER].Fine = -1;
  GlobalChannelFadePriority.AllLTP();
  ChannelDefinitionDefaults();
  EXPECT_FALSE(GlobalChannelDefinition[CHANNEL_PAN].MasterDimmer);
  EXPECT_EQ(GlobalChannelDefinition[CHANNEL_PAN].DescEN, "Pan");
  EXPECT_EQ(GlobalChannelDefinition[CHANNEL_DIMMER].Fine, CHANNEL_DIMMERFINE);
  EXPECT_EQ(GlobalChannelFadePriority.Priority[CHANNEL_DIMMER], cpHTP);
}

// Code lookup is exact: no trimming and no change of case, so "dim" and " DIM" are unknown. An
// unknown code gives 0, the "no channel type" entry, and not -1.
TEST_F(ChannelDefinitionTest, LookUpsByCodeAndFinePartner) {
  const std::pair<const char *, int> codes[] = {{"DIM", 11}, {"dim", 0}, {"", 0}, {"PAN", 1}, {"XYZ", 0},
                                                {"UVC", 28}, {" DIM", 0}};
  for (const auto &[code, type] : codes)
    EXPECT_EQ(GetSystemChannelTypeByDescription(code), type) << code;

  // The reverse of the table's fine column: 35 gives 11 because row 11 names 35 as its fine type,
  // and 1 gives -1 because no row names it. The -1 input matters: many rows hold -1 for "no fine
  // type", so a plain search for it would wrongly match row 0.
  const std::pair<int, int> fine[] = {{2, 1}, {1, -1}, {4, 3}, {35, 11}, {36, 5}, {32, 31}, {34, 33},
                                      {0, -1}, {-1, -1}, {41, -1}};
  for (const auto &[type, coarse] : fine)
    EXPECT_EQ(IsFineFrom(type), coarse) << type;
}

TEST_F(ChannelDefinitionTest, CategoryTextsAndColours) {
  const char *english[] = {"Unlisted", "Dimmer", "Color", "P/T", "Gobo", "Beam", "Control", "Macros"};
  for (int c = 0; c < CHANNEL_CAT_COUNT; ++c)
    EXPECT_EQ(GetChannelCatDescription(c), english[c]);
  EXPECT_EQ(GetChannelCatDescription(8), "");
  EXPECT_EQ(GetChannelCatDescription(-1), "");
  // A caller can pass its own set of texts for a translated window. Starting from the English set
  // and replacing one entry leaves the other categories with a usable text.
  TChannelCatTexts pt = ChannelCatTextsEnglish();
  pt[ccColor] = "Cor";
  EXPECT_EQ(GetChannelCatDescription(ccColor, pt), "Cor");

  const TColor colours[] = {0x000000, 0x00FFFF, 0xFF0000, 0x00FF00, 0xFF01FF, 0xFFFF00, 0x0000FF, 0x0080FF};
  // SetUp has just reset the colours, so one must be changed first for the reset below to prove
  // anything.
  GlobalChannelCatColors[ccGobo] = clWhite;
  ResetChannelCatColors();
  for (int c = 0; c < CHANNEL_CAT_COUNT; ++c)
    EXPECT_EQ(GlobalChannelCatColors[c], colours[c]) << c;
}

TEST_F(ChannelDefinitionTest, OfferedTypesInCategoryAndSequenceOrder) {
  // The list starts with an entry of its own to show that filling replaces the content and does
  // not append to it.
  TChannelList list{{"stale", 3}};
  FillListWithChannelDefinition(list, "en");
  // Sorted by category, then by sequence number. The category order here is dimmer, beam, control,
  // colour, pan/tilt, gobo, which is not the order of the category texts. Strobe comes before
  // Dimmer because its sequence is 1 and Dimmer's is 2.
  const QStringList expected{"Strobe",  "Dimmer",    "Prism",     "Prism rot",     "Focus",         "Zoom",
                             "Wash",    "Special",   "Special 2", "Special 3",     "Special 4",     "Special 5",
                             "Special 6", "Lamp",    "Control",   "Color",         "Color 2",       "Red/Cyan",
                             "Green/Magenta", "Blue/Yellow", "White", "Amber",     "UV",            "Pan",
                             "Tilt",    "PT Speed",  "Pan 2",     "Tilt 2",        "Gobo",          "Gobo 2",
                             "Gobo rot", "Gobo change speed"};
  EXPECT_EQ(names(list), expected);
  // Of the 41 types, the three unlisted ones (0, 26, 27) and the six fine ones (2, 4, 32, 34, 35,
  // 36) are not offered, which leaves 32.
  ASSERT_EQ(list.size(), 32);
  EXPECT_EQ(list[0].ChannelType, CHANNEL_STROBE);
  EXPECT_EQ(list[1].ChannelType, CHANNEL_DIMMER);
  EXPECT_EQ(list[31].ChannelType, CHANNEL_GOBOCHANGESPEED);

  FillListWithChannelDefinition(list, "br");
  EXPECT_EQ(list[0].Name, "Strobo");
}

// Unlike the offered list, this one includes fine types, each directly after its coarse type since
// the two share a sequence number. The same list object is reused between calls, so each result
// also shows that the previous content was cleared.
TEST_F(ChannelDefinitionTest, ChannelsOfOneCategoryWithTheirFineTypes) {
  TChannelList list{{"stale", 3}};
  FillListWithChannels(ccPT, list, "en");
  EXPECT_EQ(list, (TChannelList{{"Pan", 1}, {"Pan fine", 2}, {"Tilt", 3}, {"Tilt fine", 4}, {"PT Speed", 17},
                                {"Pan 2", 31}, {"Pan 2 fine", 32}, {"Tilt 2", 33}, {"Tilt 2 fine", 34}}));
  // No channel type belongs to the macros category, so the list comes back empty.
  FillListWithChannels(ccMacros, list, "en");
  EXPECT_TRUE(list.isEmpty());
  FillListWithChannels(ccUnlisted, list, "en");
  // Sequence numbers decide here too: type 27 has 1, type 0 has 2 and type 26 has 3, so the order
  // is neither by number nor by name.
  EXPECT_EQ(names(list), (QStringList{"Matrix/LED panel", "No channel type", "RGB 8 bits"}));
  FillListWithChannels(ccDimmer, list, "en");
  EXPECT_EQ(names(list), (QStringList{"Strobe", "Dimmer", "Dimmer fine"}));
  // A value that is no category at all must still clear the list, or the dimmer entries from the
  // call before would stay in it.
  FillListWithChannels(99, list, "en");
  EXPECT_TRUE(list.isEmpty());
}

TEST_F(ChannelDefinitionTest, WritesEveryMasterDimmerFlagThenTheFadeTable) {
  auto doc = GetNewXMLDocument();
  TXMLNode root = doc->append_child("vandrel");
  ChannelDefinitiongetXML(root);
  TXMLNode e = root.child("channelTypeDefinitions");
  ASSERT_TRUE(e);
  std::vector<std::string> expected;
  for (int t = 0; t <= LAST_CHANNEL; ++t)
    expected.push_back("dimmer" + std::to_string(t));
  // Compares the full list of names, so an extra, absent or reordered flag fails. The last one,
  // dimmer40, matters most: the reader takes no flags from a section without it.
  EXPECT_EQ(attributeNames(e), expected);
  EXPECT_STREQ(e.attribute("dimmer0").value(), "true");
  EXPECT_STREQ(e.attribute("dimmer1").value(), "false");
  EXPECT_STREQ(e.attribute("dimmer11").value(), "true");
  EXPECT_STREQ(e.attribute("dimmer35").value(), "true");
  EXPECT_STREQ(e.attribute("dimmer40").value(), "false");
  TXMLNode global = e.first_child();
  EXPECT_STREQ(global.name(), "global");
  EXPECT_TRUE(global.child("fadePriority"));
  // The fade table must sit inside "global", with nothing else beside that element.
  EXPECT_EQ(std::distance(e.children().begin(), e.children().end()), 1);
}

TEST_F(ChannelDefinitionTest, ReadsBackWhatItWrote) {
  // A table far from the defaults: every master-dimmer flag flipped, fade flags in patterns
  // that give fine types values of their own.
  std::array<bool, CHANNEL_TYPE_COUNT> md{};
  for (int t = 0; t <= LAST_CHANNEL; ++t) {
    // Each flag becomes the opposite of its default, so a flag the reader skipped would show up as
    // the default value.
    md[t] = !GlobalChannelDefinition[t].MasterDimmer;
    GlobalChannelDefinition[t].MasterDimmer = md[t];
    // The periods 3, 2 and 5 differ so that swapped columns are noticed: type 6 gets fade on, LTP
    // and blackout off. Pan (1) gets HTP and its fine type (2) LTP, a difference that is lost if
    // the fine type is aligned too early.
    GlobalChannelFadePriority.Fade[t] = t % 3 == 0;
    GlobalChannelFadePriority.Priority[t] = t % 2 ? cpHTP : cpLTP;
    GlobalChannelFadePriority.Blackout[t] = t % 5 == 0;
  }
  TChannelFadePriority before;
  // The copy must be taken before the write below, because writing changes the global fade table:
  // it aligns the fine types with their coarse ones.
  GlobalChannelFadePriority.AssignTo(before);
  auto doc = GetNewXMLDocument();
  ChannelDefinitiongetXML(doc->append_child("vandrel"));
  const QByteArray text = KorvaneXMLText(doc);

  // Clears the flipped values from the globals, so that what is compared afterwards can only have
  // come from the text.
  ChannelDefinitionDefaults();
  auto again = parse(text.constData());
  ChannelDefinitionDefine(DocumentElement(again).child("channelTypeDefinitions"));
  for (int t = 0; t <= LAST_CHANNEL; ++t)
    EXPECT_EQ(GlobalChannelDefinition[t].MasterDimmer, md[t]) << t;
  // The file holds the settings from before writing aligned the fine types.
  EXPECT_EQ(GlobalChannelFadePriority.Fade, before.Fade);
  EXPECT_EQ(GlobalChannelFadePriority.Priority, before.Priority);
  EXPECT_EQ(GlobalChannelFadePriority.Blackout, before.Blackout);
}

TEST_F(ChannelDefinitionTest, ReadingStartsFromTheDefaults) {
  struct Case {
    const char *xml;
    bool md0, md1, md11;
  };
  // A flag that is absent while dimmer40 is present keeps its default: the second case has no
  // dimmer0 and expects true, the third has no dimmer11 and expects true.
  const Case cases[] = {
      // empty or missing section: defaults
      {"<c/>", true, false, true},
      // dimmer40 present: the attributes that exist are taken, any letter case or a number
      {R"(<c dimmer1="TRUE" dimmer11="0" dimmer40="false"/>)", true, true, false},
      {R"(<c dimmer0=" False " dimmer1="1" dimmer40="false"/>)", false, true, true},
      // without dimmer40 no flag is read
      {R"(<c dimmer0="false" dimmer1="true" dimmer11="false" dimmer39="true"/>)", true, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.xml);
    // Sets both flags and the fade table to the opposite of the defaults before each case. A
    // reader that kept current values for absent attributes would then fail.
    GlobalChannelDefinition[CHANNEL_PAN].MasterDimmer = true;
    GlobalChannelDefinition[CHANNEL_OTHER].MasterDimmer = false;
    GlobalChannelFadePriority.AllLTP();
    auto doc = parse(c.xml);
    ChannelDefinitionDefine(DocumentElement(doc));
    EXPECT_EQ(GlobalChannelDefinition[0].MasterDimmer, c.md0);
    EXPECT_EQ(GlobalChannelDefinition[1].MasterDimmer, c.md1);
    EXPECT_EQ(GlobalChannelDefinition[11].MasterDimmer, c.md11);
    // no "global" child: the fade defaults stay
    EXPECT_EQ(GlobalChannelFadePriority.Priority[CHANNEL_DIMMER], cpHTP);
  }
  GlobalChannelDefinition[CHANNEL_PAN].MasterDimmer = true;
  // A null node stands for a show without this section. It must still reset the table, or the
  // flags of the show opened before would carry over.
  ChannelDefinitionDefine(TXMLNode());
  EXPECT_FALSE(GlobalChannelDefinition[CHANNEL_PAN].MasterDimmer);
}

// Reading is all or nothing. dimmer1 is valid and comes before the bad dimmer2, yet it must not
// reach the table, so the values have to be parsed completely before one is stored.
TEST_F(ChannelDefinitionTest, ANonBooleanMasterDimmerFlagIsAnErrorAndAppliesNothing) {
  auto doc = parse(R"(<c dimmer1="true" dimmer2="yes" dimmer40="true"/>)");
  EXPECT_THROW(ChannelDefinitionDefine(DocumentElement(doc)), EConvertError);
  EXPECT_FALSE(GlobalChannelDefinition[CHANNEL_PAN].MasterDimmer);
  EXPECT_FALSE(GlobalChannelDefinition[CHANNEL_SPECIAL6].MasterDimmer);
  // EXPECT_THROW discards the exception, so the read is repeated to look at the message, which
  // must name the attribute at fault.
  try {
    ChannelDefinitionDefine(DocumentElement(doc));
  } catch (const EConvertError &e) {
    EXPECT_NE(std::string(e.what()).find("dimmer2"), std::string::npos) << e.what();
  }
}

// ---- channel-type map ----

namespace {
// A fixture whose channels are all dimmers, without roles: dimmerPack(1, 12) covers channels 1 to
// 12.
TChannelTypeDevice dimmerPack(int start, int count) {
  TChannelTypeDevice d;
  d.StartChannel = start;
  d.ChannelCount = count;
  d.ConventionalDimmer = true;
  return d;
}
// Role channels count from 1 within the fixture, so the output channel is start + role - 1:
// movingHead(3) has pan on 3, tilt on 5, dimmer on 7 and colour on 8. Its fourth channel has no
// role on purpose, to show what happens to a channel the fixture covers but does not describe.
TChannelTypeDevice movingHead(int start) {
  TChannelTypeDevice d;
  d.StartChannel = start;
  d.ChannelCount = 6;
  for (auto [type, ch] : {std::pair{CHANNEL_PAN, 1}, {CHANNEL_PANFINE, 2}, {CHANNEL_TILT, 3},
                          {CHANNEL_DIMMER, 5}, {CHANNEL_COLOR1, 6}}) {
    d.RoleAvailable[type] = true;
    d.RoleChannel[type] = ch;
  }
  return d;
}
} // namespace

TEST_F(ChannelDefinitionTest, MapTypesDimmerPacksOnlyInsideTheOrdinaryChannels) {
  // The pack spans 24574 to 24579, but ordinary channels end at 24576. Its first three channels
  // are typed and the other three are cut off, without the whole pack being refused.
  const std::vector<TChannelTypeDevice> devices{dimmerPack(24574, 6)};
  RefreshChannelTypesAndDefinitions(devices);
  EXPECT_EQ(wpChannelType[24573], CHANNEL_OTHER);
  EXPECT_EQ(wpChannelType[24574], CHANNEL_DIMMER);
  EXPECT_EQ(wpChannelType[24575], CHANNEL_DIMMER);
  EXPECT_EQ(wpChannelType[24576], CHANNEL_DIMMER);
  EXPECT_EQ(wpChannelType[24577], CHANNEL_OTHER);
  EXPECT_EQ(wpChannelType[24579], CHANNEL_OTHER);
}

TEST_F(ChannelDefinitionTest, MapRolesOverwriteAndLaterFixturesDecide) {
  TChannelTypeDevice pack = dimmerPack(1, 12);
  TChannelTypeDevice head = movingHead(3);
  TChannelTypeDevice ghost = dimmerPack(100, 4);
  ghost.OnlyFor3D = true;
  TChannelTypeDevice late = movingHead(7); // its pan lands on the first head's dimmer channel
  // The order of this list decides. The pack types 1 to 12 as dimmer, then the heads write their
  // roles over it. Channel 7 is the first head's dimmer until the later head puts its pan there.
  // Channels 6 and 10 have no role in the heads and keep the pack's type. The fixture that is only
  // for 3D leaves 100 to 103 untyped.
  RefreshChannelTypesAndDefinitions(std::vector{pack, head, ghost, late});
  const std::pair<int, int> expected[] = {
      {1, CHANNEL_DIMMER}, {2, CHANNEL_DIMMER}, {3, CHANNEL_PAN},    {4, CHANNEL_PANFINE},
      {5, CHANNEL_TILT},   {6, CHANNEL_DIMMER}, {7, CHANNEL_PAN},    {8, CHANNEL_PANFINE},
      {9, CHANNEL_TILT},   {10, CHANNEL_DIMMER}, {11, CHANNEL_DIMMER}, {12, CHANNEL_COLOR1},
      {13, CHANNEL_OTHER}, {100, CHANNEL_OTHER}, {103, CHANNEL_OTHER}};
  for (auto [ch, type] : expected)
    EXPECT_EQ(wpChannelType[ch], type) << ch;

  // A second refresh starts from nothing: removed fixtures leave no type behind.
  RefreshChannelTypesAndDefinitions(std::vector{head});
  EXPECT_EQ(wpChannelType[1], CHANNEL_OTHER);
  EXPECT_EQ(wpChannelType[3], CHANNEL_PAN);
  EXPECT_EQ(wpChannelType[12], CHANNEL_OTHER);
}

TEST_F(ChannelDefinitionTest, MapLEDFramesByColourModeIntoTheExtendedChannels) {
  struct Case {
    int mode;
    int type;
  };
  // Modes 15 and 21 lie just outside, 16 and 20 just inside, the group that counts as 8-bit
  // colour; mode 1 belongs to it as well.
  const Case cases[] = {{0, CHANNEL_LEDPANEL}, {1, CHANNEL_8BITS},  {2, CHANNEL_LEDPANEL}, {15, CHANNEL_LEDPANEL},
                        {16, CHANNEL_8BITS},   {20, CHANNEL_8BITS}, {21, CHANNEL_LEDPANEL}};
  for (const Case &c : cases) {
    TChannelTypeDevice frame;
    frame.LEDFrame = true;
    frame.StartChannel = 262140;
    frame.LedFrameStartChannel = 3; // frame channels from 262142
    // LED frames may use channels far above the limit for dimmer packs. The first frame channel is
    // 262140 + 3 - 1 = 262142, and ten channels would end at 262151, but the map ends at 262144,
    // so three are typed.
    frame.ChannelCount = 10;
    frame.LedFrameColorMode = c.mode;
    RefreshChannelTypesAndDefinitions(std::vector{frame});
    EXPECT_EQ(wpChannelType[262141], CHANNEL_OTHER) << c.mode;
    for (int ch = 262142; ch <= 262144; ++ch)
      EXPECT_EQ(wpChannelType[ch], c.type) << c.mode << " " << ch;
  }
}

TEST_F(ChannelDefinitionTest, MapSkipsWhatFallsOutsideTheChannels) {
  TChannelTypeDevice odd = movingHead(24575); // tilt at 24,577, dimmer and colour beyond
  // Covers -3 to 2. The part below channel 1 must be skipped; channels 1 and 2 are then
  // overwritten by the last fixture's pan and pan fine.
  TChannelTypeDevice negative = dimmerPack(-3, 6);
  // Start plus count is about 4.29 billion, more than a 32-bit int holds. A range end worked out
  // in that type would overflow, and the bounds check with it.
  TChannelTypeDevice huge = dimmerPack(2147483000, 2147483000);
  huge.LEDFrame = true;
  huge.LedFrameStartChannel = 2147483000;
  huge.RoleAvailable[CHANNEL_ZOOM] = true;
  // Even a huge start can give a channel below the map: 2147483000 - 2147483000 - 1 = -1. Role
  // channels need a lower bound check as well as an upper one.
  huge.RoleChannel[CHANNEL_ZOOM] = -2147483000;
  TChannelTypeDevice roleBelow = movingHead(1);
  roleBelow.RoleChannel[CHANNEL_TILT] = 0; // channel 0 does not exist
  RefreshChannelTypesAndDefinitions(std::vector{odd, negative, huge, roleBelow});
  EXPECT_EQ(wpChannelType[24575], CHANNEL_PAN);
  EXPECT_EQ(wpChannelType[24576], CHANNEL_PANFINE);
  EXPECT_EQ(wpChannelType[24577], CHANNEL_OTHER);
  EXPECT_EQ(wpChannelType[0], CHANNEL_OTHER);
  EXPECT_EQ(wpChannelType[1], CHANNEL_PAN);
  EXPECT_EQ(wpChannelType[2], CHANNEL_PANFINE);
  // Channel 3 would be this head's tilt, but that role now points at channel 0. The role is
  // dropped and not moved to a nearby channel, so both 0 and 3 stay untyped.
  EXPECT_EQ(wpChannelType[3], CHANNEL_OTHER);
}
