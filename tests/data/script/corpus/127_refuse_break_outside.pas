// expect: error 3 only inside a loop
procedure P; begin
  Break;
end;
