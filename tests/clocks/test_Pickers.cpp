// The cue, timeline and timeline-list pickers offscreen: the places of a page, the page a
// choice opens on, the filter keeping or losing the selection, OK and Cancel.

#include "clocks/frChooseCues.h"
#include "timelines/frTimelineChoose.h"
#include "clocks/frTimelineListChoose.h"

#include "common/ModalDialogs.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "timelines/Timeline.h"
#include "timelines/TimelineList.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sEdit.h"
#include "ui/sListBox.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A cue grid of `pages` pages of 4 x 4 places; place 3 of every page holds a function named
// "Strobe", place 5 one without a name.
struct TPickerCues {
  // Declared before the controller, which is built with it: members are constructed in this order
  // and destroyed in reverse, so the context exists for the controller's whole life.
  TExtraFunctionContext context;
  TExtraFunctionController controller;
  explicit TPickerCues(int pages) : controller(false, pages, 4, 4, context) {
    for (int p = 0; p < pages; ++p) {
      controller.GetExtraFunction(p, 3)->FFunctionType = tefManualValues;
      controller.GetExtraFunction(p, 3)->FName = QStringLiteral("Strobe");
      // A type without a name still makes the place count as filled, so it lists as "5" and not as
      // "None".
      controller.GetExtraFunction(p, 5)->FFunctionType = tefManualValues;
    }
  }
};

QStringList PickerTexts(const TsListBox *list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i)
    texts << list->item(i)->text();
  return texts;
}

