// libFuzzer target: a ".points" file (a pad's stored point set) read as the pad reads it: the
// XML document, its "pointsdef" element, the "points" element and every point; a set that reads
// is written and read again and must come back the same. Unreadable files end in the error the
// pad reports (an exception), never in a crash.
// Built by the project's build and replayed over its seeds by CI (fuzz/README).
#include "model/XMLUtil.h"
#include "pads/classPadPoint.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

namespace {

void check(bool ok) {
  if (!ok)
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1u << 16))
    return 0;
  TPadPoints read;
  try {
    TXMLDocument doc = GetNewXMLDocument();
    ReadKorvaneXMLText(doc, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const TXMLNode points = FindNode(doc->child("pointsdef"), "points");
    if (!points)
      return 0;
    read.Define(points);
  } catch (const std::exception &) {
    check(read.Count() == 0);
    return 0;
  }
  // What was read is written as the pad saves it and reads back the same.
  TXMLDocument out = GetNewXMLDocument();
  TXMLNode def = out->append_child("pointsdef");
  read.getXML(def);
  TPadPoints again;
  again.Define(FindNode(def, "points"));
  check(again.Count() == read.Count());
  for (int i = 0; i < read.Count(); ++i)
    check(again[i].x == read[i].x && again[i].y == read[i].y);
  return 0;
}
