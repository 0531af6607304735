/*
 * Loads, saves and resets an extra-function controller as a section of the show file, and passes
 * action texts on to the action queue.
 */
#include "extrafunctions/ExtraFunctionsShowSection.h"

#include "engine/ActionBuffer.h"
#include "engine/ShowDefinition.h"
#include "extrafunctions/ExtraFunctionOutputSource.h"
#include "extrafunctions/classExtraFunctionController.h"

void TExtraFunctionsShowSection::ReadSection(TXMLNode node) {
  // An empty element counts as a missing one, so the previous show's functions do not stay.
  if (!node || (!node.first_attribute() && !node.first_child())) {
    NewShow();
    return;
  }
  FController.Define(node);
}

void TExtraFunctionsShowSection::WriteSection(TXMLNode root) { FController.getXML(AddChild(root, FName)); }

void TExtraFunctionsShowSection::NewShow() {
  FController.ReleaseAll();
  FController.Clear();
  FController.SetColCount(FColumns);
  FController.SetRowCount(FRows);
  FController.UpdateSize();
  FController.ResetAll();
}

void TActionBufferEvent::OnActionEvent(const QString &text, uint8_t value) { wpActionBuffer.Push(text, value); }
