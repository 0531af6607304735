// expect: error 2 Unit 'Math' not found
uses Math, SysUtils;
