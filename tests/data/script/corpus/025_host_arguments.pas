// expect: ok
// expect: warning 11 Constant 300 is out of the range of type 'Byte'
// tree: OnExecute 1 (ExprStmt (CallHost SetGlobalVar 7 44))
// tree: OnExecute 2 (ExprStmt (CallHost SetChannel L0 (NarrowU8 (Add32 L0 1))))
// tree: OnExecute 3 (While (CallHost IteratorFixGroupRead L0) (ExprStmt (CallHost SetFixParam L0 11 (CallHost GetDimmer))))
// tree: OnExecute 4 (Assign L1 (CallHost GetFixName L0))
// tree: OnExecute 5 (If (EqS L1 'PIXMIX') (Exit) -)
procedure OnExecute;
var id: Integer; s: string;
begin
  SetGlobalVar(7, 300);
  SetChannel(id, id + 1);
  while IteratorFixGroupRead(id) do SetFixParam(id, CT_DIMMER, GetDimmer);
  s := GetFixName(id);
  if s = 'PIXMIX' then Exit;
end;
