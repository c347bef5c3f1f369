#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Configs {

// One keyed table of the configuration store: records in the order the server sent them, each
// key once. The table owns its records; their addresses stay put until they are removed.
template<typename Key, typename Record> class ConfigTable {
public:
    // The stored record, or null when the key is taken already (the new record is dropped).
    Record* Add(Key key, std::unique_ptr<Record> record) {
        if (index.contains(key))
            return nullptr;
        Record* stored = record.get();
        index.emplace(key, rows.size());
        rows.emplace_back(std::move(key), std::move(record));
        changed();
        return stored;
    }

    Record* Find(const Key& key) {
        auto found = index.find(key);
        return found == index.end() ? nullptr : rows[found->second].second.get();
    }
    const Record* Find(const Key& key) const {
        auto found = index.find(key);
        return found == index.end() ? nullptr : rows[found->second].second.get();
    }
    bool Contains(const Key& key) const { return index.contains(key); }

    bool Remove(const Key& key) {
        auto found = index.find(key);
        if (found == index.end())
            return false;
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(found->second));
        index.clear();
        for (std::size_t i = 0; i < rows.size(); ++i)
            index.emplace(rows[i].first, i);
        changed();
        return true;
    }

    std::size_t Size() const { return rows.size(); }
    bool Empty() const { return rows.empty(); }
    void Clear() {
        rows.clear();
        index.clear();
        changed();
    }
    // Changes with every Add, Remove and Clear and is never shared by two tables of a kind, so a
    // record found by key may be kept while the version stays.
    std::uint64_t Version() const { return version; }

    // Table order; the iterators yield the records.
    template<typename Row, typename Value> class Iterator {
    public:
        explicit Iterator(Row* at) : row(at) {}
        Value& operator*() const { return *row->second; }
        Value* operator->() const { return row->second.get(); }
        const Key& key() const { return row->first; }
        Iterator& operator++() {
            ++row;
            return *this;
        }
        bool operator==(const Iterator& other) const { return row == other.row; }

    private:
        Row* row;
    };
    using Entry = std::pair<Key, std::unique_ptr<Record>>;

    Iterator<Entry, Record> begin() { return Iterator<Entry, Record>(rows.data()); }
    Iterator<Entry, Record> end() { return Iterator<Entry, Record>(rows.data() + rows.size()); }
    Iterator<const Entry, const Record> begin() const { return Iterator<const Entry, const Record>(rows.data()); }
    Iterator<const Entry, const Record> end() const {
        return Iterator<const Entry, const Record>(rows.data() + rows.size());
    }

private:
    void changed() { version = ++versions; }

    static inline std::uint64_t versions = 0; // main thread only, like the store
    std::vector<Entry> rows;
    std::unordered_map<Key, std::size_t> index;
    std::uint64_t version = ++versions;
};

} // namespace Configs
