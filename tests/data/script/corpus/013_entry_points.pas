// expect: ok
// expect: warning 4 'OnExecute' cannot be called by the host as ONEXECUTE
procedure onstart; begin end;
function OnExecute(x: Integer): Integer; begin Result := x; end;
function ONTERMINATE: Boolean; begin Result := True; end;
