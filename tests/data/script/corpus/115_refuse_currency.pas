// expect: error 2 Type 'Currency' is not supported
var c: Currency;
