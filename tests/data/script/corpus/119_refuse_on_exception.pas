// expect: error 2 Exception objects are not supported
procedure P; begin try except on E: Exception do ; end; end;
