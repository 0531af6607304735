// expect: error 2 Forward declaration of 'Later' was never completed
procedure Later; forward;
procedure Now2; begin Later; end;
