// expect: error 2 Unterminated string
const S = 'abc;

