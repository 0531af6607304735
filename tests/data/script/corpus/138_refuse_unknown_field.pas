// expect: error 3 Unknown field 'b'
var r: record a: Integer; end;
procedure P; begin r.b := 1; end;
