#pragma once
// The processing method: how a chromatogram is marked and its peaks are named.
#include <QString>
#include <cstdint>

namespace ze6r {

struct Method {
    std::int16_t filterTimeMs = 200;           // Тф
    long double minPeakMv = 0.5L;              // Up min, Real6
    std::int16_t markingMode = 0;              // 0 "Авто", 2 "Файл"
    long double retentionTolerancePct = 1.0L;  // D оп, Real6
    QString mainReferenceName;                 // at most 32 characters
    std::uint8_t mainReferencePeak = 1;
    QString methodName = QStringLiteral("?");  // at most 12 characters, no extension
};

}  // namespace ze6r
