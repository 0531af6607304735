// The panel window, its buttons and faders, offscreen: reading and writing a panel element,
// tags, pages, page buttons, the masters/subs fader and ".form" files.
#include <gtest/gtest.h>
#include "FreeFormTestUtil.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include "bindings/classAction.h"
#include "common/ChildProcesses.h"
#include "engine/classSubDimmers.h"
#include "extrafunctions/classExtraFunction.h"
#include "freeform/FreeFormCells.h"
#include "freeform/classFreeFormButton.h"
#include "freeform/classFreeFormFader.h"
#include "freeform/frFreeForm.h"
#include "ui/DMXMainWindowButtons.h"
#include "platform/Rtl.h"

#include <memory>
#include <sstream>

namespace {

// Builds panel XML as text, feeds it to a real TfrmFreeForm and checks the controls, pages, rules
// and bindings that result, or the XML the panel writes back. The string helpers make single
// controls, StagePanel wraps them in a root element, and TPanelFixture owns the panel with the
// lists it points to. In a test, define comes first; then controls are clicked or changed, and
// write gives the panel's state as one string for comparison. The drawing test needs no panel and
// works on a bare button's buffer.
QString PanelButtonEF(int tag, int slot, const QString &extra = {}) {
  return QStringLiteral("<control left=\"10\" top=\"10\" width=\"50\" height=\"50\" tag=\"%1\" MIDIFeedbackData=\"0\" "
                        "MIDIFeedbackData1=\"0\" MIDIFeedbackData2Off=\"0\" MIDIFeedbackData2On=\"0\" "
                        "MIDIFeedbackColorTable=\"0\" class=\"TFreeFormButtonEF\" extraFunctionIndex=\"%2\" "
                        "executePage0=\"false\"%3/>")
      .arg(tag)
      .arg(slot)
      .arg(extra);
}

// Negative gotoPage values are special targets, not indexes: the paging test shows -1 going to the
// last page and -4 standing for the first. Zero and above is a page index, which may lie beyond
// the existing pages.
QString PanelPageButton(int tag, int gotoPage) {
  return QStringLiteral("<control left=\"70\" top=\"10\" width=\"50\" height=\"50\" tag=\"%1\" MIDIFeedbackData=\"144\" "
                        "MIDIFeedbackData1=\"3\" MIDIFeedbackData2Off=\"0\" MIDIFeedbackData2On=\"127\" "
                        "MIDIFeedbackColorTable=\"0\" class=\"TFreeFormButtonPage\" image=\"\" imageOff=\"\" "
                        "caption=\"Next\" color=\"65535\" gotoPage=\"%2\"/>")
      .arg(tag)
      .arg(gotoPage);
}

// The three texts go in through one arg call, which fills all places in a single pass. Chained
// calls would also replace a percent sign and digit that came in with the controls.
QString StagePanel(const QString &controls, const QString &attributes = {}, const QString &tail = {}) {
  return QStringLiteral("<freeForm0 freeFormName=\"Stage\" freeFormActive=\"true\"%1><controls>%2</controls>%3"
                        "</freeForm0>")
      .arg(attributes, controls, tail);
}

// Member order matters here. The panel gets raw pointers to the lists and the dimmers controller,
// so it is declared after them and destroyed before them.
struct TPanelFixture {
  TActionMIDIDMXList midi, dmx;
  TDimmersUIController dimmers;
  std::unique_ptr<TfrmFreeForm> panel;
  pugi::xml_document doc;

