#pragma once
// A fake system for the drive helper: a temporary folder holding a mount table
// (proc/self/mounts) and a kernel block tree (sys/devices/..., sys/block/<disk> -> link), with
// the mount points as folders below it. While it lives the helper reads under it.

#include "platform/USBDiskHelper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct TFakeUSBTree {
  QTemporaryDir tree;
  QString root;
  QByteArray mounts;

  TFakeUSBTree() : root(tree.path()) { SetUSBDiskRoot(root); }
  ~TFakeUSBTree() { SetUSBDiskRoot(QString()); }
  TFakeUSBTree(const TFakeUSBTree &) = delete;
  TFakeUSBTree &operator=(const TFakeUSBTree &) = delete;

  void WriteFile(const QString &path, const QByteArray &text) const {
    QDir(root).mkpath(QFileInfo(root + QLatin1Char('/') + path).path().mid(root.size() + 1));
    QFile f(root + QLatin1Char('/') + path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // A disk at its place in the kernel's tree, with an optional partition.
  void AddDisk(const char *name, const char *devicePath, const char *removable, const char *partition) const {
    const QString dev = QStringLiteral("sys/") + QString::fromLatin1(devicePath);
    ASSERT_TRUE(QDir(root).mkpath(dev));
    WriteFile(dev + QStringLiteral("/removable"), QByteArray(removable) + "\n");
    if (*partition) {
      ASSERT_TRUE(QDir(root).mkpath(dev + QLatin1Char('/') + QLatin1String(partition)));
    }
    QDir(root).mkpath(QStringLiteral("sys/block"));
    ASSERT_TRUE(QFile::link(QStringLiteral("../") + QString::fromLatin1(devicePath),
                            root + QStringLiteral("/sys/block/") + QLatin1String(name)));
  }
  // One line of the mount table; the mount point becomes a folder of the tree.
  void Mount(const QByteArray &device, const QByteArray &mountPoint, const QByteArray &type) {
    mounts += device + ' ' + QByteArray(mountPoint).replace(" ", "\\040") + ' ' + type + " rw 0 0\n";
    WriteFile(QStringLiteral("proc/self/mounts"), mounts);
    QDir(root).mkpath(QString::fromUtf8(mountPoint).mid(1));
  }
  // Where a mount point's files are in the tree.
  QString Folder(const QString &mountPoint) const { return root + mountPoint; }
  // A USB stick "sdb" with partition "sdb1" mounted at mountPoint.
  void AddUSBStick(const QByteArray &mountPoint, const QByteArray &type) {
    AddDisk("sdb", "devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host6/target6:0:0/6:0:0:0/block/sdb", "1", "sdb1");
    Mount("/dev/sdb1", mountPoint, type);
  }
};
