// The arithmetic of the drawn controls: grid cells and hit test, text colour on a tile, the
// auto-scroll's steps, the fader's value clamp, key acceleration, layout and presets.
#include <gtest/gtest.h>

#include "ui/ControlsMath.h"

namespace {

TButtonGridGeometry grid(int width, int height, int cols, int rows) {
  TButtonGridGeometry g;
  g.Width = width;
  g.Height = height;
  g.Cols = cols;
  g.Rows = rows;
  return g;
}

// Twelve columns in 800: 800 div 12 + 1 is 67, twelve of those are 804, so the correction of -4
// leaves 63 for the last. A fixed size is taken as it is, with no correction, even where 16 x 100
// exceeds the room.
TEST(ButtonGridGeometry, CellsShareTheWidthAndTheLastIsNarrower) {
  struct Case {
    int usable, count, fixed, size, last;
  } cases[] = {
      {800, 16, 0, 51, 35},   // 800 div 16 + 1, correction 800 - 816
      {800, 1, 0, 800, 800},  // one column takes everything
      {800, 12, 0, 67, 63},
      {800, 16, 100, 100, 100},
  };
  for (const Case &c : cases) {
    const TGridAxis a = GridAxis(c.usable, c.count, c.fixed);
    EXPECT_EQ(a.Size, c.size) << c.usable << "/" << c.count;
    EXPECT_EQ(a.Size + a.LastCorrection, c.last) << c.usable << "/" << c.count;
  }
  const TButtonGridGeometry g = grid(800, 60, 16, 1);
  // The fifteen columns before it take 15 x 51 = 765, leaving 35 of the 800.
  EXPECT_EQ(g.CellRect(15, 0), QRect(765, 0, 35, 60));
}

TEST(ButtonGridGeometry, HitTestGivesASharedEdgeToTheLeftOrUpperCell) {
  // Column 1 is drawn from x 51, yet a hit at 51 still counts for column 0 and 52 is the first for
  // column 1; rows behave alike.
  const TButtonGridGeometry g = grid(800, 100, 16, 2);  // cells 51 x 51, last row 49
  struct Case {
    int px, py, x, y;
  } cases[] = {{0, 0, 0, 0},   {51, 10, 0, 0},  {52, 10, 1, 0},   {51, 51, 0, 0},
               {51, 52, 0, 1}, {799, 99, 15, 1}, {800, 10, -1, -1}, {10, 101, -1, -1}};
  for (const Case &c : cases) {
    int x, y;
    // An expected x of -1 also stands for a miss. Both outputs start uninitialised, so CellAt has
    // to set them to -1 itself when it returns false.
    EXPECT_EQ(g.CellAt(c.px, c.py, x, y), c.x >= 0) << c.px << "," << c.py;
    EXPECT_EQ(x, c.x) << c.px << "," << c.py;
    EXPECT_EQ(y, c.y) << c.px << "," << c.py;
  }
  // The right arrow zone holds no cell.
  TButtonGridGeometry nav = grid(800, 60, 16, 1);
  nav.HorizontalNavigation = true;
  int x, y;
  EXPECT_FALSE(nav.CellAt(770, 10, x, y));
  EXPECT_FALSE(nav.CellAt(20, 10, x, y));
  EXPECT_TRUE(nav.CellAt(40, 10, x, y));
  EXPECT_EQ(x, 0);
}

TEST(ButtonGridGeometry, ScrollingOnlyWithFixedColumnsWiderThanTheControl) {
  TButtonGridGeometry g = grid(400, 60, 16, 1);
  EXPECT_EQ(g.ClampHorizontalPosition(-100), 0);  // shared widths never scroll
  g.ButtonWidth = 100;
  EXPECT_EQ(g.ClampHorizontalPosition(50), 0);
  EXPECT_EQ(g.ClampHorizontalPosition(-100), -100);
  // Sixteen columns of 100 make 1600, so the furthest position is 400 - 1600 - 80 = -1280;
  // positions run from there up to 0.
  EXPECT_EQ(g.ClampHorizontalPosition(-5000), 400 - 1600 - 80);
}

TEST(DrawnText, BrightnessDecidesBlackOrWhite) {
  // The channels add up: red's 57 and green's 112 give yellow 169, and blue's 22 brings white to
  // 191. The change to black text lies above 112 and no higher than 169; these cases do not fix it
  // closer.
  struct Case {
    TColor color;
    int brightness;
    bool black;
  } cases[] = {
      {RGBColor(255, 255, 0), 169, true},  {RGBColor(255, 255, 255), 191, true},
      {RGBColor(255, 0, 0), 57, false},    {RGBColor(0, 255, 0), 112, false},
      {RGBColor(0, 0, 255), 22, false},    {RGBColor(0, 0, 0), 0, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(DrawnTextBrightness(c.color), c.brightness) << std::hex << c.color;
    EXPECT_EQ(DrawnTextIsBlack(c.color), c.black) << std::hex << c.color;
  }
  // Red is the low byte: the same bytes the other way round are blue.
  EXPECT_NE(DrawnTextBrightness(0x0000FF), DrawnTextBrightness(0xFF0000));
}

TEST(AutoScroll, StepsDoubleUpTo40AndTheIntervalShrinksTo20) {
  TAutoScrollStepper s;
  // Start returns a step at once without using up a doubling, so the first tick moves by 5 again.
  EXPECT_EQ(s.Start(-1), -5);  // the press itself
  std::vector<int> moves, intervals;
  for (int i = 0; i < 11; ++i) {
    // The interval is read before Tick because Tick shortens it; read afterwards, the list would
    // begin at 180. Eleven rounds are needed to see the floor: 200 less nine times 20 is 20, and
    // the eleventh stays there.
    intervals.push_back(s.Interval());
    moves.push_back(s.Tick());
  }
  EXPECT_EQ(moves, (std::vector<int>{-5, -10, -20, -40, -40, -40, -40, -40, -40, -40, -40}));
  EXPECT_EQ(intervals, (std::vector<int>{200, 180, 160, 140, 120, 100, 80, 60, 40, 20, 20}));
  s.Stop();
  EXPECT_EQ(s.Interval(), 200);
  // The step had grown to 40, so a 5 here shows that the stepper starts afresh after Stop; the
  // sign follows the direction passed in.
  EXPECT_EQ(s.Start(1), 5);
}

TEST(AutoScroll, DragTravelOfMoreThanFivePixelsStarts) {
  EXPECT_FALSE(DragTravelStarts(5));
  EXPECT_FALSE(DragTravelStarts(-5));
  EXPECT_TRUE(DragTravelStarts(6));
  EXPECT_TRUE(DragTravelStarts(-6));
}

TEST(FaderMath, ValuesClampAndFollowTheSlider) {
  // The lower limit is -1, not 0, so -1 passes unchanged and anything below it becomes -1.
  for (auto [in, out] : {std::pair{300, 255}, {-5, -1}, {-1, -1}, {0, 0}, {255, 255}})
    EXPECT_EQ(ClampFaderValue(in), out) << in;
  // The track runs from x 10 to 265, which is 255 pixels, so each pixel is one value: 137 - 10 =
  // 127. Positions beyond either end give the value of that end.
  for (auto [x, v] : {std::pair{5, 0}, {10, 0}, {265, 255}, {266, 255}, {11, 1}, {137, 127}})
    EXPECT_EQ(FaderValueAtX(x, 10, 265), v) << x;
}

TEST(FaderMath, HeldArrowKeysAccelerate) {
  TFaderKeyRepeat keys;
  EXPECT_EQ(keys.Step(1000), 1);  // the press
  std::vector<int> steps;
  for (int i = 1; i <= 8; ++i)
    steps.push_back(keys.Step(1000 + 30 * i));
  // The n-th repeat steps by n div 2, but at least 1: the third gives 1, the fourth 2, the eighth
  // 4.
  EXPECT_EQ(steps, (std::vector<int>{1, 1, 1, 2, 2, 3, 3, 4}));
  // A pause of 50 ms or more is a step of one, the count staying; a release starts over.
  EXPECT_EQ(keys.Step(2000), 1);
  // This is the ninth repeat, 9 div 2 = 4; had the paused step been counted, it would be 5.
  EXPECT_EQ(keys.Step(2030), 4);
  keys.Release();
  // Only 30 ms have passed, so without the release this would still be an accelerated step.
  EXPECT_EQ(keys.Step(2060), 1);
}

TEST(FaderMath, LayoutPlacesPresetsLabelsAndTrack) {
  // The arguments are the width, the number of presets and the value. The thumb's left edge goes
  // from 4 at value 0 to 4 + 180 at 255, covering the slider's full width.
  const TFaderLayout none = FaderLayout(200, 0, 0);
  EXPECT_EQ(none.Name, QRect(0, 0, 170, 12));
  EXPECT_EQ(none.Off, QRect(170, 0, 30, 12));
  EXPECT_EQ(none.Effect, QRect(135, 0, 30, 12));
  EXPECT_EQ(none.TrackBar, QRect(2, 13, 196, 32));
  EXPECT_EQ(none.Slider, QRect(10, 27, 180, 4));
  EXPECT_EQ(none.Thumb.left(), 4);
  EXPECT_EQ(none.Height, 50);
  EXPECT_EQ(none.Marks.front().left(), none.Slider.left());
  // Left plus width is compared because QRect::right() is one less than that sum.
  EXPECT_EQ(none.Marks.back().left() + none.Marks.back().width(), none.Slider.left() + none.Slider.width());
  const TFaderLayout full = FaderLayout(200, 0, 255);
  EXPECT_EQ(full.Thumb.left(), 2 + 2 + 180);
  // Four presets fit a row of 200 px (x 0, 36, 72, 108; 144 + 32 is not below 168), the fifth wraps.
  const TFaderLayout presets = FaderLayout(200, 5, 0);
  ASSERT_EQ(presets.Buttons.size(), 5u);
  EXPECT_EQ(presets.Buttons[3].left(), 108 + 3);
  EXPECT_EQ(presets.Buttons[4].topLeft(), QPoint(3, 33));
  // Two rows of presets, 33 pixels each, push the name and what follows it down.
  EXPECT_EQ(presets.Name.top(), 33 + 33);
}

TEST(FaderMath, PresetsAreThoseOfTheLastFixtureSharedOnesKeepingTheirPlace) {
  using L = std::vector<QStringList>;
  EXPECT_EQ(MergePresetNames(L{}), QStringList());
  EXPECT_EQ(MergePresetNames(L{{"Red", "Green", "Blue"}}), (QStringList{"Red", "Green", "Blue"}));
  // Green is missing from the last list and drops out, Red and Blue keep their order from the
  // first, and White, being new, goes to the end.
  EXPECT_EQ(MergePresetNames(L{{"Red", "Green", "Blue"}, {"Blue", "White", "Red"}}),
            (QStringList{"Red", "Blue", "White"}));
  EXPECT_EQ(MergePresetNames(L{{"Red"}, {"Open", "Star"}}), (QStringList{"Open", "Star"}));
}

// Captioned buttons that wrap: each row takes the buttons that fit at their needs, shares its
// spare room narrowest first, and a row never cuts a caption.
TEST(WrappedButtonRowMath, ARowTakesWhatFitsAndSharesItsRoomWithoutCuttingACaption) {
  struct TCase {
    const char *what;
    std::vector<int> needs;
    int room;
    std::vector<TRowPlace> places;
  } cases[] = {
      {"all fit: the narrow ones raised to one width, the pixel left to the first", {20, 50, 30}, 131,
       {{0, 0, 39}, {0, 41, 50}, {0, 93, 38}}},
      {"the fourth does not fit beside the others", {40, 40, 40, 40}, 130, {{0, 0, 42}, {0, 44, 42}, {0, 88, 42}, {1, 0, 130}}},
      {"even widths when every need is below the share", {10, 10}, 100, {{0, 0, 49}, {0, 51, 49}}},
      {"one wider than the row has a row of its own", {20, 300, 20}, 100, {{0, 0, 100}, {1, 0, 300}, {2, 0, 100}}},
      {"nothing", {}, 100, {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    // The 2 is the gap between buttons. In the first case 131 less two gaps is 127; the 50 is
    // above an even share and stays, and the other 77 splits into 39 and 38.
    const std::vector<TRowPlace> places = WrappedButtonRow(c.needs, c.room, 2);
    ASSERT_EQ(places.size(), c.places.size());
    for (size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ(places[i].Row, c.places[i].Row) << i;
      EXPECT_EQ(places[i].Left, c.places[i].Left) << i;
      EXPECT_EQ(places[i].Width, c.places[i].Width) << i;
      // A button may exceed the room, as the 300 in a row of 100 does, but it never gets less than
      // its need.
      EXPECT_GE(places[i].Width, c.needs[i]) << i;
    }
  }
}

} // namespace
