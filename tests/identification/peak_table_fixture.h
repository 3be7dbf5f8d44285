#pragma once
// A peak table laid out by hand: one sample a second (so a peak's apex index is its retention
// time in seconds), peaks placed where a test needs them, and a library written with one
// standard column.
#include "chromatogram/hrm_file.h"
#include "chromatogram/hrm_generator.h"
#include "app/program.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "marking/pipeline.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace ze6r::testing {

struct LibEntry {
    QString name;        // Russian library name
    double time = 0;     // seconds in standard column 0
    QString group = QStringLiteral("P5");
    double factor = 1;
    double density = 1;
    double octane = 0;
};

// A substance line of piano.dat, field by field, with one standard field (column 0).
inline QString libraryLine(const QString& english, const LibEntry& e)
{
    return padRight(english, 32) + padRight(e.name, 32) + padRight(e.group, 3) + fmtF(0, 10, 2) +
           fmtF(e.factor, 6, 3) + fmtF(0, 10, 3) + fmtF(e.density, 8, 4) + fmtF(0, 9, 2) +
           fmtF(e.octane, 5, 0) + QStringLiteral(" ") + fmtF(e.time, 7, 1);
}

class PeakTableWorkspace : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("SPACE")));
        p.programDir = dir.path();
        p.ui.inform = [this](const QString& t) { said << t; };
        p.ui.redraw = [this] { said << QStringLiteral("<redraw>"); };
        p.chrom.adcFrequency = 1;
        p.chrom.decimation = 1;
        p.chrom.sampleCount = 4000;
        p.settings.russianNames = true;
        p.method.retentionTolerancePct = 1;
        p.state.viewState = 4;
    }

    void library(const std::vector<LibEntry>& entries)
    {
        QStringList lines{QStringLiteral("-")};
        int n = 0;
        for (const LibEntry& e : entries) lines << libraryLine(QStringLiteral("en%1").arg(++n), e);
        write(QStringLiteral("piano.dat"), lines);
    }

    // A single peak around its apex, 10 samples wide.
    int peak(int apex, const QString& name = QStringLiteral("?"), char kind = 'M')
    {
        PeakTable& t = p.peaks;
        const int k = ++t.peakCount;
        t.peakApex[k] = std::uint16_t(apex);
        t.peakStart[k] = std::uint16_t(apex - 5);
        t.peakEnd[k] = std::uint16_t(apex + 5);
        t.peakKind[k] = kind;
        t.peakName[k] = name;
        t.peakNameSource[k] = 0;
        return k;
    }

    void reference(const QString& name, int peakNo, double timeSec)
    {
        ReferenceList& r = p.refs;
        const int i = ++r.referenceCount;
        r.referenceName[i] = name;
        r.referencePeakNo[i] = std::uint8_t(peakNo);
        r.referenceTime[i] = timeSec;
    }

    // A chromatogram file DATA/demo/H1a.hrm with gaussian peaks at these times on a flat base,
    // loaded, with one single peak marked over each (24 s wide) and viewState 1.
    void chromatogramFile(const std::vector<double>& times)
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("DATA/demo")));
        if (!exists(QStringLiteral("SPACE/pp"))) write(QStringLiteral("SPACE/pp"), {});
        HrmSpec gen;
        gen.frequencyWord = 12;
        gen.durationSec = times.back() + 200;
        gen.baselineCounts = 100;
        for (double t : times) gen.peaks.push_back({t, 3000, 3});
        const QString file = path(QStringLiteral("DATA/demo/H1a.hrm"));
        writeHrm(file, gen);
        takeChosenChromatogram(p, file);
        loadChromatogram(p);
        ASSERT_EQ(p.state.processingBlocked, 0);
        const long double perSec = p.chrom.adcFrequency / p.chrom.decimation;
        p.peaks.peakCount = 0;
        for (double t : times) {
            const int apex = int(t * perSec);
            const int k = peak(apex);
            p.peaks.peakStart[k] = std::uint16_t(apex - 12 * perSec);
            p.peaks.peakEnd[k] = std::uint16_t(apex + 12 * perSec);
            p.peaks.peakStartLevel[k] = p.chrom.samples[p.peaks.peakStart[k]];
        }
        p.state.viewState = 1;
    }

    QStringList table() const { return read(QStringLiteral("tabl.txt")); }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    void write(const QString& name, const QStringList& lines) { writeTextLines(path(name), lines); }
    QStringList read(const QString& name) const { return readTextLines(path(name)); }
    bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }

    QTemporaryDir dir;
    Program p;
    QStringList said;
};

}  // namespace ze6r::testing
