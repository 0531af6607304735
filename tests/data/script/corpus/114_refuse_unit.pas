// expect: error 2 Units are not supported
unit Foo;
