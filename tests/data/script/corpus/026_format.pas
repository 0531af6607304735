// expect: ok
// tree: P 1 (Assign s (Builtin Format '%d: %-8s %.2f%% %x' a s x a))
// tree: P 2 (Assign s (Builtin Format s a))
var a: Integer; s: string; x: Double;
procedure P;
begin
  s := Format('%d: %-8s %.2f%% %x', [a, s, x, a]);
  s := Format(s, [a]);
end;
