// expect: error 4 Round or Trunc
var a: Integer; x: Double;
procedure P; begin
  a := x * 2;
end;
