// expect: error 3 Duplicate identifier 'P'
procedure P; begin end;
procedure P; begin end;
