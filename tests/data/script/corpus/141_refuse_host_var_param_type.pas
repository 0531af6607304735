// expect: error 2 must be of type 'Integer'
procedure P; var b: Byte; begin IteratorUIRead(1, b); end;
