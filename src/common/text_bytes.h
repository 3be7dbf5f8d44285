#pragma once
// The bytes of a text file being built by a writer that makes them itself: room is made ahead in
// steps, so that a number or a name is written in one go, without a call to grow the array per
// piece.
#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace ze6r {

class TextBytes {
public:
    explicit TextBytes(qsizetype expected) : bytes_(std::max<qsizetype>(expected, 64), Qt::Uninitialized), data_(bytes_.data()) {}

    qsizetype size() const { return size_; }
    char operator[](qsizetype i) const { return data_[i]; }
    // At least n bytes writable after the text; commit(n) takes those written.
    char* room(qsizetype n)
    {
        if (bytes_.size() - size_ < n) grow(n);
        return data_ + size_;
    }
    void commit(qsizetype n) { size_ += n; }
    void append(char c) { *room(1) = c, ++size_; }
    void append(const char* text, qsizetype n)
    {
        std::memcpy(room(n), text, static_cast<std::size_t>(n));
        size_ += n;
    }
    // The text keeps its first n bytes.
    void truncate(qsizetype n) { size_ = std::min(size_, n); }
    // Bytes at .. at+n-1 taken out, the rest moved up.
    void remove(qsizetype at, qsizetype n)
    {
        std::memmove(data_ + at, data_ + at + n, static_cast<std::size_t>(size_ - at - n));
        size_ -= n;
    }
    QByteArray take()
    {
        bytes_.truncate(size_);
        data_ = nullptr;
        size_ = 0;
        return std::move(bytes_);
    }

private:
    void grow(qsizetype n)
    {
        bytes_.resize(std::max(2 * bytes_.size(), size_ + n));
        data_ = bytes_.data();
    }

    QByteArray bytes_;
    char* data_;
    qsizetype size_ = 0;
};

}  // namespace ze6r
