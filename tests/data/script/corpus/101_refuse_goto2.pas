// expect: error 2 Labels and goto are not supported
procedure P; begin goto 1; end;
