#pragma once

#include <compare>
#include <cstdint>
#include <string>

// A size with a tag that says what it counts; every size of the system counts bytes. Shown in
// B, KB, MB or GB in 1024 steps, always rounded down. Arithmetic keeps the left operand's tag;
// comparisons look at the amounts only.
class ByteSize {
public:
    enum class Tag { ByteCount, Number };

    ByteSize() = default;
    explicit ByteSize(double amount, Tag kind = Tag::ByteCount) : value(amount), t(kind) {}

    void Set(double amount) { value = amount; }
    double Value() const { return value; }
    Tag GetTag() const { return t; }

    explicit operator double() const { return value; }
    // Truncated; a negative amount converts through a signed 64-bit integer.
    explicit operator std::uint64_t() const;

    ByteSize operator+(const ByteSize& other) const { return ByteSize(value + other.value, t); }
    ByteSize operator-(const ByteSize& other) const { return ByteSize(value - other.value, t); }
    ByteSize operator*(const ByteSize& other) const { return ByteSize(value * other.value, t); }
    ByteSize operator/(const ByteSize& other) const { return ByteSize(value / other.value, t); }
    ByteSize operator+(double amount) const { return ByteSize(value + amount, t); }
    ByteSize operator-(double amount) const { return ByteSize(value - amount, t); }
    ByteSize operator*(double amount) const { return ByteSize(value * amount, t); }
    ByteSize operator/(double amount) const { return ByteSize(value / amount, t); }

    friend bool operator==(const ByteSize& a, const ByteSize& b) { return a.value == b.value; }
    friend std::partial_ordering operator<=>(const ByteSize& a, const ByteSize& b) { return a.value <=> b.value; }
    friend bool operator==(const ByteSize& a, double b) { return a.value == b; }
    friend std::partial_ordering operator<=>(const ByteSize& a, double b) { return a.value <=> b; }

    // "{n}B" up to 1023 bytes, then KB, MB and GB; a size of another tag shows the plain number.
    std::string ToString() const;

private:
    double value = 0;
    Tag t = Tag::ByteCount;
};
