#pragma once
// Tests run as root, who may write anywhere. While this object lives, the calling thread's
// file-system identity is "nobody", so a read-only folder really is read-only to the test.
//
// Where root may not take another identity (a user namespace that maps only root, as
// `unshare -r` makes), the switch does not take effect and the test still writes as root: a case
// that relies on a refused write asks Effective() and skips when it is false.

#include <sys/fsuid.h>
#include <sys/types.h>
#include <unistd.h>

class TUnprivilegedFiles {
public:
  TUnprivilegedFiles() {
    if (geteuid() != 0)
      return;
    setfsgid(65534);
    setfsuid(65534);
    FSwitched = true;
    // setfsuid reports no failure; an id it refuses returns the identity in force.
    FEffective = setfsuid(static_cast<uid_t>(-1)) == 65534;
  }
  ~TUnprivilegedFiles() {
    if (FSwitched) {
      setfsuid(0);
      setfsgid(0);
    }
  }
  TUnprivilegedFiles(const TUnprivilegedFiles &) = delete;
  TUnprivilegedFiles &operator=(const TUnprivilegedFiles &) = delete;

  // The files are seen without root's rights: not root from the start, or "nobody" now.
  bool Effective() const { return FEffective; }

private:
  bool FSwitched = false;
  bool FEffective = true;
};
