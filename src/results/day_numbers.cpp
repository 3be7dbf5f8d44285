#include "results/day_numbers.h"

#include "common/numbers.h"
#include "common/text_file.h"

#include <cmath>

namespace ze6r {

namespace {
constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
bool leap(long long year) { return year % 4 == 0; }
}  // namespace

long double dayNumber(int day, int month, int year)
{
    // The whole years since 1981, each of 365 days and every fourth one more: counted at once, so
    // that a theme's rows cost the same whatever their years.
    long long n = 0;
    if (year > 1981) {
        const long long years = year - 1981LL;
        n = 365 * years + ((year - 1LL) / 4 - 1980 / 4);
    }
    for (int m = 1; m < month && m <= 12; ++m) n += (m == 2 && leap(year)) ? 29 : kMonthLength[m - 1];
    return static_cast<long double>(n) + day;
}

long double dayNumberOfText(QStringView date)
{
    // Read in place, as the number reader reads (blanks, sign, digits): a theme loads one date
    // per row.
    const auto part = [&](int pos, int len) {
        const QStringView v = date.mid(std::min<qsizetype>(pos - 1, date.size())).left(len);
        qsizetype i = 0;
        while (i < v.size() && v[i] == QLatin1Char(' ')) ++i;
        bool neg = false;
        if (i < v.size() && (v[i] == QLatin1Char('-') || v[i] == QLatin1Char('+'))) neg = v[i++] == QLatin1Char('-');
        int n = 0;
        for (; i < v.size() && v[i] >= QLatin1Char('0') && v[i] <= QLatin1Char('9'); ++i) n = n * 10 + (v[i].unicode() - '0');
        return neg ? -n : n;
    };
    return dayNumber(part(1, 2), part(4, 2), part(7, 4));
}

QString dateText(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

QString todayText() { return dateText(QDate::currentDate()); }

QString approximateDate(long double dayNo)
{
    // A day number that is no number at all (a plot of nothing) has no date.
    if (!std::isfinite(static_cast<double>(dayNo))) return QString();
    long double rest = dayNo;
    long long year = 1981;
    do {
        rest -= leap(year) ? 366 : 365;
        ++year;
    } while (rest >= 365);
    int month = 0;  // index of the month about to be subtracted
    for (;;) {
        const long double before = rest;
        rest -= kMonthLength[month];
        if (rest < 0) {
            rest = before;
            break;
        }
        ++month;
        // A rest under 365 days always ends within the year; the guard keeps a December.
        if (rest <= 0 || month == 11) break;
    }
    return QStringLiteral("%1.%2.%3").arg(truncInt(rest + 1)).arg(month + 1).arg(year);
}

}  // namespace ze6r
