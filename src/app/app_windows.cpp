#include "app/app_windows.h"

#include "app/help1.h"
#include "app/program.h"
#include "app/vn600u2.h"
#include "groups/grsost.h"
#include "groups/sravn.h"
#include "groups/vikip.h"
#include "identification/grads.h"
#include "identification/repers.h"
#include "identification/wesed.h"
#include "marking/unit3.h"
#include "platform/printing.h"
#include "platform/widgets.h"
#include "passport/pasport.h"
#include "results/base.h"
#include "viewer/image.h"

#include <QApplication>
#include <QMetaObject>
#include <QTableView>

namespace ze6r {

std::unique_ptr<TForm1> createWindows(Program& p, Forms& f)
{
    auto main = std::make_unique<TForm1>(p);
    TForm1* m = main.get();
    f.form1 = m;
    f.form2 = new TForm2(p, m);
    f.form3 = new TForm3(p, m);
    f.form4 = new TForm4(p, m);
    f.form5 = new TForm5(p, m);
    f.form9 = new TForm9(p, m);
    f.form6 = new TForm6(p, m);
    f.form7 = new TForm7(p, m);
    f.form8 = new TForm8(p, m);
    f.form10 = new TForm10(p, m);
    f.form11 = new TForm11(p, m);
    f.form12 = new TForm12(p, m);
    return main;
}

QWidget* windowOf(const Forms& f, Window w)
{
    switch (w) {
    case Window::Main: return f.form1;
    case Window::Help: return f.form2;
    case Window::Parameters: return f.form3;
    case Window::Passport: return f.form4;
    case Window::Library: return f.form5;
    case Window::Base: return f.form9;
    case Window::References: return f.form6;
    case Window::Possible: return f.form7;
    case Window::Groups: return f.form8;
    case Window::Samples: return f.form10;
    case Window::Boiling: return f.form11;
    case Window::Pictures: return f.form12;
    }
    return nullptr;
}

const std::array<Window, 12>& allWindows()
{
    static const std::array<Window, 12> all{Window::Main,       Window::Help,     Window::Parameters, Window::Passport,
                                            Window::Library,    Window::Base,     Window::References, Window::Possible,
                                            Window::Groups,     Window::Samples,  Window::Boiling,    Window::Pictures};
    return all;
}

void connectWindows(Program& p, const Forms& f)
{
    p.ui.show = [f](Window w) {
        if (QWidget* win = windowOf(f, w)) {
            if (w != Window::Main) placeInsideScreen(win, f.form1);
            win->show();
            win->raise();
            win->activateWindow();
        }
    };
    p.ui.refresh = [f](Window w) {
        QWidget* win = windowOf(f, w);
        if (win && win->metaObject()->indexOfMethod("refresh()") >= 0)
            QMetaObject::invokeMethod(win, "refresh", Qt::DirectConnection);
    };
    // said in the main window's status line while the user works there, else in a message over
    // the window the action came from, which has no status line
    p.ui.report = [f, &p](const QString& text) {
        QWidget* active = QApplication::activeWindow();
        if (!f.form1) return;
        if (!active || active == f.form1)
            f.form1->report(text);
        else
            p.ui.inform(text);
    };
    p.ui.redraw = [f] {
        if (f.form1) f.form1->redrawPicture();
    };
    f.form1->setForms(&f);
    // every printout goes to the printer chosen with "Установки" -> "Принтер"
    QPrinter* printer = chosenPrinterOf(f.form1);
    if (f.form8) f.form8->setPrinter(printer);
    if (f.form9) f.form9->setPrinter(printer);
    if (f.form11) f.form11->setPrinter(printer);
    showGridTextsWhole(f);
}

void showGridTextsWhole(const Forms& f)
{
    // A number cut to "0...." reads as another number: every grid of the program shows its texts
    // as they are, clipped at the cell's edge like a plain string grid, never elided or wrapped.
    for (Window w : allWindows()) {
        QWidget* win = windowOf(f, w);
        if (!win) continue;
        for (QTableView* grid : win->findChildren<QTableView*>()) {
            grid->setTextElideMode(Qt::ElideNone);
            grid->setWordWrap(false);
        }
    }
}

}  // namespace ze6r
