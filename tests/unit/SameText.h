#pragma once
// Comparisons of large texts and buffers whose failure message stays short.
// EXPECT_EQ on two strings prints both whole and, for texts of many lines,
// works out a line diff whose cost grows with the product of their line
// counts: two CSVs of 50,000 rows took gigabytes before the kernel ended the
// test. These stop at the first difference and say where it is.
//
//     EXPECT_TRUE(qvtest::SameLines(sink.text, expected));
//     EXPECT_TRUE(qvtest::SameBytes(qvtest::ReadFile(path), data));
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace qvtest {

namespace detail {

// A line as a failure shows it: control bytes escaped, long lines cut.
inline std::string Shown(const std::string& text, std::size_t from, std::size_t to) {
    constexpr std::size_t kShown = 160;
    std::string out = "\"";
    for (std::size_t i = from; i < to && i < from + kShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    out += to - from > kShown ? "\"..." : "\"";
    return out;
}

}  // namespace detail

// Equal texts, or the first line (counted from 1) where they part.
inline ::testing::AssertionResult SameLines(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::size_t line = 1, start = 0;
    const std::size_t common = std::min(actual.size(), expected.size());
    std::size_t at = 0;
    while (at < common && actual[at] == expected[at]) {
        if (actual[at] == '\n') {
            ++line;
            start = at + 1;
        }
        ++at;
    }
    const auto lineEnd = [](const std::string& text, std::size_t from) {
        const std::size_t end = text.find('\n', from);
        return end == std::string::npos ? text.size() : end;
    };
    return ::testing::AssertionFailure()
           << "the texts part at line " << line << " (byte " << at << "; " << actual.size() << " bytes against "
           << expected.size() << " expected)\n  actual:   " << detail::Shown(actual, start, lineEnd(actual, start))
           << "\n  expected: " << detail::Shown(expected, start, lineEnd(expected, start));
}

// Equal buffers, or the first byte where they part.
template <typename Byte>
::testing::AssertionResult SameBytes(const std::vector<Byte>& actual, const std::vector<Byte>& expected) {
    static_assert(sizeof(Byte) == 1, "byte buffers only");
    const std::size_t common = std::min(actual.size(), expected.size());
    std::size_t at = 0;
    while (at < common && actual[at] == expected[at]) ++at;
    if (at == common && actual.size() == expected.size()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the buffers part at byte " << at << " (" << actual.size() << " bytes against " << expected.size()
            << " expected)";
    if (at < common)
        failure << ": " << static_cast<unsigned>(static_cast<unsigned char>(actual[at])) << " against "
                << static_cast<unsigned>(static_cast<unsigned char>(expected[at]));
    return failure;
}

inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    return SameBytes(std::vector<char>(actual.begin(), actual.end()),
                     std::vector<char>(expected.begin(), expected.end()));
}

}  // namespace qvtest
