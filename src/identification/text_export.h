#pragma once
// The peak table as a text document: tabl.txt copied into the documents directory and opened
// with the system's program for text files.
namespace ze6r {
struct Program;

// Copies programDir/tabl.txt, line for line, to documentsDir/tabl.txt (an earlier copy is
// replaced) and asks for the copy to be opened; the user is told where the copy went, and with a
// message when no program could open it. Throws IoError naming the file when there is no
// tabl.txt or the documents directory is missing; nothing is opened then.
void exportTextTable(Program& p);

}  // namespace ze6r
