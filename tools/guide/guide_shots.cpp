// guide-shots: pictures of the real windows for the user guide. It starts the program on a
// scratch copy of the demo workspace (offscreen unless a display is asked for), goes the road of one
// analysis with the keys an analyst presses and saves each window as it stands.
//   guide-shots WORKSPACE_TEMPLATE OUTDIR
#include "app/app_windows.h"
#include "app/forms.h"
#include "app/program.h"
#include "app/vn600u2.h"
#include "common/io_error.h"
#include "marking/pipeline.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cstdio>

namespace {

// Copies the tree below from into to, recreating each relative path: from/DATA/DEMO/H3a.hrm lands
// at to/DATA/DEMO/H3a.hrm. It stops at the first failure and leaves what was already copied.
// QFile::copy never overwrites, so the target is expected to be fresh, as it is under the scratch
// directory.
bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir source(from);
    QDir().mkpath(to);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target)) return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

// Five rounds of event handling with 20 ms waits, about a tenth of a second, so that queued
// layouts, repaints and short timers are done before a window is grabbed.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
}

// Saves pictures and remembers whether any of them failed. A failure does not stop the run: failed
// stays set, the later windows are still tried, and main turns it into exit status 1, so one run
// names every missing picture.
class Shots {
public:
    explicit Shots(QString dir) : out(std::move(dir)) {}
    bool save(QWidget* w, const QString& name)
    {
        settle();
        const QString path = out + QLatin1Char('/') + name + QStringLiteral(".png");
        // The null test comes first, so a window that was never created is reported like a hidden
        // one. A PNG that cannot be written ends in the same message.
        if (w == nullptr || !w->isVisible() || !w->grab().save(path)) {
            std::fprintf(stderr, "guide-shots: %s was not shown\n", qPrintable(name));
            failed = true;
            return false;
        }
        std::printf("guide-shots: %s\n", qPrintable(path));
        return true;
    }
    bool failed = false;

private:
    QString out;
};

}  // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform plugin when constructed. A value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: guide-shots WORKSPACE_TEMPLATE OUTDIR\n");
        return 2;
    }
    // Made absolute before the current directory changes below; a relative OUTDIR would otherwise
    // end up inside the scratch copy.
    const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir().mkpath(out);
    // Deleted with its contents when main returns. It is declared before the program and the
    // windows, so it is destroyed after them.
    QTemporaryDir scratch;
    const QString ws = scratch.filePath(QStringLiteral("ze6r"));
    if (!copyTree(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath(), ws)) {
        std::fprintf(stderr, "guide-shots: cannot copy the workspace %s\n", argv[1]);
        return 1;
    }
    QDir::setCurrent(ws);

    auto program = std::make_unique<ze6r::Program>();
    ze6r::Program& p = *program;
    p.programDir = ws;
    p.documentsDir = scratch.filePath(QStringLiteral("vndoc"));
    QStringList said;
    ze6r::Forms forms;
    std::unique_ptr<TForm1> main = ze6r::createWindows(p, forms);
    ze6r::connectWindows(p, forms);
    // every question is answered as an analyst going the road answers it; what the program says
    // goes to the output so that a changed road shows in the build
    p.ui.inform = [&](const QString& t) { said << t; };
    // These answers return at once. With nobody at the keyboard, a dialog waiting for a click
    // would hang the run.
    p.ui.confirm = [](const QString&) { return false; };
    p.ui.warn = [](const QString&) { return false; };
    p.ui.openDocument = [](const QString&) { return true; };
    main->resize(1280, 800);
    main->show();
    Shots shots(out);
    shots.save(main.get(), QStringLiteral("start"));

    try {
        // The order matters: each step works on the state left by the one before. The file is
        // loaded, Enter builds the peak table, R runs the group composition from it, and Enter in
        // the groups window leads on to the boiling curves.
        ze6r::openChosenChromatogram(p, ws + QStringLiteral("/DATA/DEMO/H3a.hrm"));
        shots.save(main.get(), QStringLiteral("chromatogram"));
        QTest::keyClick(main.get(), Qt::Key_Return);
        shots.save(main.get(), QStringLiteral("peak-table"));
        QTest::keyClick(main.get(), Qt::Key_R);
        QWidget* groups = ze6r::windowOf(forms, ze6r::Window::Groups);
        shots.save(groups, QStringLiteral("groups"));
        // save has already counted a missing window as failed; the guard only keeps the key press
        // from reaching a null widget.
        if (groups) QTest::keyClick(groups, Qt::Key_Return);
        QWidget* boiling = ze6r::windowOf(forms, ze6r::Window::Boiling);
        shots.save(boiling, QStringLiteral("boiling"));
        if (boiling) boiling->hide();
        if (groups) groups->hide();
        main->N6->trigger();
        QWidget* parameters = ze6r::windowOf(forms, ze6r::Window::Parameters);
        shots.save(parameters, QStringLiteral("parameters"));
        if (parameters) parameters->hide();
        main->N7->trigger();
        QWidget* library = ze6r::windowOf(forms, ze6r::Window::Library);
        shots.save(library, QStringLiteral("library"));
        if (library) library->hide();
        main->N8->trigger();
        QWidget* base = ze6r::windowOf(forms, ze6r::Window::Base);
        shots.save(base, QStringLiteral("results"));
        if (base) base->hide();
    } catch (const ze6r::IoError& e) {
        // An IoError ends the road at once: the remaining pictures are not taken and the collected
        // messages are not printed.
        std::fprintf(stderr, "guide-shots: %s\n", qPrintable(e.message()));
        return 1;
    }
    for (const QString& s : said) std::printf("guide-shots: the program said: %s\n", qPrintable(s));
    return shots.failed ? 1 : 0;
}