  // The id is the panel's window id. Imported bindings take it as their page, so a test that
  // checks this passes a number other than 0.
  explicit TPanelFixture(int id = 0) {
    TFreeFormSettings s;
    s.MIDIActionsList1 = &midi;
    s.DMXActionsList = &dmx;
    s.DimmersUIController = &dimmers;
    panel = std::make_unique<TfrmFreeForm>(nullptr, s);
    panel->SetMyWindowId(id);
  }
  // ASSERT_TRUE only leaves the function it stands in, so this must return void, and a parse
  // failure marks the test as failed without ending the caller. Exceptions from Define pass
  // through, which the missing-attribute test relies on. The parsed document is a member because
  // pugi nodes are valid only as long as their document.
  void define(const QString &xml, bool mapping = false) {
    ASSERT_TRUE(doc.load_string(xml.toUtf8().constData())) << xml.toStdString();
    panel->Define(doc.document_element(), mapping, false, true);
  }
  // The root is called freeForm0 whatever the window id, so the output of panels with different
  // ids can be compared directly. Raw format adds no indents or line breaks, which lets tests
  // search for runs of neighbouring elements.
  std::string write(bool mapping = false) {
    pugi::xml_document out;
    panel->getXML(out.append_child("freeForm0"), mapping, false);
    std::ostringstream s;
    out.save(s, "", pugi::format_raw);
    return s.str();
  }
  // The index counts components in the order they were read, not tags. An index past the end
  // throws from at, while a control of another class gives null, so tests check the pointer where
  // the class itself is in question.
  template <class T>
  T *control(int i) const {
    return dynamic_cast<T *>(panel->Components().at(static_cast<size_t>(i)));
  }
};

// Asks xmllint for a second opinion on an exported file, independent of the parser the program
// uses. With noout it only parses, and its exit code is 0 when the file is well formed. Where the
// tool cannot be started the answer is true, so the test still runs on such machines.
bool WellFormed(const QString &file) {
  QProcess lint;
  lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
  if (!lint.waitForStarted(3000))
    return true;  // xmllint not installed
  lint.waitForFinished(10000);
  return lint.exitCode() == 0;
}

}  // namespace

TEST(FreeFormPanel, AnElementWithoutControlsGivesOnePageAndTheDefaults) {
  TPanelFixture f;
  f.define(QStringLiteral("<freeForm0 freeFormActive=\"true\" width=\"400\" height=\"300\"/>"));
  EXPECT_TRUE(f.panel->Components().empty());
  ASSERT_EQ(f.panel->Controller().GetPageCount(), 1);
  EXPECT_EQ(f.panel->Controller().PageGetName(0), QStringLiteral("Page 1"));
  EXPECT_TRUE(f.panel->btPages->isChecked());
  // No eWidth or eHeight is given, so the edit size falls back to the window's width and height,
  // 400 by 300.
  EXPECT_EQ(f.panel->EditWidth(), 400);
  EXPECT_EQ(f.panel->EditHeight(), 300);
  EXPECT_EQ(f.panel->MIDIId(), 1);
  EXPECT_TRUE(f.panel->FreeFormActive());
}

TEST(FreeFormPanel, EveryControlKindWritesBackAsRead) {
  TPanelFixture f;
  // Tags are 0, 1 and 2 for the button, the page button and the fader; the label and the shape
  // carry none. TFreeFormFancy is a class the panel has no control for, and it must survive a read
  // and write all the same.
  const QString controls =
      FreeFormFunctions(2, 3) + PanelButtonEF(0, 0) +
      QStringLiteral("<control class=\"TFreeFormLabel\" left=\"1\" top=\"2\" width=\"3\" height=\"4\" caption=\"T\" "
                     "mode=\"2\"><pages><page text=\"a\"/></pages></control>") +
      PanelPageButton(1, -2) + FreeFormFaderEF(2, 1) +
      QStringLiteral("<control class=\"TFreeFormShape\" color=\"255\" left=\"0\" top=\"0\" width=\"9\" height=\"9\"/>"
                     "<control class=\"TFreeFormFancy\" left=\"0\" top=\"0\" width=\"9\" height=\"9\"/>"
                     "<keyboard><key id=\"65\" tag=\"0\"/></keyboard>"
                     "<rules><rule groupId=\"2\" tag=\"0\" page=\"1\"/></rules>");
  f.define(StagePanel(controls, QStringLiteral(" freeFormShowPagePanel=\"false\" freeFormMIDIId=\"2\" "
                                          "freeFormSnapToGrid=\"true\" top=\"40\" left=\"30\" width=\"500\" "
                                          "height=\"400\" eWidth=\"480\" eHeight=\"380\"")));
  // The comparison is between the first and the second writing, not with the input, because
  // writing may add defaults and reorder attributes. Once written, the text must stay the same
  // through another read.
  const std::string first = f.write();
  TPanelFixture g;
  g.define(QString::fromStdString(first));
  EXPECT_EQ(g.write(), first);
  // Controls stay in their place, the keyboard before the rules.
  const size_t label = first.find("TFreeFormLabel"), page = first.find("TFreeFormButtonPage"),
               fancy = first.find("TFreeFormFancy"), keyboard = first.find("<keyboard>"),
               rules = first.find("<rules>");
  // find gives npos, the largest size_t, for missing text, so a missing label, page button,
  // unknown control or keyboard breaks one of these comparisons. Missing rules would not, and the
  // search for the rule element further down covers that.
  EXPECT_LT(label, page);
  EXPECT_LT(page, fancy);
  EXPECT_LT(fancy, keyboard);
  EXPECT_LT(keyboard, rules);
  EXPECT_NE(first.find("<pages><page text=\"a\"/></pages>"), std::string::npos);
  EXPECT_NE(first.find("<keyboard><key id=\"65\" tag=\"0\"/></keyboard>"), std::string::npos);
  // One long search string also fixes the attribute order, with top before left.
  EXPECT_NE(first.find("freeFormName=\"Stage\" freeFormActive=\"true\" freeFormShowPagePanel=\"false\" "
                       "freeFormMIDIId=\"2\" freeFormSnapToGrid=\"true\" top=\"40\" left=\"30\" width=\"500\" "
                       "height=\"400\" eWidth=\"480\" eHeight=\"380\""),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("<rule groupId=\"2\" tag=\"0\" page=\"1\"/>"), std::string::npos);
}

