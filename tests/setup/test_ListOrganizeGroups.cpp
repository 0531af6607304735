// The group organiser: only the operator's groups are listed, moves go among all groups, and a
// rename cleans the typed name, refuses another group's name and tells the rename event.
#include "setup/frListOrganizeGroups.h"

#include "PatchTestUtil.h"

#include "model/classDeviceGroups.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sButton.h"
#include "ui/sListBox.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList organiserRows(const TfrmListOrganizeGroups &dialog) {
  QStringList rows;
  for (int i = 0; i < dialog.lst->count(); ++i)
    rows << dialog.lst->item(i)->text();
  return rows;
}

void chooseOrganiserRow(TfrmListOrganizeGroups &dialog, int row) {
  QListWidgetItem *item = dialog.lst->item(row);
  ASSERT_NE(item, nullptr);
  QTest::mouseClick(dialog.lst->viewport(), Qt::LeftButton, {}, dialog.lst->visualItemRect(item).center());
}

} // namespace

TEST(ListOrganizeGroups, MovesAmongAllGroupsAndRenames) {
  pConfigLanguage();
  TDeviceGroups groups;
  groups.Add(QStringLiteral("*Wizard 1"), QStringLiteral("A;"));
  groups.Add(QStringLiteral("Front"), QStringLiteral("A,B"));
  groups.Add(QStringLiteral("Back"), QStringLiteral("C"));
  groups.Add(QStringLiteral("Side"), QStringLiteral("D"));
  TfrmListOrganizeGroups dialog;
  QStringList typed;
  QStringList answers;
  dialog.AskName = [&](QString &name) {
    typed << name;
    if (answers.isEmpty())
      return false;
    name = answers.takeFirst();
    return true;
  };
  QStringList renames;
  dialog.SetOnReplaceGroupNameEvent(
      [&](const QString &oldName, const QString &newName) { renames << oldName + u'>' + newName; });
  dialog.Load(&groups);
  dialog.show();
  EXPECT_EQ(organiserRows(dialog), (QStringList{"Front", "Back", "Side"}));
  EXPECT_FALSE(dialog.btEdit->isEnabled());

  // Up from the first listed row passes the wizard group above it: the list looks the same.
  chooseOrganiserRow(dialog, 0);
  EXPECT_FALSE(dialog.btUp->isEnabled());
  chooseOrganiserRow(dialog, 1);
  ClickPatchButton(dialog.btUp);
  EXPECT_EQ(groups.Names(), (QStringList{"*Wizard 1", "Back", "Front", "Side"}));
  EXPECT_EQ(groups.GetDevices(1), "C");
  EXPECT_EQ(dialog.lst->currentRow(), 0);
  ClickPatchButton(dialog.btDown);
  EXPECT_EQ(organiserRows(dialog), (QStringList{"Front", "Back", "Side"}));
  EXPECT_EQ(dialog.lst->currentRow(), 1);

  struct TCase {
    QStringList answers;
    QStringList names;  // the groups after
    QStringList renames;
    int errors;
  } cases[] = {
      // Its own name is accepted (the event says nothing changed).
      {{"Back"}, {"*Wizard 1", "Front", "Back", "Side"}, {"Back>Back"}, 0},
      // Another group's name in another case is refused, then an empty name asks again silently.
      {{"front", "**", " *Rear/1* "}, {"*Wizard 1", "Front", "Rear_1", "Side"}, {"Back>Rear_1"}, 1},
      // Cancel changes nothing.
      {{}, {"*Wizard 1", "Front", "Rear_1", "Side"}, {}, 0},
  };
  for (const TCase &c : cases) {
    TScopedMessageCapture messages;
    answers = c.answers;
    renames.clear();
    typed.clear();
    chooseOrganiserRow(dialog, 1);
    ClickPatchButton(dialog.btEdit);
    EXPECT_EQ(groups.Names(), c.names);
    EXPECT_EQ(renames, c.renames);
    EXPECT_EQ(messages.errors.size(), c.errors);
    if (c.errors) {
      EXPECT_EQ(messages.errors.front(), lSetUpListExistInList);
    }
    EXPECT_FALSE(typed.isEmpty());
  }
  EXPECT_EQ(groups.GetDevices(2), "C");
}
