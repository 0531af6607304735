// Pure Pascal, compared with fpc: loops, case, recursion, nested routines, records, sets.
type TPair = record a, b: integer; end;

function Fib(n: integer): integer;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;

function Outer(x: integer): integer;
  function Inner(y: integer): integer;
  begin
    Result := x * y;
  end;
begin
  Result := Inner(3) + Inner(4);
end;

procedure Main;
var i, k: integer; p: TPair; s: set of byte; d: array of integer;
begin
  Print(IntToStr(Fib(15)));
  Print(IntToStr(Outer(5)));
  k := 0;
  for i := 10 downto 1 do
    case i mod 4 of
      0: k := k + 1;
      1, 2: k := k + 10;
    else k := k + 100;
    end;
  Print(IntToStr(k));
  p.a := 3; p.b := 4;
  Print(IntToStr(p.a * p.b));
  s := [2, 4..6];
  k := 0;
  for i := 0 to 10 do if i in s then k := k + i;
  Print(IntToStr(k));
  SetLength(d, 5);
  for i := 0 to High(d) do d[i] := i * i;
  Print(IntToStr(d[4] - d[2]));
  i := -7; Print(IntToStr(i div 2) + ' ' + IntToStr(i mod 2));
  Print(IntToStr(Round(2.5)) + ' ' + IntToStr(Round(-2.5)) + ' ' + IntToStr(Round(3.5)));
end;
