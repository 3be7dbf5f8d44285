#pragma once
// The fuel report as one printed page: a PDF made with QPdfWriter (A4, 300 dpi). Needs a
// QGuiApplication (the fonts).
#include "report/report_output.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace ze6r {

// The page's PDF bytes.
QByteArray fuelReportPdf(const FuelReport& r, const ReportHeading& h);
// Writes the PDF through the whole-file replacement. Throws IoError naming the file.
void writeFuelReportPdf(const QString& path, const FuelReport& r, const ReportHeading& h);

}  // namespace ze6r

namespace ze6r {

// The report of the current analysis against one standard (null: none) as <base>.pdf and
// <base>.csv in dir, both replaced together. Returns their paths. Throws IoError.
QStringList writeFuelReportFiles(Program& p, const QString& dir, const FuelStandard* standard);

// The window's road: the peak table must be built; with several standards in the limits file
// the user picks one (choose returns its index, or -1 to stop); the files go to the documents
// directory and the user is told where.
QStringList exportFuelReport(Program& p, const std::function<int(const QStringList&)>& choose);

}  // namespace ze6r
