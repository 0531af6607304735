// expect: error 3 cannot show a value of type 'String'
var s: string;
procedure P; begin s := Format('%d', ['x']); end;
