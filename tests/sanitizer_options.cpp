// Linked into every test program of a QUVERO_SANITIZE build: the sanitizers' settings and the
// few leak reports that are not ours, so that `ctest` alone gives the verdict. Settings given
// in ASAN_OPTIONS, LSAN_OPTIONS or UBSAN_OPTIONS still take precedence.

extern "C" {

// Undefined behaviour fails the test that meets it, with the calls that led there, instead of
// a line on standard error that a passing test hides.
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Fontconfig, loaded by Qt's font database, keeps its configuration and the font patterns it
// has matched for the life of the process; Qt never calls FcFini, so at exit they read as
// leaks. Only allocations made inside the fontconfig library itself are suppressed.
const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
}
