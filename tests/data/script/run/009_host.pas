// Host routines: Byte keeps its low 8 bits, var Integer, Cardinal, Boolean, String, Single,
// and an exception in a host routine becomes a run-time error.
procedure Main;
var x, y: integer;
begin
  Print(IntToStr(HostAdd(1, 300)));
  Print(IntToStr(HostByte(513)));
  Print(IntToStr(HostCard(4294967295, true)));
  if HostVar(5, x, y) then Print(IntToStr(x) + ' ' + IntToStr(y));
  Print(HostStr('ab', 3));
  Print(IntToStr(HostSingle(1.25)));
  HostThrow;
  Print('not reached');
end;
