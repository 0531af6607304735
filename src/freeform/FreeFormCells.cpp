/*
 * Finds or creates the cells behind a panel's controls, and reads or writes the settings of two
 * function kinds. A slot is bound by storing the control's pointer in its cell. Settings travel
 * through a scratch XML document, in the form that getXML writes and Define reads, rather than
 * through the fields of the parts.
 */
#include "freeform/FreeFormCells.h"

#include <cstring>

TExtraFunction *GetExtraFunctionForFreeForm(TExtraFunctionController &c, int p, int id) {
  if (id < 0 || p < 0 || p >= c.GetPageCount())
    return nullptr;
  if (TExtraFunction *f = c.GetExtraFunction(p, id))
    return f;
  if (c.RowCount() < id + 1) {
    c.SetRowCount(id + 1);
    if (!c.UpdateSize())
      return nullptr;
  }
  return c.GetExtraFunction(p, id);
}

int FreeFormGetFreePositionId(TExtraFunctionController &c, void *control) {
  if (c.GetPageCount() < 1)
    return -1;
  const int rows = c.RowCount() * c.ColCount();
  for (int i = 0; i < rows; ++i) {
    TExtraFunction *f = c.GetExtraFunction(0, i);
    if (f && !f->FUIComponentOnFreeForm) {
      f->FUIComponentOnFreeForm = control;
      return i;
    }
  }
  // RowCount() is one past the last slot, so asking for it makes the grid grow: with 8 rows all
  // bound, slot 8 is requested, the count becomes 9 and 8 is returned.
  TExtraFunction *f = GetExtraFunctionForFreeForm(c, 0, c.RowCount());
  if (!f)
    return -1;
  f->FUIComponentOnFreeForm = control;
  return c.RowCount() - 1;
}

namespace {
// The function's stored part of one kind (a scratch copy of its element).
pugi::xml_node keptPart(const TExtraFunction &f, pugi::xml_document &doc, const char *name) {
  // The returned node points into doc, so the caller owns doc and must keep it alive while
  // reading.
  TXMLNode root = doc.append_child("root");
  const_cast<TExtraFunction &>(f).getXML(root);
  return root.child("extraFunction").child(name);
}
}  // namespace

bool FreeFormMastersSubsRole(const TExtraFunction &f, TSubDimmersTypes &role) {
  if (f.FFunctionType != tefMastersSubs)
    return false;
  pugi::xml_document doc;
  const int32_t v = getAttributeInteger(keptPart(f, doc, "extraFunctionMastersSubs"), "masterSubs", 0);
  // A stored number outside the range of roles falls back to ssMasterDimmer.
  role = v >= ssMasterDimmer && v <= ssSceneListCrossfader1 ? static_cast<TSubDimmersTypes>(v) : ssMasterDimmer;
  return true;
}

void FreeFormSetMastersSubs(TExtraFunction &f, TSubDimmersTypes role) {
  f.SetFunctionType(tefMastersSubs);
  pugi::xml_document doc;
  TXMLNode function = doc.append_child("extraFunction");
  addAttributeInteger(function.append_child("extraFunctionMastersSubs"), "masterSubs", role);
  f.FExtraFunctionMastersSubs.Define(function);
}

bool FreeFormSceneShortcut(const TExtraFunction &f, int32_t &page, int32_t &scene) {
  page = -1;
  scene = -1;
  if (f.FFunctionType != tefEditDMXChangeScene)
    return false;
  pugi::xml_document doc;
  const TXMLNode part = keptPart(f, doc, "extraFunctionEditDMXChangeScene");
  page = getAttributeInteger(part, "page", 0);
  scene = getAttributeInteger(part, "scene", 0);
  return true;
}
