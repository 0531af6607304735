// expect: error 3 Too many arguments
procedure Q(a: Integer); begin end;
procedure P; begin Q(1, 2); end;
