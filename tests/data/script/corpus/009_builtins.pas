// expect: ok
var a, b: Integer; x: Double; s, t: string; ch: Char; bo: Boolean; i64: Int64; arr: array of Integer;
procedure P;
begin
  a := Ord(ch); ch := Chr(65); Inc(a); Dec(a, 2); a := Succ(a); a := Pred(a);
  bo := Odd(a); a := Abs(a); x := Abs(x); a := Sqr(a); a := High(Byte) + Low(Integer);
  i64 := Round(x); i64 := Trunc(x); x := Frac(x); x := Int(x); x := Sqrt(x); x := Sin(x);
  x := Cos(x); x := ArcTan(x); x := Exp(x); x := Ln(x); x := Pi;
  a := Length(s); SetLength(s, 3); s := Copy(s, 1, 2); s := Copy(s, 2); a := Pos('a', s);
  Delete(s, 1, 1); Insert('x', s, 1); s := IntToStr(a); a := StrToInt(s); a := StrToIntDef(s, -1);
  s := IntToHex(a, 4); s := FloatToStr(x); s := UpperCase(s); s := LowerCase(s); s := Trim(s);
  x := StrToFloat(s); s := TrimLeft(s); s := TrimRight(s); a := CompareText(s, t);
  a := CompareStr(s, t); bo := SameText(s, t); s := StringOfChar('-', 5); s := BoolToStr(bo);
  a := Min(a, b); x := Max(x, 1); a := Sign(x); x := Power(x, 2); i64 := Floor(x); i64 := Ceil(x);
  Randomize; a := Length(arr); SetLength(arr, 10); a := High(arr);
  s[1] := 'z'; ch := s[2]; ch := GetFixName(0)[1];
end;
