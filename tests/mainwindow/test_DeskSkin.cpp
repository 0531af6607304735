// The desk starts in the skin its configuration names and is readable from the first paint,
// without the Skin window having been opened: the style and the colour globals are the skin's,
// the windows that keep a copy of the colours have them, the parameter faders show their
// function and value, and every fader shows its knob where its level puts it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QTest>
#include <functional>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "common/QStringPrinter.h"
#include "interfaces/VandrelBarGraph.h"
#include "interfaces/VandrelInputInterface.h"
#include "interfaces/VandrelOutputInterface.h"
#include "interfaces/frDMXSignal.h"
#include "mainwindow/controls/classParameterFader.h"
#include "mainwindow/frKeyCommand.h"
#include "mainwindow/frMain.h"
#include "mainwindow/frSkin.h"
#include "model/ChannelDefinition.h"
#include "pads/componentPadView.h"
#include "bindings/frPlayback.h"
#include "ui/UIGlobalColors.h"
#include "ui/sBitBtn.h"
#include "ui/sTrackBar.h"
#include "ui/language.h"

namespace {

// The program-wide look before the case, given back after it: the next cases of the process
// start from the look they expect.
struct TSavedLook {
  const QString skin = wpSkinName;
  const TColor32 colors32[6] = {UIBackColor32,  UITextColor32,  UISliderColor32,
                                UIThumbColor32, UIFocusColor32, UIDisableColor32};
  const TColor colors[6] = {UIBackColor, UITextColor, UIThumbColor, UIFocusColor, UIDisableColor, UIHighlightColor};
  ~TSavedLook() {
    wpSkinName = QString();
    UpdateColors();  // the system's style and palette again
    wpSkinName = skin;
    TColor32 *const to32[6] = {&UIBackColor32,  &UITextColor32,  &UISliderColor32,
                               &UIThumbColor32, &UIFocusColor32, &UIDisableColor32};
    TColor *const to[6] = {&UIBackColor, &UITextColor, &UIThumbColor, &UIFocusColor, &UIDisableColor, &UIHighlightColor};
    for (int i = 0; i < 6; ++i) {
      *to32[i] = colors32[i];
      *to[i] = colors[i];
    }
  }
};

QString skinConfig(const QString &skin) {
  return QuietDeskConfig(QStringLiteral("skinname=\"%1\"").arg(skin.toHtmlEscaped()));
}

QRgb rgb(TColor32 c) { return c | 0xFF000000u; }

// Two colours an operator tells apart.
bool distinct(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) >= 48;
}

// The six 32-bit colours and the six platform colours a skin gives (RRGGBB), as the skin table
// of the desk says; a skin the desk does not know gives the system's look.
struct TSkinCase {
  QString configured;  // "skinname" in the configuration
  QString inForce;     // wpSkinName after the start
  QString style;
  bool system;
  QRgb back32, text32, slider32, thumb32, focus32, disable32;
  QRgb back, text, thumb, focus, disable, highlight;
};

