// libFuzzer target: a ".form" file (a free-form panel exported with its bindings and scripts)
// read from bytes as the panel's import reads it, without a window. A file that reads must give
// a "form" root and data that agrees with the document; one that does not gives an error and
// leaves the result it was handed as it was. Any other outcome aborts.
// Built by the project's build and replayed over its seeds by CI (fuzz/README).
#include "freeform/FreeFormReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool ok) {
  if (!ok)
    std::abort();
}

bool rectRead(TFreeFormControlKind kind) { return kind != TFreeFormControlKind::Kept; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1u << 16))
    return 0;
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  TFreeFormFile form;
  form.Name = QStringLiteral("untouched");
  QString error;
  if (!ReadFreeFormText(bytes, QStringLiteral("fuzz.form"), form, error)) {
    // Refused: a reason, and nothing of the half-read file handed back.
    check(!error.isEmpty());
    check(form.Name == QLatin1String("untouched") && !form.Doc && form.Controls.empty());
    return 0;
  }
  check(form.Doc && form.Root && std::strcmp(form.Root.name(), "form") == 0);
  size_t controls = 0;
  const TXMLNode controlsNode = form.Root.child("controls");
  check(form.HasControls == bool(controlsNode));
  for (TXMLNode n : controlsNode.children("control"))
    (void)n, ++controls;
  check(form.Controls.size() == controls);
  for (const TFreeFormControlData &c : form.Controls) {
    // A negative left or top reads as 0; sizes are as written.
    if (rectRead(c.Kind))
      check(c.Rect.Left >= 0 && c.Rect.Top >= 0);
    check(c.Kind != TFreeFormControlKind::Label || c.Mode == 2 || c.PageTexts.isEmpty());
  }
  for (const TFreeFormKeyData &k : form.Keys)
    check(k.Id >= 'A' && k.Id <= 'Z');
  check(!form.WizardGroupNames || form.WizardGroupNames->size() == 20);
  // The same bytes read again give the same data.
  TFreeFormFile again;
  check(ReadFreeFormText(bytes, QStringLiteral("fuzz.form"), again, error));
  check(again.Controls.size() == form.Controls.size() && again.Keys.size() == form.Keys.size() &&
        again.Rules.size() == form.Rules.size() && again.Bindings == form.Bindings &&
        again.ScriptNames == form.ScriptNames && again.Name == form.Name);
  return 0;
}
