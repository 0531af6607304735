// expect: error 3 Pointers are not supported
var a: Integer; b: Integer;
procedure P; begin b := @a; end;
