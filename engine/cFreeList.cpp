#include "engine/cFreeList.h"

#include <mutex>

namespace {

struct tChunk
{
    tChunk *next;
};

// Every chunk, newest first: reachable until the process ends, which takes them back.
tChunk *g_chunks = nullptr;
std::mutex g_chunksLock;

} // namespace

void *TakeFreeListChunk(std::size_t bytes, std::size_t align)
{
    // The link sits in front of the blocks, padded to their alignment.
    const std::size_t front = (sizeof(tChunk) + align - 1) / align * align;
    auto *chunk = static_cast<tChunk *>(::operator new(
        front + bytes, std::align_val_t(align < alignof(tChunk) ? alignof(tChunk) : align)));
    {
        const std::lock_guard<std::mutex> lock(g_chunksLock);
        chunk->next = g_chunks;
        g_chunks = chunk;
    }
    return reinterpret_cast<char *>(chunk) + front;
}
