// expect: error 3 Duplicate case label
var a: Integer;
procedure P; begin case a of 1..5: ; 3: ; end; end;
