// expect: error 2 Binary constants
const B = %101;
