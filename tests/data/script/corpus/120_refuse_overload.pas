// expect: error 2 Overloading is not supported
procedure P; overload; begin end;
