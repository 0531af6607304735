// expect: error 2 is not available in scripts
procedure P; begin AssignFile(x, 'a'); end;
