// expect: ok
// tree: P 1 (Assign (Field r +1) (Load (Field r +0)))
// tree: P 2 (Assign (Field (Field r +2) +0) Outer)
// tree: P 3 (Assign (Field (Index list 2) +1) 7)
type TInner = record v: Integer; end;
     TRec = record x, y: Integer; inner: TInner; end;
var r: TRec; x, Outer: Integer; list: array[1..3] of TRec;
procedure P;
begin
  with r do y := x;
  with r, inner do v := Outer;
  with list[2] do y := 7;
end;

