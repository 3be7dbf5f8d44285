// The CSV codec of the exports: which fields are quoted and how, and the bytes of a table.
#include "exchange/csv_export.h"

#include <gtest/gtest.h>

using namespace ze6r;

TEST(CsvField, QuotedOnlyWhereASpreadsheetWouldSplitOrTrimIt)
{
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"C5", "C5"},
        {"", ""},
        {"2-метилпентан", "2-метилпентан"},
        {"t min", "t min"},                                                  // a blank inside stays bare
        {"1,3,5-триметилциклогексан", "\"1,3,5-триметилциклогексан\""},   // a comma
        {"6\" колонка", "\"6\"\" колонка\""},                                // a quote, doubled
        {"\"", "\"\"\"\""},
        {"две\nстроки", "\"две\nстроки\""},                                  // a line break
        {"конец\r", "\"конец\r\""},
        {"   2.000", "\"   2.000\""},                                        // blanks at an end
        {"ИМ ", "\"ИМ \""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvField(QString::fromUtf8(c.text)), QString::fromUtf8(c.field)) << c.text;
}

TEST(CsvBytes, UTF8FieldsApartByCommasAndCRLFAfterEveryRow)
{
    const CsvTable t{{QStringLiteral("N"), QStringLiteral("t, min"), QStringLiteral("Вещество")},
                     {QStringLiteral("1"), QStringLiteral("0.52"), QString()},
                     {}};
    EXPECT_EQ(csvBytes(t), QByteArray("N,\"t, min\",\xd0\x92\xd0\xb5\xd1\x89\xd0\xb5\xd1\x81\xd1\x82\xd0\xb2\xd0\xbe\r\n"
                                      "1,0.52,\r\n"
                                      "\r\n"));
    EXPECT_EQ(csvBytes({}), QByteArray());
}
