// expect: error 2 Procedural types are not supported
type TProc = procedure;
