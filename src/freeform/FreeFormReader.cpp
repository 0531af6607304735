/*
 * Reads a panel file into a TFreeFormFile: both entry points pass a loader to readFormWith, which
 * parses into a fresh record and hands it over once readFormRoot has gone through everything.
 * readFormRoot takes the form's own attributes, then the controls with their rules and keys, then
 * bindings, script names and wizard group names. Standard exceptions from the loaders and the
 * attribute readers end in readFormWith, which turns them into a false result with a message.
 */
#include "freeform/FreeFormReader.h"

#include "ui/ReadErrorText.h"
#include "platform/Rtl.h"

#include <cstring>
#include <exception>
#include <string>

namespace {

// The show's wizards whose group names a file carries.
constexpr int FORM_WIZARD_GROUP_NAMES = 20;

bool formElementIs(TXMLNode node, const char *name) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// Keeps a missing attribute apart from a stored 0, which matters for a position or size.
std::optional<int32_t> formOptionalInteger(TXMLNode node, const char *name) {
  if (!hasAttribute(node, name))
    return std::nullopt;
  return getAttributeInteger(node, name, 0);
}

// Maps a class name, case included, to the kind that decides which attributes are read. Two names
// lead to ButtonEF; an unknown or missing class becomes Kept.
TFreeFormControlKind formControlKind(const QString &cls) {
  static const struct {
    const char *Name;
    TFreeFormControlKind Kind;
  } kinds[] = {
      {"TFreeFormLabel", TFreeFormControlKind::Label},
      {"TFreeFormShape", TFreeFormControlKind::Shape},
      {"TFreeFormPreview", TFreeFormControlKind::Preview},
      {"TFreeFormButton", TFreeFormControlKind::ButtonEF},
      {"TFreeFormButtonEF", TFreeFormControlKind::ButtonEF},
      {"TFreeFormButtonPage", TFreeFormControlKind::ButtonPage},
      {"TFreeFormFaderEF", TFreeFormControlKind::FaderEF},
      {"TFreeFormFaderMastersSubs", TFreeFormControlKind::FaderMastersSubs},
  };
  for (const auto &k : kinds)
    if (cls == QLatin1String(k.Name))
      return k.Kind;
  return TFreeFormControlKind::Kept;
}

// The attributes in the order the control classes read them, so that a file with several
// faults names the same first one as the panel would.
TFreeFormControlData readFormControl(TXMLNode node) {
  TFreeFormControlData c;
  c.ClassName = getAttributeString(node, "class", QString());
  c.Kind = formControlKind(c.ClassName);
  using K = TFreeFormControlKind;
  switch (c.Kind) {
  case K::ButtonEF:
  case K::ButtonPage:
    c.Rect.Define(node);
    c.Tag = FreeFormRequiredInt64(node, "tag");
    c.MIDIFeedback.Define(node);
    if (c.Kind == K::ButtonEF) {
      c.ExtraFunctionIndex = FreeFormRequiredInt(node, "extraFunctionIndex");
      c.ExecutePage0 = getAttributeBoolean(node, "executePage0", false);
    } else {
      c.Image = FreeFormRequiredString(node, "image");
      c.ImageOff = FreeFormRequiredString(node, "imageOff");
      c.Caption = FreeFormRequiredString(node, "caption");
      c.Color = FreeFormRequiredInt(node, "color");
      c.GotoPage = FreeFormRequiredInt(node, "gotoPage");
    }
    break;
  case K::FaderEF:
  case K::FaderMastersSubs:
    c.Rect.Define(node);
    c.Tag = FreeFormRequiredInt64(node, "tag");
    c.MIDIFeedback.Define(node);
    if (c.Kind == K::FaderEF) {
      c.ExtraFunctionIndex = FreeFormRequiredInt(node, "extraFunctionIndex");
      c.ExecutePage0 = getAttributeBoolean(node, "executePage0", false);
    } else {
      // For this kind a missing role or color is no fault and reads as 0.
      c.MastersSubs = getAttributeInteger(node, "mastersSubs", 0);
      c.Color = getAttributeInteger(node, "color", 0);
    }
    break;
  case K::Label:
    c.Rect.Define(node);
    c.Caption = FreeFormRequiredString(node, "caption");
    c.Mode = getAttributeInteger(node, "mode", 0);
    // Page texts belong to mode 2. A page without a text attribute adds no entry, so positions in
    // PageTexts count just the pages that have one.
    if (c.Mode == 2)
      if (TXMLNode pages = FindNode(node, "pages"))
        for (TXMLNode page = pages.first_child(); page; page = page.next_sibling())
          if (formElementIs(page, "page") && hasAttribute(page, "text"))
            c.PageTexts.append(getAttributeString(page, "text", QString()));
    break;
  case K::Shape:
    c.Rect.Define(node);
    c.Color = FreeFormRequiredInt(node, "color");
    break;
  case K::Preview:
    c.Rect.Define(node);
    break;
  // Nothing beyond the class is read, so an unknown control cannot make the file fail; it still
  // takes its place in Controls, in file order.
  case K::Kept:
    break;
  }
  return c;
}

void readFormKeys(TXMLNode keyboard, std::vector<TFreeFormKeyData> &keys) {
  for (TXMLNode child = keyboard.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element || !hasAttribute(child, "id"))
      continue;
    const int32_t id = FreeFormRequiredInt(child, "id");
    // Only the letter keys take a control; another id is passed over with its tag unread.
    if (id < 'A' || id > 'Z')
      continue;
    keys.push_back({id, FreeFormRequiredInt64(child, "tag")});
  }
}

