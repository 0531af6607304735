// Panels edited: texts, frames and fixture previews, the letter keys, the two geometries and the
// run, edit and kiosk modes, and the run-time designer driven with the mouse and keys offscreen.
#include <gtest/gtest.h>
#include "FreeFormTestUtil.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include "bindings/classAction.h"
#include "engine/classSubDimmers.h"
#include "freeform/classFormDesigner.h"
#include "freeform/classFreeFormButton.h"
#include "freeform/classFreeFormFader.h"
#include "freeform/classFreeFormKeyboard.h"
#include "freeform/classFreeFormLabel.h"
#include "freeform/frFreeForm.h"
#include "ui/DeviceSelectorModel.h"
#include "model/classDevices.h"
#include "platform/WinColor.h"

#include <memory>
#include <sstream>

namespace {

// The markers are numbered by the order of the arg calls and not by their place in the text: each
// call fills the lowest number left, so the tag goes to %1 although it stands fifth. The default
// rectangle (10, 40, 100 x 30) is the one the geometry tests calculate with, so changing it
// changes their expected numbers.
QString EditButtonEF(int tag, int slot, int left = 10, int top = 40, int w = 100, int h = 30) {
  return QStringLiteral("<control left=\"%3\" top=\"%4\" width=\"%5\" height=\"%6\" tag=\"%1\" MIDIFeedbackData=\"0\" "
                        "MIDIFeedbackData1=\"0\" MIDIFeedbackData2Off=\"0\" MIDIFeedbackData2On=\"0\" "
                        "MIDIFeedbackColorTable=\"0\" class=\"TFreeFormButtonEF\" extraFunctionIndex=\"%2\" "
                        "executePage0=\"false\"/>")
      .arg(tag)
      .arg(slot)
      .arg(left)
      .arg(top)
      .arg(w)
      .arg(h);
}

// The attributes follow the closing quote of freeFormActive directly, so a caller has to start
// them with a space. Both texts go in with one arg call, which leaves percent signs inside the
// controls alone.
QString EditPanel(const QString &controls, const QString &attributes = {}) {
  return QStringLiteral("<freeForm0 freeFormName=\"Stage\" freeFormActive=\"true\"%1><controls>%2</controls>"
                        "</freeForm0>")
      .arg(attributes, controls);
}

// A panel without the desk around it. The settings hold the addresses of the two lists and the
// dimmer controller, so these are declared before the panel and are destroyed after it. The
// MarkModified callback captures this, so the object must stay where it was built.
struct TPanel {
  TActionMIDIDMXList midi, dmx;
  TDimmersUIController dimmers;
  std::unique_ptr<TfrmFreeForm> panel;
  pugi::xml_document doc;
  int modified = 0;

  TPanel() {
    TFreeFormSettings s;
    s.MIDIActionsList1 = &midi;
    s.DMXActionsList = &dmx;
    s.DimmersUIController = &dimmers;
    s.MarkModified = [this] { ++modified; };
    panel = std::make_unique<TfrmFreeForm>(nullptr, s);
  }
  // A failed ASSERT returns from this helper only, and the calling test goes on with whatever the
  // panel held before. A second call replaces the earlier document.
  void define(const QString &xml) {
    ASSERT_TRUE(doc.load_string(xml.toUtf8().constData())) << xml.toStdString();
    panel->Define(doc.document_element(), false, false, true);
  }
  // Raw format writes no indentation or line breaks, so tests can search for several neighbouring
  // elements as one string.
  std::string write() {
    pugi::xml_document out;
    panel->getXML(out.append_child("freeForm0"), false, false);
    std::ostringstream s;
    out.save(s, "", pugi::format_raw);
    return s.str();
  }
  // Gives null when control i is of another class, so callers check the result. An index outside
  // the list throws from at().
  template <class T>
  T *control(int i) const {
    return dynamic_cast<T *>(panel->Components().at(static_cast<size_t>(i)));
  }
};

// The left of -5 is deliberate: tests read it back as 0. The page count sets the size of the
// function table and is independent of the number of texts passed in pages, which lets a test give
// too many or too few.
TFreeFormLabel *labelFrom(TPanel &p, const QString &attributes, const QString &pages = {}, int pageCount = 1) {
  p.define(EditPanel(FreeFormFunctions(pageCount, 1) + QStringLiteral("<control class=\"TFreeFormLabel\" left=\"-5\" top=\"3\" "
                                                          "width=\"90\" height=\"20\" caption=\"Fixed\" %1>%2</control>")
                                                .arg(attributes, pages)));
  return p.control<TFreeFormLabel>(0);
}

}  // namespace

// ---- texts, frames, previews

