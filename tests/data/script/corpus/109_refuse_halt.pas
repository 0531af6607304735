// expect: error 2 'Halt' is not available in scripts
procedure P; begin Halt; end;