TEST(FreeFormPanel, MissingRequiredAttributesStopTheReading) {
  // Each element lacks one attribute: the tag, the gotoPage and the height in turn.
  const QString bad[] = {
      QStringLiteral("<control class=\"TFreeFormButtonEF\" left=\"0\" top=\"0\" width=\"5\" height=\"5\" "
                     "extraFunctionIndex=\"0\"/>"),
      QStringLiteral("<control class=\"TFreeFormButtonPage\" left=\"0\" top=\"0\" width=\"5\" height=\"5\" tag=\"1\" "
                     "image=\"\" imageOff=\"\" caption=\"\" color=\"0\"/>"),
      QStringLiteral("<control class=\"TFreeFormFaderEF\" left=\"0\" top=\"0\" width=\"5\" tag=\"1\" "
                     "extraFunctionIndex=\"0\"/>"),
  };
  for (const QString &control : bad) {
    // A fresh panel for each element keeps what a broken-off read leaves behind out of the next
    // case.
    TPanelFixture f;
    EXPECT_THROW(f.define(StagePanel(FreeFormFunctions(1, 1) + control)), EConvertError) << control.toStdString();
  }
}

TEST(FreeFormPanel, ButtonAttributesLegacyGroupsAndFeedback) {
  TPanelFixture f;
  f.define(StagePanel(FreeFormFunctions(1, 2) +
                 QStringLiteral("<control class=\"TFreeFormButtonEF\" left=\"-20\" top=\"5\" width=\"50\" height=\"50\" "
                                "tag=\"4\" MIDIFeedbackData=\"400\" extraFunctionIndex=\"1\" groupOnId=\"3\"/>")));
  auto *b = f.control<TFreeFormButtonEF>(0);
  ASSERT_NE(b, nullptr);
  // A negative left is raised to 0, while the valid top of 5 is kept.
  EXPECT_EQ(b->oLeft(), 0);
  EXPECT_EQ(b->oTop(), 5);
  EXPECT_FALSE(b->ExecutePage0());
  // Only the low byte of the feedback status is kept: 400 - 256 = 144.
  EXPECT_EQ(b->GetMIDIFeedbackData(), 144);
  // The old groupOnId attribute on a control becomes an ordinary rule for page 0 that points to
  // the control.
  ASSERT_EQ(f.panel->Rules().Count(), 1);
  EXPECT_EQ(f.panel->Rules()[0].FGroupOnId, 3);
  EXPECT_EQ(f.panel->Rules()[0].FPage, 0);
  // The cast gives the address of the interface part, the same pointer type the rule holds.
  EXPECT_EQ(f.panel->Rules()[0].FControl, static_cast<IFreeFormComponent *>(b));
}

