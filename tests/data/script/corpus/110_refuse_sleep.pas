// expect: error 2 'Sleep' is not available in scripts
procedure P; begin Sleep(10); end;
