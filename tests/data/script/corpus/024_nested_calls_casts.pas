// expect: ok
// tree: Inner 1 (Assign L0 (Add32 (OuterRef 1 0) (OuterVar 1 3)))
// tree: Outer 1 (Assign R0 (Add32 (CallScript Inner) (Builtin Length L1)))
// tree: Outer 2 (Assign R2 1)
// tree: UseDefaults 1 (ExprStmt (CallScript Outer L0 'x' L1 7))
// tree: UseDefaults 2 (ExprStmt (CallScript Outer L0 'x' L1 9))
// tree: UseDefaults 3 (Assign L0 (Retype ch))
// tree: UseDefaults 4 (Assign L0 200)
// tree: UseDefaults 5 (Assign ch (NarrowU8 L0))
// tree: UseDefaults 6 (Assign cs (SetUnion cs (SetBuild 1 (SetRange 3 L0))))
// tree: UseDefaults 7 (ExprStmt (CallHost SetFixColorExtended L0 2 True False (InSet L1 cs) (NotB (InSet 4 cs))))
// tree: UseDefaults 8 (ExprStmt (CallHost DoPixMixLoadLR 1 (LeI L0 L1) (GtF (IntToReal L0) 1.5)))
// tree: Twice 1 (If (GtI L0 100) (Exit (Mul32 L0 2)) -)
var ch: Char; cs: set of Byte;
procedure Outer(var a: Integer; const b: string; out c: Integer; d: Integer = 7);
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
  Outer(v, 'x', w);
  Outer(v, 'x', w, 9);
  v := Integer(ch);
  v := Byte(200);
  ch := Char(v);
  cs := cs + [1, 3..v];
  SetFixColorExtended(v, 2, True, False, w in cs, not (4 in cs));
  DoPixMixLoadLR(1, v <= w, v > 1.5);
end;
function Twice(n: Integer): Integer;
begin
  if n > 100 then Exit(n * 2);
  Result := n;
end;
