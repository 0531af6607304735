// expect: ok
// tree: P 1 (Assign (Index (Index m L0) 1) (IntToReal L0))
// tree: P 4 (Assign (DynIndex list 0) (Add32 (Builtin High list) 1))
program Decls;
const
  N = 3;
  Name = 'desk';
  Half = N / 2;
  Mask: Byte = $0F;
type
  TColor3 = (cRed, cGreen, cBlue);
  TSmall = 1..10;
  TMatrix = array[1..N, 0..1] of Double;
  TPoint = record X, Y: Integer; end;
  TInts = array of Integer;
  TSet = set of TColor3;
var
  m: TMatrix;
  pt: TPoint;
  list: TInts;
  col: TColor3;
  small: TSmall;
  cs: TSet;
  counter: Integer = 5;
  title: string = Name;
const Later = N * 2;
procedure P;
var k: Integer;
begin
  m[k, 1] := k;
  pt.X := pt.Y + Later;
  SetLength(list, N);
  list[0] := High(list) + Low(TSmall);
  col := cGreen;
  if col in [cRed, cBlue] then col := Succ(col);
  cs := cs + [cRed];
  small := 4;
end;
procedure Later2(var a: Integer; const b: string; out c: Integer; d: Integer = 7);
  function Inner: Integer;
  begin
    Result := a + d;
  end;
begin
  a := Inner + Length(b);
  c := 1;
end;
procedure UseDefaults;
var v, w: Integer;
begin
  Later2(v, 'x', w);
  Later2(v, 'x', w, 9);
end;
