#pragma once
// Work that another thread (a listener, a worker, the output cycle) hands to the user-interface
// thread. The work and everything it captured are handed over under a lock of the desk's own,
// and only a wake-up goes through Qt's event queue, whose internal locks the ThreadSanitizer
// build cannot see (QtCore is not built with it): a queued lambda would read there as a race
// between the thread that made its captures and the thread that runs it.

#include <QObject>
#include <functional>

// Runs call on the user-interface thread from its event loop, in the order posted, unless
// context is set and has been destroyed by then (as a queued QMetaObject::invokeMethod on context
// would). Callable from any thread; does nothing before the application object exists.
void PostToUserInterface(QObject *context, std::function<void()> call);
