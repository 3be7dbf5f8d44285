#pragma once
// Code page 1251, the encoding of every text file of the program and of the comment words of
// chromatogram files. Byte 0x98 has no character in the code page; it decodes to U+0098 and
// encodes back to 0x98, so a line read and written again keeps its bytes. A character the code
// page cannot hold is written as '?'.
#include <QByteArray>
#include <QString>

namespace ze6r {

QString fromCp1251(const QByteArray& bytes);
QByteArray toCp1251(const QString& text);
char16_t cp1251ToUnicode(unsigned char byte);
unsigned char unicodeToCp1251(char16_t ch);  // '?' when the code page has no such character

}  // namespace ze6r
