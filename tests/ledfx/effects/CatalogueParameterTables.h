/*
 * Holds one constant array per effect, with each parameter's expected values as plain text beside
 * a value kind. The kind tells a reader how to take the two texts: as a pair of bounds and a
 * number, as a list of options and an index into it, or as a bare value. The arrays share the row
 * type but no data, so an option list used by several effects is repeated in full and has to be
 * edited in each place. Nothing here runs or changes. A test walks the rows of one array in order,
 * and the position of a row is part of what is expected.
 */
#pragma once
// The parameters of every effect of the catalogue as the operator finds them in the effect
// parameters window: name, value type, range or option list, and default, in the order shown.
// Written out here row by row, apart from the effects' own declarations, so that a changed name,
// range or default in a declaration fails its effect's case. A row with a null range and default
// (the font lists, made from the screen's fonts) is checked by the caller.

#include "ledfx/engine/SuperFastEffectParameter.h"

// One expected row. The fields are initialised by position, so a new or moved field means changing
// the rows of all the tables below. The pointers refer to string literals, which live as long as
// the program, so a row can be copied freely and owns nothing.
struct TExpectedParameter {
  // The label exactly as the effect declares it, including case and unusual spellings. Correcting
  // a label on one side alone makes the two differ.
  const char *Name;
  // Decides how Range and Default are written, so a changed kind usually means rewriting both
  // texts.
  TSuperFastEffectValueType Kind;
  // For evtInteger the lowest and highest value, as in "1,100". For evtListOption the options
  // separated by commas, with double quotes around those that contain spaces in the raw literals.
  // An empty string is still an expected value. Null is different: it leaves the row to the caller
  // and must be tested before the pointer is read as text.
  const char *Range;
  // Text for all kinds: a number, a true or false word, three comma-separated numbers for a
  // colour, or a zero-based index for an option list. The index counts options and is not the
  // option's own text.
  const char *Default;
};

inline constexpr TExpectedParameter kBallsParameters[] = {
    {"Count", evtInteger, "1,100", "3"},
    {"Size", evtInteger, "1,50", "1"},
};

inline constexpr TExpectedParameter kFireParameters[] = {
    {"Audio", evtBoolean, "", "false"},
    {"Direction", evtListOption, "Bottom->Top,Top->Bottom", "0"},
    {"Color", evtListOption, "Red,Green,Blue", "0"},
    {"Fire count", evtInteger, "5,200", "20"},
};

inline constexpr TExpectedParameter kFixedColorParameters[] = {
    {"Use audio", evtBoolean, "", "false"},
    {"Bass", evtBoolean, "", "false"},
    {"Mid", evtBoolean, "", "false"},
    {"Treble", evtBoolean, "", "false"},
    {"Strobe", evtInteger, "0,10", "0"},
};

// Ten styles, indices 0 to 9. The raw literal lets the quoted names stand without escapes;
// "Clockwise with moving center" is a single option, index 4, and plain Left comes after both
// moving-center entries as index 6.
inline constexpr TExpectedParameter kRadarParameters[] = {
    {"Style", evtListOption, R"(Left<->Right,Up<->Down,Clockwise,Counterclockwise,"Clockwise with moving center","Counterclockwise with moving center",Left,Right,Up,Down)", "0"},
    {"Line width", evtInteger, "1,180", "1"},
    {"Step", evtInteger, "1,10", "1"},
    {"Split", evtBoolean, "", "false"},
    {"Background", evtColor, "", "0,0,0"},
};

// The colour list is the same text as in kScrollParameters under another label, so a colour added
// to both effects has to be added to both tables.
inline constexpr TExpectedParameter kPlasmaParameters[] = {
    {"Plasma color", evtListOption, "RGB,Red,Green,Blue,Red/Green,Red/Blue,Green/Blue,Grayscale,Psycodelic,Zebra,Custom", "0"},
    {"Size", evtInteger, "1,100", "20"},
    {"Step", evtInteger, "1,10", "1"},
    {"Dinamic", evtBoolean, "", "false"},
};

// The space after the comma before "Horizontal symetric" belongs to the literal, as does the
// capital in "False". A comparison of the raw text would notice either being tidied.
inline constexpr TExpectedParameter kScrollParameters[] = {
    {"Style", evtListOption, R"(Horizontal,Vertical,"Diagonal left","Diagonal right", "Horizontal symetric","Vertical symetric",Circle,Hyperbola)", "0"},
    {"Scroll color", evtListOption, "RGB,Red,Green,Blue,Red/Green,Red/Blue,Green/Blue,Grayscale,Psycodelic,Zebra,Custom", "0"},
    {"Reverse", evtBoolean, "", "False"},
    {"Size", evtInteger, "1,100", "20"},
};