TEST(FreeFormPassive, LabelModesAndTheirFileForm) {
  TPanel p;
  TFreeFormLabel *l = labelFrom(p, QStringLiteral("mode=\"2\""),
                                QStringLiteral("<pages><page text=\"A\"/><page/><page text=\"C\"/></pages>"), 3);
  ASSERT_NE(l, nullptr);
  // A page element without text is skipped: the later texts move one page forward.
  EXPECT_EQ(l->TextList(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
  EXPECT_EQ(l->DesignRect().Left, 0);  // negative left reads as 0
  // Mode 2 takes the text at the index of the page: index 1 gives "C" because the list has closed
  // up, and index 2 is past its end and gives an empty text. Mode 0 shows the caption on whatever
  // page. The "P2" of mode 1 is neither caption nor list text but belongs to the second page.
  struct Case {
    int mode, page;
    const char *text;
  } cases[] = {{2, 0, "A"}, {2, 1, "C"}, {2, 2, ""}, {0, 2, "Fixed"}, {1, 1, "P2"}};
  for (const Case &c : cases) {
    l->SetMode(c.mode);
    p.panel->GotoPage(c.page);
    EXPECT_EQ(l->text(), QString::fromUtf8(c.text)) << c.mode << " page " << c.page;
  }
  // Defaults when the file names no font.
  EXPECT_EQ(l->FontName(), QStringLiteral("Arial"));
  EXPECT_EQ(l->FontSize(), 20);
  EXPECT_EQ(l->FontColor(), clBlue);
}

TEST(FreeFormPassive, FiveTextsOnThreePagesWriteFourPageElements) {
  TPanel p;
  labelFrom(p, QStringLiteral("mode=\"2\" fontSize=\"12\" fontName=\"Tahoma\" fontColor=\"255\""),
            QStringLiteral("<pages><page text=\"1\"/><page text=\"2\"/><page text=\"3\"/><page text=\"4\"/>"
                           "<page text=\"5\"/></pages>"),
            3);
  const std::string out = p.write();
  // With three pages, four of the five texts are expected back: the writer keeps one more than
  // there are pages and drops "5". The left of -5 that was read is written as 0.
  EXPECT_NE(out.find("class=\"TFreeFormLabel\" left=\"0\" top=\"3\" width=\"90\" height=\"20\" caption=\"Fixed\" "
                     "fontSize=\"12\" fontName=\"Tahoma\" fontColor=\"255\" mode=\"2\"><pages><page text=\"1\"/>"
                     "<page text=\"2\"/><page text=\"3\"/><page text=\"4\"/></pages>"),
            std::string::npos)
      << out;
}

TEST(FreeFormPassive, FontsFromFilesAreKeptWithinLimits) {
  // Sizes are held between 1 and 400: 0 and -30 become 1, 100000 becomes 400, and 36 passes
  // unchanged. An empty font name counts as a missing one, and both give Arial.
  struct Case {
    const char *attributes;
    int size;
    const char *name;
  } cases[] = {{"fontSize=\"0\" fontName=\"\"", 1, "Arial"},
               {"fontSize=\"-30\"", 1, "Arial"},
               {"fontSize=\"100000\" fontName=\"Courier\"", 400, "Courier"},
               {"fontSize=\"36\"", 36, "Arial"}};
  for (const Case &c : cases) {
    TPanel p;
    TFreeFormLabel *l = labelFrom(p, QString::fromUtf8(c.attributes));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->FontSize(), c.size) << c.attributes;
    EXPECT_EQ(l->FontName(), QString::fromUtf8(c.name)) << c.attributes;
  }
}

TEST(FreeFormPassive, ShapeAndPreviewReadAndWrite) {
  TPanel p;
  p.define(EditPanel(FreeFormFunctions(1, 1) +
                 QStringLiteral("<control class=\"TFreeFormShape\" left=\"-1\" top=\"5\" width=\"60\" height=\"70\" "
                                "color=\"65280\"/><control class=\"TFreeFormPreview\" left=\"20\" top=\"-9\" "
                                "width=\"400\" height=\"300\"/>")));
  auto *shape = p.control<TFreeFormShape>(0);
  auto *preview = p.control<TFreeFormPreview>(1);
  ASSERT_TRUE(shape && preview);
  // 65280 is 255 * 256, the middle byte of the colour, so it means green whether red or blue
  // stands in the lowest byte.
  EXPECT_EQ(shape->BrushColor(), 0x00FF00u);
  const std::string out = p.write();
  // The shape was read with left -1 and the preview below with top -9. Both come back as 0, so the
  // limit at zero reaches the saved file.
  EXPECT_NE(out.find("class=\"TFreeFormShape\" left=\"0\" top=\"5\" width=\"60\" height=\"70\" color=\"65280\""),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("class=\"TFreeFormPreview\" left=\"20\" top=\"0\" width=\"400\" height=\"300\""),
            std::string::npos);
  // A missing required attribute aborts the reading.
  TPanel bad;
  pugi::xml_document d;
  d.load_string("<freeForm0><controls><control class=\"TFreeFormShape\" left=\"1\" top=\"1\" width=\"1\" "
                "height=\"1\"/></controls></freeForm0>");
  // This shape gives its rectangle but no color, unlike the one above. It is read into a panel of
  // its own, which leaves the first panel out of the failed reading.
  EXPECT_ANY_THROW(bad.panel->Define(d.document_element(), false, false, true));
}

namespace {
// The model is built with a pointer to the device list, so the list has to be declared first to
// exist before the model and outlive it. Adding a device does not refresh the grid: tests call
// UpdateGrid once their devices are in.
struct TMap {
  TDevices devices;
  TDeviceSelectorModel model{&devices};
  void add(const QString &name, int x, int y) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = name;
    d->gridx = x;
    d->gridy = y;
    d->FixType = ftLEDRGBRound;
    // The list takes ownership, so d is empty after this call.
    devices.AddDevice(std::move(d));
  }
};
}  // namespace

TEST(FreeFormPassive, PreviewFitsTheUsedCells) {
  TMap map;
  map.add(QStringLiteral("a"), 2, 1);
  map.add(QStringLiteral("b"), 5, 2);
  map.model.UpdateGrid();
  TFreeFormPreview preview(nullptr);
  preview.resize(400, 300);
  preview.SetDeviceSelector(&map.model, nullptr);
  preview.ZoomFit();
  // Columns 2 to 5 and rows 1 to 2 are used, which makes 4 x 2 cells. 400 / 4 = 100 px and 300 / 2
  // = 150 px, and the smaller one wins. A cell measures half the zoom, so 100 px means zoom 200.
  EXPECT_EQ(preview.Zoom(), 200);
  // The offset brings the first used cell to the corner: -2 * 100 across and -1 * 100 down.
  EXPECT_EQ(preview.InitX(), -200);
  EXPECT_EQ(preview.InitY(), -100);
  // The fixture at (2, 1) fills the top-left 100 px cell: its grey frame lies on the corner.
  preview.DoPaintBuffer();
  EXPECT_EQ(preview.Buffer().pixel(0, 0) & 0xFFFFFF, 0x7F7F7Fu);
  // Two rows of 100 px end at y = 200, so the lower right corner lies below the used cells and
  // stays black.
  EXPECT_EQ(preview.Buffer().pixel(399, 299) & 0xFFFFFF, 0u);

  // A map without fixtures changes nothing.
  TMap empty;
  empty.model.UpdateGrid();
  TFreeFormPreview other(nullptr);
  other.resize(400, 300);
  other.SetDeviceSelector(&empty.model, nullptr);
  // A value other than the default shows that the fit leaves the offset alone instead of setting
  // it back to 0.
  other.SetInitX(7);
  other.ZoomFit();
  EXPECT_EQ(other.Zoom(), 100);
  EXPECT_EQ(other.InitX(), 7);
}

