// expect: error 3 'BEGIN' expected but end of file found
var a: Integer;
// x