std::vector<TSkinCase> skinCases() {
  std::vector<TSkinCase> cases = {
      {"dark", "dark", "KorvaneDark", false, 0x37474F, 0xFFFFFF, 0x1B282E, 0xFFFFFF, 0x7DACA8, 0x1B282E, 0x37474F,
       0xFFFFFF, 0x1B282E, 0x7DACA8, 0x1B282E, 0x00FF00},
      {"light", "light", "KorvaneLight", false, 0xF3F3F3, 0x000000, 0xC0C0C0, 0x000000, 0x91C2EA, 0x808080,
       0xF3F3F3, 0x000000, 0x808080, 0x91C2EA, 0x808080, 0x91C2EA},
      {"xdark", "xdark", "KorvaneSuperDark", false, 0x000000, 0xFFFFFF, 0x333333, 0xFFFFFF, 0x0062B1, 0x000000,
       0x000000, 0xFFFFFF, 0x000000, 0x0062B1, 0x000000, 0x00FF00},
  };
  // No skin: the skin window's "Off", and every name it does not offer.
  for (const QString &name : {QString(), QStringLiteral("Dark"), QStringLiteral("purple"), QString(10000, u'x'),
                              QStringLiteral("d\u00E1rk \u6697"), QStringLiteral(" dark")})
    cases.push_back({name, QString(), QStringLiteral("Windows"), true, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  return cases;
}

// The name of a case for messages (the long one shortened).
std::string caseName(const QString &skin) {
  return (QLatin1Char('"') + (skin.size() > 20 ? skin.left(8) + QStringLiteral("...(%1)").arg(skin.size()) : skin) +
          QLatin1Char('"'))
      .toStdString();
}

// An RGB par whose first function (in the show's parameter order) is its strobe, with channel
// descriptions for the "Parameter description" view.
QString rgbParShow() {
  return DeskShowXml(QStringLiteral(
      "<devices><device name=\"Par_1\" StartChannel=\"1\" ChannelCount=\"5\" StrobeAvailable=\"True\" "
      "StrobeChannel=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"2\" IsRGB=\"true\" CChannel=\"3\" "
      "MChannel=\"4\" YChannel=\"5\"><ChannelDescription><desc>Shutter</desc><desc>Intensity</desc>"
      "<desc>Red</desc><desc>Green</desc><desc>Blue</desc></ChannelDescription></device></devices>"));
}

// What a parameter fader shows, grabbed as pixels: its caption's ink in the part that names the
// function and in the part that says the value, in a colour other than the background.
void expectReadableCaption(TParameterFader &fader, const std::string &where) {
  const QImage image = fader.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb back = rgb(UIBackColor32);
  ASSERT_EQ(image.pixel(0, image.height() - 1) | 0xFF000000u, back) << where << ": the fader's background";
  const QString caption = fader.NameText();
  const QRect name = fader.Layout().Name;
  const QFontMetrics metrics(fader.font());
  const int colon = caption.lastIndexOf(QStringLiteral(": "));
  ASSERT_GT(colon, 0) << where;
  const int valueStart = metrics.horizontalAdvance(caption.left(colon + 2));
  const int valueEnd = metrics.horizontalAdvance(caption);
  EXPECT_LE(valueEnd, name.width()) << where << ": \"" << caption.toStdString() << "\" is cut";
  const auto inkBetween = [&](int from, int to) {
    int ink = 0;
    for (int y = name.top(); y <= name.bottom() && y < image.height(); ++y)
      for (int x = name.left() + from; x < name.left() + to && x < image.width(); ++x)
        ink += distinct(image.pixel(x, y), back) ? 1 : 0;
    return ink;
  };
  EXPECT_GT(inkBetween(0, valueStart - metrics.horizontalAdvance(QStringLiteral(": "))), 0)
      << where << ": no function name drawn";
  EXPECT_GT(inkBetween(valueStart, valueEnd), 0) << where << ": no value drawn";
  EXPECT_EQ(fader.toolTip(), caption) << where;
}

// A fader's picture: at the place its position puts the knob, the knob's colour; two knob lengths
// away, the background.
void expectKnobAtItsLevel(TsTrackBar &fader, const std::string &where) {
  ASSERT_GT(fader.Max(), fader.Min()) << where;
  const QImage image = fader.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int S = fader.TRACKBAR_BORDER_SMALL, T = fader.TRACKBAR_THUMB_BORDER;
  const bool vertical = fader.Orientation() == trVertical;
  const int length = vertical ? fader.height() : fader.width();
  const double travel = double(fader.Position() - fader.Min()) / (fader.Max() - fader.Min());
  const int along = T + S + int(travel * (length - 2 * S - 2 * T));
  const int away = along < length / 2 ? along + 4 * S : along - 4 * S;
  // Across the fader, the knob's far edge: clear of the track and of the tick marks.
  const int across = (vertical ? fader.width() : fader.height()) - T - 1;
  const auto at = [&](int a) { return (vertical ? image.pixel(across, a) : image.pixel(a, across)) | 0xFF000000u; };
  const QRgb back = rgb(fader.UseBgColor() ? Color32(fader.BgColor()) : UIBackColor32);
  const QRgb knob = rgb(ReadableOn(fader.isEnabled() ? UIThumbColor32 : UIDisableColor32, back));
  EXPECT_TRUE(distinct(knob, back)) << where;
  EXPECT_EQ(at(along), knob) << where << ": no knob at " << along << " of " << length;
  EXPECT_EQ(at(away), back) << where << ": the knob is also at " << away;
}

// A click at the middle of a fader, where the operator takes it to half its travel.
void clickMiddle(TsTrackBar &fader) {
  QTest::mouseClick(&fader, Qt::LeftButton, {}, fader.rect().center());
  const double travel = double(fader.Position() - fader.Min()) / (fader.Max() - fader.Min());
  EXPECT_NEAR(travel, 0.5, 0.1) << fader.objectName().toStdString();
}

}  // namespace

// The colour globals, the style, the windows that keep a copy of the colours and the skin chooser
// after a normal start, for every skin and for names the desk does not offer (no skin: the
// system's colours, resolved, never all 0).
TEST(DeskSkin, TheSkinOfTheConfigurationIsInForceFromTheStart) {
  TSavedLook saved;
  for (const TSkinCase &c : skinCases()) {
    const std::string where = caseName(c.configured);
    TDeskOptions options;
    options.Config = skinConfig(c.configured);
    TDeskHarness desk(options);
    TfrmMain &main = desk.Main();
    EXPECT_EQ(wpSkinName, c.inForce) << where;
    EXPECT_EQ(TStyleManager::ActiveStyleName(), c.style) << where;
    if (c.system) {
      EXPECT_EQ(UIBackColor32, Color32(clBtnFace)) << where;
      EXPECT_EQ(UITextColor32, Color32(clBtnText)) << where;
      EXPECT_EQ(UISliderColor32, Color32(clBtnShadow)) << where;
      EXPECT_EQ(UIThumbColor32, Color32(cl3DDkShadow)) << where;
      EXPECT_EQ(UIFocusColor32, Color32(clHighlight)) << where;
      EXPECT_EQ(UIDisableColor32, Color32(cl3DDkShadow)) << where;
      EXPECT_EQ(UIBackColor, clBtnFace) << where;
      EXPECT_EQ(UITextColor, clBtnText) << where;
      EXPECT_EQ(UIHighlightColor, clHighlight) << where;
    } else {
      const QRgb got32[6] = {UIBackColor32, UITextColor32, UISliderColor32, UIThumbColor32, UIFocusColor32,
                             UIDisableColor32};
      const QRgb want32[6] = {c.back32, c.text32, c.slider32, c.thumb32, c.focus32, c.disable32};
      const TColor got[6] = {UIBackColor, UITextColor, UIThumbColor, UIFocusColor, UIDisableColor, UIHighlightColor};
      const QRgb want[6] = {c.back, c.text, c.thumb, c.focus, c.disable, c.highlight};
      for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(got32[i], rgb(want32[i])) << where << " 32-bit colour " << i;
        EXPECT_EQ(got[i], RgbToColor(want[i])) << where << " colour " << i;
      }
    }
    // Resolved, back and text differ: nothing draws black on black.
    EXPECT_TRUE(distinct(rgb(UIBackColor32), rgb(UITextColor32))) << where;
    EXPECT_TRUE(distinct(ResolveColor(UIBackColor).rgb(), ResolveColor(UITextColor).rgb())) << where;
    EXPECT_TRUE(distinct(rgb(UIBackColor32), rgb(UIThumbColor32))) << where;
    // The standard controls are in the same style.
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Button).rgb(), rgb(UIBackColor32)) << where;

    // The windows that keep a copy of the colours got them at the start.
    ASSERT_TRUE(main.PadView) << where;
    EXPECT_EQ(main.PadView->Color(), UIBackColor) << where;
    EXPECT_EQ(main.PadView->ForeColor(), UITextColor) << where;
    EXPECT_EQ(main.PadView->HighlightColor(), UIFocusColor) << where;
    EXPECT_EQ(main.PadView->GridColor(), UIDisableColor) << where;
    ASSERT_TRUE(main.frmDMXSignal) << where;
    EXPECT_EQ(main.frmDMXSignal->output->Color(), UIBackColor) << where;
    EXPECT_EQ(main.frmDMXSignal->output->TextColor(), UITextColor) << where;
    EXPECT_EQ(main.frmDMXSignal->input->Color(), UIBackColor) << where;
    const QPalette keys = main.KeyCommandWindow().palette();
    EXPECT_EQ(keys.color(QPalette::Window), ResolveColor(UIBackColor)) << where;
    EXPECT_EQ(keys.color(QPalette::WindowText), ResolveColor(UITextColor)) << where;

    // The skin chooser shows the skin in force; closing it keeps it.
    main.show();
    QString chosen = QStringLiteral("none");
    whenShown<TfrmSkin>([&](TfrmSkin *w) {
      const std::pair<TsBitBtn *, const char *> buttons[] = {
          {w->btOff, ""}, {w->btWindowsLight, "light"}, {w->btWindowsDark, "dark"}, {w->btWindowsSuperDark, "xdark"}};
      for (const auto &[button, skin] : buttons)
        if (button->isChecked())
          chosen = QLatin1String(skin);
      w->close();
    });
    QAction *skinItem = main.findChild<QAction *>(QStringLiteral("mnuSkin"));
    ASSERT_TRUE(skinItem) << where;
    skinItem->trigger();
    EXPECT_EQ(chosen, c.inForce) << where;
    EXPECT_EQ(wpSkinName, c.inForce) << where;
  }
}