TEST(FreeFormPanel, TagCollisionsRenumberOnlyTheLaterControl) {
  TPanelFixture f;
  // The first control keeps 3. The second asks for 3 as well and gets 0, the lowest free tag. The
  // third keeps 1000, so tags need not be consecutive.
  f.define(StagePanel(FreeFormFunctions(1, 3) + PanelButtonEF(3, 0) + PanelButtonEF(3, 1) + PanelButtonEF(1000, 2)));
  EXPECT_EQ(f.control<TFreeFormButtonEF>(0)->GetTag(), 3);
  EXPECT_EQ(f.control<TFreeFormButtonEF>(1)->GetTag(), 0);
  EXPECT_EQ(f.control<TFreeFormButtonEF>(2)->GetTag(), 1000);
  // A control added later gets the lowest tag no control holds.
  EXPECT_EQ(f.panel->AddButtonEF(0, 0)->GetTag(), 1);
}

TEST(FreeFormPanel, PagesStepJumpAndTheListBelowTheNames) {
  TPanelFixture f;
  // Three pages, indexes 0 to 2. The buttons aim at the last page, at index 5, which does not
  // exist, and at the first page.
  f.define(StagePanel(FreeFormFunctions(3, 1) + PanelPageButton(0, -1) + PanelPageButton(1, 5) + PanelPageButton(2, -4)));
  TfrmFreeForm &p = *f.panel;
  EXPECT_EQ(p.ShownPage(), 0);
  // A page button is lit while its target is the shown page; -4 resolves to page 0 here.
  EXPECT_TRUE(f.control<TFreeFormButtonPage>(2)->Selected());
  // A jump to the last page, then Pg Up.
  f.control<TFreeFormButtonPage>(0)->ClickBUtton();
  EXPECT_EQ(p.ShownPage(), 2);
  EXPECT_TRUE(f.control<TFreeFormButtonPage>(0)->Selected());
  EXPECT_FALSE(p.btNext->isEnabled());
  p.btPrior->click();
  EXPECT_EQ(p.ShownPage(), 1);
  // The label counts from 1, so page index 1 reads as 2.
  EXPECT_EQ(p.lbPage->text(), QStringLiteral("2"));
  // A target beyond the pages is never lit and does nothing.
  EXPECT_FALSE(f.control<TFreeFormButtonPage>(1)->Selected());
  f.control<TFreeFormButtonPage>(1)->ClickBUtton();
  EXPECT_EQ(p.ShownPage(), 1);
  p.btNext->click();
  EXPECT_EQ(p.ShownPage(), 2);
  // The argument is a height in the list, and 5000 is far below the three names. The panel stands
  // on page 2 at this point, so ending on page 0 proves that the click had an effect.
  p.PageListMouseDown(5000);
  EXPECT_EQ(p.ShownPage(), 0);
  EXPECT_FALSE(p.btPrior->isEnabled());
}

TEST(FreeFormPanel, TheOnlyPageStaysAndRemovingMovesTheOthersDown) {
  TPanelFixture f;
  f.define(StagePanel(FreeFormFunctions(2, 1)));
  // Page 0 is shown and goes first, so the page called P2 moves down to index 0. The second call
  // finds a single page and leaves it, since a panel keeps at least one.
  f.panel->RemovePage();
  ASSERT_EQ(f.panel->Controller().GetPageCount(), 1);
  EXPECT_EQ(f.panel->Controller().PageGetName(0), QStringLiteral("P2"));
  f.panel->RemovePage();
  EXPECT_EQ(f.panel->Controller().GetPageCount(), 1);
}

