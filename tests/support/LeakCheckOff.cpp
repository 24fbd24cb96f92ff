// Linked into the sanitized test programs that open windows and GL contexts.
// The software GL driver's worker threads make LeakSanitizer's exit-time
// tracer crash now and then, and the window system's libraries keep
// allocations for the process's life; address and undefined-behaviour
// checking stay on for these programs, only the exit-time leak scan is off.
extern "C" int __lsan_is_turned_off() { return 1; }
