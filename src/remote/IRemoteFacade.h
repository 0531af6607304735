#pragma once
// What the web remote reads and reaches of the desk: the bindings facade's operations for the
// web services. The main window's adapter (TMainRemoteFacade) implements it.
//
// Every getter appends JSON text lines to `lines`; the owner of a line escapes the names it
// inserts (JsonEscaped). A getter with nothing to report appends nothing. The web server calls
// the getters on the user-interface thread; PostToMainForm may be called from any thread.

#include <QStringList>
#include <cstdint>

class IRemoteFacade {
public:
  virtual ~IRemoteFacade() = default;
  // The main form as the receiver of the services' window messages (1025..1037).
  virtual void PostToMainForm(int message, int64_t wParam, int64_t lParam) = 0;
  // The 16 scene lines of a page (0..99).
  virtual void MainGetPageSceneInfo(int32_t page, QStringList &lines) = 0;
  // The active-scene line; nothing while no scene is selected.
  virtual void MainGetActivePage(QStringList &lines) = 0;
  // The page status lines of page 0 of the main window's extra functions.
  virtual void MainGetEfStatus(QStringList &lines) = 0;
  virtual void TimelineGetNames(QStringList &lines) = 0;
  virtual void TimelineGetStatus(QStringList &lines) = 0;
  virtual bool TimelinesVisible() = 0;
  virtual bool MainWindowGetBlackout() = 0;
  // The 16 level lines of a playback page.
  virtual void PlaybackGetPageLevels(int32_t page, QStringList &lines) = 0;
  // One page-name line per cue page; the page status lines of a cue page.
  virtual void CuesGetPageNames(QStringList &lines) = 0;
  virtual void CuesGetPageStatus(int32_t page, QStringList &lines) = 0;
  virtual bool PlaybackVisible() { return true; }
  virtual bool CuesVisible() { return true; }
};
