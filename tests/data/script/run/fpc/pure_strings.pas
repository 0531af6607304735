// Pure Pascal, compared with fpc: strings and conversions.
procedure Main;
var s: string; i: integer;
begin
  s := 'Veltrano';
  Print(Copy(s, 0, 2) + Copy(s, 5, 99));
  Print(IntToStr(Pos('tra', s)));
  Delete(s, 2, 3); Print(s);
  Insert('xy', s, 3); Print(s);
  Print(UpperCase(s) + LowerCase(s));
  Print(Trim('  a  ') + '|');
  Print(IntToHex(48879, 6));
  for i := 1 to Length(s) do if s[i] = 'a' then Print(IntToStr(i));
  Print(IntToStr(StrToIntDef('x', 7)));
  Print(StringOfChar('-', 4));
end;
