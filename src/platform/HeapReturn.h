#pragma once
// Memory the program lets go goes back to the system. The LED canvases are large blocks (a few
// to tens of megabytes) made and freed as shows, scenes and the LED area change. glibc serves such
// blocks by mmap and returns them on free, but after the first large free it raises its mmap
// threshold to that block's size and from then on keeps freed canvases in its heap: the desk's
// memory after a change of the LED area and back stays far above a fresh open's. A fixed
// threshold keeps every large block mapped on its own; a trim after large frees gives back what
// the heap's top keeps.

// Fixes the threshold (once, before the first large block; idempotent).
void KeepLargeBlocksReturnable();
// Gives back the free memory of the heap (after many canvases were freed; some milliseconds).
void ReturnFreedMemory();
