/*
 * Finds mounted removable USB disks by joining the kernel's mount table with its /sys/block tree.
 * GetComputerDrives takes each mount entry, resolves its device, asks IsRemovableUSB about the
 * disk behind it and collects one drive per mount point. ValidFileSystem reads the same table
 * afresh to judge a mount point by its type. The kernel paths go through one root setting, so
 * another directory tree can stand in for the real one.
 */
#include "platform/USBDiskHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUSBDisk, "veltrano.usbdisk")

namespace {

QString &usbDiskRootSetting() {
  static QString root = QStringLiteral("/");
  return root;
}

QString underUSBRoot(const QString &path) {
  QString root = usbDiskRootSetting();
  // The paths added bring their own leading slash: root "/" becomes empty and gives
  // "/proc/self/mounts".
  if (root.endsWith(QLatin1Char('/')))
    root.chop(1);
  return root + path;
}

// The mount table escapes blanks, tabs, new lines and backslashes as octal triples.
QString unescapeMountField(const QByteArray &field) {
  QByteArray out;
  out.reserve(field.size());
  for (int i = 0; i < field.size(); ++i) {
    // "\040" is octal for 32, a blank. A backslash without three octal digits after it is kept as
    // it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      bool ok = false;
      const int code = field.mid(i + 1, 3).toInt(&ok, 8);
      if (ok) {
        out.append(static_cast<char>(code));
        i += 3;
        continue;
      }
    }
    out.append(field[i]);
  }
  // Decoded only once all bytes are together, since a UTF-8 character may span several of them.
  return QString::fromUtf8(out);
}

struct TMountEntry {
  QString device, mountPoint, type;
};

std::vector<TMountEntry> readMountTable() {
  std::vector<TMountEntry> entries;
  QFile file(underUSBRoot(QStringLiteral("/proc/self/mounts")));
  if (!file.open(QIODevice::ReadOnly)) {
    qCDebug(lcUSBDisk) << "no mount table at" << file.fileName();
    return entries;
  }
  // The table is small; a bound keeps a strange file from filling memory.
  const QByteArray all = file.read(4 * 1024 * 1024);
  for (const QByteArray &line : all.split('\n')) {
    // Splitting comes before unescaping; a blank inside a mount point is still "\040" here and
    // cannot break the field apart.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 3)
      continue;
    entries.push_back({unescapeMountField(fields[0]), unescapeMountField(fields[1]), QString::fromUtf8(fields[2])});
  }
  return entries;
}

QString readSysText(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QString();
  return QString::fromUtf8(file.read(64)).trimmed();
}

// The disk a block device belongs to: itself when /sys/block lists it, else the disk that holds
// it as a partition.
QString diskOfBlockDevice(const QString &name) {
  const QString block = underUSBRoot(QStringLiteral("/sys/block"));
  // The name becomes part of a path, so a slash or a leading dot, which could lead out of the
  // block directory, is refused.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
    return QString();
  if (QFileInfo::exists(block + QLatin1Char('/') + name))
    return name;
  const QStringList disks = QDir(block).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
  // For "sdb1" the directory /sys/block/sdb/sdb1 exists, so the answer is "sdb".
  for (const QString &disk : disks)
    if (QFileInfo(block + QLatin1Char('/') + disk + QLatin1Char('/') + name).isDir())
      return disk;
  return QString();
}

} // namespace

QString TUSBDrive::Caption() const {
  return Label.isEmpty() ? MountPoint : Label + QStringLiteral(" (") + MountPoint + QLatin1Char(')');
}

QString USBDiskRoot() { return usbDiskRootSetting(); }

void SetUSBDiskRoot(const QString &root) { usbDiskRootSetting() = root.isEmpty() ? QStringLiteral("/") : root; }

bool IsRemovableUSB(const QString &deviceName) {
  const QString disk = diskOfBlockDevice(deviceName);
  if (disk.isEmpty())
    return false;
  const QString diskPath = underUSBRoot(QStringLiteral("/sys/block/")) + disk;
  // The flag is read from the disk, not the partition. A file that cannot be read gives an empty
  // text and counts as not removable.
  if (readSysText(diskPath + QStringLiteral("/removable")) != QLatin1String("1"))
    return false;
  // The device's place in the kernel's tree names the buses it hangs from ("usb1", "1-2").
  const QString real = QFileInfo(diskPath).canonicalFilePath();
  for (const QString &part : real.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    if (part.startsWith(QLatin1String("usb")))
      return true;
  return false;
}

std::vector<TUSBDrive> GetComputerDrives() {
  std::vector<TUSBDrive> drives;
  for (const TMountEntry &m : readMountTable()) {
    // Leaves out mounts with no device node behind them, such as proc or tmpfs.
    if (!m.device.startsWith(QLatin1String("/dev/")))
      continue;
    // /dev/disk/by-... names are links to the device itself.
    QString device = m.device;
    const QFileInfo info(underUSBRoot(m.device));
    // Only the target's file name is kept and put under /dev/ again, so the stored device does not
    // carry the root setting.
    if (info.isSymLink())
      device = QStringLiteral("/dev/") + QFileInfo(info.symLinkTarget()).fileName();
    if (!IsRemovableUSB(QFileInfo(device).fileName()))
      continue;
    // A mount point listed more than once gives one drive, from its first accepted entry.
    bool seen = false;
    for (const TUSBDrive &d : drives)
      seen = seen || d.MountPoint == m.mountPoint;
    if (seen)
      continue;
    // The label is the last part of the mount point: "/media/STICK" gives "STICK", shown as "STICK
    // (/media/STICK)".
    drives.push_back({m.mountPoint, QFileInfo(m.mountPoint).fileName(), device, m.type});
  }
  return drives;
}

void GetComputerDrives(QStringList &list) {
  list.clear();
  for (const TUSBDrive &d : GetComputerDrives())
    list << d.Caption();
}

// Accepts the FAT family whatever the letter case: "vfat", "exfat" and "msdos" pass, "ext4" and
// "ntfs" do not.
bool ValidFileSystemType(const QString &type) {
  const QString upper = type.toUpper();
  return upper.contains(QLatin1String("FAT")) || upper == QLatin1String("MSDOS");
}

// A path that is no mount point leaves the type empty and gives false, as does an exception on the
// way.
bool ValidFileSystem(const QString &mountPoint) {
  try {
    QString type;
    // The last mount over a point is the one in use.
    for (const TMountEntry &m : readMountTable())
      if (m.mountPoint == mountPoint)
        type = m.type;
    return ValidFileSystemType(type);
  } catch (...) {
    return false;
  }
}
