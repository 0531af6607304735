// expect: error 2 Files are not supported
var f: file of Byte;