TEST(FreeFormPassive, BlockedPreviewsNeitherRepaintNorRefit) {
  TMap map;
  map.add(QStringLiteral("a"), 2, 1);
  map.model.UpdateGrid();
  TFreeFormPreview preview(nullptr);
  preview.resize(400, 300);
  preview.SetDeviceSelector(&map.model, nullptr);
  // With its own timer stopped, the preview ticks only through the direct calls below, which makes
  // the counts exact.
  preview.Timer()->stop();
  // The flag is global and applies to previews beyond this one, so it has to be back at false
  // before the test ends. An ASSERT placed in between could return early and leave it set.
  FreeFromPreviewBlockUpdate = true;
  // Twelve ticks are twice what a fit needs. As the fit still takes six more after the release,
  // blocked ticks do not count towards it.
  for (int i = 0; i < 12; ++i)
    preview.TimerUpdate();
  EXPECT_EQ(preview.PaintCount(), 0);
  EXPECT_EQ(preview.Zoom(), 100);
  FreeFromPreviewBlockUpdate = false;
  for (int i = 0; i < 5; ++i)
    preview.TimerUpdate();
  EXPECT_EQ(preview.Zoom(), 100);  // the fit comes on the sixth tick
  preview.TimerUpdate();
  EXPECT_EQ(preview.PaintCount(), 6);
  // One used cell in 400 x 300 can be 300 px at most, which is zoom 600.
  EXPECT_EQ(preview.Zoom(), 600);
}

// ---- letter keys

TEST(FreeFormKeys, BindingsMoveBetweenControlsAndDescribeThem) {
  TPanel p;
  p.define(EditPanel(FreeFormFunctions(1, 2) + EditButtonEF(0, 0) + FreeFormFaderEF(1, 1)));
  auto *x = p.control<TFreeFormButtonEF>(0);
  auto *y = p.control<TFreeFormFaderEF>(1);
  ASSERT_TRUE(x && y);
  TFreeFormKeyboardManager &k = p.panel->KeyboardManager();
  k.AssignKeyForComponent(x, 'A');
  // A control holds one letter at a time, so taking B gives up A.
  k.AssignKeyForComponent(x, 'B');
  EXPECT_EQ(k.Control('A'), nullptr);
  EXPECT_EQ(k.GetKeyForComponent(x), 'B');
  // A letter has one control at a time too: binding B to the fader takes it from the button, which
  // is left with none.
  k.AssignKeyForComponent(y, 'B');
  EXPECT_EQ(k.GetKeyForComponent(x), -1);
  EXPECT_EQ(k.GetKeyForComponent(y), 'B');
  k.AssignKeyForComponent(x, 'C');
  k.AssignKeyForComponent(x, -1);  // "None"
  EXPECT_EQ(k.GetKeyForComponent(x), -1);
  // The button has just lost C through -1, so the fader's B is the one binding left.
  EXPECT_EQ(k.Count(), 1);
  x->SetCaption(QStringLiteral("Strobe"));
  k.AssignKeyForComponent(x, 'C');
  // Without a caption the description is the kind of control alone, with no colon after it.
  y->SetCaption(QString());
  EXPECT_EQ(k.GetDescriptionForKey('C'), QStringLiteral("Button: Strobe"));
  EXPECT_EQ(k.GetDescriptionForKey('B'), QStringLiteral("Fader"));
  EXPECT_EQ(k.GetDescriptionForKey('Z'), QString());
  // Deleting a bound control frees its letter.
  p.panel->DeleteComponent(x);
  // The deletion above destroyed the control, so x must not be used from here on. The false return
  // says that no binding took the key.
  EXPECT_FALSE(k.ProcessKeyDown('C'));
}

TEST(FreeFormKeys, TheKeyboardElementReadsOnlyLettersOfExistingControls) {
  TPanel p;
  p.define(EditPanel(FreeFormFunctions(1, 2) + EditButtonEF(0, 0) + EditButtonEF(1, 1, 120) +
                 QStringLiteral("<keyboard><key id=\"97\" tag=\"0\"/><key id=\"64\" tag=\"0\"/>"
                                "<key id=\"70\" tag=\"9\"/><other id=\"66\" tag=\"1\"/><key id=\"65\" tag=\"0\"/>"
                                "</keyboard>")));
  TFreeFormKeyboardManager &k = p.panel->KeyboardManager();
  // The ids are character codes: 65 is A, 66 is B and 70 is F. F is dropped because no control has
  // tag 9. B is bound although its element is called "other", so the element name does not count.
  // The entries for 97 and 64 add no letters of their own.
  EXPECT_EQ(k.Count(), 2);
  EXPECT_EQ(k.Control('A'), p.panel->Components()[0]);
  EXPECT_EQ(k.Control('B'), p.panel->Components()[1]);
  EXPECT_EQ(k.Control('F'), nullptr);
  const std::string out = p.write();
  EXPECT_NE(out.find("<keyboard><key id=\"65\" tag=\"0\"/><key id=\"66\" tag=\"1\"/></keyboard>"), std::string::npos)
      << out;
  // With no bindings left, the whole keyboard element is omitted rather than written empty.
  k.Reset();
  EXPECT_EQ(p.write().find("<keyboard"), std::string::npos);
}

