// expect: ok
// tree: P 1 (Assign i64 (Add64 a ca))
// tree: P 2 (Assign ca (AddU32 ca 1))
// tree: P 3 (Assign ca (SubU32 ca 10))
// tree: P 4 (Assign a (Add32 by by))
// tree: P 5 (Assign a -3)
// tree: P 6 (Assign a -1)
// tree: P 7 (Assign a 2147483644)
// tree: P 8 (Assign a 1)
// tree: P 9 (Assign a (Shr32 (Neg32 a) 1))
// tree: P 10 (Assign i64 (Mul64 i64 a))
// tree: P 11 (Assign ca (NarrowU32 (Sub64 ca a)))
// tree: P 12 (Assign a (Xor32 (Not32 a) b))
// tree: P 13 (Assign i64 (Neg64 ca))
// tree: P 14 (Assign bo (EqI ca a))
// tree: P 15 (Assign a -2147483648)
// expect: warning 35 Constant 2147483648 is out of the range of type 'Integer'
var a, b: Integer; ca: Cardinal; by: Byte; i64: Int64; bo: Boolean;
procedure P;
begin
  i64 := a + ca;
  ca := ca + 1;
  ca := ca - 10;
  a := by + by;
  a := -7 div 2;
  a := -7 mod 2;
  a := -8 shr 1;
  a := 1 shl 32;
  a := -a shr 1;
  i64 := i64 * a;
  ca := ca - a;
  a := not a xor b;
  i64 := -ca;
  bo := ca = a;
  a := MaxInt + 1;
end;
