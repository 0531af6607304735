// expect: error 4 loop variable cannot be changed
procedure P; var i: Integer; begin
for i := 1 to 3 do
  i := 2;
end;
