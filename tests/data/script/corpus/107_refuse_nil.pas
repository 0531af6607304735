// expect: error 3 Pointers are not supported
var a: Integer;
procedure P; begin if a = nil then ; end;
