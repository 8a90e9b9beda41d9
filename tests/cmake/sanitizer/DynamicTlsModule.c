// A library with thread-local data, loaded at run time: each thread gets its block from the heap
// the first time it asks, as the graphics driver's libraries do.
static _Thread_local void* block[2];

void** threadBlock(void) {
    return block;
}