// The parameter faders of a selected RGB par, grabbed as pixels: each shows its function and its
// value in a colour other than its background, the first names the strobe, and the description
// view shows the channels' descriptions the same way.
TEST(DeskSkin, TheParameterFadersShowTheirFunctionAndValueFromTheStart) {
  TSavedLook saved;
  for (const char *skin : {"dark", "light", ""}) {
    const std::string where = caseName(QLatin1String(skin));
    TDeskOptions options;
    options.Config = skinConfig(QLatin1String(skin));
    TDeskHarness desk(options);
    TfrmMain &main = desk.Main();
    main.show();
    desk.OpenShowXml(rgbParShow());
    desk.ProcessEvents(20);
    ASSERT_TRUE(DeskClickFixture(main, QStringLiteral("Par_1"))) << where;
    ASSERT_TRUE(DeskTickUntil(desk, [&] { return main.parameterFaderBySequence[0] != nullptr; }, 400)) << where;
    desk.ProcessEvents(20);
    TParameterFader &first = *main.parameterFaderBySequence[0];
    EXPECT_EQ(first.ChannelType(), CHANNEL_STROBE) << where;
    EXPECT_TRUE(first.NameText().startsWith(GetChannelParameterDescription(CHANNEL_STROBE, wpLanguage)))
        << where << ": " << first.NameText().toStdString();
    int shown = 0;
    for (TParameterFader *f : main.parameterFaderBySequence)
      if (f) {
        ++shown;
        expectReadableCaption(*f, where + " " + f->NameText().toStdString());
      }
    EXPECT_GE(shown, 5) << where << ": strobe, dimmer and the three colours";

    auto *description = main.findChild<QAbstractButton *>(QStringLiteral("btDescription"));
    ASSERT_TRUE(description && description->isVisible()) << where;
    QTest::mouseClick(description, Qt::LeftButton, {}, description->rect().center());
    desk.ProcessEvents(20);
    QStringList descriptions;
    for (QObject *o : main.pnlD->children())
      if (auto *f = dynamic_cast<TParameterFader *>(o)) {
        descriptions << f->Description();
        expectReadableCaption(*f, where + " " + f->NameText().toStdString());
      }
    descriptions.sort();
    EXPECT_EQ(descriptions.join(u','), QStringLiteral("Blue,Green,Intensity,Red,Shutter")) << where;
  }
}

