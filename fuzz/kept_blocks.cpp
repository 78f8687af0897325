// Large blocks the game frees are kept for its next request of no greater size, so that every
// input of the level reader does not map its ground and mini-map afresh: AddressSanitizer maps
// each block of 128 KiB and more on its own and unmaps it when it leaves the quarantine, and on
// this kind of machine touching new pages costs far more than the level's whole set-up.
// Linked with -Wl,--wrap=malloc,--wrap=free,--wrap=realloc, which sends the calls of the game's
// code (not of SDL's) here. A kept block stays poisoned while it is free and past the size asked
// for while it is in use, so a write beyond it or after its free is still reported (as a use of
// poisoned memory); only a stale pointer used after the block went out again goes unseen.
#include <sanitizer/asan_interface.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void *__real_malloc(size_t size);
void __real_free(void *block);
void *__real_realloc(void *block, size_t size);
}

namespace {

const size_t KEPT_FROM_BYTES = 128 << 10;  // the smallest block the sanitizer maps on its own
const int KEPT_BLOCKS = 16;                // a level holds a handful; more are plain blocks

struct KeptBlock {
    char *start;      // nullptr: the slot is empty
    size_t capacity;  // bytes, a power of two, so that sizes close to each other share a block
    size_t size;      // bytes asked for while in use
    int inUse;
};

KeptBlock gKept[KEPT_BLOCKS];

KeptBlock *keptBlockAt(const void *start) {
    if (!start) return nullptr;
    for (KeptBlock &block : gKept)
        if (block.start == start) return &block;
    return nullptr;
}

size_t capacityFor(size_t size) {
    size_t capacity = KEPT_FROM_BYTES;
    while (capacity < size && capacity <= SIZE_MAX / 2) capacity *= 2;
    return capacity < size ? size : capacity;
}

// The smallest free block that holds the size; else a slot made to hold it, in place of an empty
// one or of the smallest free block; nullptr when every slot is in use or memory ran out.
KeptBlock *blockFor(size_t size) {
    KeptBlock *fits = nullptr, *spare = nullptr;
    for (KeptBlock &block : gKept) {
        if (block.inUse) continue;
        if (block.start && block.capacity >= size && (!fits || block.capacity < fits->capacity)) fits = &block;
        if (!spare || (spare->start && (!block.start || block.capacity < spare->capacity))) spare = &block;
    }
    if (fits || !spare) return fits;
    __real_free(spare->start);
    spare->capacity = capacityFor(size);
    spare->start = static_cast<char *>(__real_malloc(spare->capacity));
    if (!spare->start) {
        spare->capacity = 0;
        return nullptr;
    }
    return spare;
}

}  // namespace

extern "C" void *__wrap_malloc(size_t size) {
    if (size < KEPT_FROM_BYTES) return __real_malloc(size);
    KeptBlock *block = blockFor(size);
    if (!block) return __real_malloc(size);
    block->inUse = 1;
    block->size = size;
    ASAN_UNPOISON_MEMORY_REGION(block->start, size);
    ASAN_POISON_MEMORY_REGION(block->start + size, block->capacity - size);
    return block->start;
}

extern "C" void __wrap_free(void *start) {
    KeptBlock *block = keptBlockAt(start);
    if (!block) {
        __real_free(start);
        return;
    }
    if (!block->inUse) {
        fprintf(stderr, "kept_blocks: block %p freed twice\n", start);
        abort();
    }
    block->inUse = 0;
    ASAN_POISON_MEMORY_REGION(block->start, block->capacity);
}

extern "C" void *__wrap_realloc(void *start, size_t size) {
    KeptBlock *block = keptBlockAt(start);
    if (!block) return __real_realloc(start, size);
    void *moved = __wrap_malloc(size);
    if (!moved) return nullptr;
    memcpy(moved, start, size < block->size ? size : block->size);
    __wrap_free(start);
    return moved;
}
