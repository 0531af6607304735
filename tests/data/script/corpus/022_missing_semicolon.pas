// expect: error 2 ';' expected but 'BEGIN' found
procedure P; begin end