#pragma once
// The eight live selections: live extra functions mark fixtures into them while a button is
// held, and wizard parameters in live mode act on the marked fixtures. Rebuilt every output
// cycle: StartVerify clears the marks, the live functions set theirs, TestChanges stamps every
// selection whose marks differ from the previous cycle with a new change identifier, which the
// wizard parameters compare to rebuild their fixture groups only on a change.
//
// Threads: everything runs on the output thread within one cycle, except the StartVerify after
// a show is opened (user-interface thread, with the output cycle held back). The flag arrays are
// resized only when the fixture count changes, so the steady cycle allocates nothing.

#include <array>
#include <cstdint>
#include <vector>

class TDevices;

// What the selection entries of a wizard parameter name.
enum TDeviceSelection : uint8_t {
  dsWizardGroup = 0,  // wizard group ids, decimal text
  dsDevice = 1,       // fixture names
  dsGroup = 2,        // device group names
  dsLive = 3,         // no entries: the live index picks the live selection
};

inline constexpr int LIVE_DEVICE_LIST_COUNT = 8;

struct TLiveDeviceList {
  // One flag per fixture of the show, by its position in the device list. (Bytes, not
  // std::vector<bool>, so that a flag is a plain load and store.)
  std::vector<uint8_t> LastDevices;     // the marks at the end of the previous cycle's check
  std::vector<uint8_t> ExecuteDevices;  // the marks of the current cycle
  int32_t LastChangeIdentifier = 0;
};

// Hands out the next change identifier; after the largest int32 it continues at 0.
int32_t LiveDeviceListGetLastChangeIdentifier();
// The last identifier handed out (tests set it to reach the wrap).
int32_t LiveDeviceListLastChangeIdentifier();
void LiveDeviceListSetLastChangeIdentifier(int32_t value);

class TLiveDeviceListController {
public:
  std::array<TLiveDeviceList, LIVE_DEVICE_LIST_COUNT> List;

  // Sizes the flag arrays to the fixture count when it differs (new flags clear), then clears
  // every execute flag.
  void StartVerify(const TDevices &devices);
  void StartVerify(int deviceCount);
  // Every selection whose marks differ from the last cycle's gets a new change identifier.
  void TestChanges();
  // Marks fixture index in live selection live (indexes outside are ignored).
  void Mark(int live, int index);
};
