// expect: ok
// tree: P 1 (Assign s 'it''s'#13#10'ok')
// tree: P 2 (Assign a 255)
// tree: P 3 (Assign x 2000)
// tree: P 4 (Assign x 1.5)
// tree: P 5 (Assign ch #65)
// tree: P 6 (Assign ch #9)
// tree: P 7 (Assign a 10)
// tree: P 8 (Assign bo (EqS s 'a'#0'b'))
{$R+} { a brace comment }
(* an old-style comment
   over two lines *)
var s: string; a: Integer; x: Double; ch: Char; bo: Boolean;
procedure P; // a line comment
begin
  s := 'it''s'#13#10'ok';
  a := $FF;
  x := 2e3;
  x := 1.5;
  ch := #65;
  ch := #$09;
  A := 10 { identifiers ignore case }
  ;bo := s = 'a'#0'b'
end;
