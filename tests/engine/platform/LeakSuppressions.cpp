// LeakSanitizer suppressions for the platform tests, compiled into the test
// program so sanitized runs need no extra environment. Only leaks inside
// system libraries SDL uses under X11 are listed: libdbus keeps a buffer for
// its connection that it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