// Direction starts at index 3, which is Right->Left, the last of the four. The rotation options
// are themselves numbers, yet the default is still an index: "0" selects the option 0, while 90
// would be written "1". Position is the one range here that goes below zero. The font row has null
// range and default, so a loop over this table has to treat it apart.
inline constexpr TExpectedParameter kScrollingTextParameters[] = {
    {"Direction", evtListOption, "Top->Bottom, Bottom->Top, Left->Right, Right->Left", "3"},
    {"Text rotation", evtListOption, "0,90,180,270", "0"},
    {"Static", evtBoolean, "", "false"},
    {"Size", evtInteger, "1,50", "16"},
    {"Sine", evtInteger, "0,10", "0"},
    {"Sine step", evtInteger, "1,20", "5"},
    {"Sine static", evtBoolean, "", "false"},
    {"Step", evtInteger, "1,10", "2"},
    {"Position", evtInteger, "-100,100", "-3"},
    {"Test date time", evtBoolean, "", "false"},
    {"Text", evtFreeText, "100", "Korvane"},
    {"Text font", evtListOption, nullptr, nullptr},
    {"Scale X", evtInteger, "20,300", "100"},
    {"Scale Y", evtInteger, "20,300", "100"},
};

// Text is both an option of Style, at index 8, and the label of a free text row further down. The
// font row is null, as in kScrollingTextParameters.
inline constexpr TExpectedParameter kShapesParameters[] = {
    {"Style", evtListOption, R"("Open Rectangle","Filled Rectangle","OpenCircle","Filled Circle", "Open Diamond","Filled Diamond","Open Star","Filled Star",Text,Heart)", "0"},
    {"Count", evtInteger, "1,100", "1"},
    {"Size", evtInteger, "1,50", "2"},
    {"Step", evtInteger, "1,20", "2"},
    {"Text", evtFreeText, "100", "Korvane"},
    {"Text font", evtListOption, nullptr, nullptr},
    {"Only chars", evtBoolean, "", "False"},
    {"Align", evtBoolean, "", "False"},
};

inline constexpr TExpectedParameter kStarwarsParameters[] = {
    {"Count", evtInteger, "1,300", "100"},
};

inline constexpr TExpectedParameter kVUParameters[] = {
    {"Real audio", evtBoolean, "", "false"},
    {"Direction", evtListOption, "Bottom->Top,Top->Bottom,Right->Left,Left->Right", "0"},
    {"Bar width", evtInteger, "1,100", "2"},
    {"Hold time", evtInteger, "0,60", "20"},
    {"Fall delay", evtInteger, "1,50", "1"},
    {"Min color", evtColor, "", "0,255,0"},
    {"Max color", evtColor, "", "255,0,0"},
    {"Max position", evtInteger, "0,150", "0"},
};

inline constexpr TExpectedParameter kWaterfallParameters[] = {
    {"Direction", evtListOption, "Up->Down, Down->Up, Left->Right, Right->Left", "0"},
    {"Count", evtInteger, "1,100", "20"},
    {"Size", evtInteger, "1,15", "3"},
    {"Step", evtInteger, "1,15", "1"},
};

inline constexpr TExpectedParameter kCrossFaderParameters[] = {
    {"Direction", evtListOption, "Vertical,Horizontal", "0"},
    {"Bar width", evtInteger, "1,20", "2"},
    {"Increase", evtInteger, "0,5", "0"},
    {"Step", evtInteger, "1,3", "1"},
    {"Random", evtBoolean, "", "false"},
};

inline constexpr TExpectedParameter kChessParameters[] = {
    {"Change time", evtInteger, "2,100", "20"},
    {"Size", evtInteger, "1,75", "2"},
    {"Color 2", evtColor, "", "0,0,0"},
};

inline constexpr TExpectedParameter kEscapeParameters[] = {
    {"Count", evtInteger, "1,100", "1"},
    {"Size", evtInteger, "1,10", "1"},
};

inline constexpr TExpectedParameter kTrianglesParameters[] = {
    {"Count", evtInteger, "1,100", "1"},
    {"Join points", evtBoolean, "", "false"},
};

