#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Reads the fuzzer's bytes as a sequence of small numbers and texts.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_pos >= m_size; }
    int number(int max) { return empty() ? 0 : m_data[m_pos++] % (max + 1); }
    // A text of up to maxLength characters, taken as UTF-16 code units two bytes each,
    // or as Latin-1 bytes when the first byte says so (most rules see plain text).
    QString text(int maxLength) {
        const int length = number(maxLength);
        const bool wide = number(3) == 0;
        QString out;
        for (int i = 0; i < length && !empty(); ++i) {
            char16_t unit = m_data[m_pos++];
            if (wide && !empty()) unit = char16_t(unit << 8 | m_data[m_pos++]);
            out.append(QChar(unit));
        }
        return out;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) __builtin_trap();                                                                  \
    } while (0)
