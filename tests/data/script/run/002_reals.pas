// Reals: half-to-even Round, Trunc, FloatToStr, Single storage.
procedure Main;
var x: double; f: single; i: integer;
begin
  Print(IntToStr(Round(2.5)) + ' ' + IntToStr(Round(-2.5)) + ' ' + IntToStr(Round(3.5)));
  x := -0.5; Print(IntToStr(Round(x)));
  x := 2.7; Print(IntToStr(Trunc(x)) + ' ' + IntToStr(Trunc(-x)));
  x := 5; Print(FloatToStr(x / 2));
  x := 1e20; Print(FloatToStr(x));
  x := -0.000012; Print(FloatToStr(x));
  x := 1.5e-7; Print(FloatToStr(x));
  x := 1 / 3; Print(FloatToStr(x));
  f := 0.1; Print(FloatToStr(f));
  i := 7; x := i; Print(FloatToStr(x * 2));
  Print(FloatToStr(Sqrt(16)) + ' ' + FloatToStr(Frac(2.25)) + ' ' + FloatToStr(Int(-2.75)));
  Print(FloatToStr(123456789012345678.0));
end;
