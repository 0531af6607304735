#pragma once
// The second UI text table, generated at build time from src/ui/texts/language1.tsv, and the
// catalogues it carries: lActions (every action code with its group and English name),
// lActionsFeedback (the codes whose state can be sent back to a controller, with a category) and
// lActionsFeedbackType (the category names). The catalogues are English in every language: only
// pSetEnglish1 assigns them.

#include <QString>
#include <QStringList>
#include <vector>

#include "ui/language1_texts.h"  // extern QString l...; pSetEnglish1, pSetPortugues1, pSetSpanish1

// The action catalogue, one "GROUP - NAME [CODE]" entry a line, and the feedback catalogue, one
// "N:GROUP - NAME [CODE]" entry a line. Filled once at start-up, after the language is applied.
extern QStringList ActionStringList;
extern QStringList MidiFeedbackStringTable;

void ActionInitializeTables();
void MidiInitializeFeedbackTable();

// The code of a catalogue line or of a menu caption made from one: every "&" removed, then the
// text between the first "[" and the first "]"; empty when there is none.
QString ActionGetCode(const QString &line);

// The first catalogue line whose code is exactly `code`; empty when no line has it.
QString ActionGetDescription(const QString &code);
// " (" + ActionGetDescription(code) + ")", for menu captions.
QString ActionGetDescriptionForPopupMenu(const QString &code);

// True when a feedback catalogue line holds "[code]" after its first character.
bool MidiHasFeedback(const QString &code);

// One submenu of an action menu: the group and its items ("NAME [CODE]"), in catalogue order.
struct TActionMenuGroup {
  QString group;
  QStringList items;
};

// The action catalogue as submenus, leaving out the codes of the comma-separated `exclude` list.
// A new submenu starts wherever the group changes, so each group forms one.
std::vector<TActionMenuGroup> ActionMenuGroups(const QString &exclude = QString());

// The actions a DMX input channel can take: the catalogue from its fourth entry on (the shift
// actions and the channel copy are never offered), whose line contains `filter` in any letter
// case, leaving out the codes in `chosen`.
QStringList ActionListForDMXInput(const QString &filter, const QStringList &chosen);

// A feedback catalogue line split for the feedback list: the category index (the decimal before
// the first ":"), the category's name and the caption (the rest, at most 100 characters). False
// for lines of the custom windows (they begin with "*") and lines without a valid index.
struct TActionFeedbackLine {
  int category = -1;
  QString categoryName;
  QString caption;
  QString code;
};
bool ActionParseFeedbackLine(const QString &line, TActionFeedbackLine &out);
