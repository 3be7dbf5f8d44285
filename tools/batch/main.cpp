// ze6r-batch [--workspace DIR] [--out DIR] FILE...: each file goes the road of "Файл" ->
// "Открыть" without windows; messages and progress go to stderr. ze6r-batch --import FILE...
// --to DIR makes chromatogram files of other instruments' traces; --help tells every flag.
#include "app/program.h"
#include "batch_exchange.h"
#include "batch_report.h"
#include "batch_stages.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    const auto app = ze6r::makeBatchApplication(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (const auto code = ze6r::answerHelpOrVersion(args)) return *code;
    if (ze6r::isImportRun(args)) return ze6r::runImport(args);
    ze6r::BatchOptions options;
    const QString problem = ze6r::parseBatchArguments(args, options);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n%s\n", problem.toLocal8Bit().constData(), ze6r::batchUsage().toLocal8Bit().constData());
        return 2;
    }
    // The program record holds the whole signal and peak list: too large for the stack.
    auto program = std::make_unique<ze6r::Program>();
    return ze6r::runBatch(*program, options);
}
