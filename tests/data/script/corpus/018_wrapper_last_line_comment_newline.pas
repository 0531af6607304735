// expect: ok
var a: Integer;
// x
