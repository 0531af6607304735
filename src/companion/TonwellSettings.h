#pragma once
// Tonwell's one setting, the chosen list position, in an INI file: [audio] index. The file lies
// beside the executable under its full name + ".conf"; where that folder cannot be written,
// under the same name in the user's configuration folder. A file that cannot be read or written
// is ignored: the position then reads 0.

#include <QString>

namespace tonwell {

class TTonwellSettings {
public:
  // An empty path: nothing is read (0) or written.
  explicit TTonwellSettings(QString path) : FPath(std::move(path)) {}
  // The path for the running executable.
  static QString DefaultPath();
  const QString &Path() const { return FPath; }

  // The stored position; a missing or non-numeric value reads 0.
  int ReadIndex() const;
  // Stores the position (-1: nothing chosen); failures are ignored.
  void WriteIndex(int index) const;

private:
  QString FPath;
};

}  // namespace tonwell
