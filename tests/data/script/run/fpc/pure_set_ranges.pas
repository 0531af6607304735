// Pure Pascal, compared with fpc: set constructors with ranges inside one word, across words
// and at both ends of a set of Byte.
procedure Main;
type TBytes = set of byte;
var s: TBytes; i: integer; lo, hi, a, b: byte; line: string;
begin
  lo := 60; hi := 130;
  s := [0, 3..5, lo..hi, 190..255];
  line := '';
  for i := 0 to 255 do
    if i in s then line := line + '1' else line := line + '0';
  Print(line);
  a := 63; b := 64;
  s := [lo..lo, 255..255, a..b, 127..128, 191..192];
  line := '';
  for i := 0 to 255 do
    if i in s then line := line + IntToStr(i) + ' ';
  Print(line);
  s := [0..255];
  if s = [0..255] then Print('all');
  s := s - [1..254];
  if s = [0, 255] then Print('ends');
end;
