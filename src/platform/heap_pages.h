// A crowded field keeps thousands of small objects (scene objects, behaviours, their lists)
// spread over tens of megabytes of heap. With 4 KB pages nearly every read of another character
// also misses the processor's address cache; with 2 MB pages the whole field fits in it. Where the
// system offers 2 MB pages on request, the heap asks for them as it grows.
#pragma once

namespace HeapPages {
// Once, before the game builds its world: the heap grows in large steps from now on, each asked
// to be backed by large pages (nothing where the system has no such request).
void Begin();
// Asks for large pages over what the heap grew by since the last call; cheap when it did not
// (the engine calls it after every frame).
void Follow();
}  // namespace HeapPages
