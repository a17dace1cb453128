#pragma once
// Recycles the small blocks the run allocates and frees at every event (instances, generic
// amounts, pool entries), so that a long run does not spend its time in malloc.
// One free list per block size and thread: a block freed on another thread simply joins that
// thread's list. The blocks are carved from chunks that stay for the whole process, so that
// neither a long run's growth nor the end of a thread or of the program deals with them one by
// one (at a hundred thousand instances in flight, freeing them block by block was a tenth of
// the program's time). Under AddressSanitizer every block is its own allocation, freed when the
// thread ends, so that the sanitizer still sees each one.
#include <cstddef>
#include <memory>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TALLYFLOW_BLOCKS_APART 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALLYFLOW_BLOCKS_APART 1
#endif
#endif

// A chunk of bytes aligned to align, kept until the process ends (on a list reachable for
// leak checkers). Any thread.
void *TakeFreeListChunk(std::size_t bytes, std::size_t align);

template <std::size_t Size, std::size_t Align> class cFreeList
{
public:
    static void *Take()
    {
        if (tBlock *block = t_head) {
            t_head = block->next;
            return block;
        }
        return Carve();
    }
    static void Give(void *p) noexcept
    {
        auto *block = static_cast<tBlock *>(p);
        block->next = t_head;
        t_head = block;
#ifdef TALLYFLOW_BLOCKS_APART
        if (!block->next)
            KeepUntilThreadEnds();
#endif
    }

private:
    struct tBlock
    {
        tBlock *next;
    };
    static constexpr std::size_t BlockSize = Size < sizeof(tBlock) ? sizeof(tBlock) : Size;
    static_assert(BlockSize % Align == 0, "blocks are carved one after another");
    static constexpr std::size_t kChunkBytes = 64 * 1024;
    static constexpr std::size_t kPerChunk = BlockSize < kChunkBytes ? kChunkBytes / BlockSize : 1;
    // The head is all that a take or a give reads: a plain pointer, so that no guard of a
    // thread-local object is tested at every one.
    static inline thread_local tBlock *t_head = nullptr;
    // What is left of this thread's current chunk.
    static inline thread_local char *t_carved = nullptr;
    static inline thread_local char *t_carvedEnd = nullptr;

    [[gnu::noinline]] static void *Carve()
    {
#ifdef TALLYFLOW_BLOCKS_APART
        return ::operator new(BlockSize, std::align_val_t(Align));
#else
        if (t_carved == t_carvedEnd) {
            t_carved = static_cast<char *>(TakeFreeListChunk(kPerChunk * BlockSize, Align));
            t_carvedEnd = t_carved + kPerChunk * BlockSize;
        }
        void *block = t_carved;
        t_carved += BlockSize;
        return block;
#endif
    }
#ifdef TALLYFLOW_BLOCKS_APART
    // Made when the list first holds a block: frees the blocks when the thread ends.
    struct tOwner
    {
        ~tOwner()
        {
            while (tBlock *head = t_head) {
                t_head = head->next;
                ::operator delete(head, std::align_val_t(Align));
            }
        }
    };
    [[gnu::noinline]] static void KeepUntilThreadEnds() noexcept
    {
        thread_local tOwner owner;
        (void)owner;
    }
#endif
};

// Class-wide operator new and delete for objects that come and go at every event: blocks of
// exactly the class's size come from the free lists, any other size (a derived class) from
// the heap. A class gets them by deriving from tRecycled<itself>.
template <class T> struct tRecycled
{
    static void *operator new(std::size_t size)
    {
        return size == sizeof(T) ? cFreeList<sizeof(T), alignof(T)>::Take() : ::operator new(size);
    }
    static void operator delete(void *p, std::size_t size) noexcept
    {
        if (size == sizeof(T))
            cFreeList<sizeof(T), alignof(T)>::Give(p);
        else
            ::operator delete(p);
    }
};

// For the short vectors of the run (pool entries, drawn resources): capacities of one to
// eight elements, which is what growth from empty gives, come from the free lists too.
template <class T> struct tSmallPoolAllocator
{
    using value_type = T;

    tSmallPoolAllocator() noexcept = default;
    template <class U> tSmallPoolAllocator(const tSmallPoolAllocator<U> &) noexcept { }

    T *allocate(std::size_t n)
    {
        switch (n) {
        case 1: return static_cast<T *>(cFreeList<sizeof(T), alignof(T)>::Take());
        case 2: return static_cast<T *>(cFreeList<2 * sizeof(T), alignof(T)>::Take());
        case 4: return static_cast<T *>(cFreeList<4 * sizeof(T), alignof(T)>::Take());
        case 8: return static_cast<T *>(cFreeList<8 * sizeof(T), alignof(T)>::Take());
        default: return std::allocator<T>().allocate(n);
        }
    }
    void deallocate(T *p, std::size_t n) noexcept
    {
        switch (n) {
        case 1: cFreeList<sizeof(T), alignof(T)>::Give(p); break;
        case 2: cFreeList<2 * sizeof(T), alignof(T)>::Give(p); break;
        case 4: cFreeList<4 * sizeof(T), alignof(T)>::Give(p); break;
        case 8: cFreeList<8 * sizeof(T), alignof(T)>::Give(p); break;
        default: std::allocator<T>().deallocate(p, n);
        }
    }
    template <class U> bool operator==(const tSmallPoolAllocator<U> &) const noexcept
    {
        return true;
    }
};
