// Tier B: Format, sets, with, Exit(value), string case, Min/Max, StringOfChar, typed consts.
type TRec = record a, b: integer; end;
const Greeting: string = 'hi';
var G: integer = 5;

function Pick(s: string): integer;
begin
  case s of
    'one': Exit(1);
    'two': Exit(2);
  end;
  Result := 0;
end;

procedure Main;
var r: TRec; s: set of byte; x: double;
begin
  Print(Format('%d|%5d|%-4d|%x|%s|%%', [42, 7, 3, 255, 'str']));
  x := 3.14159;
  Print(Format('%.3f', [x]));
  s := [1, 3..5];
  if 4 in s then Print('in');
  if not (2 in s) then Print('not in');
  with r do begin a := 2; b := 3; end;
  Print(IntToStr(r.a * r.b));
  Print(IntToStr(Pick('two')) + IntToStr(Pick('zzz')));
  Print(IntToStr(Max(3, 9)) + ' ' + IntToStr(Min(-3, 9)) + ' ' + StringOfChar('*', 3));
  Print(Greeting + IntToStr(G));
end;
