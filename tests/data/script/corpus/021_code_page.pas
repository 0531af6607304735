// expect: ok
// tree: P 1 (Assign a 3)
// tree: P 2 (Assign a 2)
// tree: P 3 (Assign bo True)
// tree: P 4 (Assign bo (EqS (Builtin Copy '?' 1 1) '?'))
var a: Integer; bo: Boolean;
procedure P;
begin
  a := Length('ção');
  a := Length('€あ');
  bo := '€' = #128;
  bo := Copy('あ', 1, 1) = '?';
end;