TEST(FreeFormPanel, LegacyMastersSubsFaderKeepsItsRoleAndLevel) {
  TPanelFixture f;
  f.define(StagePanel(FreeFormFunctions(1, 1) +
                 QStringLiteral("<control class=\"TFreeFormFaderMastersSubs\" left=\"0\" top=\"0\" width=\"45\" "
                                "height=\"200\" tag=\"0\" mastersSubs=\"1\" color=\"255\"/>")));
  // The old class is read into the extra-function fader, so the cast to the new class must
  // succeed.
  auto *fader = f.control<TFreeFormFaderEF>(0);
  ASSERT_NE(fader, nullptr);
  EXPECT_EQ(fader->Min(), 0);
  // The range comes from the role: this one runs from 0 to 12, against 0 to 255 for the plain
  // fader in the next test.
  EXPECT_EQ(fader->Max(), 12);
  TSubDimmersTypes role;
  // The role is an uninitialised output argument, so the test has to stop here if there is none.
  ASSERT_TRUE(fader->MastersSubsRole(role));
  EXPECT_EQ(role, ssMasterStrobe);
  fader->SetLevel(7);
  // The refresh must not put the fader back to another level; 7 lies within 0 to 12 and has to
  // stay.
  f.panel->RefreshControls();
  EXPECT_EQ(fader->GetLevel(), 7);
  EXPECT_EQ(fader->CaptionValue(), QStringLiteral("7"));
  // Written as an extra-function fader whose function carries the role.
  const std::string text = f.write();
  EXPECT_NE(text.find("class=\"TFreeFormFaderEF\""), std::string::npos);
  // The function spells the attribute masterSubs, while the old control spells it mastersSubs.
  // Both spellings belong to the file format.
  EXPECT_NE(text.find("masterSubs=\"1\""), std::string::npos);
}

TEST(FreeFormPanel, ANewFaderStartsAtLevelZero) {
  TPanelFixture f;
  f.define(StagePanel(FreeFormFunctions(1, 1)));
  TFreeFormFaderEF *fader = f.panel->AddFaderEF(0, 0);
  EXPECT_EQ(fader->Min(), 0);
  EXPECT_EQ(fader->Max(), 255);
  // Position and level run in opposite directions: Value at its maximum of 255 is level 0.
  EXPECT_EQ(fader->Value(), 255);
  EXPECT_EQ(fader->GetLevel(), 0);
  EXPECT_EQ(fader->Orientation(), trVertical);
  EXPECT_EQ(fader->CaptionValue(), QStringLiteral("0"));
  // Qt holds back the resize event of a hidden widget until it is shown, so the panel is shown
  // before the fader changes shape. At 200 by 45 it is wider than tall and turns horizontal.
  f.panel->show();
  fader->resize(200, 45);
  EXPECT_EQ(fader->Orientation(), trHorizontal);
}

TEST(FreeFormPanel, ImportedBindingsFollowTheFirstMIDIListName) {
  TPanelFixture f(3);
  // The two MIDI list names are mixed, with actionmidi2 first. That name wins, so the entries with
  // data1 of 1 and 3 come in and the actionmidi1 entry with 2 is left out.
  const QString tail = QStringLiteral(
      "<actionmidi2 data=\"144\" data1=\"1\" data2=\"0\" page=\"0\" index=\"0\" type=\"8\" shift=\"false\" usedata2=\"false\"/>"
      "<actionmidi1 data=\"144\" data1=\"2\" data2=\"0\" page=\"0\" index=\"1\" type=\"8\" shift=\"false\" usedata2=\"false\"/>"
      "<actionmidi2 data=\"144\" data1=\"3\" data2=\"0\" page=\"0\" index=\"2\" type=\"8\" shift=\"false\" usedata2=\"false\"/>"
      "<actiondmx data=\"7\" data1=\"0\" data2=\"0\" page=\"0\" index=\"0\" type=\"9\" shift=\"false\" usedata2=\"false\"/>");
  f.define(StagePanel(FreeFormFunctions(1, 3) + PanelButtonEF(0, 0) + PanelButtonEF(1, 1) + PanelButtonEF(2, 2), {}, tail), true);
  ASSERT_EQ(f.midi.Count(), 2);
  EXPECT_EQ(f.midi.Item(0).Data1, 1);
  EXPECT_EQ(f.midi.Item(1).Data1, 3);
  // The file says page 0, but an imported binding must belong to the panel that imports it, so its
  // page becomes window id 3.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(f.midi.Item(i).Page, 3u);
  ASSERT_EQ(f.dmx.Count(), 1);
  EXPECT_EQ(f.dmx.Item(0).Page, 3u);
}

