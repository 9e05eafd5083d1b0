#pragma once
// The laid-out texts of the screen, kept by what they cost in memory and let
// go least recently used first. A screen draws a few dozen texts again and
// again; readouts that change (the recording clock, ages, levels) bring a new
// string every frame or second that is drawn for a moment and never again.
// Keeping those until a count is reached let memory climb for minutes; a
// budget in bytes with the oldest unused ones going first keeps the strings
// of the current screen and levels off within seconds.
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv {

// One string in one font: its pixels' coverage (0 none, 255 full), row by
// row, and the width it advances the text by.
struct TextImage {
    int width = 0;
    int height = 0;
    int advance = 0;
    std::vector<std::uint8_t> coverage;
};

// Enough for every text of a large screen drawn at twice the pixels
// (a few dozen texts of some tens of kilobytes), and reached within the first
// minute of a recording whose clock brings a new string several times a
// second.
constexpr std::size_t kTextCacheBytes = 2u << 20;

class TextCache {
public:
    explicit TextCache(std::size_t budgetBytes = kTextCacheBytes) : m_budget(budgetBytes) {}
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The image kept for key, now the most recently used; null when none.
    const TextImage* Find(const std::string& key) {
        const auto it = m_index.find(std::string_view(key));
        if (it == m_index.end()) return nullptr;
        m_order.splice(m_order.begin(), m_order, it->second);
        return &it->second->second;
    }

    // Keeps image under key (which must not be kept yet) as the most
    // recently used, letting the least recently used go until the rest fits
    // the budget. The new image itself always stays, even one larger than
    // the budget on its own: the caller draws it next. The reference lasts
    // until the next Insert or Clear.
    const TextImage& Insert(std::string key, TextImage image) {
        image.coverage.shrink_to_fit();
        m_order.emplace_front(std::move(key), std::move(image));
        const auto fresh = m_order.begin();
        m_index.emplace(std::string_view(fresh->first), fresh);
        m_bytes += CostOf(*fresh);
        while (m_bytes > m_budget && m_order.size() > 1) {
            const auto oldest = std::prev(m_order.end());
            m_bytes -= CostOf(*oldest);
            m_index.erase(std::string_view(oldest->first));
            m_order.erase(oldest);
        }
        return fresh->second;
    }

    void Clear() {
        m_index.clear();
        m_order.clear();
        m_bytes = 0;
    }

    std::size_t Count() const { return m_order.size(); }
    // What the kept images and their keys cost, bookkeeping included.
    std::size_t Bytes() const { return m_bytes; }
    std::size_t Budget() const { return m_budget; }

    // Keys from the most recently used to the least.
    std::vector<std::string> KeysByUse() const {
        std::vector<std::string> keys;
        keys.reserve(m_order.size());
        for (const Entry& e : m_order) keys.push_back(e.first);
        return keys;
    }

private:
    using Entry = std::pair<std::string, TextImage>;
    // A list node's two links and an index node with its bucket, about.
    static constexpr std::size_t kEntryOverhead = sizeof(Entry) + 2 * sizeof(void*) + 64;

    static std::size_t CostOf(const Entry& e) {
        return kEntryOverhead + e.first.capacity() + e.second.coverage.capacity();
    }

    std::size_t m_budget;
    std::size_t m_bytes = 0;
    std::list<Entry> m_order;  // most recently used first
    // Keys viewed in their list node, which never moves.
    std::unordered_map<std::string_view, std::list<Entry>::iterator> m_index;
};

}  // namespace qv
