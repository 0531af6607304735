// expect: error 2 External routines are not supported
procedure P; external 'x.dll';
