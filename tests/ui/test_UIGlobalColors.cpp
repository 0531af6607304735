/*
 * Checks that UpdateColors turns the skin name in wpSkinName into the UI colour globals, the
 * active style and the application palette. A table drives the three named skins; plain tests
 * cover names that give the system look, a refused style and the choice of a readable mark colour.
 * The name and the colours are global, so a test that picks a named skin clears it and calls
 * UpdateColors again at its end.
 */
#include "ui/UIGlobalColors.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <gtest/gtest.h>

namespace {
// RRGGBB as written in the skin tables, to the stored colour form (red in the low byte).
TColor rgb(uint32_t rrggbb) { return RgbToColor(rrggbb); }
// Red stays in the high byte and alpha is full: 0x37474F gives 0xFF37474F here but 0x4F4737 from
// rgb().
TColor32 argb(uint32_t rrggbb) { return 0xFF000000u | rrggbb; }

// thumb32 and thumb are separate because the two forms of the thumb colour differ in each skin,
// unlike the other pairs.
struct SkinCase {
  const char *skin;
  uint32_t back, text, slider, thumb32, thumb, focus, disable, highlight;
};

class SkinColors : public ::testing::TestWithParam<SkinCase> {
protected:
  // Runs after failed checks too, so no skin reaches the next case.
  void TearDown() override {
    wpSkinName.clear();
    UpdateColors();
  }
};
} // namespace

TEST_P(SkinColors, GivesTheSkinTable) {
  const SkinCase c = GetParam();
  wpSkinName = c.skin;
  for (int run = 0; run < 2; ++run) { // the same name twice gives the same values
    UpdateColors();
    EXPECT_EQ(UIBackColor32, argb(c.back));
    EXPECT_EQ(UIBackColor, rgb(c.back));
    EXPECT_EQ(UITextColor32, argb(c.text));
    EXPECT_EQ(UITextColor, rgb(c.text));
    EXPECT_EQ(UISliderColor32, argb(c.slider));
    EXPECT_EQ(UIThumbColor32, argb(c.thumb32));
    EXPECT_EQ(UIThumbColor, rgb(c.thumb));
    EXPECT_EQ(UIFocusColor32, argb(c.focus));
    EXPECT_EQ(UIFocusColor, rgb(c.focus));
    EXPECT_EQ(UIDisableColor32, argb(c.disable));
    EXPECT_EQ(UIDisableColor, rgb(c.disable));
    EXPECT_EQ(UIHighlightColor, rgb(c.highlight));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Skins, SkinColors,
    ::testing::Values(
        SkinCase{"light", 0xF3F3F3, 0x000000, 0xC0C0C0, 0x000000, 0x808080, 0x91C2EA, 0x808080, 0x91C2EA},
        SkinCase{"dark", 0x37474F, 0xFFFFFF, 0x1B282E, 0xFFFFFF, 0x1B282E, 0x7DACA8, 0x1B282E, 0x00FF00},
        SkinCase{"xdark", 0x000000, 0xFFFFFF, 0x333333, 0xFFFFFF, 0x000000, 0x0062B1, 0x000000, 0x00FF00}));

TEST(Skins, StandardControlsFollowTheStyle) {
  wpSkinName = "dark";
  UpdateColors();
  EXPECT_EQ(TStyleManager::ActiveStyleName(), "KorvaneDark");
  const QPalette p = QApplication::palette();
  EXPECT_EQ(p.color(QPalette::Base), QColor(0x4B5A62));
  EXPECT_EQ(p.color(QPalette::Text), QColor(0xFFFFFF));
  EXPECT_EQ(p.color(QPalette::Button), QColor(0x37474F));
  EXPECT_EQ(TStyleManager::GetSystemColor(clWindow), rgb(0x4B5A62));
  wpSkinName.clear();
  UpdateColors();
}

TEST(Skins, AnyOtherNameGivesTheSystemLook) {
  // Upper and lower case count: "Dark" does not select "dark".
  for (const char *name : {"", "Dark", "windows"}) {
    wpSkinName = name;
    UpdateColors();
    EXPECT_EQ(TStyleManager::ActiveStyleName(), "Windows");
    // The stored colours are system constants here, so only the 32-bit ones can be compared with
    // palette values directly; ResolveColor turns a constant into its palette colour.
    EXPECT_EQ(UIHighlightColor, clHighlight) << name;
    EXPECT_EQ(UIBackColor, clBtnFace);
    EXPECT_EQ(UIThumbColor, cl3DDkShadow);
    const QPalette system = QApplication::style()->standardPalette();
    EXPECT_EQ(UIBackColor32, system.color(QPalette::Button).rgb() | 0xFF000000u);
    EXPECT_EQ(UIThumbColor32, system.color(QPalette::Dark).rgb() | 0xFF000000u);
    EXPECT_EQ(UIFocusColor32, system.color(QPalette::Highlight).rgb() | 0xFF000000u);
    EXPECT_EQ(ResolveColor(clHighlight), system.color(QPalette::Highlight));
  }
}

TEST(Skins, UnknownStyleKeepsTheCurrentOne) {
  wpSkinName = "xdark";
  UpdateColors();
  // xdark is set first so that a fall back to the default style would be noticed.
  EXPECT_FALSE(TStyleManager::TrySetStyle("KorvaneNeon"));
  EXPECT_EQ(TStyleManager::ActiveStyleName(), "KorvaneSuperDark");
  wpSkinName.clear();
  UpdateColors();
}

// A mark keeps its colour where it shows on its background; one lost on it (equal or nearly so)
// becomes black or white, whichever stands out.
TEST(Skins, AMarkIsNeverDrawnInItsBackgroundColour) {
  // 0x808080 is 2 per channel away from 0x828282 and counts as lost; 0x1B282E is 28 to 33 away
  // from 0x37474F and is kept.
  const struct {
    uint32_t color, back, want;
  } cases[] = {{0xFFFFFF, 0x37474F, 0xFFFFFF}, {0x1B282E, 0x37474F, 0x1B282E}, {0x000000, 0x000000, 0xFFFFFF},
               {0xF3F3F3, 0xF3F3F3, 0x000000}, {0x808080, 0x828282, 0x000000}, {0x336699, 0x336699, 0xFFFFFF},
               {0x000000, 0x303030, 0x000000}};
  for (const auto &c : cases)
    EXPECT_EQ(ReadableOn(argb(c.color), argb(c.back)), argb(c.want)) << std::hex << c.color << " on " << c.back;
}
