// expect: error 5 Operator '>' is not applicable to 'Boolean' and 'Integer'
var a, b: Integer; bo: Boolean;
procedure P;
begin
  bo := a > 0 and b > 0;
end;
