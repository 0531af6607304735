// expect: error 3 out of the array's bounds
var v: array[1..3] of Integer;
procedure P; begin v[4] := 1; end;
