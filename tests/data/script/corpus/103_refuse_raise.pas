// expect: error 2 Raising exceptions is not supported
procedure P; begin raise 1; end;
