#pragma once
// Day numbers of the results database: days counted from 1 January 1981 as day 1, every year
// divisible by 4 taken as a leap year (the range of dates a laboratory enters).
#include <QDate>
#include <QString>

namespace ze6r {

// The day number of day.month.year.
long double dayNumber(int day, int month, int year);
// The day number of a date text "DD.MM.YYYY" read by position; a part without digits reads as 0.
long double dayNumberOfText(QStringView date);
// "DD.MM.YYYY".
QString dateText(const QDate& date);
// Today's date as "DD.MM.YYYY".
QString todayText();

// The approximate date of a (possibly fractional) day number, shown as "D.M.YYYY" without
// leading zeros. Years are counted off while at least 365 days remain, months with a February
// of 28 days, and the day is the integer part of the rest plus one.
QString approximateDate(long double dayNo);

}  // namespace ze6r
