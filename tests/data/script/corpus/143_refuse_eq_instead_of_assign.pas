// expect: error 3 ':=' expected
var a: Integer;
procedure P; begin a = 1; end;
