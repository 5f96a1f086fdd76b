#pragma once
// A first-in first-out queue on one growing buffer, kept in a steady state (a std::deque
// allocates as its window moves across blocks).

#include <cstddef>
#include <vector>

namespace engine {

template <typename T>
class RingQueue {
public:
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    void reserve(size_t n) {
        if (n > buffer_.size()) {
            Grow(n);
        }
    }

    void push_back(const T& v) {
        if (count_ == buffer_.size()) {
            Grow(buffer_.empty() ? 16 : buffer_.size() * 2);
        }
        buffer_[(head_ + count_) % buffer_.size()] = v;
        ++count_;
    }
    T& front() { return buffer_[head_]; }
    const T& front() const { return buffer_[head_]; }
    void pop_front() {
        head_ = (head_ + 1) % buffer_.size();
        --count_;
    }
    // Element i from the front.
    const T& operator[](size_t i) const { return buffer_[(head_ + i) % buffer_.size()]; }
    bool contains(const T& v) const {
        for (size_t i = 0; i < count_; ++i) {
            if ((*this)[i] == v) {
                return true;
            }
        }
        return false;
    }
    void clear() {
        head_ = 0;
        count_ = 0;
    }

private:
    void Grow(size_t capacity) {
        std::vector<T> next(capacity);
        for (size_t i = 0; i < count_; ++i) {
            next[i] = (*this)[i];
        }
        buffer_.swap(next);
        head_ = 0;
    }

    std::vector<T> buffer_;
    size_t head_ = 0;
    size_t count_ = 0;
};

}  // namespace engine
