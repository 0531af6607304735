// expect: error 3 'Now' is not available in scripts
var x: Double;
procedure P; begin x := Now; end;
