// expect: error 4 a procedure cannot be used in an expression
var a: Integer;
procedure Q; begin end;
procedure P; begin a := Q; end;
