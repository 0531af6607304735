// expect: ok
var a: Integer;
procedure P; begin a := 1; end;
begin
  P;
end.
