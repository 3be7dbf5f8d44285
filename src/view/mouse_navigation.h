#pragma once
// The mouse on the picture beside the keys: the wheel zooms the time window around the point under
// the cursor, a drag with the middle button moves it, a double click with the middle button shows
// the whole record, and a history of time windows goes back and forth through them. None of it
// touches the ruler, the fragment and set-up drags or the marking editor's clicks.
#include <cstdint>
#include <vector>

#include <QString>

namespace ze6r {
struct Program;

// The shortest time window the wheel zooms into, in seconds.
inline constexpr int kShortestWheelWindowSec = 12;

// One wheel step at picture column x: in halves the time window, out doubles it, keeping the time
// under x where it is; a window that reaches the whole record becomes the overview. Redraws and
// returns true when the window changed.
bool zoomTimeAt(Program& p, int x, bool in);
// A drag with the middle button from fromX to toX: the window that stood at the press (its start
// startAtPress) moves so that the time under fromX comes under toX; its length stays. Redraws and
// returns true when the window changed.
bool dragWindow(Program& p, std::uint16_t startAtPress, int fromX, int toX);
// The whole record in time and the signal at its original scale.
void showWholeRecord(Program& p);

// A time window as the picture shows it.
struct TimeWindow {
    std::uint16_t start = 0, end = 0;
    bool fragment = false;
    friend bool operator==(const TimeWindow&, const TimeWindow&) = default;
};

// The windows the analyst went through on one chromatogram, whatever road changed them (keys,
// fragments, the wheel, a drag): noted at every redraw, gone back to with Alt+Left and forth with
// Alt+Right. Another chromatogram starts a new history.
class ZoomHistory {
public:
    // Called after each redraw: a window other than the last one noted goes on the history.
    void note(const Program& p);
    // Alt+Left / Alt+Right: the window before or after, redrawn; false when there is none.
    bool back(Program& p);
    bool forward(Program& p);
    bool canGoBack() const { return !before.empty(); }
    bool canGoForward() const { return !after.empty(); }

private:
    void restore(Program& p, const TimeWindow& w);
    QString file;
    bool seenAny = false;
    TimeWindow seen;
    std::vector<TimeWindow> before, after;
};

}  // namespace ze6r
