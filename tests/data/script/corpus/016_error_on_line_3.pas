var a: Integer;

procedure P; begin b := 1; end;
// expect: error 3 Unknown identifier 'b'
