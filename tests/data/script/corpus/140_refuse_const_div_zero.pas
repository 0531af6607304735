// expect: error 2 Division by zero
const Z = 1 div 0;
