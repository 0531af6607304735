// expect: error 3 must be of type 'Integer'
procedure Q(var a: Integer); begin end;
procedure P; var b: Byte; begin Q(b); end;
