#pragma once
// What each speed button of the desk shows: an icon of the freedesktop icon theme, or a short
// caption, chosen per button in one table (ButtonLooks.cpp) so that the looks are reviewed in one
// place rather than in every window. The button's hint stays its tool tip.
//
// An icon comes from the theme when the theme has it; otherwise a drawn picture of the first
// letters of the button's short caption stands in, so that a missing theme never leaves a blank
// button. The short caption
// is the table's text in the active language, or else the button's hint up to its first
// separator ("BLACKOUT - Shortcut: space" gives "BLACKOUT").

#include <QIcon>
#include <QString>
#include <vector>

class QAbstractButton;
class QWidget;

// The icon theme the desk asks for its icons when the platform names none.
inline constexpr const char *kDeskIconTheme = "Adwaita";

struct TButtonLook {
  const char *Name;       // the button's object name
  const char *Icon;       // freedesktop icon name; null: the button shows its short caption
  const QString *Short;   // short caption text of the language tables; null: taken from the hint
  // The caption stays beside the icon (commands an operator must find); without icon and short
  // caption, the button keeps the caption its window gives it.
  bool Caption = false;
  // A caption of the window's design, the same in every language ("P1"); null: none.
  const char *Designed = nullptr;
};

// The whole table, in the windows' order.
const std::vector<TButtonLook> &ButtonLooks();
// The entry of that object name, or null.
const TButtonLook *FindButtonLook(const QString &name);

// The first part of a hint: up to " - ", " (", ", ", ": " or ". " when something is left before it.
QString ShortCaptionFromHint(const QString &hint);
// The entry's short caption in the active language (the hint given when the table has none).
QString ShortCaption(const TButtonLook &look, const QString &hint);

// The icon of an entry: the theme's, or the drawn short caption. Never null.
QIcon ButtonLookIcon(const TButtonLook &look, const QString &shortCaption, bool *fromTheme = nullptr);

// Gives every button of the window (not of the windows it owns) that has an entry its icon and
// short caption; a button's hint must be set before. Buttons without an entry keep what they have.
void ApplyButtonLooks(QWidget *window);
void ApplyButtonLook(QAbstractButton *button);

// Raises the window's minimum size (and its size) to what its layout needs, so that captions kept
// whole do not run under each other where the window was given a smaller design size. Windows
// call it after their texts or contents change.
void GrowToCaptions(QWidget *window);
