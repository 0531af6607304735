// expect: error 3 expected 'Boolean'
var a: Integer;
procedure P; begin if a then ; end;
