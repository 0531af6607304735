// expect: error 2 Octal constants
const O = &17;
