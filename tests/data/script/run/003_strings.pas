// Strings: 1-based, Copy clamps, Pos, Delete, Insert, case, Trim, indexing and copy-on-write.
procedure Main;
var s, t: string; c: char;
begin
  s := 'Hello';
  Print(IntToStr(Length(s)) + ' ' + s[1] + s[5]);
  Print(Copy(s, 0, 2) + '|' + Copy(s, 4, 100) + '|' + Copy(s, 9, 2) + '|');
  Print(IntToStr(Pos('ll', s)) + ' ' + IntToStr(Pos('', s)) + ' ' + IntToStr(Pos('x', s)));
  t := s; t[1] := 'J'; Print(s + ' ' + t);
  Delete(t, 2, 2); Print(t);
  Insert('__', t, 2); Print(t);
  Insert('>', t, 0); Print(t);
  Print(BoolToStr(UpperCase('abc' + #233) = 'ABC' + #233, True));
  Print('[' + Trim('  a b  ') + ']');
  c := 'x'; s := c + c; Print(s);
  s := ''; Print(IntToStr(Length(s)));
  SetLength(s, 3); Print(IntToStr(Length(s)));
  Print(IntToStr(StrToInt('  42')) + ' ' + IntToStr(StrToIntDef('12 ', -1)) + ' ' + IntToStr(StrToInt('$ff')));
  Print(IntToHex(255, 4) + ' ' + IntToHex(-1, 2));
  if 'abc' < 'abd' then Print('less');
  Print(LowerCase('MiXeD'));
end;
