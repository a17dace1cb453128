#pragma once
// Recycles the small blocks the run allocates and frees at every event (instances, generic
// amounts, pool entries), so that a long run does not spend its time in malloc.
// One free list per block size and thread: a block freed on another thread simply joins that
// thread's list. The lists keep their blocks until the thread ends.
#include <cstddef>
#include <memory>
#include <new>

template <std::size_t Size, std::size_t Align> class cFreeList
{
public:
    static void *Take()
    {
        if (tBlock *block = t_head) {
            t_head = block->next;
            return block;
        }
        return ::operator new(BlockSize, std::align_val_t(Align));
    }
    static void Give(void *p) noexcept
    {
        auto *block = static_cast<tBlock *>(p);
        block->next = t_head;
        t_head = block;
        if (!block->next)
            KeepUntilThreadEnds();
    }

private:
    struct tBlock
    {
        tBlock *next;
    };
    static constexpr std::size_t BlockSize = Size < sizeof(tBlock) ? sizeof(tBlock) : Size;
    // The head is all that a take or a give reads: a plain pointer, so that no guard of a
    // thread-local object is tested at every one. The owner that frees the blocks when the
    // thread ends is made when the list first holds one.
    static inline thread_local tBlock *t_head = nullptr;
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
