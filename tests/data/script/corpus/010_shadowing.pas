// expect: ok
// expect: warning 8 Declaration of 'Random' hides the name of unit SYSTEM
// expect: warning 7 Declaration of 'CL_RED' hides the name of unit SYSTEM
// tree: P 1 (Assign CL_RED (CallScript Random 3))
// tree: P 2 (Assign L0 L0)
// tree: P 3 (ExprStmt (CallScript Q))
var CL_RED: Integer;
function Random(i: Integer): Integer; begin Result := 4; end;
var a: Integer;
procedure Q; begin end;
procedure P;
var a: Integer;
begin
  CL_RED := Random(3);
  a := a;
  Q;
end;
