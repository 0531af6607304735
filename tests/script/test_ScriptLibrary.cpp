// The script library: compile-on-change, messages with their source lines, reading with and
// without merging, look-ups by name regardless of case, and the shared compiled module.
#include "script/classScriptLibrary.h"
#include "script/scriptHelper.h"

#include <QString>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// The list starts with a leftover entry, so a comparison with the exact names also shows that
// PopulateScriptList replaces what the list held instead of appending to it.
QStringList Names(const TScripts &s) {
  QStringList list{"stale"};
  s.PopulateScriptList(list);
  return list;
}

// Owns the parsed tree. The node from root() points into it, so a Doc must outlive each use of
// that node. Malformed XML is recorded as a test failure but does not end the test.
struct Doc {
  pugi::xml_document doc;
  explicit Doc(const char *xml) { EXPECT_TRUE(doc.load_string(xml)); }
  TXMLNode root() { return doc.first_child(); }
};

} // namespace

TEST(ScriptLibrary, ANewScriptIsEmptyAndAnEmptySourceNeverCompiles) {
  TScript s(SCScriptOnUses);
  EXPECT_TRUE(s.ScriptName.isEmpty());
  s.SetSourcecode(QString());
  EXPECT_EQ(s.CompileCount(), 0);
  EXPECT_FALSE(s.CanRun);
  EXPECT_EQ(s.Bytecode, nullptr);
  EXPECT_TRUE(s.CompileErrors.empty());
}

TEST(ScriptLibrary, TheSameSourceTwiceCompilesOnceAndAnyChangeCompilesAgain) {
  TScript s(SCScriptOnUses);
  const QString src = QStringLiteral("procedure OnExecute; begin SetChannel(1, GetDimmer) end;");
  s.SetSourcecode(src);
  s.SetSourcecode(src);
  EXPECT_EQ(s.CompileCount(), 1);
  EXPECT_TRUE(s.CanRun);
  ASSERT_NE(s.Bytecode, nullptr);
  // Only the case of the procedure name changes. Pascal ignores that, but the source is compared
  // exactly, so the count goes from 1 to 2.
  s.SetSourcecode(QString(src).replace(QStringLiteral("OnExecute"), QStringLiteral("onexecute")));
  EXPECT_EQ(s.CompileCount(), 2);
}

TEST(ScriptLibrary, AnErrorOnTheThirdLineIsReportedOnLineThree) {
  TScript s(SCScriptOnUses);
  // The two line breaks put the assignment without a value on the third line, counting from 1.
  s.SetSourcecode(QStringLiteral("var n: integer;\nprocedure OnStart;\nbegin n := ; end;"));
  EXPECT_FALSE(s.CanRun);
  EXPECT_EQ(s.Bytecode, nullptr);
  ASSERT_FALSE(s.CompileErrors.empty());
  EXPECT_EQ(s.CompileErrors.front().Line, 3);
  EXPECT_TRUE(s.CompileErrors.front().Text.contains(QStringLiteral("line 3")));
}

TEST(ScriptLibrary, AUsesClauseNeverCompiles) {
  for (const char *src : {"uses SYSTEM; procedure OnStart; begin end;", "uses Classes; procedure OnStart; begin end;"}) {
    TScript s(SCScriptOnUses);
    s.SetSourcecode(QString::fromLatin1(src));
    EXPECT_FALSE(s.CanRun) << src;
  }
}

TEST(ScriptLibrary, ARecompiledScriptLeavesTheOldModuleToWhoeverHoldsIt) {
  TScripts lib(SCScriptOnUses);
  TScript &s = lib.Add();
  s.ScriptName = QStringLiteral("a");
  s.SetSourcecode(QStringLiteral("procedure OnStart; begin end;"));
  // This copy shares ownership of the first module, so compiling again must give the script
  // another module and leave this one alone.
  const std::shared_ptr<const ScriptModule> held = s.Bytecode;
  s.SetSourcecode(QStringLiteral("procedure OnStart; begin DoTerminate end;"));
  EXPECT_NE(s.Bytecode, held);
  // The reference s refers to the removed script from here on and must not be used again.
  EXPECT_TRUE(lib.RemoveByName(QStringLiteral("A")));
  lib.Clear();
  ASSERT_NE(held, nullptr);
  // A count of 1 means that neither the script nor the library kept a reference to the old module.
  EXPECT_EQ(held.use_count(), 1);
}

