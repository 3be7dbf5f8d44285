#pragma once
// A throw-away program directory for the marking tests: the shipped dictionaries and labels,
// a DATA folder, and chromatograms written by the generator.
#include "app/program.h"
#include "chromatogram/hrm_generator.h"
#include "fixtures/copy_tree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace ze6r::testing {

// Peaks well apart on a flat baseline, at 12.5 Hz (w = 2 with Тф 200 ms).
inline HrmSpec separatedPeaks(const std::vector<double>& times, double height = 2000, double durationSec = 120)
{
    HrmSpec s;
    s.frequencyWord = 12;
    s.header[4] = 1;  // the first temperature program of the dictionary
    s.durationSec = durationSec;
    for (double t : times) s.peaks.push_back(GenPeak{t, height, 1.0, 0});
    s.comment = QStringLiteral("проба %1 пиков").arg(times.size());
    return s;
}

struct MarkingWorkspace {
    QTemporaryDir dir;
    std::unique_ptr<Program> program = std::make_unique<Program>();
    Program& p = *program;
    QStringList told;
    int redraws = 0;

    MarkingWorkspace()
    {
        if (!copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), dir.path()))
            ADD_FAILURE() << "the shipped workspace could not be copied";
        QDir(dir.path()).mkpath(QStringLiteral("DATA/SERIES1"));
        p.programDir = dir.path();
        p.documentsDir = dir.path() + QStringLiteral("/vndoc");
        p.ui.inform = [this](const QString& t) { told << t; };
        p.ui.redraw = [this] { ++redraws; };
    }
    QString data(const QString& rel) const { return dir.path() + QStringLiteral("/DATA/") + rel; }
    QString write(const QString& rel, const HrmSpec& gen) const
    {
        const QString path = data(rel);
        writeHrm(path, gen);
        return path;
    }
};

}  // namespace ze6r::testing
