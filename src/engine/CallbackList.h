#pragma once
// An ordered list of handlers called as one: handlers run in the order they were added, the same
// handler may be added more than once, removing takes one occurrence, and a handler may add or
// remove handlers while the list is being called (the call uses the handlers present when it
// started).

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class CallbackList {
public:
    using Handler = std::function<void(Args...)>;

    // `key` identifies a handler for removal (typically the owning object and a method tag).
    void Add(const void* key, int tag, Handler handler) {
        entries_.push_back({key, tag, std::move(handler), true});
    }
    // Removes the last-added occurrence with this key and tag; returns whether one was found.
    bool Remove(const void* key, int tag) {
        for (size_t i = entries_.size(); i-- > 0;) {
            Entry& e = entries_[i];
            if (e.live && e.key == key && e.tag == tag) {
                e.live = false;
                dirty_ = true;
                if (depth_ == 0) {
                    Compact();
                }
                return true;
            }
        }
        return false;
    }
    int Count(const void* key, int tag) const {
        int n = 0;
        for (const Entry& e : entries_) {
            n += (e.live && e.key == key && e.tag == tag) ? 1 : 0;
        }
        return n;
    }
    bool Empty() const {
        for (const Entry& e : entries_) {
            if (e.live) {
                return false;
            }
        }
        return true;
    }
    size_t Size() const {
        size_t n = 0;
        for (const Entry& e : entries_) {
            n += e.live ? 1 : 0;
        }
        return n;
    }
    void Clear() {
        for (Entry& e : entries_) {
            e.live = false;
        }
        dirty_ = true;
        if (depth_ == 0) {
            Compact();
        }
    }

    void operator()(Args... args) {
        size_t count = entries_.size();
        ++depth_;
        for (size_t i = 0; i < count; ++i) {
            // A handler removed earlier in this call still gets this call: the list is the one
            // seen when the call began.
            // Copied because a handler may add handlers and so move the list's storage; handlers
            // are small (an object pointer), so the copy stays in the handler's own buffer.
            if (entries_[i].handler) {
                Handler h = entries_[i].handler;
                h(args...);
            }
        }
        --depth_;
        if (depth_ == 0 && dirty_) {
            Compact();
        }
    }

private:
    struct Entry {
        const void* key;
        int tag;
        Handler handler;
        bool live;
    };

    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.live; });
        dirty_ = false;
    }

    std::vector<Entry> entries_;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
