// expect: error 3 more specifiers than values
var s: string;
procedure P; begin s := Format('%d %d', [1]); end;
