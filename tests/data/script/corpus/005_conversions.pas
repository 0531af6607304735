// expect: ok
// expect: warning 17 Constant 300 is out of the range of type 'Byte'
// tree: P 1 (Assign by (NarrowU8 a))
// tree: P 2 (Assign by 44)
// tree: P 3 (Assign x (IntToReal a))
// tree: P 4 (Assign sg (ToSingle (DivF (IntToReal a) 3)))
// tree: P 5 (Assign s (Concat s (CharToStr ch)))
// tree: P 6 (Assign s 'ab')
// tree: P 7 (Assign a (NarrowI32 (Builtin Round x)))
// tree: P 8 (Assign ch (NarrowU8 a))
// tree: P 9 (Assign a (Builtin Ord ch))
// tree: P 10 (Assign w (NarrowU16 a))
var a: Integer; by: Byte; x: Double; sg: Single; s: string; ch: Char; w: Word;
procedure P;
begin
  by := a;
  by := 300;
  x := a;
  sg := a / 3;
  s := s + ch;
  s := 'a' + 'b';
  a := Round(x);
  ch := Chr(a);
  a := Ord(ch);
  w := a;
end;
