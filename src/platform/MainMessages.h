#pragma once
// The window messages to the main form (WM_USER + n): a posted Qt event of type QEvent::User +
// n carrying the two integer parameters. Any thread may post; nothing waits for the main form,
// so the output cycle is never held by the user-interface thread. The main form installs itself
// as the receiver; without one (a test without windows, or after shutdown) a post is dropped.

#include <QByteArray>
#include <QEvent>
#include <cstdint>
#include <utility>

inline constexpr int WM_USER_CONST = 1024;

// The messages posted by the extra functions.
inline constexpr int WM_USER_CHANGE_SCENE = 1025;       // lParam = scene index + page * 65536
inline constexpr int WM_USER_FREEZE_SET = 1125;         // lParam 1 on, 0 off
inline constexpr int WM_USER_SCHEDULER_TOGGLE = 1126;
inline constexpr int WM_USER_TIMECODE_TOGGLE = 1127;
// An OS2L line is ready (the line travels in the event's Text).
inline constexpr int WM_USER_OS2L_LINE = 1055;

class QObject;

class TMainMessageEvent : public QEvent {
public:
  TMainMessageEvent(int message, int64_t wParam, int64_t lParam, QByteArray text = {})
      : QEvent(static_cast<QEvent::Type>(QEvent::User + (message - WM_USER_CONST))), Message(message),
        WParam(wParam), LParam(lParam), Text(std::move(text)) {}
  const int Message;
  const int64_t WParam;
  const int64_t LParam;
  // A line that travels with the message (an OS2L object for 1055), so that no shared ring is
  // read after the sender has moved on.
  const QByteArray Text;
};

// Where posted messages go; tests may put a recorder there instead.
class IMainMessageSink {
public:
  virtual ~IMainMessageSink() = default;
  virtual void Post(int message, int64_t wParam, int64_t lParam) = 0;
};

// The receiver of QEvent-posted messages (the main form); null drops them.
void SetMainMessageReceiver(QObject *receiver);
// Replaces the sink (null: back to posting to the receiver). Returns the previous one.
IMainMessageSink *SetMainMessageSink(IMainMessageSink *sink);

void PostMainMessage(int message, int64_t wParam, int64_t lParam);
// Posts a message with a line of text to the main form (any thread); dropped without a receiver.
void PostMainMessageText(int message, int64_t wParam, int64_t lParam, const QByteArray &text);