TEST(FreeFormKeys, TheDialogTakesTypedLettersAndShowsTakenOnes) {
  TPanel p;
  p.define(EditPanel(FreeFormFunctions(1, 2) + EditButtonEF(0, 0) + EditButtonEF(1, 1, 120)));
  auto *a = p.control<TFreeFormButtonEF>(0);
  auto *b = p.control<TFreeFormButtonEF>(1);
  a->SetCaption(QStringLiteral("Strobe"));
  p.panel->KeyboardManager().AssignKeyForComponent(a, 'C');
  TfrmFreeFormKeyboard dialog(nullptr);
  // The dialog is opened for b, which has no letter yet, so "None" is checked. The letter C shows
  // the control that holds it, which warns the user before taking it away.
  dialog.Setup(&p.panel->KeyboardManager(), b);
  EXPECT_TRUE(dialog.rbNone->isChecked());
  EXPECT_EQ(dialog.RadioButton('C')->text(), QStringLiteral("C - Button: Strobe"));
  QTest::keyClick(&dialog, Qt::Key_Q, Qt::NoModifier);
  EXPECT_TRUE(dialog.RadioButton('Q')->isChecked());
  // Apply binds the chosen Q to b. The binding of the other button must come through untouched.
  dialog.Apply();
  EXPECT_EQ(p.panel->KeyboardManager().GetKeyForComponent(b), 'Q');
  EXPECT_EQ(p.panel->KeyboardManager().GetKeyForComponent(a), 'C');
}

TEST(FreeFormKeys, ABoundLetterPressesAndReleasesItsButton) {
  TPanel p;
  // The function is written out here because the test needs a real one that can run and be looked
  // up at slot 0 of page 0.
  p.define(EditPanel(QStringLiteral("<extraFunctions columnCount=\"1\" rowCount=\"1\"><pages><page name=\"One\" "
                                "onlyOne=\"false\"/></pages><extraFunction functionType=\"1\" name=\"Red\">"
                                "<extraFunctionManualValue><macro macroname=\"\"><items><item channel=\"5\" "
                                "value=\"77\"/></items></macro></extraFunctionManualValue></extraFunction>"
                                "</extraFunctions>") +
                 EditButtonEF(0, 0)));
  p.panel->KeyboardManager().AssignKeyForComponent(p.panel->Components()[0], 'A');
  TExtraFunction *f = p.panel->Controller().GetExtraFunction(0, 0);
  ASSERT_NE(f, nullptr);
  // The key goes to the panel and not to the button: the panel finds the bound control. The
  // function already runs while the key is still down.
  QTest::keyPress(p.panel.get(), Qt::Key_A);
  EXPECT_TRUE(p.panel->Controller().InExecutionList(f));
  QTest::keyRelease(p.panel.get(), Qt::Key_A);
  EXPECT_EQ(f->FStateChangeCount, 1);  // latched on
  QTest::keyClick(p.panel.get(), Qt::Key_A);
  EXPECT_EQ(f->FStateChangeCount, 0);  // the second click turned it off
  // In edit mode the letters do nothing.
  p.panel->btEdit->setChecked(true);
  // The function was switched off just above, so a count of 0 after this press means that the
  // letter did not start it again.
  QTest::keyPress(p.panel.get(), Qt::Key_A);
  EXPECT_EQ(f->FStateChangeCount, 0);
  p.panel->btEdit->setChecked(false);
}

// ---- geometry and modes

namespace {
// A panel of design size 600 x 400 without page panel, one button at (10, 40, 100 x 30).
void designed(TPanel &p, int editHeight = 400) {
  // The height goes to both the run and the design size, so a freshly defined panel is not
  // stretched. The leading space is needed because EditPanel adds these attributes directly after
  // a quote.
  p.define(EditPanel(FreeFormFunctions(1, 1) + EditButtonEF(0, 0),
                 QStringLiteral(" freeFormShowPagePanel=\"false\" width=\"600\" height=\"%1\" eWidth=\"600\" "
                                "eHeight=\"%1\"")
                     .arg(editHeight)));
}
}  // namespace

TEST(FreeFormModes, RunScaleStretchesTheDesignRectangles) {
  TPanel p;
  designed(p);
  p.panel->show();
  // The heights expected below depend on this value, so a tool bar of another height stops the
  // test here rather than giving puzzling rectangles.
  ASSERT_EQ(p.panel->ToolBarHeight(), 32);
  p.panel->resize(1200, 768);
  p.panel->SetExecScale();
  QWidget *b = p.panel->Components()[0];
  // Across, 1200 / 600 = 2 gives 20 and 200. Down, the tool bar of 32 and another 30 are taken off
  // both heights: (768 - 62) / (400 - 62) = 706 / 338, about 2.089. That makes 40 into 83.55 and
  // 30 into 62.66, and the fractions are cut off.
  EXPECT_EQ(b->geometry(), QRect(20, 83, 200, 62));
  // The design rectangle is untouched.
  TFreeFormDesignRect r;
  // Each scaling starts from this stored rectangle and not from the stretched widget, so repeated
  // resizing does not add up rounding losses.
  ASSERT_TRUE(TfrmFreeForm::DesignRectOf(b, r));
  EXPECT_EQ(r.Top, 40);
  EXPECT_EQ(r.Height, 30);
}

