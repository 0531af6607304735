// expect: error 2 Classes and objects are not supported
type T = class end;