// Clicks a list's entry where the operator clicks it.
void PickerClickEntry(TsListBox *list, int row) {
  // The click position comes from the row's rectangle in the viewport, so the row has to be
  // scrolled into view first. The click goes to the viewport because that is the widget receiving
  // mouse input in a Qt item view.
  list->scrollToItem(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

TEST(CuePicker, APageListsItsSixteenPlacesNoneForEmptyOnes) {
  pSetEnglish();
  TPickerCues cues(2);
  TfrmChooseCues window;
  // Place 9 is empty and differs from the clicked one, so the 3 that comes back can only stem from
  // the click.
  int32_t page = 1, index = 9;
  QStringList seen;
  // Choose returns only after the dialog has closed, so the steps to take in it have to be
  // registered before the call.
  whenShown<TfrmChooseCues>([&](TfrmChooseCues *d) {
    seen = PickerTexts(d->lstIndex);
    PickerClickEntry(d->lstIndex, 3);
    QTest::mouseClick(d->btOk, Qt::LeftButton);
  });
  ASSERT_TRUE(window.Choose(cues.controller, page, index));
  ASSERT_EQ(seen.size(), 16);
  for (int v = 0; v < 16; ++v)
    EXPECT_EQ(seen[v], v == 3 ? QStringLiteral("3 - Strobe") : v == 5 ? QStringLiteral("5") : QStringLiteral("None")) << v;
  EXPECT_EQ(page, 1);
  EXPECT_EQ(index, 3);
}

TEST(CuePicker, ThePageAChoiceOpensOn) {
  pSetEnglish();
  struct TCase {
    int32_t page;
    int openedPage;
  };
  // The grid has pages 0 to 2: 1 and 2 open as given, while 5 and -1 lie outside and fall back to
  // page 0.
  for (const TCase c : {TCase{5, 0}, TCase{1, 1}, TCase{-1, 0}, TCase{2, 2}}) {
    TPickerCues cues(3);
    TfrmChooseCues window;
    // Index 7 is passed in each case but not restored: the place list opens on row 0, and OK
    // without a click returns that.
    int32_t page = c.page, index = 7;
    // currentRow gives -1 when no row is current, so -2 marks a dialog that was never looked at.
    int shownPage = -2, shownCue = -2;
    whenShown<TfrmChooseCues>([&](TfrmChooseCues *d) {
      shownPage = d->lstPage->currentRow();
      shownCue = d->lstIndex->currentRow();
      QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    ASSERT_TRUE(window.Choose(cues.controller, page, index));
    EXPECT_EQ(shownPage, c.openedPage) << c.page;
    EXPECT_EQ(shownCue, 0) << c.page;
    EXPECT_EQ(page, c.openedPage) << c.page;
    EXPECT_EQ(index, 0) << c.page;
  }
}

TEST(CuePicker, ClickingAPageListsItsPlacesAndCancelKeepsTheGivenPlace) {
  pSetEnglish();
  TPickerCues cues(3);
  // Place 0 has a function on page 2 alone. If the click on that page did not refill the place
  // list, the first entry would still read "None".
  cues.controller.GetExtraFunction(2, 0)->FFunctionType = tefManualValues;
  cues.controller.GetExtraFunction(2, 0)->FName = QStringLiteral("Haze");
  TfrmChooseCues window;
  int32_t page = 0, index = 4;
  QString first;
  whenShown<TfrmChooseCues>([&](TfrmChooseCues *d) {
    PickerClickEntry(d->lstPage, 2);
    first = d->lstIndex->item(0)->text();
    QTest::mouseClick(d->btCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(window.Choose(cues.controller, page, index));
  EXPECT_EQ(first, QStringLiteral("0 - Haze"));
  EXPECT_EQ(page, 0);
  EXPECT_EQ(index, 4);
}

TEST(CuePicker, NoPagesShowsNothingAndKeepsPageAndIndex) {
  TPickerCues cues(1);
  cues.controller.PageDelete(0);
  ASSERT_EQ(cues.controller.GetPageCount(), 0);
  TfrmChooseCues window;
  int32_t page = 4, index = 6;
  // No dialog steps are registered here, so Choose has to return by itself; nothing would close a
  // window it opened.
  EXPECT_FALSE(window.Choose(cues.controller, page, index));
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(page, 4);
  EXPECT_EQ(index, 6);
}

struct TPickerTimelines {
  TTimelines timelines;
  TTimelineLists lists;
  TPickerTimelines() {
    // The order of adding is the row order that the double-click test relies on, with Finale in
    // row 2. Ignoring case, "in" occurs in all three names and "ma" in Main alone.
    for (const char *name : {"Intro", "Main", "Finale"})
      timelines.AddTimeline(QString::fromLatin1(name));
    for (const char *name : {"Friday", "Saturday", "Gala"})
      lists.Add(QString::fromLatin1(name));
  }
};

// What a name picker shows and returns for a typed filter and a button; "click" clicks the
// entry of that text first when it is listed.
struct TNameCase {
  const char *given;
  const char *filter;
  const char *click;
  bool ok;
  const char *selectedAfterFilter;  // empty: nothing selected
  bool okEnabled;
  const char *result;
};

// TPicker is named by the caller and TCollection deduced. The timeline-list picker is also caught
// as a TfrmTimelineChoose, so the same dialog steps serve both.
template <class TPicker, class TCollection>
void RunNameCases(const TCollection &collection, std::initializer_list<TNameCase> cases) {
  for (const TNameCase &c : cases) {
    const std::string label = std::string(c.given) + "|" + c.filter + "|" + c.click;
    QString selected;
    // Starts as the opposite of what is expected, so the check below fails if the dialog steps
    // never run.
    bool okEnabled = !c.okEnabled;
    whenShown<TfrmTimelineChoose>([&](TfrmTimelineChoose *d) {
      // The click comes before the typing, so the filter meets an existing selection and has to
      // keep or lose it.
      if (*c.click) {
        const auto found = d->lstTimelines->findItems(QString::fromLatin1(c.click), Qt::MatchExactly);
        if (!found.isEmpty())
          PickerClickEntry(d->lstTimelines, d->lstTimelines->row(found.first()));
      }
      // The keys arrive one by one, so a selection also has to survive the shorter filters on the
      // way, such as "m" before "ma".
      QTest::keyClicks(d->edFilter, QString::fromLatin1(c.filter));
      selected = d->SelectedName();
      okEnabled = d->btOk->isEnabled();
      QTest::mouseClick(c.ok ? static_cast<QWidget *>(d->btOk) : d->btCancel, Qt::LeftButton);
      if (d->isVisible())  // OK was disabled
        d->btCancel->click();
    });
    TPicker window;
    EXPECT_EQ(window.ChooseByName(collection, QString::fromLatin1(c.given)), QString::fromLatin1(c.result)) << label;
    EXPECT_EQ(selected, QString::fromLatin1(c.selectedAfterFilter)) << label;
    EXPECT_EQ(okEnabled, c.okEnabled) << label;
  }
}

TEST(NamePickers, FilterSelectionOkAndCancelOverTimelines) {
  pSetEnglish();
  TPickerTimelines f;
  // In the "xyz" row Main is clicked and then filtered away. The click on the disabled OK does
  // nothing, the dialog is closed by Cancel, and Finale comes back instead of Main.
  RunNameCases<TfrmTimelineChoose>(f.timelines, {
      // a filter that still lists the selected timeline keeps it, the first entry included
      {"", "ma", "Main", true, "Main", true, "Main"},
      {"", "in", "Intro", true, "Intro", true, "Intro"},
      // a filter that loses it leaves nothing selected, OK disabled: the given name comes back
      {"Finale", "xyz", "Main", true, "", false, "Finale"},
      // the given name is preselected; Cancel returns it, also when empty
      {"Main", "", "", false, "Main", true, "Main"},
      {"", "", "Intro", false, "Intro", true, ""},
      // a name not listed selects nothing
      {"Gone", "", "", true, "", false, "Gone"},
  });
}

TEST(NamePickers, FilterSelectionOkAndCancelOverTimelineLists) {
  pSetEnglish();
  TPickerTimelines f;
  // "DAY" finds Saturday, so the filter ignores case; "fri" leaves only Friday and so drops the
  // selected Gala.
  RunNameCases<TfrmTimelineListChoose>(f.lists, {
      {"", "DAY", "Saturday", true, "Saturday", true, "Saturday"},
      {"Gala", "fri", "Gala", true, "", false, "Gala"},
      {"Friday", "", "", false, "Friday", true, "Friday"},
      {"", "", "Gala", true, "Gala", true, "Gala"},
  });
}

TEST(NamePickers, NoTimelinesGivesAnEmptyListOkDisabledAndTheGivenName) {
  pSetEnglish();
  TTimelines none;
  // Both start values contradict the checks below, so they show that the dialog was really opened.
  int rows = -1;
  bool okEnabled = true;
  whenShown<TfrmTimelineChoose>([&](TfrmTimelineChoose *d) {
    rows = d->lstTimelines->count();
    okEnabled = d->btOk->isEnabled();
    QTest::mouseClick(d->btOk, Qt::LeftButton);
    if (d->isVisible())
      d->btCancel->click();
  });
  EXPECT_EQ(TimelineChooseByName(none, QStringLiteral("Kept")), QStringLiteral("Kept"));
  EXPECT_EQ(rows, 0);
  EXPECT_FALSE(okEnabled);
}

TEST(NamePickers, ADoubleClickChoosesAndTheCaptionsComeFromTheTables) {
  pSetEnglish();
  TPickerTimelines f;
  QString caption, listCaption;
  whenShown<TfrmTimelineChoose>([&](TfrmTimelineChoose *d) {
    caption = d->windowTitle();
    // The rectangle is taken once, before the first click, so the click and the double-click hit
    // the same spot.
    const QRect r = d->lstTimelines->visualItemRect(d->lstTimelines->item(2));
    QTest::mouseClick(d->lstTimelines->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(d->lstTimelines->viewport(), Qt::LeftButton, {}, r.center());
    if (d->isVisible())  // the double-click did not choose
      d->btCancel->click();
  });
  // The given name is empty, so Finale can only come from the double-click; the fallback to Cancel
  // would return an empty name.
  EXPECT_EQ(TimelineChooseByName(f.timelines, QString()), QStringLiteral("Finale"));
  EXPECT_EQ(caption, lTimelineChoose);
  whenShown<TfrmTimelineChoose>([&](TfrmTimelineChoose *d) {
    listCaption = d->windowTitle();
    d->btCancel->click();
  });
  EXPECT_EQ(TimelineListChooseByName(f.lists, QStringLiteral("Gala")), QStringLiteral("Gala"));
  EXPECT_EQ(listCaption, lTimelineListChoose);
}

}  // namespace
