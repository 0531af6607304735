// expect: error 2 Duplicate identifier 'SYSTEM'
uses SYSTEM;
procedure P; begin end;
