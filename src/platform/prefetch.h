// Asking for memory ahead of use. A crowded field keeps its characters wherever they were made,
// so a pass over thousands of them waits on memory at almost every object; loops that know which
// objects come next ask for them a few steps early, and the waits overlap instead of adding up.
#pragma once

template <class T>
inline void Prefetch(const T* p) {
    if (p) __builtin_prefetch(static_cast<const void*>(p));
}
