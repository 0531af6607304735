// expect: ok
// tree: P 1 (Assign a (Add32 a (Mul32 b c)))
// tree: P 2 (Assign a (Div32 (Neg32 a) 3))
// tree: P 3 (Assign a (Mul32 a -2))
// tree: P 4 (Assign bo (AndB (GtI a 0) (GtI b 0)))
// tree: P 5 (Assign bo (OrB (NotB bo) bp))
// tree: P 6 (Assign a (Sub32 (Sub32 a b) c))
// tree: P 7 (Assign a 7)
// tree: P 8 (Assign a (Add32 (Shl32 a 2) 1))
// tree: P 9 (Assign bo (EqI (AndB bo bp) bo))
// tree: P 10 (Assign a (Or32 (And32 a b) c))
// tree: P 11 (Assign bo (LtI (Add32 a 1) (Mul32 b 2)))
// tree: P 12 (If (GtI a 0) (If (GtI b 0) (Assign a 1) (Assign a 2)) -)
// tree: P 13 (Assign a (Mod32 (Neg32 a) b))
// tree: P 14 (Assign bo (LtI (LtI a b) bo))
var a, b, c: Integer; bo, bp: Boolean;
procedure P;
begin
  a := a + b * c;
  a := -a div 3;
  a := a * -2;
  bo := (a > 0) and (b > 0);
  bo := not bo or bp;
  a := a - b - c;
  a := 1 + 2 * 3;
  a := a shl 2 + 1;
  bo := bo and bp = bo;
  a := a and b or c;
  bo := a + 1 < b * 2;
  if a > 0 then if b > 0 then a := 1 else a := 2;
  a := -a mod b;
  bo := a < b < bo;
end;
