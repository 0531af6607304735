// Dynamic arrays are shared references; SetLength makes them unique; records are values.
type TPoint = record x, y: integer; name: string; end;
procedure Main;
var a, b: array of integer; p, q: TPoint; list: array of TPoint;
begin
  SetLength(a, 3);
  a[0] := 1;
  b := a;
  b[0] := 7;
  Print(IntToStr(a[0]) + ' ' + IntToStr(Length(a)) + ' ' + IntToStr(High(a)));
  SetLength(b, 4);
  b[0] := 9;
  Print(IntToStr(a[0]) + ' ' + IntToStr(b[0]));
  p.x := 1; p.name := 'p';
  q := p;
  q.x := 2; q.name := 'q';
  Print(IntToStr(p.x) + p.name + ' ' + IntToStr(q.x) + q.name);
  SetLength(list, 2);
  list[1] := q;
  Print(list[1].name + IntToStr(list[1].x));
end;