inline constexpr TExpectedParameter kWalkingPixelsParameters[] = {
    {"Count", evtInteger, "1,100", "1"},
    {"Fade In", evtInteger, "0,50", "0"},
};

inline constexpr TExpectedParameter kArrowParameters[] = {
    {"Angle", evtInteger, "10,200", "20"},
    {"Direction", evtListOption, "Up->Down, Down->Up, Left->Right, Right->Left", "0"},
    {"Count", evtInteger, "1,100", "2"},
    {"Step", evtInteger, "2,15", "2"},
    {"Line width", evtInteger, "2,25", "10"},
    {"Center offset", evtInteger, "0,25", "5"},
};

// The same four directions as in kArrowParameters but in another order: index 0 is Left->Right
// here and Up->Down there. An index therefore cannot be carried from one table to another.
inline constexpr TExpectedParameter kSineParameters[] = {
    {"Direction", evtListOption, "Left->Right, Right->Left, Up->Down, Down->Up", "0"},
    {"Step", evtInteger, "1,50", "3"},
    {"Amplitude", evtInteger, "10,100", "100"},
};

inline constexpr TExpectedParameter kAccumulateParameters[] = {
    {"Direction", evtListOption, "Left->Right,Right->Left,Top->Bottom,Bottom->Top", "0"},
    {"Line width", evtInteger, "1,20", "2"},
    {"Stop at end", evtBoolean, "", "false"},
};

// Timer is index 2 of Direction. The default angle step of 45 sits on its upper bound, so lowering
// that bound would put the default out of range.
inline constexpr TExpectedParameter kSpiralParameters[] = {
    {"Direction", evtListOption, "Clockwise,Counterclockwise,Timer", "0"},
    {"Direction timer", evtInteger, "1,15", "2"},
    {"Angle step", evtInteger, "5,45", "45"},
    {"Point size", evtInteger, "1,50", "1"},
    {"Line count", evtInteger, "4,12", "6"},
    {"Point count", evtInteger, "2,50", "20"},
    {"Distance to center", evtInteger, "0,100", "0"},
};

// The direction rows match kSpiralParameters, but Angle step has its own limits: it may go down to
// 1 and starts at 5.
inline constexpr TExpectedParameter kRotatingCubesParameters[] = {
    {"Direction", evtListOption, "Clockwise,Counterclockwise,Timer", "0"},
    {"Direction timer", evtInteger, "1,15", "2"},
    {"Angle step", evtInteger, "1,45", "5"},
    {"Size", evtInteger, "2,50", "10"},
    {"Count", evtInteger, "1,50", "1"},
    {"Align", evtBoolean, "", "False"},
    {"Angle increase", evtInteger, "0,45", "0"},
    {"Audio", evtBoolean, "", "False"},
};

inline constexpr TExpectedParameter kAudioBallsBassMidTrebleParameters[] = {
    {"Bass", evtBoolean, "", "true"},
    {"Bass max size", evtInteger, "5,300", "60"},
    {"Bass color", evtColor, "", "0,255,255"},
    {"Mid", evtBoolean, "", "true"},
    {"Mid max size", evtInteger, "5,300", "40"},
    {"Mid color", evtColor, "", "128,0,128"},
    {"Treble", evtBoolean, "", "true"},
    {"Treble max size", evtInteger, "5,300", "20"},
    {"Treble color", evtColor, "", "255,255,0"},
};

inline constexpr TExpectedParameter kAudioCornersParameters[] = {
    {"Style", evtListOption, R"("All sides",Down,Up)", "0"},
    {"Max line width", evtInteger, "1,20", "5"},
    {"Bass", evtBoolean, "", "true"},
    {"Mid", evtBoolean, "", "false"},
    {"Treble", evtBoolean, "", "false"},
};

inline constexpr TExpectedParameter kMosaicParameters[] = {
    {"Count X", evtInteger, "2,50", "3"},
    {"Count Y", evtInteger, "2,50", "3"},
    {"Color 1", evtColor, "", "255,0,0"},
    {"Color 2", evtColor, "", "255,0,255"},
    {"Color 3", evtColor, "", "255,0,200"},
    {"Color 4", evtColor, "", "160,0,255"},
    {"Color 5", evtColor, "", "255,60,0"},
    {"Color 6", evtColor, "", "240,40,0"},
    {"Move", evtBoolean, "", "false"},
};