TEST(FreeFormModes, ADesignHeightOfToolBarPlus30DividesByOne) {
  TPanel p;
  // 62 is the tool bar of 32 plus 30, so the design height leaves 0 to divide by. A divisor of 1
  // is used instead, which gives the huge but finite factor 138.
  designed(p, 62);
  p.panel->show();
  p.panel->resize(600, 200);
  p.panel->SetExecScale();
  // fy = (200 - 62) / 1.
  EXPECT_EQ(p.panel->Components()[0]->geometry(), QRect(10, 40 * 138, 100, 30 * 138));
}

TEST(FreeFormModes, EditsBecomeTheDesignOnLeavingButNotWhenTheDesignerIsLost) {
  TPanel p, other;
  designed(p);
  designed(other);
  p.panel->show();
  p.panel->resize(1200, 768);
  // Entering edit mode marks the show as modified at once, before anything has moved, and leaving
  // it marks the show again.
  p.panel->btEdit->setChecked(true);
  EXPECT_EQ(p.modified, 1);
  EXPECT_TRUE(p.panel->btDeleteAll->isVisibleTo(p.panel.get()));
  EXPECT_FALSE(p.panel->btSizeReset->isVisibleTo(p.panel.get()));
  EXPECT_EQ(p.panel->size(), QSize(600, 400));  // the design size
  QWidget *b = p.panel->Components()[0];
  EXPECT_EQ(b->geometry(), QRect(10, 40, 100, 30));
  // In edit mode the widget stands at its design rectangle one to one, so a plain move is a change
  // to the design. It is taken over when edit mode is left.
  b->move(18, 48);
  p.panel->btEdit->setChecked(false);
  EXPECT_EQ(p.modified, 2);
  TFreeFormDesignRect r;
  TfrmFreeForm::DesignRectOf(b, r);
  EXPECT_EQ(QRect(r.Left, r.Top, r.Width, r.Height), QRect(18, 48, 100, 30));
  EXPECT_EQ(p.panel->size(), QSize(1200, 768));  // back to the run size

  // Another panel's designer takes over: this panel keeps its positions but not as design.
  p.panel->btEdit->setChecked(true);
  // This move is made to be dropped from the design: the widget stays at (50, 50), while the
  // stored rectangle keeps (18, 48) from the last regular exit.
  b->move(50, 50);
  other.panel->show();
  // There is one designer at a time, so starting this one ends the first panel's designer and also
  // unchecks its edit button.
  other.panel->btEdit->setChecked(true);
  EXPECT_EQ(p.panel->WindowDesigner(), nullptr);
  EXPECT_FALSE(p.panel->btEdit->isChecked());
  EXPECT_EQ(b->pos(), QPoint(50, 50));
  TfrmFreeForm::DesignRectOf(b, r);
  EXPECT_EQ(QPoint(r.Left, r.Top), QPoint(18, 48));
  EXPECT_FALSE(p.panel->WindowDesigner());
  other.panel->btEdit->setChecked(false);
}

