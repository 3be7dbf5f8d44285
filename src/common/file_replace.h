#pragma once
// Whole-file replacement. Every file the program changes as a whole (a chromatogram at the
// marking save, the inversion and the comment save, piano.dat with piano.bak, pp, stt, tabl.txt,
// tablr.txt, tabl.obr, themes, settings, methods, pictures) goes through here, so that at every
// moment, also after a crash or a power cut, each name holds its complete old bytes or its
// complete new bytes.
//
// The files of one action (Enter, R, "St", the open-and-process road, one file of ze6r-batch)
// are replaced together: while an ActionFiles scope is open, replaceFile only holds the new
// content, the readers below see what is held, and ActionFiles::commit writes every temporary,
// makes them durable together, renames them over their names in the order they were held and
// makes each folder durable once. A failure before the first rename leaves every file of the
// workspace as it was and no temporary behind.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <exception>
#include <memory>
#include <vector>

namespace ze6r {

struct HeldFiles;

// One action's file replacements. Scopes nest: an inner scope joins the outermost one, whose
// commit writes everything; an inner commit only marks the inner part done. A scope left
// without commit (an exception on the way) drops what it held: no file changes.
class ActionFiles {
public:
    ActionFiles();
    ~ActionFiles();
    ActionFiles(const ActionFiles&) = delete;
    ActionFiles& operator=(const ActionFiles&) = delete;

    // Replaces every held file (the outermost scope only). Throws IoError naming the file and
    // the system's cause. A failure while writing, flushing or closing the temporaries changes
    // no file; a failed rename leaves the files renamed before it new and the rest old; a failed
    // flush of a folder after the renames is reported although every name holds its new file.
    void commit();

private:
    friend class BackgroundCommit;
    std::unique_ptr<HeldFiles> held_;  // null for a scope that joined an outer one
};

// The commits of actions written on another thread while the program goes on with the next
// actions (ze6r-batch: a few files' flushes overlap the computation of the files after them).
// Actions are gathered (add) and then written together (start): every action whole or not at
// all, in their order, all their temporaries flushed in one round and every folder once. Until
// they are written the readers above see what they hold, the latest action first, so the next
// action reads the files as they will be; any commit of this thread, and setModificationTime
// and removeIfExists, first let the writing finish, so the renames keep their order (nothing
// may be committed, retimed or removed that gathered actions hold). Readers that go to the disk
// themselves (the chromatogram loader) must not read a file held here.
class BackgroundCommit {
public:
    BackgroundCommit();
    ~BackgroundCommit();  // waits; a failure nobody asked for is dropped, gathered actions too
    BackgroundCommit(const BackgroundCommit&) = delete;
    BackgroundCommit& operator=(const BackgroundCommit&) = delete;

    // Closes the outermost scope action as commit() would and keeps what it holds for the next
    // writing.
    void add(ActionFiles& action);
    // Starts writing the actions gathered, after the writing started before (which waits for it
    // when nobody did).
    void start();

    // How the writing started last ended: its `parts` actions before `failed` are written; when
    // failure is set, the action `failed` failed as its commit() would have, and the actions
    // after it are not written (see ActionFiles::commit for a folder's flush). Nothing started:
    // zero parts.
    struct Outcome {
        std::size_t parts = 0;
        std::size_t failed = 0;
        std::exception_ptr failure;
    };
    Outcome waitForParts();
    // Waits for the writing started last and throws what failed in it; returns at once when
    // nothing was started.
    void wait();
    // Forgets the actions gathered and not started: nothing of them is written.
    void dropGathered();

    struct Work;  // what one start() writes, shared with the thread that writes it

private:
    std::shared_ptr<Work> work_;
    std::vector<std::unique_ptr<HeldFiles>> gathered_;
};

// Replaces (or creates) path with bytes, at once when no ActionFiles scope is open, else held
// for the scope's commit. A file that already holds exactly these bytes is not written again.
// Throws IoError naming the file.
void replaceFile(const QString& path, const QByteArray& bytes);
// As replaceFile, and the file keeps (or gets) the modification time mtime, also when it
// already held the bytes.
void replaceFileKeepingTime(const QString& path, const QByteArray& bytes, const QDateTime& mtime);

// Makes the folder dir and the missing folders above it; throws IoError(dir, failure) when one
// cannot be made. Each new folder's name is made durable in the folder above it: by the commit
// of the open scope, with the files written into it, or at once when no scope is open.
void makeFolders(const QString& dir, const QString& failure);

// Reads a whole file, or the content an open scope holds for it. Throws IoError naming the file
// when it is missing or unreadable.
QByteArray readWholeFile(const QString& path);
// True when readWholeFile would give exactly these bytes now; false also when it would fail.
bool holdsBytes(const QString& path, const QByteArray& bytes);
// True when the file exists or an open scope holds content for it.
bool fileExists(const QString& path);
// The file's last modification time (the held one while a scope holds the file; the present
// time when the held file gets no time of its own); throws IoError when the file is missing.
QDateTime modificationTime(const QString& path);
void setModificationTime(const QString& path, const QDateTime& mtime);
// Deletes a file; a missing file is not an error. Throws IoError when deletion fails.
void removeIfExists(const QString& path);

// Temporaries have names of their own, ".ze6r-<pid>-<n>.tmp", created exclusively beside the
// file they replace: hidden, and matched by no pattern the program lists (*.hrm, *.trp, *.db,
// "z"), so a temporary left by a killed process never looks like a chromatogram.
bool isReplacementTemporary(const QString& fileName);
// Removes from dir the temporaries of processes that no longer run; returns how many.
int removeDeadTemporaries(const QString& dir);

// From now on this process writes nothing under dir: every replacement there fails with
// cause (a workspace another process holds, opened for viewing only).
void refuseWritesUnder(const QString& dir, const QString& cause);

}  // namespace ze6r
