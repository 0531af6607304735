#pragma once
// The main window's side of the web remote and OS2L: the facade operations the web services
// read (until the bindings facade takes them over) and the OS2L commands' port.

#include <memory>

class TfrmMain;
class IRemoteFacade;
class IOS2LCommandTarget;

std::unique_ptr<IRemoteFacade> MakeMainRemoteFacade(TfrmMain &main);
std::unique_ptr<IOS2LCommandTarget> MakeMainOS2LTarget(TfrmMain &main);
