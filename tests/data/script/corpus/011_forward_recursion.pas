// expect: ok
// tree: IsEven 1 (If (EqI L0 0) (Assign L1 True) (Assign L1 (CallScript IsOdd (Sub32 L0 1))))
function IsOdd(n: Integer): Boolean; forward;
function IsEven(n: Integer): Boolean;
begin
  if n = 0 then IsEven := True else Result := IsOdd(n - 1);
end;
function IsOdd(n: Integer): Boolean;
begin
  if n = 0 then Result := False else Result := IsEven(n - 1);
end;
function Fact(n: Integer): Integer;
begin
  if n <= 1 then Exit(1);
  Result := n * Fact(n - 1);
end;