// The playback window's scene fader and master, the main window's master and the LED area's
// crossfader and dimmer, taken to half their travel by a click: each shows its knob there; the
// playback master's label says its level from the start.
TEST(DeskSkin, EveryFaderShowsItsKnobAtItsLevelFromTheStart) {
  TSavedLook saved;
  for (const char *skin : {"dark", "light", ""}) {
    const std::string where = caseName(QLatin1String(skin));
    TDeskOptions options;
    options.Config = skinConfig(QLatin1String(skin));
    TDeskHarness desk(options);
    TfrmMain &main = desk.Main();
    main.show();
    desk.OpenShowXml(DeskDimmerScenes({{"First", 0, 0, 200}}));
    for (const char *item : {"mnuPlaybackVisible", "mnuSuperLEDVisible"}) {
      QAction *a = main.findChild<QAction *>(QLatin1String(item));
      ASSERT_TRUE(a && a->isEnabled()) << item;
      if (!a->isCheckable() || !a->isChecked())
        a->trigger();
    }
    desk.ProcessEvents(50);
    ASSERT_TRUE(main.frmPlayback && main.frmPlayback->isVisible()) << where;
    auto *masterLabel = main.frmPlayback->findChild<QLabel *>(QStringLiteral("lbFadePlaybackMaster"));
    ASSERT_TRUE(masterLabel) << where;
    EXPECT_EQ(masterLabel->text(), QStringLiteral("100")) << where << ": the master stands at 100 %";

    std::vector<TsTrackBar *> faders{&main.frmPlayback->Fader(0), &main.frmPlayback->MasterFader()};
    for (const char *name : {"fadeMasterDimmer", "faderLEDMaster", "fadeLEDDimmer"}) {
      auto *f = main.findChild<TsTrackBar *>(QLatin1String(name));
      ASSERT_TRUE(f && f->isVisible()) << where << " " << name;
      faders.push_back(f);
    }
    for (TsTrackBar *f : faders) {
      const std::string fader = where + " " + f->objectName().toStdString();
      ASSERT_TRUE(f->isEnabled()) << fader;
      clickMiddle(*f);
      desk.ProcessEvents(5);
      expectKnobAtItsLevel(*f, fader);
    }
    EXPECT_EQ(masterLabel->text(), QString::number(100 - main.frmPlayback->MasterFader().Position())) << where;
  }
}