void readFormRules(TXMLNode rules, std::vector<TFreeFormRuleData> &out) {
  for (TXMLNode child = rules.first_child(); child; child = child.next_sibling()) {
    if (!formElementIs(child, "rule"))
      continue;
    TFreeFormRuleData rule;
    // The tag is read as text so that one that is not a number becomes -1 instead of rejecting the
    // file.
    if (!TryStrToInt64(FreeFormRequiredString(child, "tag"), rule.Tag))
      rule.Tag = -1;
    rule.Page = getAttributeInteger(child, "page", 0);
    out.push_back(rule);
  }
}

bool readFormRoot(TFreeFormFile &form, const QString &fileName, QString &error) {
  const TXMLNode root = DocumentElement(form.Doc);
  if (!root || std::strcmp(root.name(), "form") != 0) {
    error = QStringLiteral("\"%1\" is not a panel file").arg(fileName);
    return false;
  }
  // Root refers into Doc, so the two have to stay together in the same record.
  form.Root = root;
  form.Name = getAttributeString(root, "freeFormName", QString());
  form.Active = getAttributeBoolean(root, "freeFormActive", false);
  form.ShowPagePanel = getAttributeBoolean(root, "freeFormShowPagePanel", true);
  form.MIDIId = getAttributeInteger(root, "freeFormMIDIId", 1);
  form.SnapToGrid = getAttributeBoolean(root, "freeFormSnapToGrid", false);
  form.Left = formOptionalInteger(root, "left");
  form.Top = formOptionalInteger(root, "top");
  form.Width = formOptionalInteger(root, "width");
  form.Height = formOptionalInteger(root, "height");
  form.EditWidth = formOptionalInteger(root, "eWidth");
  form.EditHeight = formOptionalInteger(root, "eHeight");
  if (const TXMLNode controls = FindNode(root, "controls")) {
    // Tells a file with an empty controls element from one without the element.
    form.HasControls = true;
    form.HasExtraFunctions = bool(FindNode(controls, "extraFunctions"));
    for (TXMLNode node = controls.first_child(); node; node = node.next_sibling())
      if (formElementIs(node, "control"))
        form.Controls.push_back(readFormControl(node));
    // Rules and keys are looked up after the controls have been read, wherever they stand inside
    // the element.
    if (const TXMLNode rules = FindNode(controls, "rules"))
      readFormRules(rules, form.Rules);
    if (const TXMLNode keyboard = FindNode(controls, "keyboard"))
      readFormKeys(keyboard, form.Keys);
  }
  // A binding is listed as element name and index, so actionmidi1 with index 3 becomes
  // "actionmidi1 3"; bindings sit directly under the root and keep their file order.
  for (TXMLNode child = root.first_child(); child; child = child.next_sibling())
    if (formElementIs(child, "actionmidi1") || formElementIs(child, "actionmidi2") || formElementIs(child, "actiondmx"))
      form.Bindings.append(QString::fromUtf8(child.name()) + QStringLiteral(" ") +
                           getAttributeString(child, "index", QString()));
  // pugixml gives an empty node for a missing dmxscripts element, so the loop then runs zero
  // times.
  for (TXMLNode script : root.child("dmxscripts").children("script"))
    form.ScriptNames.append(getAttributeString(script, "scriptName", QString()));
  if (const TXMLNode names = root.child("wizardGroupNames")) {
    QStringList list;
    // Reads w0 to w19. A missing one gives an empty string, so the list has 20 entries and the
    // position stays the wizard's number.
    for (int i = 0; i < FORM_WIZARD_GROUP_NAMES; ++i)
      list.append(getAttributeString(names, ("w" + std::to_string(i)).c_str(), QString()));
    form.WizardGroupNames = std::move(list);
  }
  return true;
}

// Shared by both readers: read fills the document it is given and reports failure by throwing.
template <class Read>
bool readFormWith(TFreeFormFile &form, const QString &fileName, QString &error, QString *told, Read read) {
  // Filled apart from form, so a file that fails halfway leaves the caller's record unchanged.
  TFreeFormFile fresh;
  fresh.Doc = GetNewXMLDocument();
  try {
    read(fresh.Doc);
    if (!readFormRoot(fresh, fileName, error))
      return false;
  } catch (const std::exception &e) {
    // The exception's own text goes to error, the wording of ReadErrorText to told. A wrong root
    // element throws nothing, so it sets error alone.
    error = QString::fromStdString(e.what());
    if (told)
      *told = ReadErrorText(e);
    return false;
  }
  form = std::move(fresh);
  return true;
}

}  // namespace

bool ReadFreeFormText(const QByteArray &bytes, const QString &fileName, TFreeFormFile &form, QString &error,
                      QString *told) {
  return readFormWith(form, fileName, error, told, [&](const TXMLDocument &doc) {
    // The error is thrown again as the same type, so readFormWith and ReadErrorText still meet an
    // EXMLError; other exceptions pass through unchanged.
    try {
      ReadKorvaneXMLText(doc, bytes);
    } catch (const EXMLError &e) {
      // The document reader names the text "XML": the message names the file instead.
      throw EXMLError(QStringLiteral("%1: %2").arg(fileName, QString::fromStdString(e.what())).toStdString());
    }
  });
}

bool ReadFreeFormFile(const QString &fileName, TFreeFormFile &form, QString &error, QString *told) {
  return readFormWith(form, fileName, error, told,
                      [&](const TXMLDocument &doc) { ReadKorvaneXMLFile(doc, fileName); });
}
