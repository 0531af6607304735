#pragma once
// The drives an export may write to: mounted file systems on removable USB block devices. The
// mount table and the kernel's block-device tree are read under a root folder ("/" on the desk)
// so that tests lay out a tree of their own: <root>/proc/self/mounts and <root>/sys/block. Only
// files are read; nothing here mounts, opens or writes a device.

#include <QString>
#include <QStringList>
#include <vector>

struct TUSBDrive {
  QString MountPoint;  // the mount point as the system sees it (below the root in a test tree)
  QString Label;       // the mount point's last name (desktops mount a stick under its label)
  QString Device;      // e.g. "/dev/sdb1"
  QString FileSystem;  // e.g. "vfat"
  // What a drive picker shows.
  QString Caption() const;
};

// The root the helper reads under; "/" unless a test set another.
QString USBDiskRoot();
void SetUSBDiskRoot(const QString &root);

// The usable drives in the mount table's order: removable block devices on a USB bus. A device
// the tree does not describe is left out.
std::vector<TUSBDrive> GetComputerDrives();
// Fills list with the drives' captions (cleared first).
void GetComputerDrives(QStringList &list);

// Whether the kernel describes block device name (a disk "sdb" or a partition "sdb1") as a
// removable disk attached through a USB bus.
bool IsRemovableUSB(const QString &deviceName);

// Whether the drive mounted at mountPoint holds a FAT-family file system (vfat, msdos, exfat),
// which the players read. Unknown mount points and any failure give false.
bool ValidFileSystem(const QString &mountPoint);
bool ValidFileSystemType(const QString &type);
