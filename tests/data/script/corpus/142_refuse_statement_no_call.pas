// expect: error 3 Illegal statement
var a: Integer;
procedure P; begin a; end;
