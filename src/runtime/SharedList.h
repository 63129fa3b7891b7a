#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace cantomelle {

// A list of immutable records with value semantics: a copy shares the records and the list
// of them (O(1)); a change to one copy replaces records in that copy only, so a copy taken
// earlier (a write's snapshot on a worker) never sees a later edit. The records are held in
// chunks of pointers, so the first change after a copy copies the one chunk it touches and
// the short list of chunks, never the records and never every pointer.
template <class T> class SharedList {
    // Held as changeable records so that `edit` may change one no other list holds; every
    // access from outside is const.
    using Pointer = std::shared_ptr<T>;
    using Chunk = std::vector<Pointer>;
    struct Chunks {
        std::vector<std::shared_ptr<Chunk>> chunks;
        // Where each chunk starts in the list, and one past the last record at the end.
        std::vector<std::size_t> starts { 0 };

        std::size_t size() const { return starts.back(); }
        void renumberFrom(std::size_t k)
        {
            starts.resize(chunks.size() + 1);
            for (std::size_t c = k; c < chunks.size(); ++c)
                starts[c + 1] = starts[c] + chunks[c]->size();
        }
        // The chunk that holds record `i`; for the end, one past the last chunk.
        std::size_t chunkOf(std::size_t i) const
        {
            return std::size_t(std::upper_bound(starts.begin(), starts.end(), i) - starts.begin()) - 1;
        }
    };

    // A chunk grows to twice this before it is split, and a long list is cut into chunks of it.
    static constexpr std::size_t kChunk = 512;

public:
    using value_type = T;
    using size_type = std::size_t;

    class const_iterator {
    public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = const T&;
        using pointer = const T*;

        const_iterator() = default;
        reference operator*() const { return *pointerAt(); }
        pointer operator->() const { return pointerAt().get(); }
        reference operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator++()
        {
            ++m_index;
            if (++m_offset == m_chunks->chunks[m_chunk]->size()) {
                ++m_chunk;
                m_offset = 0;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        const_iterator& operator--()
        {
            --m_index;
            if (m_offset == 0) {
                --m_chunk;
                m_offset = m_chunks->chunks[m_chunk]->size();
            }
            --m_offset;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator before = *this;
            --*this;
            return before;
        }
        const_iterator& operator+=(difference_type n)
        {
            if (n)
                seek(std::size_t(difference_type(m_index) + n));
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return difference_type(a.m_index) - difference_type(b.m_index);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_index == b.m_index; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_index <=> b.m_index; }

    private:
        friend class SharedList;
        const_iterator(const Chunks* chunks, std::size_t index) : m_chunks(chunks) { seek(index); }
        void seek(std::size_t index)
        {
            m_index = index;
            m_chunk = m_chunks->chunkOf(index);
            m_offset = index - m_chunks->starts[m_chunk];
        }
        const Pointer& pointerAt() const { return (*m_chunks->chunks[m_chunk])[m_offset]; }

        const Chunks* m_chunks = nullptr;
        std::size_t m_index = 0;
        std::size_t m_chunk = 0;
        std::size_t m_offset = 0;
    };
    using iterator = const_iterator;

    SharedList() = default;
    SharedList(std::vector<T> items)
    {
        std::vector<Pointer> pointers;
        pointers.reserve(items.size());
        for (T& item : items)
            pointers.push_back(std::make_shared<T>(std::move(item)));
        *this = fromShared(std::move(pointers));
    }
    static SharedList fromShared(std::vector<std::shared_ptr<T>> items)
    {
        SharedList out;
        if (!items.empty())
            out.m_items = chunked(std::move(items));
        return out;
    }
    SharedList(std::initializer_list<T> items) : SharedList(std::vector<T>(items)) { }
    template <std::input_iterator It> SharedList(It first, It last) : SharedList(std::vector<T>(first, last)) { }

    size_type size() const { return m_items ? m_items->size() : 0; }
    bool empty() const { return size() == 0; }
    const T& operator[](size_type i) const { return *pointer(i); }
    const T& front() const { return *m_items->chunks.front()->front(); }
    const T& back() const { return *m_items->chunks.back()->back(); }
    const_iterator begin() const { return m_items ? const_iterator(m_items.get(), 0) : const_iterator(); }
    const_iterator end() const { return m_items ? const_iterator(m_items.get(), size()) : const_iterator(); }

    // The record itself, to be kept beyond this list's changes.
    std::shared_ptr<const T> shared(size_type i) const { return pointer(i); }
    const T* address(size_type i) const { return pointer(i).get(); }
    // Whether the two lists hold the same records in the same order without comparing them.
    bool sharesRecordsWith(const SharedList& other) const
    {
        return sameRecords(other, [](const Pointer& a, const Pointer& b) { return a == b; });
    }

    // Whether every place of both lists holds records that `same` takes for one another; the
    // chunks both lists hold at the same places are not walked.
    template <class Same> bool matchesPlaceByPlace(const SharedList& other, Same&& same) const
    {
        return sameRecords(
            other, [&](const Pointer& x, const Pointer& y) { return x == y || same(std::as_const(*x), std::as_const(*y)); });
    }

    void push_back(T item) { insert(end(), std::move(item)); }
    void insert(const_iterator at, T item)
    {
        const size_type index = indexOf(at);
        Chunks& chunks = own();
        if (chunks.chunks.empty()) {
            chunks.chunks.push_back(std::make_shared<Chunk>());
            chunks.renumberFrom(0);
        }
        // At the end, the last chunk takes it.
        const size_type k = std::min(chunks.chunkOf(index), chunks.chunks.size() - 1);
        Chunk& chunk = ownChunk(chunks, k);
        chunk.insert(chunk.begin() + std::ptrdiff_t(index - chunks.starts[k]), std::make_shared<T>(std::move(item)));
        if (chunk.size() >= 2 * kChunk) {
            auto second = std::make_shared<Chunk>(chunk.begin() + std::ptrdiff_t(kChunk), chunk.end());
            chunk.resize(kChunk);
            chunks.chunks.insert(chunks.chunks.begin() + std::ptrdiff_t(k + 1), std::move(second));
        }
        chunks.renumberFrom(k);
    }
    // Puts `item` in the place of the record at `at`; the old record stays whole for every
    // copy that still holds it.
    void replace(const_iterator at, T item) { replace(indexOf(at), std::move(item)); }
    void replace(size_type i, T item) { ownPointer(i) = std::make_shared<T>(std::move(item)); }
    // The record at `i` to change in place: copied first unless this list alone holds it.
    T& edit(size_type i)
    {
        Pointer& item = ownPointer(i);
        if (item.use_count() > 1)
            item = std::make_shared<T>(std::as_const(*item));
        return *item;
    }
    void erase(const_iterator at) { erase(at, at + 1); }
    void erase(const_iterator first, const_iterator last)
    {
        const size_type from = indexOf(first);
        const size_type to = indexOf(last);
        if (from == to)
            return;
        Chunks& chunks = own();
        const size_type firstChunk = chunks.chunkOf(from);
        for (size_type k = firstChunk; k < chunks.chunks.size() && chunks.starts[k] < to; ++k) {
            const size_type start = chunks.starts[k];
            const size_type end = chunks.starts[k + 1];
            if (from <= start && end <= to) {
                chunks.chunks[k].reset(); // wholly removed
                continue;
            }
            Chunk& chunk = ownChunk(chunks, k);
            const size_type cutFrom = std::max(from, start) - start;
            const size_type cutTo = std::min(to, end) - start;
            chunk.erase(chunk.begin() + std::ptrdiff_t(cutFrom), chunk.begin() + std::ptrdiff_t(cutTo));
        }
        dropEmptyChunks(chunks, firstChunk);
    }
    // Removes every record `remove` holds, asking it once of each in order; answers how many went.
    // Unchanged lists stay shared, and so do the chunks of a changed one that lose nothing.
    template <class Predicate> size_type eraseIf(Predicate&& remove)
    {
        const auto removes = [&](const Pointer& item) { return remove(std::as_const(*item)); };
        const size_type before = size();
        Chunks* chunks = nullptr;
        size_type firstChunk = 0;
        for (size_type k = 0; m_items && k < m_items->chunks.size(); ++k) {
            const Chunk& held = *m_items->chunks[k];
            const auto found = std::find_if(held.begin(), held.end(), removes);
            if (found == held.end())
                continue;
            if (!chunks) {
                chunks = &own();
                firstChunk = k;
            }
            const auto keptBefore = found - held.begin();
            auto& chunk = chunks->chunks[k];
            if (chunk.use_count() > 1) {
                // Shared with another list: the kept records alone go into a chunk of this one's.
                auto kept = std::make_shared<Chunk>();
                kept->insert(kept->end(), held.begin(), found);
                std::copy_if(found + 1, held.end(), std::back_inserter(*kept),
                    [&](const Pointer& item) { return !removes(item); });
                chunk = std::move(kept);
                continue;
            }
            auto out = chunk->begin() + keptBefore;
            for (auto in = out + 1; in != chunk->end(); ++in) {
                if (!removes(*in))
                    *out++ = std::move(*in);
            }
            chunk->erase(out, chunk->end());
        }
        if (!chunks)
            return 0;
        dropEmptyChunks(*chunks, firstChunk);
        return before - size();
    }
    // Orders the records without copying any.
    template <class Compare> void stableSort(Compare&& before)
    {
        if (empty())
            return;
        std::vector<Pointer> pointers = allPointers();
        std::stable_sort(pointers.begin(), pointers.end(),
            [&](const Pointer& a, const Pointer& b) { return before(std::as_const(*a), std::as_const(*b)); });
        m_items = chunked(std::move(pointers));
    }
    void clear() { m_items.reset(); }

    // A plain copy of the records, for code that edits them in place.
    std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }

    friend bool operator==(const SharedList& a, const SharedList& b)
    {
        return a.matchesPlaceByPlace(b, [](const T& x, const T& y) { return x == y; });
    }

private:
    static std::shared_ptr<Chunks> chunked(std::vector<Pointer> pointers)
    {
        auto out = std::make_shared<Chunks>();
        for (std::size_t start = 0; start < pointers.size(); start += kChunk) {
            const auto from = pointers.begin() + std::ptrdiff_t(start);
            const auto to = pointers.begin() + std::ptrdiff_t(std::min(pointers.size(), start + kChunk));
            out->chunks.push_back(std::make_shared<Chunk>(std::make_move_iterator(from), std::make_move_iterator(to)));
        }
        out->renumberFrom(0);
        return out;
    }

    std::vector<Pointer> allPointers() const
    {
        std::vector<Pointer> out;
        out.reserve(size());
        for (const auto& chunk : m_items->chunks)
            out.insert(out.end(), chunk->begin(), chunk->end());
        return out;
    }

    const Pointer& pointer(size_type i) const
    {
        const size_type k = m_items->chunkOf(i);
        return (*m_items->chunks[k])[i - m_items->starts[k]];
    }

    size_type indexOf(const_iterator at) const { return m_items ? at.m_index : 0; }

    template <class Same> bool sameRecords(const SharedList& other, Same&& same) const
    {
        if (m_items == other.m_items)
            return true;
        if (size() != other.size())
            return false;
        if (empty())
            return true;
        // Chunks held by both lists at the same places are skipped whole.
        const Chunks& mine = *m_items;
        const Chunks& theirs = *other.m_items;
        for (size_type k = 0; k < mine.chunks.size(); ++k) {
            const size_type start = mine.starts[k];
            const size_type j = theirs.chunkOf(start);
            if (theirs.starts[j] == start && theirs.chunks[j] == mine.chunks[k])
                continue;
            for (size_type i = start; i < mine.starts[k + 1]; ++i) {
                if (!same(pointer(i), other.pointer(i)))
                    return false;
            }
        }
        return true;
    }

    // The list of chunks, this copy's own from here on; the chunks themselves stay shared.
    Chunks& own()
    {
        if (!m_items)
            m_items = std::make_shared<Chunks>();
        else if (m_items.use_count() > 1)
            m_items = std::make_shared<Chunks>(*m_items);
        return *m_items;
    }
    static Chunk& ownChunk(Chunks& chunks, size_type k)
    {
        auto& chunk = chunks.chunks[k];
        if (chunk.use_count() > 1)
            chunk = std::make_shared<Chunk>(*chunk);
        return *chunk;
    }
    Pointer& ownPointer(size_type i)
    {
        Chunks& chunks = own();
        const size_type k = chunks.chunkOf(i);
        return ownChunk(chunks, k)[i - chunks.starts[k]];
    }
    void dropEmptyChunks(Chunks& chunks, size_type from)
    {
        const auto empty = [](const std::shared_ptr<Chunk>& chunk) { return !chunk || chunk->empty(); };
        chunks.chunks.erase(std::remove_if(chunks.chunks.begin() + std::ptrdiff_t(from), chunks.chunks.end(), empty),
            chunks.chunks.end());
        chunks.renumberFrom(from);
        if (chunks.chunks.empty())
            m_items.reset();
    }

    std::shared_ptr<Chunks> m_items;
};

} // namespace cantomelle
