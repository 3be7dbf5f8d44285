/*
 * Swaps the comment inside a chromatogram file, treated as little-endian 16-bit words, so the file
 * grows or shrinks with the text. saveComment reads the file, passes its bytes through withComment
 * and hands the result to replaceFileKeepingTime. A layout error is thrown before that last call,
 * leaving the file untouched.
 */
#include "view/comment_edit.h"

#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "common/cp1251.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "marking/detection.h"

#include <QFileInfo>
#include <QtEndian>

namespace ze6r {

namespace {

constexpr int kCommentLength = 80;

void appendWord(QByteArray& out, std::int16_t value)
{
    char b[2];
    qToLittleEndian<std::int16_t>(value, b);
    out.append(b, 2);
}

}  // namespace

QByteArray withComment(const QByteArray& file, const QString& text, const QString& path)
{
    const std::vector<std::int16_t> words = hrmWords(file);
    const auto W = static_cast<qsizetype>(words.size());
    if (W < kHrmHeaderWords + 1) throw IoError(path, QStringLiteral("файл короче заголовка"));
    const qsizetype L = words[14];
    const qsizetype M = words[18];
    // The comment is located from the end of the file: with W = 1000, L = 20 and M = 5 it starts
    // at word 1000 - 20 - 15 - 1 = 964.
    const qsizetype commentAt = W - L - 3 * M - 1;
    if (L < 0 || M < 0 || commentAt < kHrmHeaderWords)
        throw IoError(path, QStringLiteral("заголовок обещает больше комментария и отметок, чем есть в файле"));
    const QString comment = text.left(kCommentLength);
    const QByteArray coded = toCp1251(comment);

    QByteArray out = file.left(2 * commentAt);
    // Going through unsigned char turns byte 0xC0 into 192; sign extension would store -64.
    for (char c : coded) appendWord(out, static_cast<std::int16_t>(static_cast<unsigned char>(c)));
    out.append(file.mid(2 * (W - 3 * M - 1), 2 * (3 * M + 1)));
    // Word 14 must hold the new length, or the next edit would compute a wrong commentAt.
    qToLittleEndian<std::int16_t>(static_cast<std::int16_t>(coded.size()), out.data() + 2 * 14);
    return out;
}

void saveComment(Program& p, const QString& text)
{
    if (!signalMaySave(p, QStringLiteral("Комментарий не сохранен"))) return;
    p.chrom.comment = text.left(kCommentLength);
    // fileName names the open chromatogram in full; the data folder alone may by now be that of a
    // file subtracted from another folder, where a file of the same name is not this one
    const QString path = QFileInfo(p.chrom.fileName).isFile() ? p.chrom.fileName : currentHrmPath(p);
    // Read before the replacement, while the file still carries its old time.
    const QDateTime mtime = modificationTime(path);
    const QByteArray bytes = withComment(readWholeFile(path), p.chrom.comment, path);
    replaceFileKeepingTime(path, bytes, mtime);
    p.state.editCommand = 1;
    recomputePeakLevels(p);
}

}  // namespace ze6r