TEST(FreeFormPanel, ButtonDrawingAndSelection) {
  TFreeFormButtonEF b(nullptr);
  b.resize(50, 50);
  b.SetColor(RGBColor(255, 255, 0));
  b.SetCaption(QStringLiteral("Go"));
  // Draws into the button's own buffer, so the pixels can be read without showing a window.
  b.DoPaintBuffer();
  // The tile in the button's colour inside the white frame.
  EXPECT_EQ(b.Buffer().pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(b.Buffer().pixel(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(b.Buffer().pixel(5, 5), 0xFFFFFF00u);
  // A scene shortcut lights while its scene is edited.
  const int32_t page = ActiveEditScenePage, index = ActiveEditSceneIndex;
  b.SetPageIndex(2);
  b.SetSceneIndex(5);
  ActiveEditScenePage = 2;
  ActiveEditSceneIndex = 5;
  EXPECT_TRUE(b.IsSelected());
  ActiveEditSceneIndex = 4;
  EXPECT_FALSE(b.IsSelected());
  ActiveEditScenePage = page;
  ActiveEditSceneIndex = index;
  // The off picture shows only while not selected.
  const QString red(1, QLatin1Char('R')), picture = QString(1023, QLatin1Char('A')) + QLatin1Char('B');
  b.SetImage(picture);
  b.SetImageOff(picture);
  // Without a caption, no text can cover the pixel that is compared.
  b.SetCaption(QString());
  b.DoPaintBuffer();
  // The copy keeps the unselected drawing, because the next DoPaintBuffer draws into the button's
  // buffer again.
  const QImage off = b.Buffer();
  b.SetSelected(true);
  b.DoPaintBuffer();
  // A picture of 32 by 32, or 1024 characters, centred in 50 pixels starts at (50 - 32) / 2 = 9,
  // so 9 + 31 = 40 is its last column and row.
  EXPECT_EQ(b.Buffer().pixel(9 + 31, 9 + 31), off.pixel(9 + 31, 9 + 31));
}

TEST(FreeFormPanel, FormFilesExportImportAndFailSafely) {
  QTemporaryDir dir;
  TPanelFixture a(0);
  a.define(StagePanel(FreeFormFunctions(2, 2) + PanelButtonEF(0, 0) + PanelPageButton(1, -2) + FreeFormFaderEF(2, 1)));
  const QString file = dir.filePath(QStringLiteral("a.form"));
  QString error;
  ASSERT_TRUE(a.panel->ExportToFile(file, error)) << error.toStdString();
  // WellFormed starts xmllint as a child process, so this guard has to stand before it.
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  EXPECT_TRUE(WellFormed(file));
  TPanelFixture b(4);
  ASSERT_TRUE(b.panel->ImportFromFile(file, error)) << error.toStdString();
  // The importing panel has window id 4 and the exporting one 0, yet the texts must match, because
  // the id is no part of what is written.
  EXPECT_EQ(b.write(), a.write());
  // A file whose control lacks its tag changes nothing.
  const QString broken = dir.filePath(QStringLiteral("b.form"));
  {
    // The block ends the life of the QFile, which flushes and closes it before the import opens
    // the same path.
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The replacement renames both the opening and the closing tag, since a panel file has form as
    // its root. The missing tag is then the reason for the refusal, not the root's name.
    out.write(StagePanel(FreeFormFunctions(1, 1) + QStringLiteral("<control class=\"TFreeFormButtonEF\" left=\"0\" top=\"0\" "
                                                     "width=\"5\" height=\"5\" extraFunctionIndex=\"0\"/>"))
                  .replace(QStringLiteral("freeForm0"), QStringLiteral("form"))
                  .toUtf8());
  }
  // The broken file has one page and the panel two, so a partly applied import would show up in
  // the written text.
  const std::string before = b.write();
  EXPECT_FALSE(b.panel->ImportFromFile(broken, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(b.write(), before);
  EXPECT_FALSE(b.panel->ImportFromFile(dir.filePath(QStringLiteral("missing.form")), error));
  EXPECT_EQ(b.write(), before);
}
