// Index checks are always on, for static arrays, dynamic arrays and strings.
procedure Main;
var a: array[1..3] of integer; i: integer;
begin
  i := 4;
  a[1] := 1;
  Print('ok');
  a[i] := 2;
end;
