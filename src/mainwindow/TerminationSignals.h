#pragma once
// SIGTERM, SIGINT and SIGHUP end the program the orderly way: the signal handler only writes a
// byte into a pipe; the user-interface thread reads it and calls the installed handler (the main
// window's close without the unsaved-changes question), so a desk stopped by its service
// manager, by Ctrl+C or by a test saves its configuration and stops sending cleanly.

#include <functional>

// Installs the handler (once per process; a second call replaces the handler). Needs a running
// Qt application object.
void InstallTerminationSignals(std::function<void(int signal)> handler);
// Restores the default actions and drops the handler.
void RemoveTerminationSignals();
