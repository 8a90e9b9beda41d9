// Built-in leak-check options of every program linked with the sanitizers; LSAN_OPTIONS in the
// environment still adds to them and overrides them.
//
// The runtime's __tls_get_addr hook (GCC 12's, and LLVM's before 17) takes a thread's dynamic TLS
// block of a dlopen'ed library for a glibc 2.18 one whenever the block lands 16 bytes past a page
// boundary, and reads the two words before it as the block's place and size. Since glibc 2.19
// nothing stands there but the allocator's own header, so the leak check at exit scans a made-up
// range and its stop-the-world tracer dies on signal 11. The graphics driver under the offscreen
// and window renderers (Mesa, LLVM) keeps such blocks in its threads, so about one run in
// several hundred ended that way. Without the hook the blocks are still scanned: glibc takes
// them from malloc and keeps them in each thread's vector of blocks, so the check reaches them
// as heap like any other; only the misreading goes.
extern "C" const char* __lsan_default_options() {
    return "intercept_tls_get_addr=0";
}