TEST(FreeFormModes, KioskWhileEditingKeepsTheEditsAndCtrlKLeaves) {
  TPanel p;
  designed(p);
  p.panel->show();
  p.panel->btEdit->setChecked(true);
  p.panel->Components()[0]->move(26, 40);
  // Kiosk ends edit mode the regular way, so the move to 26 reaches the design, unlike an edit
  // that is cut off by another panel's designer.
  p.panel->SetKiosk(true);
  EXPECT_EQ(p.panel->WindowDesigner(), nullptr);
  EXPECT_FALSE(p.panel->btEdit->isChecked());
  TFreeFormDesignRect r;
  TfrmFreeForm::DesignRectOf(p.panel->Components()[0], r);
  EXPECT_EQ(r.Left, 26);
  EXPECT_TRUE(p.panel->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(p.panel->windowState() & Qt::WindowMaximized);
  EXPECT_FALSE(p.panel->pnlToolBox->isVisible());
  EXPECT_FALSE(p.panel->btPages->isChecked());
  // The tool box is hidden in kiosk mode, so the way out has to be a key that the panel itself
  // takes.
  QTest::keyClick(p.panel.get(), Qt::Key_K, Qt::ControlModifier);
  EXPECT_FALSE(p.panel->Kiosk());
  EXPECT_FALSE(p.panel->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(p.panel->pnlToolBox->isVisible());
  EXPECT_FALSE(p.panel->pnlLeft->isVisible());  // the page panel waits for "Pages"
}

TEST(FreeFormModes, SizeResetMinimumWidthsAndSnapAll) {
  TPanel p;
  designed(p);
  p.panel->show();
  p.panel->resize(1000, 700);
  // The reset returns the window to the design size, where the factors are 1 and the button stands
  // exactly at its design rectangle.
  p.panel->btSizeReset->click();
  EXPECT_EQ(p.panel->size(), QSize(600, 400));
  EXPECT_EQ(p.panel->Components()[0]->geometry(), QRect(10, 40, 100, 30));
  EXPECT_EQ(p.panel->minimumWidth(), 250);
  p.panel->btPages->setChecked(true);
  // Showing the page panel raises the minimum width by 200, from 250 to 450.
  EXPECT_EQ(p.panel->minimumWidth(), 450);

  // Snap all: an exact half goes to the even grid line.
  p.define(EditPanel(FreeFormFunctions(1, 1) + EditButtonEF(0, 0, 4, 12, 20, 13)));
  p.panel->btEdit->setChecked(true);
  p.panel->SnapAllToGrid();
  TFreeFormDesignRect r;
  TfrmFreeForm::DesignRectOf(p.panel->Components()[0], r);
  // Each number is rounded to the grid of 8 by itself: 4 / 8 = 0.5 goes to 0, 12 / 8 = 1.5 to 2,
  // 20 / 8 = 2.5 to 2 and 13 / 8 = 1.625 to 2. The width is rounded as a width, not through the
  // right edge, which would stay at 24.
  EXPECT_EQ(QRect(r.Left, r.Top, r.Width, r.Height), QRect(0, 16, 16, 16));
  p.panel->btEdit->setChecked(false);
}

TEST(FreeFormModes, DeleteAllEmptiesThePanelAndStaysInEditMode) {
  TPanel p;
  p.define(EditPanel(FreeFormFunctions(1, 2) + EditButtonEF(0, 0) + FreeFormFaderEF(1, 1)));
  p.panel->show();
  // The binding is there to show that deleting all controls clears their letters too.
  p.panel->KeyboardManager().AssignKeyForComponent(p.panel->Components()[0], 'A');
  p.panel->btEdit->setChecked(true);
  p.panel->btDeleteAll->click();
  EXPECT_TRUE(p.panel->Components().empty());
  EXPECT_EQ(p.panel->KeyboardManager().Count(), 0);
  EXPECT_TRUE(p.panel->btEdit->isChecked());
  // The panel keeps its designer after its controls are gone, so new ones can be placed without
  // entering edit mode again.
  EXPECT_NE(p.panel->WindowDesigner(), nullptr);
  p.panel->btEdit->setChecked(false);
}

TEST(FreeFormModes, DesignSizesBelowOneFallBackToTheWindow) {
  TPanel p;
  p.define(EditPanel(FreeFormFunctions(1, 1) + EditButtonEF(0, 0), QStringLiteral(" width=\"500\" height=\"300\" eWidth=\"-4\" eHeight=\"0\"")));
  // The -4 is read as 0, the same as the eHeight of 0, so one value stands for a missing design
  // size. SetExecScale then fills it in from the window, as a scale cannot be taken from a size of
  // 0.
  EXPECT_EQ(p.panel->EditWidth(), 0);
  EXPECT_EQ(p.panel->EditHeight(), 0);
  p.panel->show();
  p.panel->SetExecScale();
  EXPECT_GT(p.panel->EditWidth(), 0);
  EXPECT_GT(p.panel->EditHeight(), 0);
}

// ---- the designer

namespace {
// Control a starts on the 8 px grid and b off it. Both are children of the surface and are deleted
// with it. The surface is shown because the tests ask for the visibility of handles and the
// selection band.
struct TSurface {
  QWidget surface;
  QWidget *a, *b;
  TSurface() {
    surface.resize(400, 300);
    a = new QWidget(&surface);
    a->setGeometry(16, 16, 40, 20);
    b = new QWidget(&surface);
    b->setGeometry(100, 100, 40, 20);
    surface.show();
  }
};

// sendEvent delivers the key directly and before it returns, so no keyboard focus or event loop is
// needed.
void key(QWidget *w, int k, Qt::KeyboardModifiers mods) {
  QKeyEvent e(QEvent::KeyPress, k, mods);
  QCoreApplication::sendEvent(w, &e);
}
}  // namespace

TEST(FreeFormDesigner, GridStepsOfADrag) {
  // To the right, an edge on the grid moves only after a full step: 16 by 7 stays and 16 by 8
  // gives 24. An edge off the grid lands on a line: 13 by 3 gives 16. To the left it depends on
  // where the travel ends: 16 by -8 gives 8, but 8 moves past zero and holds until -15.
  struct Case {
    int L, travel, expected;
  } cases[] = {{16, 7, 16}, {16, 8, 24}, {13, 3, 16}, {8, -14, 8}, {8, -15, 0}, {0, -14, 0}, {0, -15, -8}, {16, -8, 8}};
  for (const Case &c : cases)
    EXPECT_EQ(DesignerSnapEdge(c.L, c.L + c.travel, 8), c.expected) << c.L << " by " << c.travel;

  TSurface s;
  TWindowDesigner d(nullptr);
  d.SetDesignerCtl(&s.surface);
  s.a->move(16, 16);
  FreeFormMouse(s.a, QEvent::MouseButtonPress, QPoint(5, 5));
  EXPECT_TRUE(d.SelectionMgr().IsSelected(s.a));
  // Mouse positions are relative to the control. The press was at 5, so 12 is a travel of 7 and
  // stays below the step, and 13 is the full 8.
  FreeFormMouse(s.a, QEvent::MouseMove, QPoint(12, 5));
  EXPECT_EQ(s.a->x(), 16);
  FreeFormMouse(s.a, QEvent::MouseMove, QPoint(13, 5));
  EXPECT_EQ(s.a->x(), 24);
  // The control has moved by 8, so its point 5 is the same place on the surface as point 13 was
  // before, and the release adds no travel.
  FreeFormMouse(s.a, QEvent::MouseButtonRelease, QPoint(5, 5));
  EXPECT_FALSE(d.MouseDowned());
}

TEST(FreeFormDesigner, ArrowKeysMoveAndSize) {
  TSurface s;
  TWindowDesigner d(nullptr);
  d.SetDesignerCtl(&s.surface);
  d.Select(s.a, true);
  // Ctrl moves and Shift sizes, each by one pixel. Both together move by a whole grid step, here
  // from 16 to 24.
  key(s.a, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(s.a->pos(), QPoint(24, 16));
  key(s.a, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(s.a->pos(), QPoint(25, 16));
  // The key goes to the surface this time and still sizes the selected control, so it does not
  // matter which of the two receives it.
  key(&s.surface, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(s.a->width(), 41);
  key(s.a, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(s.a->height(), 19);
  // An arrow without Ctrl or Shift leaves the geometry as it is.
  key(s.a, Qt::Key_Right, Qt::NoModifier);
  EXPECT_EQ(s.a->geometry(), QRect(25, 16, 41, 19));
  // The handles follow the single selected control.
  EXPECT_EQ(d.SizingPartMgr().Part(spRightBottom)->geometry(), QRect(25 + 41 - 3, 16 + 19 - 3, 6, 6));
}

TEST(FreeFormDesigner, ClicksBandsAndMarks) {
  TSurface s;
  TWindowDesigner d(nullptr);
  d.SetDesignerCtl(&s.surface);
  FreeFormMouse(s.a, QEvent::MouseButtonPress, QPoint(1, 1));
  FreeFormMouse(s.a, QEvent::MouseButtonRelease, QPoint(1, 1));
  ASSERT_EQ(d.SelectionMgr().Count(), 1);
  FreeFormMouse(s.b, QEvent::MouseButtonPress, QPoint(1, 1), Qt::ShiftModifier);
  ASSERT_EQ(d.SelectionMgr().Count(), 2);
  // The press has already added b, and the release must not toggle it off again.
  FreeFormMouse(s.b, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::ShiftModifier);
  ASSERT_EQ(d.SelectionMgr().Count(), 2);
  // The sizing handles serve a single control. With two selected they have no target, and four
  // marks for each control take their place.
  EXPECT_EQ(d.SizingPartMgr().TargetCtl(), nullptr);
  ASSERT_EQ(d.Marks().size(), 8u);
  EXPECT_EQ(static_cast<QWidget *>(d.Marks()[0])->geometry(), QRect(16, 16, 6, 6));
  // Reads a pixel well inside the 6 x 6 mark, away from its edge.
  auto markColor = [](QWidget *m) { return m->grab().toImage().pixelColor(2, 2); };
  EXPECT_EQ(markColor(d.Marks()[0]), QColor(0x40, 0x40, 0x40));  // the first selected: dark grey
  // Marks 0 to 3 belong to the first selected control, so number 4 is the first one of b.
  EXPECT_EQ(markColor(d.Marks()[4]), QColor(0x80, 0x80, 0x80));
  // Shift on the empty surface changes nothing; Shift on a selected control deselects it.
  FreeFormMouse(&s.surface, QEvent::MouseButtonPress, QPoint(300, 250), Qt::ShiftModifier);
  FreeFormMouse(&s.surface, QEvent::MouseButtonRelease, QPoint(300, 250), Qt::ShiftModifier);
  EXPECT_EQ(d.SelectionMgr().Count(), 2);
  FreeFormMouse(s.b, QEvent::MouseButtonPress, QPoint(1, 1), Qt::ShiftModifier);
  FreeFormMouse(s.b, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::ShiftModifier);
  EXPECT_EQ(d.SelectionMgr().Count(), 1);
  // Back at one selected control, the marks go and the sizing handles return to it.
  EXPECT_TRUE(d.Marks().empty());
  EXPECT_EQ(d.SizingPartMgr().TargetCtl(), s.a);

  // A plain click on the surface selects the surface and starts a band; one touching nothing
  // keeps the selection the press made.
  FreeFormMouse(&s.surface, QEvent::MouseButtonPress, QPoint(300, 200));
  EXPECT_TRUE(d.SelectRangeMode());
  EXPECT_TRUE(d.SelectionMgr().IsSelected(&s.surface));
  FreeFormMouse(&s.surface, QEvent::MouseMove, QPoint(350, 250));
  EXPECT_TRUE(d.Band()->isVisible());
  FreeFormMouse(&s.surface, QEvent::MouseButtonRelease, QPoint(350, 250));
  EXPECT_FALSE(d.Band()->isVisible());
  EXPECT_EQ(d.SelectionMgr().Count(), 1);
  EXPECT_TRUE(d.SelectionMgr().IsSelected(&s.surface));
  // A band over both controls selects both.
  FreeFormMouse(&s.surface, QEvent::MouseButtonPress, QPoint(5, 5));
  // The band ends at (120, 110), while b reaches from (100, 100) to (140, 120). Touching a control
  // is enough, as it need not lie wholly inside.
  FreeFormMouse(&s.surface, QEvent::MouseMove, QPoint(120, 110));
  FreeFormMouse(&s.surface, QEvent::MouseButtonRelease, QPoint(120, 110));
  EXPECT_EQ(d.SelectionMgr().Count(), 2);
  EXPECT_TRUE(d.SelectionMgr().IsSelected(s.a) && d.SelectionMgr().IsSelected(s.b));
}

TEST(FreeFormDesigner, HandlesSwapEdgesAndEscapeRestores) {
  TSurface s;
  TWindowDesigner d(nullptr);
  // With the grid off, the expected positions follow the mouse to the pixel.
  d.SetSnapToGrid(false);
  d.SetDesignerCtl(&s.surface);
  d.Select(s.a, true);
  QWidget *right = d.SizingPartMgr().Part(spRight);
  ASSERT_TRUE(right->isVisible());
  // The point lies in the middle of the 6 x 6 handle. Global coordinates are used because the
  // handle itself moves while the control is sized.
  const QPoint start = right->mapToGlobal(QPoint(3, 3));
  d.SizingPartMgr().PartPress(spRight, start);
  d.SizingPartMgr().PartMove(spRight, start + QPoint(-60, 0));  // right edge 56 -> -4, left of 16
  // The dragged edge has passed the fixed one at 16, so they change places: left becomes -4, right
  // 16 and the width 20, and no negative width arises.
  EXPECT_EQ(s.a->geometry(), QRect(-4, 16, 20, 20));
  key(s.a, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_EQ(s.a->geometry(), QRect(16, 16, 40, 20));
  EXPECT_FALSE(d.SizingPartMgr().MouseDowned());

  // Escape in a drag puts the selection back where the drag began.
  FreeFormMouse(s.a, QEvent::MouseButtonPress, QPoint(5, 5));
  FreeFormMouse(s.a, QEvent::MouseMove, QPoint(45, 35));
  // The mouse travelled (40, 30) from the press, which takes the control from (16, 16) to (56,
  // 46).
  EXPECT_EQ(s.a->pos(), QPoint(56, 46));
  key(s.a, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_EQ(s.a->pos(), QPoint(16, 16));
  EXPECT_FALSE(d.MouseDowned());
}

TEST(FreeFormDesigner, GridSizeAndTheOneDesignerRule) {
  TSurface s;
  // Allocated on the heap and not deleted here, because creating the second designer destroys it.
  // It must not be touched after that, which is why the test learns of its end through the
  // callback.
  auto *first = new TWindowDesigner(nullptr);
  bool destroyed = false;
  first->OnDestroy = [&](TWindowDesigner *) { destroyed = true; };
  first->SetDesignerCtl(&s.surface);
  EXPECT_THROW(first->SetGridSizeX(1), EDesignerError);
  // A refused size leaves the earlier one in force.
  EXPECT_EQ(first->GridSizeX(), 8);
  try {
    first->SetGridSizeY(0);
  } catch (const EDesignerError &e) {
    EXPECT_STREQ(e.what(), "GridSize must be larger than 1");
  }
  EXPECT_TRUE(first->IsHooked(s.a));
  // A child added later is taken over too.
  auto *late = new QWidget(&s.surface);
  EXPECT_TRUE(first->IsHooked(late));
  TWindowDesigner second(nullptr);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(TWindowDesigner::Current(), &second);
  // The freed designer's filters are gone: the control gets its own mouse events again.
  FreeFormMouse(s.a, QEvent::MouseButtonPress, QPoint(1, 1));
  // The second designer has no surface, so a press on the old control must select nothing in it.
  EXPECT_EQ(second.SelectionMgr().Count(), 0);
}

TEST(FreeFormDesigner, ASurfaceThatGoesAwayLeavesNothingDangling) {
  TWindowDesigner d(nullptr);
  {
    // The surface dies at the end of this block while the designer lives on, with one of the
    // surface's children still selected.
    TSurface s;
    d.SetDesignerCtl(&s.surface);
    d.Select(s.a, true);
  }
  EXPECT_EQ(d.DesignerCtl(), nullptr);
  EXPECT_EQ(d.SelectionMgr().Count(), 0);
}

// The names and frames are laid over the live colours from a layer drawn once: a colour change
// shows at once under unchanged names, and a renamed fixture's name is drawn anew.
TEST(FreeFormPassive, PreviewColoursFollowUnderNamesThatFollowTheMap) {
  TMap map;
  map.add(QStringLiteral("a"), 2, 1);
  map.add(QStringLiteral("b"), 5, 2);
  map.model.UpdateGrid();
  map.model.FShowFixtureName = true;
  TDevice *a = map.model.DeviceAt(2, 1);
  ASSERT_NE(a, nullptr);
  // The icon switch is global, so the old value is kept and put back at the end. No ASSERT may
  // stand between here and that line, as it would return and leave the switch changed for later
  // tests.
  const bool savedIcons = wpDeviceButtonsAdvancedIcons;
  wpDeviceButtonsAdvancedIcons = true;
  TFreeFormPreview preview(nullptr);
  // Paints then happen only through the DoPaintBuffer calls, so each reading belongs to a known
  // state.
  preview.Timer()->stop();
  preview.resize(400, 300);
  preview.SetDeviceSelector(&map.model, nullptr);
  preview.ZoomFit();  // a's cell is (0, 0)-(100, 100)
  // Counts bright pixels to measure the name without depending on the font. The range leaves out
  // the frame, whose grey of 127 would count. It must also stay above the colour: red has a grey
  // value of only 87, but green has 127 and would change the count.
  const auto litInNameBand = [&] {
    int n = 0;
    for (int y = 2; y < 14; ++y)  // above the colour, which starts 14 px down
      for (int x = 1; x < 99; ++x)
        n += qGray(preview.Buffer().pixel(x, y)) > 100;  // the name's (antialiased) white
    return n;
  };
  a->FUIColor = RGBColor(255, 0, 0);
  preview.DoPaintBuffer();
  EXPECT_EQ(QColor(preview.Buffer().pixel(50, 60)), QColor(Qt::red));
  EXPECT_EQ(preview.Buffer().pixel(0, 0) & 0xFFFFFF, 0x7F7F7Fu);
  const int nameA = litInNameBand();
  EXPECT_GT(nameA, 0);

  // Only the colour field changes, with no UpdateGrid, so the paint has to read it live. An equal
  // count below shows that the name was neither lost nor drawn twice.
  a->FUIColor = RGBColor(0, 255, 0);
  preview.DoPaintBuffer();
  EXPECT_EQ(QColor(preview.Buffer().pixel(50, 60)), QColor(Qt::green));
  EXPECT_EQ(litInNameBand(), nameA);

  a->DeviceName = QStringLiteral("a much longer name");
  preview.DoPaintBuffer();
  // The name was changed in the device alone, so the stored name layer has to notice the
  // difference by itself. More letters light more pixels.
  EXPECT_GT(litInNameBand(), nameA);
  EXPECT_EQ(QColor(preview.Buffer().pixel(50, 60)), QColor(Qt::green));

  // Cells too small for a colour under the name show the name alone: nothing spills into the
  // cell below (a at (2, 1) covers 24..36 x 12..24 at 12 px).
  preview.SetZoom(24);
  preview.SetInitX(0);
  preview.SetInitY(0);
  preview.DoPaintBuffer();
  // Column 30 is the middle of a's cell, and rows 25 to 29 lie in the cell at (2, 2), which has no
  // fixture: b at (5, 2) starts at x = 60. Green found here could come only from a.
  for (int y = 25; y < 30; ++y)
    EXPECT_NE(QColor(preview.Buffer().pixel(30, y)), QColor(Qt::green)) << y;
  wpDeviceButtonsAdvancedIcons = savedIcons;
}
