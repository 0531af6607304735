// expect: error 3 A variable is required
procedure Q(var a: Integer); begin end;
procedure P; var b: Integer; begin Q(b + 1); end;
