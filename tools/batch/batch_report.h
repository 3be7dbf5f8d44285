#pragma once
// ze6r-batch --report: the fuel report of every processed file, one PDF and CSV per standard of
// the workspace's limits file. The PDF page needs Qt's fonts, so a run with --report starts a
// GUI application on the offscreen platform (no display needed).
#include <QCoreApplication>

#include <memory>

namespace ze6r {
struct Program;
struct BatchFile;

std::unique_ptr<QCoreApplication> makeBatchApplication(int& argc, char** argv);
void writeReportStage(Program& p, const BatchFile& file);

}  // namespace ze6r
