// The action menu built from the catalogue: one submenu per group, one handler for every item.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "ui/ActionsMenu.h"
#include "ui/language.h"
#include "ui/language1.h"

namespace {

// Entries without a submenu are skipped and menu order is kept, so an index into the result is the
// group's position.
QList<QMenu *> Submenus(const QMenu &menu) {
  QList<QMenu *> out;
  for (QAction *a : menu.actions())
    if (a->menu())
      out << a->menu();
  return out;
}

TEST(ActionsMenu, OneSubmenuPerGroupWithTheEditorsExclusions) {
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();
  ActionInitializeTables();
  QMenu all;
  BuildActionsMenu(all, {});
  const QList<QMenu *> groups = Submenus(all);
  ASSERT_EQ(groups.size(), 18);
  EXPECT_EQ(groups[0]->title(), QStringLiteral("SHIFT"));
  int items = 0;
  for (QMenu *m : groups)
    items += static_cast<int>(m->actions().size());
  EXPECT_EQ(items, 420);

  QMenu editor;
  // A group left without items gets no submenu: SHIFT disappears, 18 groups become 17 and EDITDMX
  // moves from index 1 to 0. Its first item is then DB07, as DB02 to DB05 are excluded.
  BuildActionsMenu(editor, {}, QStringLiteral("GC01,DB02,DB03,DB04,DB05,SS01,SS02"));
  const QList<QMenu *> editorGroups = Submenus(editor);
  ASSERT_EQ(editorGroups.size(), 17);
  EXPECT_EQ(editorGroups[0]->title(), QStringLiteral("EDITDMX"));
  EXPECT_EQ(ActionGetCode(editorGroups[0]->actions().first()->text()), QStringLiteral("DB07"));
}

TEST(ActionsMenu, EveryItemReachesTheSharedHandlerWhichReadsItsCode) {
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();
  QStringList codes;
  QMenu menu;
  // The handler knows the item only by its text, so the text must carry the code. The list is
  // captured by reference and declared before the menu, so it outlives the handler.
  BuildActionsMenu(menu, [&codes](QAction *item) { codes << ActionGetCode(item->text()); });
  const QList<QMenu *> groups = Submenus(menu);
  ASSERT_FALSE(groups.isEmpty());
  // trigger runs the handler before it returns, so both codes are in the list, in click order,
  // when it is compared.
  groups[1]->actions()[2]->trigger();  // EDITDMX, third item
  groups.back()->actions().back()->trigger();
  EXPECT_EQ(codes, (QStringList{QStringLiteral("DB03"), QStringLiteral("EB03")}));
}

}  // namespace
