#pragma once
// A program with a chromatogram in memory and the picture laid out: plot frame 17..617 x 50..350
// (W = 600, H = 300), 10 Hz, one raw word per sample, 1800 s.
#include "app/program.h"
#include "view/navigation.h"

#include <memory>

namespace ze6r::testing {

struct ViewFixture {
    std::unique_ptr<Program> program = std::make_unique<Program>();
    Program& p = *program;
    QStringList told;
    int redraws = 0;

    explicit ViewFixture(int seconds = 1800)
    {
        p.ui.inform = [this](const QString& t) { told << t; };
        p.ui.redraw = [this] { ++redraws; };
        layoutPicture(p.view, 657, 400, 34, 351);
        p.chrom.adcFrequency = 10;
        p.chrom.decimation = 1;
        p.chrom.sampleCount = static_cast<std::uint16_t>(seconds * 10);
        for (int i = 1; i <= p.chrom.sampleCount; ++i) p.chrom.samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 1000);
        p.chrom.fileName = QStringLiteral("/ws/DATA/SERIES1/H12a.hrm");
        p.chrom.dataFolder = QStringLiteral("SERIES1");
        p.view.viewStartSec = 0;
        p.view.viewEndSec = static_cast<std::uint16_t>(seconds);
        p.view.rulerX = static_cast<std::uint16_t>(p.view.plotLeft + 2);
        p.state.viewState = 1;
    }

    // Peaks of width 20 samples, 100 samples apart from sample 100 on, all single and unnamed.
    void addPeaks(int n)
    {
        p.peaks.peakCount = static_cast<std::uint8_t>(n);
        for (int k = 1; k <= n; ++k) {
            const auto K = static_cast<std::size_t>(k);
            p.peaks.peakStart[K] = static_cast<std::uint16_t>(100 * k);
            p.peaks.peakEnd[K] = static_cast<std::uint16_t>(100 * k + 20);
            p.peaks.peakApex[K] = static_cast<std::uint16_t>(100 * k + 10);
            p.peaks.peakKind[K] = 'M';
            p.peaks.peakName[K] = QStringLiteral("?");
            for (int i = 100 * k; i <= 100 * k + 20; ++i)
                p.chrom.samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(1000 - 10 * std::abs(i - 100 * k - 10));
        }
    }
    // Puts the ruler on sample index i of the current window.
    void rulerOnSample(int i)
    {
        const long double K = (static_cast<long double>(p.view.viewEndSec) - p.view.viewStartSec) / p.chrom.decimation
                              / (p.view.plotRight - p.view.plotLeft) * p.chrom.adcFrequency;
        const int start = static_cast<int>(p.chrom.adcFrequency * p.view.viewStartSec / p.chrom.decimation + 0.5L);
        p.view.rulerX = static_cast<std::uint16_t>(p.view.plotLeft + static_cast<int>((i - start) / K + 0.5L));
    }
};

}  // namespace ze6r::testing
