// A test library that is no add-in: it exports no factory.
extern "C" __attribute__((visibility("default"))) int quvero_not_an_addin() { return 42; }
