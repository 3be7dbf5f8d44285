#pragma once
// Context help: the sections of vn600.hlp, one per topic number, shown 19 lines a page.
// Within a line "@" and a letter switch the colour of what follows (b blue, g green, k black,
// r red; another letter only disappears); the colour carries over to later lines and pages.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace ze6r {

struct Program;

constexpr int kHelpLinesPerPage = 19;
constexpr int kHelpMaxLines = 128;
constexpr int kHelpLineLength = 64;
constexpr int kHelpLineHeight = 18;
constexpr int kHelpMargin = 6;

enum class HelpColour { Black, Blue, Green, Red };

// The loaded topic.
struct HelpText {
    QStringList lines;       // at most 128, each at most 64 characters
    std::uint8_t page = 0;
};

struct HelpPiece {
    QString text;
    HelpColour colour = HelpColour::Black;
};

struct HelpPageLine {
    int y = 0;                      // top of the line in the window
    std::vector<HelpPiece> pieces;  // drawn one after another from x = 6
};

// The stored lines of topic `topic` from the lines of a help file: those after the line that
// is exactly "#<topic>", up to the next line starting with "#", the end, or 128 lines; each cut
// to 64 characters. A topic not found gives no lines.
QStringList helpTopicLines(const QStringList& fileLines, int topic);

// Loads topic helpTopic from programDir/vn600.hlp and goes to page 0. Throws IoError when the
// file cannot be read; the loaded text is then unchanged.
void loadHelpTopic(Program& p);

// The pieces of the current page, with the colour each one is drawn in; the colour at the top
// of the page is the one left by all the topic's earlier lines.
std::vector<HelpPageLine> helpPageContent(const HelpText& help);

// Paging: true when the page changed (the window then repaints).
bool nextHelpPage(HelpText& help);
bool previousHelpPage(HelpText& help);

// Opening help from a "?" button or the menu: load the current topic, show the help window.
// A file failure is told to the user and the window is not shown; false then.
bool openHelp(Program& p);

// A secondary window on activation: the current topic is saved and its own set. Going from one
// secondary window straight to another, the new one's activation can come before the old one's
// deactivation; the topic saved then stays the one from before the first window.
void enterHelpTopic(Program& p, std::uint16_t topic);
// ... and on deactivation: the saved topic comes back, unless another window has set its own
// topic since (its activation came first).
void leaveHelpTopic(Program& p, std::uint16_t topic);
// The saved topic comes back whoever set the current one (a panel closing in the window in use).
void leaveHelpTopic(Program& p);

}  // namespace ze6r
