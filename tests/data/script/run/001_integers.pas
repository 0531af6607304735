// 32-bit Delphi integer rules: wrap, div/mod signs, shifts, Cardinal, Int64, narrowing.
procedure Main;
var i, j: integer; c: cardinal; b: byte; s: shortint; w: word; q: int64;
begin
  i := MaxInt; i := i + 1; Print(IntToStr(i));
  i := 100000; j := 100000; Print(IntToStr(i * j));
  i := MaxInt; Print(IntToStr((i + 1) div 2));
  i := -7; Print(IntToStr(i div 2) + ' ' + IntToStr(i mod 2));
  i := 7; j := -2; Print(IntToStr(i div j) + ' ' + IntToStr(i mod j));
  i := -8; Print(IntToStr(i shr 1));
  i := 1; j := 32; Print(IntToStr(i shl j));
  c := 5; Print(IntToStr(c - 10));
  b := 300; Print(IntToStr(b));
  i := 300; b := i; Print(IntToStr(b));
  s := 200; Print(IntToStr(s));
  w := 70000; Print(IntToStr(w));
  q := MaxInt; q := q * 4; Print(IntToStr(q));
  i := -2147483647 - 1; j := -1; Print(IntToStr(i div j) + ' ' + IntToStr(i mod j));
  i := MaxInt; if i + 1 > 0 then Print('TRUE') else Print('FALSE');
  i := 5; Print(IntToStr(-i div 3) + ' ' + IntToStr(not i) + ' ' + IntToStr(i xor 3));
end;
