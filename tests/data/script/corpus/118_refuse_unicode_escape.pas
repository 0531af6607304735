// expect: error 2 8-bit characters only
const U = #$263A;
