// expect: error 3 Unterminated comment
var a: Integer;
{ still open