// expect: error 2 Assembler is not supported
procedure P; begin asm end; end;
