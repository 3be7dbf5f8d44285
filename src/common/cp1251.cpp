/*
 * Converts between code page 1251 and UTF-16, one byte for one code unit, so text keeps its length
 * both ways. The single-character functions define the mapping; fromCp1251 reads it from a table
 * built with cp1251ToUnicode, while toCp1251 calls unicodeToCp1251 for each unit.
 */
#include "common/cp1251.h"

#include <array>

namespace ze6r {

namespace {
// Bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};
}  // namespace

char16_t cp1251ToUnicode(unsigned char byte)
{
    if (byte < 0x80) return byte;
    // 0xE0 gives 0x0410 + 0x20 = U+0430.
    if (byte >= 0xC0) return char16_t(0x0410 + (byte - 0xC0));
    return kHigh[byte - 0x80];
}

unsigned char unicodeToCp1251(char16_t ch)
{
    if (ch < 0x80) return static_cast<unsigned char>(ch);
    if (ch >= 0x0410 && ch <= 0x044F) return static_cast<unsigned char>(0xC0 + (ch - 0x0410));
    // The position in kHigh gives the byte: U+0401 stands at index 40, so it becomes 0xA8.
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == ch) return static_cast<unsigned char>(0x80 + i);
    // A character outside the basic plane arrives as two surrogates and so becomes two question
    // marks.
    return '?';
}

namespace {
struct DecodeTable {
    std::array<char16_t, 256> ch{};
    DecodeTable()
    {
        for (int b = 0; b < 256; ++b) ch[std::size_t(b)] = cp1251ToUnicode(static_cast<unsigned char>(b));
    }
};
}  // namespace

QString fromCp1251(const QByteArray& bytes)
{
    // Built at the first call and then shared; initialisation of a local static is thread-safe.
    static const DecodeTable table;
    QString out;
    out.resize(bytes.size());
    QChar* d = out.data();
    // Read as unsigned, since a plain char may be negative from 0x80 on and would index before the
    // table.
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size(); ++i) d[i] = QChar(table.ch[src[i]]);
    return out;
}

QByteArray toCp1251(const QString& text)
{
    QByteArray out;
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(unicodeToCp1251(text[i].unicode()));
    return out;
}

}  // namespace ze6r
