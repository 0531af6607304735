// A run-time error ends the call with its kind and line; output before it stays.
procedure Main;
var i, z: integer;
begin
  Print('before');
  z := 0;
  i := 10 div z;
  Print('after');
end;
