// expect: error 2 Pointers are not supported
type P = ^Integer;
