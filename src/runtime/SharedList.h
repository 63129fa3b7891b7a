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
// earlier (a write's snapshot on a worker) never sees a later edit. The first change after a
// copy copies the list of pointers, never the records.
template <class T> class SharedList {
    // Held as changeable records so that `edit` may change one no other list holds; every
    // access from outside is const.
    using Pointers = std::vector<std::shared_ptr<T>>;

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
        reference operator*() const { return **m_at; }
        pointer operator->() const { return m_at->get(); }
        reference operator[](difference_type n) const { return *m_at[n]; }
        const_iterator& operator++() { ++m_at; return *this; }
        const_iterator operator++(int) { return const_iterator(m_at++); }
        const_iterator& operator--() { --m_at; return *this; }
        const_iterator operator--(int) { return const_iterator(m_at--); }
        const_iterator& operator+=(difference_type n) { m_at += n; return *this; }
        const_iterator& operator-=(difference_type n) { m_at -= n; return *this; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.m_at - b.m_at; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_at == b.m_at; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_at <=> b.m_at; }

    private:
        friend class SharedList;
        explicit const_iterator(typename Pointers::const_iterator at) : m_at(at) { }
        typename Pointers::const_iterator m_at {};
    };
    using iterator = const_iterator;

    SharedList() = default;
    SharedList(std::vector<T> items)
    {
        if (items.empty())
            return;
        auto pointers = std::make_shared<Pointers>();
        pointers->reserve(items.size());
        for (T& item : items)
            pointers->push_back(std::make_shared<T>(std::move(item)));
        m_items = std::move(pointers);
    }
    static SharedList fromShared(std::vector<std::shared_ptr<T>> items)
    {
        SharedList out;
        if (!items.empty())
            out.m_items = std::make_shared<Pointers>(std::move(items));
        return out;
    }
    SharedList(std::initializer_list<T> items) : SharedList(std::vector<T>(items)) { }
    template <std::input_iterator It> SharedList(It first, It last) : SharedList(std::vector<T>(first, last)) { }

    size_type size() const { return m_items ? m_items->size() : 0; }
    bool empty() const { return size() == 0; }
    const T& operator[](size_type i) const { return *(*m_items)[i]; }
    const T& front() const { return *m_items->front(); }
    const T& back() const { return *m_items->back(); }
    const_iterator begin() const { return m_items ? const_iterator(m_items->cbegin()) : const_iterator(); }
    const_iterator end() const { return m_items ? const_iterator(m_items->cend()) : const_iterator(); }

    // The record itself, to be kept beyond this list's changes.
    std::shared_ptr<const T> shared(size_type i) const { return (*m_items)[i]; }
    const T* address(size_type i) const { return (*m_items)[i].get(); }
    // Whether the two lists hold the same records in the same order without comparing them.
    bool sharesRecordsWith(const SharedList& other) const
    {
        if (m_items == other.m_items)
            return true;
        if (size() != other.size())
            return false;
        return empty() || std::equal(m_items->begin(), m_items->end(), other.m_items->begin());
    }

    void push_back(T item) { insert(end(), std::move(item)); }
    void insert(const_iterator at, T item)
    {
        const auto index = indexOf(at);
        auto& pointers = own();
        pointers.insert(pointers.begin() + index, std::make_shared<T>(std::move(item)));
    }
    // Puts `item` in the place of the record at `at`; the old record stays whole for every
    // copy that still holds it.
    void replace(const_iterator at, T item) { replace(size_type(indexOf(at)), std::move(item)); }
    void replace(size_type i, T item) { own()[i] = std::make_shared<T>(std::move(item)); }
    // The record at `i` to change in place: copied first unless this list alone holds it.
    T& edit(size_type i)
    {
        auto& item = own()[i];
        if (item.use_count() > 1)
            item = std::make_shared<T>(std::as_const(*item));
        return *item;
    }
    void erase(const_iterator at) { erase(at, at + 1); }
    void erase(const_iterator first, const_iterator last)
    {
        if (first == last)
            return;
        const auto from = indexOf(first);
        const auto to = indexOf(last);
        auto& pointers = own();
        pointers.erase(pointers.begin() + from, pointers.begin() + to);
    }
    // Removes every record `remove` holds; answers how many went. Unchanged lists stay shared.
    template <class Predicate> size_type eraseIf(Predicate&& remove)
    {
        const auto first = std::find_if(begin(), end(), remove);
        if (first == end())
            return 0;
        const auto index = first - begin();
        auto& pointers = own();
        const auto kept = std::remove_if(pointers.begin() + index, pointers.end(),
            [&](const std::shared_ptr<T>& item) { return remove(std::as_const(*item)); });
        const auto removed = size_type(pointers.end() - kept);
        pointers.erase(kept, pointers.end());
        return removed;
    }
    // Orders the records without copying any.
    template <class Compare> void stableSort(Compare&& before)
    {
        if (empty())
            return;
        auto& pointers = own();
        std::stable_sort(pointers.begin(), pointers.end(),
            [&](const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) { return before(std::as_const(*a), std::as_const(*b)); });
    }
    void clear() { m_items.reset(); }
    void reserve(size_type n) { own().reserve(n); }

    // A plain copy of the records, for code that edits them in place.
    std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }

    friend bool operator==(const SharedList& a, const SharedList& b)
    {
        if (a.m_items == b.m_items)
            return true;
        if (a.size() != b.size())
            return false;
        return a.empty()
            || std::equal(a.m_items->begin(), a.m_items->end(), b.m_items->begin(),
                [](const std::shared_ptr<T>& x, const std::shared_ptr<T>& y) { return x == y || std::as_const(*x) == std::as_const(*y); });
    }

private:
    std::ptrdiff_t indexOf(const_iterator at) const { return m_items ? at - begin() : 0; }

    // The list of pointers, this copy's own from here on.
    Pointers& own()
    {
        if (!m_items)
            m_items = std::make_shared<Pointers>();
        else if (m_items.use_count() > 1)
            m_items = std::make_shared<Pointers>(*m_items);
        return *m_items;
    }

    std::shared_ptr<Pointers> m_items;
};

} // namespace cantomelle
