// Built into every program of a sanitized build: the options the sanitizer
// runtime starts with, before any ASAN_OPTIONS given in the environment.
//
// intercept_tls_get_addr=0: the runtime's own tracking of dynamic TLS blocks
// (LLVM up to 16, GCC up to 13) takes a block that malloc happened to place 16
// bytes into a page for an old glibc layout, reads the two words before it as
// the block's bounds, and the leak checker then crashes at exit scanning that
// made-up range ("Tracer caught signal 11"). The module's thread-local state
// is such a block once the host has loaded it. Without the interception the
// leak checker still reaches those blocks through glibc's own tables.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
