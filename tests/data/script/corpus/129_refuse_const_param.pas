// expect: error 2 constant parameter cannot be changed
procedure P(const a: Integer); begin a := 1; end;
