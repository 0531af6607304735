/*
 * Applies one of three built-in colour schemes or the platform's own look to the application and
 * fills the global colours from it. UpdateColors picks the scheme by wpSkinName, TrySetStyle
 * installs style and palette and records the active name, and GetSystemColor answers from that
 * record, so the globals must be filled after the switch. The platform's style and palette are
 * saved on first use, to be restored later. The globals hold 0 until UpdateColors has run, and a
 * later change of wpSkinName needs another call.
 */
#include "ui/UIGlobalColors.h"

#include <QApplication>
#include <QPalette>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleFactory>
#include <array>
#include <cstdlib>

QString wpSkinName;

TColor32 UIBackColor32 = 0;
TColor32 UITextColor32 = 0;
TColor32 UISliderColor32 = 0;
TColor32 UIThumbColor32 = 0;
TColor32 UIFocusColor32 = 0;
TColor32 UIDisableColor32 = 0;
TColor UIBackColor = 0;
TColor UITextColor = 0;
TColor UIThumbColor = 0;
TColor UIFocusColor = 0;
TColor UIDisableColor = 0;
TColor UIHighlightColor = 0;

namespace {

// The colours a style gives to the roles the program reads, RRGGBB.
struct TStyleColors {
  // Compared letter for letter, case included, so it has to agree with the names in UpdateColors.
  const char *name;
  QRgb btnFace, btnText, btnShadow, highlight, dkShadow, window, windowText;
};

constexpr std::array<TStyleColors, 3> ownStyles{{
    {"KorvaneLight", 0xF3F3F3, 0x000000, 0xC0C0C0, 0x91C2EA, 0x808080, 0xFFFFFF, 0x000000},
    {"KorvaneDark", 0x37474F, 0xFFFFFF, 0x1B282E, 0x7DACA8, 0x1B282E, 0x4B5A62, 0xFFFFFF},
    {"KorvaneSuperDark", 0x000000, 0xFFFFFF, 0x333333, 0x0062B1, 0x000000, 0x000000, 0xFFFFFF},
}};

const QString systemStyleName = QStringLiteral("Windows");

struct TStyleState {
  bool captured = false;
  QString systemQtStyle; // the look the platform gave the application
  QPalette systemPalette;
  QString active = systemStyleName;
};

TStyleState &state() {
  static TStyleState s;
  // Captured once, and before TrySetStyle changes anything, since that asks for the state first; a
  // later capture would save one of the own styles as the platform's. Without an application
  // object nothing is read, and the next call tries again.
  if (!s.captured && qApp) {
    s.captured = true;
    s.systemQtStyle = QApplication::style()->name();
    s.systemPalette = QApplication::style()->standardPalette();
  }
  return s;
}

QPalette paletteOf(const TStyleColors &c) {
  const QColor face(c.btnFace), text(c.btnText), shadow(c.btnShadow), dark(c.dkShadow),
      base(c.window), baseText(c.windowText), highlight(c.highlight);
  QPalette p;
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Window, face);
    p.setColor(group, QPalette::WindowText, text);
    p.setColor(group, QPalette::Button, face);
    p.setColor(group, QPalette::ButtonText, text);
    p.setColor(group, QPalette::Base, base);
    p.setColor(group, QPalette::AlternateBase, face);
    p.setColor(group, QPalette::Text, baseText);
    p.setColor(group, QPalette::Highlight, highlight);
    p.setColor(group, QPalette::HighlightedText, baseText);
    p.setColor(group, QPalette::Mid, shadow);
    p.setColor(group, QPalette::Dark, dark);
    p.setColor(group, QPalette::Shadow, dark);
    // lighter() multiplies the HSV value, so with the black face of KorvaneSuperDark both of these
    // tones stay black.
    p.setColor(group, QPalette::Light, face.lighter(130));
    p.setColor(group, QPalette::Midlight, face.lighter(115));
    p.setColor(group, QPalette::ToolTipBase, base);
    p.setColor(group, QPalette::ToolTipText, baseText);
    p.setColor(group, QPalette::PlaceholderText, shadow);
    p.setColor(group, QPalette::Link, highlight);
  }
  // A scheme with black button text gets the grey 0x808080, the other two 0x8A8A8A; the test
  // against 0 works because the table stores no alpha.
  const QColor disabled = c.btnText == 0 ? QColor(0x808080) : QColor(0x8A8A8A);
  for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    p.setColor(QPalette::Disabled, role, disabled);
  for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
    p.setColor(QPalette::Disabled, role, role == QPalette::Base ? base : face);
  p.setColor(QPalette::Disabled, QPalette::Highlight, shadow);
  p.setColor(QPalette::Disabled, QPalette::Mid, shadow);
  p.setColor(QPalette::Disabled, QPalette::Dark, dark);
  return p;
}

// Reads the roles from the same palette slots paletteOf fills, so clBtnShadow is Mid and
// cl3DDkShadow is Dark. An unlisted role gets the button face.
QColor roleColor(const QPalette &p, TColor role) {
  switch (role) {
  case clBtnFace: return p.color(QPalette::Active, QPalette::Button);
  case clBtnText: return p.color(QPalette::Active, QPalette::ButtonText);
  case clBtnShadow: return p.color(QPalette::Active, QPalette::Mid);
  case clHighlight: return p.color(QPalette::Active, QPalette::Highlight);
  case cl3DDkShadow: return p.color(QPalette::Active, QPalette::Dark);
  case clWindow: return p.color(QPalette::Active, QPalette::Base);
  case clWindowText: return p.color(QPalette::Active, QPalette::Text);
  default: return p.color(QPalette::Active, QPalette::Button);
  }
}

