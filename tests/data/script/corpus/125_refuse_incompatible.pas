// expect: error 3 Incompatible types: got 'String', expected 'Integer'
var a: Integer;
procedure P; begin a := 'xy'; end;