TEST(ScriptLibrary, ReadingKeepsTheLaterOfTwoNamesDifferingInCaseAtTheEnd) {
  Doc d(R"(<dmxscripts><script scriptName="Chase" sourceCode="procedure OnStart; begin end;"/>
           <script scriptName="Other" sourceCode=""/><comment scriptName="x"/>
           <script scriptName="CHASE" sourceCode="procedure OnExecute; begin end;"/><script/></dmxscripts>)");
  TScripts lib(SCScriptOnUses);
  lib.Add().ScriptName = QStringLiteral("from the old show");
  // Without merging, the script added above goes. "Chase" and "Other" are read first, then "CHASE"
  // displaces "Chase" and goes to the end. The comment element is skipped, and the script without
  // attributes stays with an empty name.
  lib.Define(d.root(), false);
  EXPECT_EQ(Names(lib), QStringList({"Other", "CHASE", ""}));
  EXPECT_EQ(lib.GetByName(QStringLiteral("chase"))->Sourcecode(), QStringLiteral("procedure OnExecute; begin end;"));
  EXPECT_TRUE(lib.GetByName(QStringLiteral("chase"))->CanRun);
  EXPECT_FALSE(lib.GetByName(QStringLiteral("other"))->CanRun);
}

TEST(ScriptLibrary, AMergeReplacesAndMovesTheScriptOthersKeepTheirPlaces) {
  TScripts lib(SCScriptOnUses);
  for (const char *n : {"a", "b", "c"})
    lib.Add().ScriptName = QString::fromLatin1(n);
  Doc d(R"(<genscripts><script scriptName="B" sourceCode="procedure OnStart; begin end;"/>
           <script scriptName="d" sourceCode=""/></genscripts>)");
  // "B" removes "b" and is appended, giving a, c, B; "d" matches nothing and follows it.
  lib.Define(d.root(), true);
  EXPECT_EQ(Names(lib), QStringList({"a", "c", "B", "d"}));
}

TEST(ScriptLibrary, LookUpsIgnoreCaseAndRemovingAnUnknownNameChangesNothing) {
  TScripts lib(SCScriptOnUses);
  lib.Add().ScriptName = QStringLiteral("Strobe Chase");
  EXPECT_NE(lib.GetByName(QStringLiteral("STROBE chase")), nullptr);
  // A name must match as a whole; its beginning is not enough.
  EXPECT_EQ(lib.GetByName(QStringLiteral("Strobe")), nullptr);
  EXPECT_FALSE(lib.RemoveByName(QStringLiteral("Strobe")));
  EXPECT_EQ(Names(lib), QStringList({"Strobe Chase"}));
}

TEST(ScriptLibrary, WritingGivesOneScriptElementPerScriptInListOrder) {
  TScripts lib(SCScriptOnUses);
  TScript &a = lib.Add();
  // The names are out of alphabetical order, so a sorted list would fail the checks below.
  a.ScriptName = QStringLiteral("z");
  a.SetSourcecode(QStringLiteral("// l1\n{ 'q' \"dq\" \u00e7 }\nprocedure OnStart; begin end;"));
  // The reference a is read again further down, so adding a script must not move those already in
  // the list.
  lib.Add().ScriptName = QStringLiteral("a");
  pugi::xml_document doc;
  TXMLNode node = doc.append_child("dmxscripts");
  lib.getXML(node);
  TScripts back(SCScriptOnUses);
  back.Define(node, false);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Get(0)->ScriptName, QStringLiteral("z"));
  EXPECT_EQ(back.Get(0)->Sourcecode(), a.Sourcecode());
  EXPECT_TRUE(back.Get(0)->CanRun);
  EXPECT_EQ(back.Get(1)->ScriptName, QStringLiteral("a"));
}

TEST(ScriptLibrary, AnOversizedSourceIsRefusedWithAMessage) {
  TScript s(SCScriptOnUses);
  // The 1,048,576 leading spaces are harmless to the syntax and the procedure is valid, which
  // leaves the length as the reason for the refusal.
  s.SetSourcecode(QString(1 << 20, u' ') + QStringLiteral("procedure OnStart; begin end;"));
  EXPECT_FALSE(s.CanRun);
  EXPECT_FALSE(s.CompileErrors.empty());
}
