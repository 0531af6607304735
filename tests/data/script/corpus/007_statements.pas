// expect: ok
// tree: P 1 (If (GtI a 0) (Assign a 1) (Assign a 2))
// tree: P 2 (Case a (CaseArm 1 (Assign b 1)) (CaseArm 2 4..6 (Assign b 2)) (Block (Assign b 0) (Assign b 3)))
// tree: P 3 (For to L0 1 10 (Assign a (Add32 a L0)))
// tree: P 4 (For downto L0 10 1 (Block (If (EqI L0 5) (Break) -) (Continue)))
// tree: P 5 (While (LtI a 10) (Assign a (Add32 a 1)))
// tree: P 6 (Repeat (Assign a (Sub32 a 1)) (LeI a 0))
// tree: P 7 (Block (Assign a 0) (ExprStmt (CallScript Q 1)))
// tree: P 8 (Exit)
// tree: P 9 (TryExcept (Block (Assign a (Div32 a b))) (Block (Assign a 0)))
// tree: P 10 (TryFinally (Block (Assign a 1)) (Block (Assign b 1)))
// tree: P 11 (Assign (Field r +1) 5)
// tree: P 12 (Case ch (CaseArm 97..122 (Assign a 1)) (CaseArm 48 (Assign a 2)))
// tree: P 13 (Case s (CaseArm 'one' (Assign a 1)) (CaseArm 'two' 'three' (Assign a 2)))
var a, b: Integer; ch: Char; s: string;
    r: record x, y: Integer; end;
procedure Q(n: Integer); begin end;
procedure P;
var i: Integer;
begin
  if a > 0 then a := 1 else a := 2;
  case a of
    1: b := 1;
    2, 4..6: b := 2;
  else
    b := 0; b := 3
  end;
  for i := 1 to 10 do a := a + i;
  for i := 10 downto 1 do begin if i = 5 then Break; Continue end;
  while a < 10 do a := a + 1;
  repeat a := a - 1 until a <= 0;
  begin a := 0; Q(1) end;
  Exit;
  try a := a div b; except a := 0; end;
  try a := 1 finally b := 1 end;
  with r do y := 5;
  case ch of 'a'..'z': a := 1; '0': a := 2 end;
  case s of 'one': a := 1; 'two', 'three': a := 2; end;
  ;;
end;
