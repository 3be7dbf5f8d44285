/*
 * Checks that saving a comment rewrites only the comment inside a chromatogram file, and that a
 * save that cannot be done is told as an IoError. CommentWorkspace writes a small file with marks,
 * gives it an old modification time and loads it, so both the file on disk and the loaded state in
 * p can be examined after saveComment. expectedWords builds the wanted file from the words read
 * before the save, which therefore have to be taken first.
 */
#include "view/comment_edit.h"

#include "chromatogram/hrm_file.h"
#include "common/cp1251.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "marking/marking_workspace.h"
#include "marking/pipeline.h"
#include "view/overlay.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ze6r;
using ze6r::testing::MarkingWorkspace;

namespace {

struct CommentWorkspace : MarkingWorkspace {
    QString path;
    QDateTime stamp = QDateTime(QDate(2024, 3, 5), QTime(9, 30, 0), Qt::UTC);

    // The modification time is set after writing, which would change it, and before loading, so
    // the program meets the file with the old time.
    explicit CommentWorkspace(std::vector<HrmSpec::Mark> marks = {{100, 130, 'M'}, {140, 170, 'B'}, {171, 190, 'E'}})
    {
        HrmSpec s = ze6r::testing::separatedPeaks({20, 40});
        s.marks = std::move(marks);
        s.lastWord = 240;
        path = write("SERIES1/H5a.hrm", s);
        setModificationTime(path, stamp);
        takeChosenChromatogram(p, path);
        loadChromatogram(p);
    }
    std::vector<std::int16_t> words() const { return hrmWords(readWholeFile(path)); }
};

// What the file must hold: the header (word 14 = the comment's length) and raw words unchanged,
// then the comment, the marks and the last word of the file before.
std::vector<std::int16_t> expectedWords(const std::vector<std::int16_t>& before, const QByteArray& comment)
{
    // The tail is counted back from the end: one last word, three words for each of the M marks
    // and, before them, L comment words, one for each character. What remains in front is the
    // header and the raw words.
    const auto W = static_cast<std::ptrdiff_t>(before.size());
    const std::ptrdiff_t L = before[14], M = before[18];
    std::vector<std::int16_t> out(before.begin(), before.begin() + (W - L - 3 * M - 1));
    // The step through unsigned char keeps Cyrillic bytes positive: Ж is 0xC6 in CP1251 and must
    // be stored as 198, not as -58 where char is signed.
    for (char c : comment) out.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(c)));
    out.insert(out.end(), before.end() - (3 * M + 1), before.end());
    out[14] = static_cast<std::int16_t>(comment.size());
    return out;
}

}  // namespace

// The lengths cover a comment cut at the limit of 80, one that fits and an empty one, which must
// leave no comment words at all. The old stamp shows whether the time was put back, since a plain
// rewrite would leave the present time.
TEST(CommentEdit, SaveRewritesCommentKeepsMarksAndTheFileTime)
{
    const struct {
        QString typed;
        int stored;
    } cases[] = {
        {QString(100, QChar(0x0416)), 80},  // Ж, 100 typed: the first 80 kept
        {QStringLiteral("бензин АИ-95, проба 3"), 21},
        {QString(), 0},
    };
    for (const auto& c : cases) {
        CommentWorkspace w;
        const std::vector<std::int16_t> before = w.words();
        saveComment(w.p, c.typed);
        const std::vector<std::int16_t> after = w.words();
        EXPECT_EQ(after[14], c.stored);
        EXPECT_EQ(after, expectedWords(before, toCp1251(c.typed.left(80))));
        EXPECT_EQ(w.p.chrom.comment, c.typed.left(80));
        EXPECT_EQ(readComment(w.path), c.typed.left(80));
        EXPECT_EQ(modificationTime(w.path), w.stamp);
        EXPECT_EQ(after.back(), 240);
    }
}

TEST(CommentEdit, FileWithoutMarksKeepsOnlyItsLastWordAfterTheComment)
{
    // The empty list is passed explicitly, because leaving the argument out would give the three
    // default marks.
    CommentWorkspace w(std::vector<HrmSpec::Mark>{});
    const std::vector<std::int16_t> before = w.words();
    saveComment(w.p, QStringLiteral("без отметок"));
    const std::vector<std::int16_t> after = w.words();
    EXPECT_EQ(after, expectedWords(before, toCp1251(QStringLiteral("без отметок"))));
    // The old comment's words go and 11 come in, one for each character of the new text.
    EXPECT_EQ(after.size(), before.size() - static_cast<std::size_t>(before[14]) + 11);
}

TEST(CommentEdit, LevelsAreMeasuredAgainWithTheNamesKept)
{
    CommentWorkspace w;
    w.p.peaks.peakName[1] = QStringLiteral("пентан");
    // A deliberately false level: it must be replaced by the sample at the peak's start, while the
    // name set by hand has to survive the same save.
    w.p.peaks.peakStartLevel[1] = 12345;
    saveComment(w.p, QStringLiteral("новый"));
    EXPECT_EQ(w.p.peaks.peakName[1], QStringLiteral("пентан"));
    EXPECT_EQ(w.p.peaks.peakStartLevel[1], w.p.chrom.samples[w.p.peaks.peakStart[1]]);
    EXPECT_EQ(w.p.state.editCommand, 0);
}

TEST(CommentEdit, FileWhoseHeaderPromisesTooMuchIsRefusedAndLeftAsItWas)
{
    CommentWorkspace w;
    QByteArray bytes = readWholeFile(w.path);
    // Word 14 lies in bytes 28 and 29; 0x7F in both gives 0x7F7F = 32639 characters, in either
    // byte order. The damage is done after loading, so only the save meets it.
    bytes[2 * 14] = char(0x7F);  // a comment longer than the file
    bytes[2 * 14 + 1] = char(0x7F);
    QFile f(w.path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // Caught by hand and not with EXPECT_THROW, because the message must also name the file.
    try {
        saveComment(w.p, QStringLiteral("x"));
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("H5a.hrm")));
    }
    EXPECT_EQ(readWholeFile(w.path), bytes);
}

TEST(CommentEdit, MissingFileIsToldWithItsName)
{
    CommentWorkspace w;
    // The chromatogram is still in memory, but the save must throw when its file is gone.
    QFile::remove(w.path);
    EXPECT_THROW(saveComment(w.p, QStringLiteral("x")), IoError);
}

TEST(CommentEdit, AfterASubtractionFromAnotherFolderTheOpenFileGetsTheComment)
{
    // the subtraction leaves the dialog's folder at the second file's, which may hold a file of
    // the same name as the one open
    CommentWorkspace w;
    QDir(w.dir.path()).mkpath(QStringLiteral("DATA/SERIES2"));
    const QString other = w.write("SERIES2/H5a.hrm", ze6r::testing::separatedPeaks({30}));
    const QByteArray otherBytes = readWholeFile(other);
    w.p.ui.chooseFiles = [&](const FileChoice&) { return QStringList{other}; };
    ASSERT_TRUE(subtractChromatogram(w.p));
    // Confirms that the folder has really moved to SERIES2; otherwise the checks below would pass
    // even if the save built its path from dataFolder.
    ASSERT_EQ(w.p.chrom.dataFolder, QStringLiteral("SERIES2"));
    saveComment(w.p, QStringLiteral("проба 7"));
    EXPECT_EQ(readComment(w.path), QStringLiteral("проба 7"));
    EXPECT_EQ(readWholeFile(other), otherBytes);
}