// A top byte of 0xFF marks a role to be looked up, not a colour: 0xFF00000F counts as a role,
// 0x0000FF00 as a plain colour.
bool isSystemColor(TColor c) { return (uint32_t(c) & 0xFF000000u) == 0xFF000000u; }

// GetSystemColor comes first because Color32 on a bare role would resolve it against the
// platform's palette, not the active scheme. Call this after TrySetStyle has recorded the new
// name.
void SetSkinColor() {
  using namespace TStyleManager;
  UIBackColor32 = Color32(GetSystemColor(clBtnFace));
  UITextColor32 = Color32(GetSystemColor(clBtnText));
  UISliderColor32 = Color32(GetSystemColor(clBtnShadow));
  UIThumbColor32 = Color32(GetSystemColor(clBtnText));
  UIFocusColor32 = Color32(GetSystemColor(clHighlight));
  UIDisableColor32 = Color32(GetSystemColor(cl3DDkShadow));
  UIBackColor = GetSystemColor(clBtnFace);
  UITextColor = GetSystemColor(clBtnText);
  UIThumbColor = GetSystemColor(cl3DDkShadow);
  UIFocusColor = GetSystemColor(clHighlight);
  UIDisableColor = GetSystemColor(cl3DDkShadow);
  UIHighlightColor = UIFocusColor;
}

} // namespace

QColor ResolveColor(TColor color) {
  if (isSystemColor(color))
    return roleColor(state().systemPalette, color);
  return ColorToQColor(color);
}

TColor32 Color32(TColor color) { return ResolveColor(color).rgb() | 0xFF000000u; }

// Returns color made opaque, or white or black where it is too close to back. 0x1B282E on 0x333333
// differs by 24 + 11 + 5 = 40, and the background's grey of 51 is below 128, so white comes back;
// 0x4B5A62 on 0x37474F differs by 20 + 19 + 19 = 58 and is kept.
TColor32 ReadableOn(TColor32 color, TColor32 back) {
  // Below this sum of the three channels' differences a mark is lost on its background.
  constexpr int kLeastDistance = 48;
  const int distance = std::abs(qRed(color) - qRed(back)) + std::abs(qGreen(color) - qGreen(back)) +
                       std::abs(qBlue(color) - qBlue(back));
  if (distance >= kLeastDistance)
    return color | 0xFF000000u;
  return qGray(back) < 128 ? 0xFFFFFFFFu : 0xFF000000u;
}

namespace TStyleManager {

bool TrySetStyle(const QString &name) {
  TStyleState &s = state();
  QPixmapCache::setCacheLimit(STYLE_PICTURE_CACHE_KB);
  if (name == systemStyleName) {
    QApplication::setStyle(s.systemQtStyle);
    QApplication::setPalette(s.systemPalette);
    s.active = name;
    return true;
  }
  for (const auto &style : ownStyles) {
    if (name == QLatin1String(style.name)) {
      QApplication::setStyle(QStringLiteral("Fusion"));
      QApplication::setPalette(paletteOf(style));
      s.active = name;
      return true;
    }
  }
  // An unknown name leaves style, palette and active name as they were; only the cache limit has
  // been set.
  return false;
}

QString ActiveStyleName() { return state().active; }

TColor GetSystemColor(TColor role) {
  const TStyleState &s = state();
  for (const auto &style : ownStyles) {
    if (s.active == QLatin1String(style.name)) {
      // Also the answer for a role the switch does not list, matching roleColor's default.
      QRgb rgb = style.btnFace;
      switch (role) {
      case clBtnFace: rgb = style.btnFace; break;
      case clBtnText: rgb = style.btnText; break;
      case clBtnShadow: rgb = style.btnShadow; break;
      case clHighlight: rgb = style.highlight; break;
      case cl3DDkShadow: rgb = style.dkShadow; break;
      case clWindow: rgb = style.window; break;
      case clWindowText: rgb = style.windowText; break;
      default: break;
      }
      return RgbToColor(rgb);
    }
  }
  return QColorToColor(roleColor(s.systemPalette, role));
}

} // namespace TStyleManager

void UpdateColors() {
  if (wpSkinName == QLatin1String("light")) {
    TStyleManager::TrySetStyle(QStringLiteral("KorvaneLight"));
    SetSkinColor();
  } else if (wpSkinName == QLatin1String("dark")) {
    TStyleManager::TrySetStyle(QStringLiteral("KorvaneDark"));
    SetSkinColor();
    // Set after SetSkinColor, which would overwrite it with the scheme's highlight.
    UIHighlightColor = clLime;
  } else if (wpSkinName == QLatin1String("xdark")) {
    TStyleManager::TrySetStyle(QStringLiteral("KorvaneSuperDark"));
    SetSkinColor();
    UIHighlightColor = clLime;
  } else {
    // Any name but the three above ends here.
    TStyleManager::TrySetStyle(QStringLiteral("Windows"));
    UIBackColor32 = Color32(clBtnFace);
    UITextColor32 = Color32(clBtnText);
    UISliderColor32 = Color32(clBtnShadow);
    UIThumbColor32 = Color32(cl3DDkShadow);
    UIFocusColor32 = Color32(clHighlight);
    UIDisableColor32 = Color32(cl3DDkShadow);
    // From here on the globals keep the role constants themselves, not fixed colours; ResolveColor
    // can turn them into colours when they are used.
    UIBackColor = clBtnFace;
    UITextColor = clBtnText;
    UIThumbColor = cl3DDkShadow;
    UIFocusColor = clHighlight;
    UIDisableColor = cl3DDkShadow;
    UIHighlightColor = clHighlight;
  }
}
