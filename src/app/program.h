#pragma once
// The program-wide state. main owns the one instance; every operation takes it by reference.
#include "app/settings.h"
#include "app/ui.h"
#include "chromatogram/chromatogram.h"
#include "groups/group_sums.h"
#include "identification/references.h"
#include "marking/method.h"
#include "passport/temperature_program.h"
#include "results/theme_state.h"
#include "view/view_state.h"

#include <QString>

namespace ze6r {

struct Program {
    QString programDir;   // the workspace: piano.dat, SPACE, DATA, doc
    QString documentsDir; // pictures and printouts (~/vndoc)
    Settings settings;
    Method method;
    Chromatogram chrom;
    PeakTable peaks;
    ProcessingState state;
    ReferenceList refs;
    TemperatureProgram temp;
    ViewState view;
    GroupSums groups;
    ThemeState theme;
    std::uint16_t helpTopic = 10;
    std::uint16_t savedHelpTopic = 10;
    Ui ui;
};

}  // namespace ze6r
