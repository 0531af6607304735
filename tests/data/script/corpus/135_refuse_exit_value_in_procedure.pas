// expect: error 2 only in a function
procedure P; begin Exit(1); end;
