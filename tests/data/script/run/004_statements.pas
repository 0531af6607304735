// Statements, short-circuit booleans, case, loops with break/continue, exit, recursion, var.
type TInts = array of integer;
var Counter: integer;

function Fact(n: integer): integer;
begin
  if n <= 1 then Result := 1 else Result := n * Fact(n - 1);
end;

function Touch: boolean;
begin
  Counter := Counter + 1;
  Result := true;
end;

procedure Twice(var x: integer);
begin
  x := x * 2;
end;

function Sum(const a: TInts): integer;
var i: integer;
begin
  for i := 0 to High(a) do Result := Result + a[i];
end;

procedure Main;
var i, k: integer; s: string; a: array[1..3] of integer; d: TInts;
begin
  Print(IntToStr(Fact(10)));
  if (1 > 2) and Touch then Print('no');
  if (1 < 2) or Touch then Print('yes ' + IntToStr(Counter));
  for i := 1 to 10 do begin
    if i = 3 then continue;
    if i = 6 then break;
    s := s + IntToStr(i);
  end;
  Print(s);
  k := 0;
  while k < 5 do k := k + 2;
  repeat k := k - 1 until k < 3;
  Print(IntToStr(k));
  for i := 3 downto 1 do a[i] := i * i;
  Print(IntToStr(a[1] + a[2] + a[3]));
  case k of
    0, 1: Print('low');
    2..4: Print('mid');
  else Print('high');
  end;
  Twice(k); Print(IntToStr(k));
  SetLength(d, 3); d[0] := 1; d[1] := 2; d[2] := 3;
  Print(IntToStr(Sum(d)));
end;