inline constexpr TExpectedParameter kPizzaSliceParameters[] = {
    {"Direction", evtListOption, "Clockwise,Counterclockwise,Timer", "0"},
    {"Direction timer", evtInteger, "1,15", "2"},
    {"Style", evtListOption, R"("Sine","Adjust size","Audio")", "0"},
    {"Count", evtInteger, "1,50", "3"},
    {"Step", evtInteger, "1,60", "1"},
    {"Precision", evtInteger, "1,12", "1"},
    {"Line width", evtInteger, "1,180", "5"},
    {"Tonwell frequency", evtInteger, "0,15", "2"},
};

// The upper bound of Color count, 6, equals the number of colour rows that follow. Raising it
// would call for further rows to match.
inline constexpr TExpectedParameter kScrollBarParameters[] = {
    {"Direction", evtListOption, "Right,Left,Down,Up", "0"},
    {"Step", evtInteger, "1,20", "1"},
    {"Line width", evtInteger, "1,50", "10"},
    {"Color count", evtInteger, "2,6", "2"},
    {"Color 1", evtColor, "", "0,255,0"},
    {"Color 2", evtColor, "", "128,0,128"},
    {"Color 3", evtColor, "", "0,0,255"},
    {"Color 4", evtColor, "", "255,255,0"},
    {"Color 5", evtColor, "", "255,0,0"},
    {"Color 6", evtColor, "", "255,255,255"},
};

inline constexpr TExpectedParameter kWaveParameters[] = {
    {"Direction", evtListOption, "Horizontal,Vertical", "0"},
    {"Line width", evtInteger, "1,50", "2"},
    {"Sections", evtInteger, "2,20", "2"},
};

inline constexpr TExpectedParameter kOpenCloseParameters[] = {
    {"Direction", evtListOption, R"("Open Horizontal","Open Vertical","Close Horizontal","Close Vertical","Horizontal loop","Vertical loop")", "0"},
    {"Step", evtInteger, "1,20", "1"},
    {"Line width", evtInteger, "1,50", "2"},
    {"Audio", evtBoolean, "", "false"},
    {"Stop at end", evtBoolean, "", "false"},
};

// Stop at end starts as true here, whereas kAccumulateParameters and kOpenCloseParameters expect
// false under the same label. The font row is again left to the caller.
inline constexpr TExpectedParameter kCharsParameters[] = {
    {"Interval", evtInteger, "1,600", "1"},
    {"Chars", evtFreeText, "100", "9876543210"},
    {"Text font", evtListOption, nullptr, nullptr},
    {"Font size", evtInteger, "5,60", "10"},
    {"Random on audio", evtBoolean, "", "false"},
    {"Static", evtBoolean, "", "false"},
    {"Stop at end", evtBoolean, "", "true"},
    {"Split", evtBoolean, "", "false"},
    {"Distribute when split", evtBoolean, "", "false"},
    {"Invert horizontal", evtBoolean, "", "false"},
    {"Invert vertical", evtBoolean, "", "false"},
};

inline constexpr TExpectedParameter kYoYoParameters[] = {
    {"Style", evtListOption, R"("Start left","Start right","Start top","Start bottom")", "0"},
    {"Step", evtInteger, "1,10", "1"},
};

inline constexpr TExpectedParameter kVerticesParameters[] = {
    {"Count", evtInteger, "1,10", "1"},
};

inline constexpr TExpectedParameter kGIFParameters[] = {
    {"GIF", evtGifFile, "", ""},
    {"Use colors", evtBoolean, "", "false"},
};

inline constexpr TExpectedParameter kScreenCaptureParameters[] = {
    {"Screen area", evtScreenArea, "", "0,0,20,20"},
    {"Use colors", evtBoolean, "", "false"},
};

// The default pattern has 25 characters, one for each cell of the default 5 by 5 size, so the
// three rows have to change together. Width and height use the separate kind evtHiddenInteger
// though their bounds are written like those of evtInteger. The two direction lists differ in
// their second and third options; the defaults 1 and 4 mean Right for X and Sine for Y.
inline constexpr TExpectedParameter kPatternParameters[] = {
    {"Pattern Width", evtHiddenInteger, "1,1000", "5"},
    {"Pattern Height", evtHiddenInteger, "1,1000", "5"},
    {"Pattern", evtPattern, "", "XXXXXXXXXXXAAAXXXXXXXXXXX"},
    {"Direction X", evtListOption, "Stop,Right,Left,Timer,Sine", "1"},
    {"Direction Y", evtListOption, "Stop,Up,Down,Timer,Sine", "4"},
    {"Direction timer", evtInteger, "1,15", "2"},
};
