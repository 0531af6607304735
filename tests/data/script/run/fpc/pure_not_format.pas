// Pure Pascal, compared with fpc: `not` keeps a Byte or Word operand's type, and Format's %f
// rounds an exact half away from zero.
procedure Main;
var b: byte; w: word; s: shortint; i: integer; c: cardinal; d: double; k: integer;
begin
  b := 5; Print(IntToStr(not b)); Print(IntToStr((not b) + 1));
  i := not b; Print(IntToStr(i));
  b := not b; Print(IntToStr(b));
  b := 0; Print(IntToStr(not b)); b := 255; Print(IntToStr(not b));
  if not b < 1 then Print('byte');
  w := 5; Print(IntToStr(not w)); s := 5; Print(IntToStr(not s));
  c := 5; Print(IntToStr(not c));
  Print(IntToStr(not Byte(5)) + ' ' + IntToStr(not Word(5)));
  Print(Format('%.0f', [2.5]));
  for k := 0 to 5 do
  begin
    d := k + 0.5;
    Print(Format('%.0f|%.0f', [d, -d]));
  end;
  d := 1.25; Print(Format('%.1f|%.1f', [d, -d]));
  d := 0.125; Print(Format('%.2f|%5.2f|%-6.1f|', [d, d, d]));
  d := 2.675; Print(Format('%.2f', [d]));
  d := 9.995; Print(Format('%.2f|%.3f', [d, d]));
  d := -0.4; Print(Format('%.0f', [d]));
  d := 99.5; Print(Format('%.0f', [d]));
  d := 1234.5678; Print(Format('%.0f|%.1f|%.2f|%f', [d, d, d, d]));
end;
