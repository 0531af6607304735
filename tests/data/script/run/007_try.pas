// try..except catches run-time errors; try..finally runs its final part.
procedure Main;
var z: integer; s: string;
begin
  z := 0;
  try
    z := 5 div z;
  except
    Print('caught');
  end;
  try
    try
      s := 'abc';
      Print(s[z + 4]);
    finally
      Print('finally');
    end;
  except
    Print('outer');
  end;
end;
