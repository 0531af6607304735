// expect: error 2 Duplicate identifier 'a'
var a: Integer; a: Byte;
