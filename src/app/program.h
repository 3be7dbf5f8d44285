#pragma once
// The program-wide state. main owns the one instance; every operation takes it by reference.
#include "app/edit_history.h"
#include "app/help_text.h"
#include "app/settings.h"
#include "app/ui.h"
#include "chromatogram/chromatogram.h"
#include "groups/group_composition.h"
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
    GroupComposition composition;  // the last group-composition run and its window tables
    ThemeState theme;
    std::uint16_t helpTopic = 10;
    std::uint16_t savedHelpTopic = 10;
    std::uint16_t helpTopicOwner = 0;  // the topic a secondary window set and has not yet given back
    HelpText help;  // the topic loaded in the help window
    EditHistory edits;  // the analyst's edits that Ctrl+Z can still undo
    Ui ui;
};

}  // namespace ze6r
