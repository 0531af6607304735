// expect: error 3 Unsupported Format specifier
var s: string;
procedure P; begin s := Format('%g', [1.5]); end;
