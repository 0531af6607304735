// expect: error 3 Not enough arguments
procedure Q(a, b: Integer); begin end;
procedure P; begin Q(1); end;
