// expect: error 2 Labels and goto are not supported
label 1;
procedure P; begin end;
