/*
 * Passes a show's load, save and reset on to one script library, and resets the script variables
 * where configured.
 */
#include "script/ScriptsShowSection.h"

#include "script/SCParameterList.h"
#include "script/classScriptLibrary.h"

void TScriptsShowSection::ReadSection(TXMLNode node) { FScripts.Define(node, false); }

void TScriptsShowSection::WriteSection(TXMLNode root) { FScripts.getXML(root.append_child(FName)); }

void TScriptsShowSection::NewShow() {
  FScripts.Clear();
  if (FResetsVariables)
    ResetScriptGlobalsVars();
}
