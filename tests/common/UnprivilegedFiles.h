#pragma once
// Tests run as root, who may write anywhere. While this object lives, the calling thread's
// file-system identity is "nobody", so a read-only folder really is read-only to the test.

#include <sys/fsuid.h>
#include <unistd.h>

class TUnprivilegedFiles {
public:
  TUnprivilegedFiles() {
    if (geteuid() != 0)
      return;
    setfsgid(65534);
    setfsuid(65534);
    FSwitched = true;
  }
  ~TUnprivilegedFiles() {
    if (FSwitched) {
      setfsuid(0);
      setfsgid(0);
    }
  }
  TUnprivilegedFiles(const TUnprivilegedFiles &) = delete;
  TUnprivilegedFiles &operator=(const TUnprivilegedFiles &) = delete;

private:
  bool FSwitched = false;
};
