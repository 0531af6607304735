// expect: error 2 'WriteLn' is not available in scripts
procedure P; begin WriteLn('x'); end;
