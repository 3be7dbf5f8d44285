/*
 * Loads one help topic into p.help, splits its pages into coloured pieces and tracks which topic
 * is current. Entering or leaving a topic changes only the numbers in Program; the loaded text
 * stays until openHelp loads again.
 */
#include "app/help_text.h"

#include "app/program.h"
#include "common/io_error.h"
#include "common/paths.h"
#include "common/text_file.h"

namespace ze6r {

namespace {

// The colour an "@" letter selects; any other letter keeps the colour as it was.
HelpColour colourAfter(QChar letter, HelpColour current)
{
    switch (letter.unicode()) {
    case 'b': return HelpColour::Blue;
    case 'g': return HelpColour::Green;
    case 'k': return HelpColour::Black;
    case 'r': return HelpColour::Red;
    default: return current;
    }
}

// Splits one line at its at signs; colour is the colour before the line and after it.
std::vector<HelpPiece> splitLine(const QString& line, HelpColour& colour)
{
    std::vector<HelpPiece> pieces;
    const QStringList parts = line.split(QLatin1Char('@'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString text = parts.at(i);
        // The part before the first sign has no colour letter: "x@ry" gives x in the incoming
        // colour and y in red. Two signs in a row leave an empty part, which changes nothing.
        if (i > 0 && !text.isEmpty()) {
            colour = colourAfter(text.at(0), colour);
            text.remove(0, 1);
        }
        if (!text.isEmpty()) pieces.push_back({text, colour});
    }
    return pieces;
}

}  // namespace

QStringList helpTopicLines(const QStringList& fileLines, int topic)
{
    const QString header = QLatin1Char('#') + QString::number(topic);
    qsizetype i = fileLines.indexOf(header);
    QStringList out;
    if (i < 0) return out;
    for (++i; i < fileLines.size() && out.size() < kHelpMaxLines; ++i) {
        const QString& line = fileLines.at(i);
        if (line.startsWith(QLatin1Char('#'))) break;
        out << cut(line, kHelpLineLength);
    }
    return out;
}

void loadHelpTopic(Program& p)
{
    const QStringList file = readTextLines(findCi(p.programDir, QStringLiteral("vn600.hlp")));
    p.help.lines = helpTopicLines(file, p.helpTopic);
    p.help.page = 0;
}

std::vector<HelpPageLine> helpPageContent(const HelpText& help)
{
    const int first = help.page * kHelpLinesPerPage;
    HelpColour colour = HelpColour::Black;
    for (int j = 0; j < first && j < help.lines.size(); ++j) splitLine(help.lines.at(j), colour);
    std::vector<HelpPageLine> page;
    for (int j = first; j < first + kHelpLinesPerPage && j < help.lines.size(); ++j)
        page.push_back({(j - first) * kHelpLineHeight + kHelpMargin, splitLine(help.lines.at(j), colour)});
    return page;
}

bool nextHelpPage(HelpText& help)
{
    // With 38 lines page 1 is the last, since 2 * 19 is not below 38. An empty topic stays on page
    // 0.
    if ((help.page + 1) * kHelpLinesPerPage >= help.lines.size()) return false;
    ++help.page;
    return true;
}

bool previousHelpPage(HelpText& help)
{
    // The page is unsigned, so going below 0 would wrap to 255.
    if (help.page == 0) return false;
    --help.page;
    return true;
}

bool openHelp(Program& p)
{
    try {
        loadHelpTopic(p);
    } catch (const IoError& e) {
        p.ui.inform(e.message());
        return false;
    }
    p.ui.refresh(Window::Help);
    p.ui.show(Window::Help);
    return true;
}

void enterHelpTopic(Program& p, std::uint16_t topic)
{
    // Owner 0 means no window has set a topic. From topic 3, entering 5 and then 7 keeps 3 saved;
    // leaving 5 is then ignored, and leaving 7 restores 3.
    if (p.helpTopicOwner == 0) p.savedHelpTopic = p.helpTopic;
    p.helpTopic = topic;
    p.helpTopicOwner = topic;
}

void leaveHelpTopic(Program& p, std::uint16_t topic)
{
    if (p.helpTopicOwner != topic) return;
    leaveHelpTopic(p);
}

void leaveHelpTopic(Program& p)
{
    p.helpTopic = p.savedHelpTopic;
    // Without this reset the next enterHelpTopic would not save the topic it replaces.
    p.helpTopicOwner = 0;
}

}  // namespace ze6r
