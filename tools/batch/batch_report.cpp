/*
 * Chooses the kind of Qt application a batch run needs and writes the fuel reports of one
 * processed file, standard by standard.
 */
#include "batch_report.h"

#include "app/program.h"
#include "batch_stages.h"
#include "report/fuel_report.h"
#include "report/report_pdf.h"

#include <QGuiApplication>

#include <cstring>

namespace ze6r {

std::unique_ptr<QCoreApplication> makeBatchApplication(int& argc, char** argv)
{
    bool report = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--report") == 0) report = true;
    }
    if (!report) return std::make_unique<QCoreApplication>(argc, argv);
    // Has to come before the QGuiApplication is constructed, which reads the variable then; a
    // platform already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

void writeReportStage(Program& p, const BatchFile& file)
{
    for (const FuelStandard& s : readFuelStandards(limitsPath(p.programDir))) writeFuelReportFiles(p, file.dir, &s);
}

}  // namespace ze6r
