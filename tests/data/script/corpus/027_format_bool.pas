// expect: error 3 Format values must be
var s: string;
procedure P; begin s := Format('%s', [True]); end;
