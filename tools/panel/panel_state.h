// What the played panels hold: pages, schedules, scrolling rows, clock.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pages/panel_frame.h"

namespace pavrix {

inline constexpr int kFirstPage = 1;
inline constexpr int kLastPage = 120;
inline constexpr int kMaxPageLines = 12;

struct DisplayPanel {
    std::map<int, std::map<int, std::string>> pages;  // page -> line -> content
    std::map<char, PanelSchedule> schedules;          // 'A' to 'J'
    std::map<int, std::string> scrollRows;
    std::optional<PanelClock> clock;
    // When the clock frame came: from then on the clock runs with real time.
    std::chrono::steady_clock::time_point clockSetAt{};
    std::optional<int> runningPage;      // the page last told to run, until a schedule came
    std::optional<int> lastWrittenPage;  // the page of the last page line
    // The schedule that the panel plays: set by its schedule frame, ended by a
    // later run-page frame or page line. It plays from the moment its frame came.
    std::optional<char> playingSchedule;
    std::chrono::steady_clock::time_point scheduleSetAt{};
    // The rows that scroll over what the panel shows, each from when its frame
    // came. A later page line, run-page or schedule frame shows that instead.
    std::map<int, std::chrono::steady_clock::time_point> scrollingSince;
};

class PanelState {
public:
    // One empty panel for each display ID.
    explicit PanelState(const std::vector<int>& displayIds);

    bool Plays(int displayId) const { return m_panels.contains(displayId); }
    const DisplayPanel* Panel(int displayId) const;

    // A frame for one of the panels changes that panel; a clock frame without
    // address sets every panel's clock. Pages outside 1 to 120 and lines outside
    // 1 to 12 do not exist on a panel, so frames naming them change nothing.
    void Apply(const DecodedFrame& frame,
               std::chrono::steady_clock::time_point received = std::chrono::steady_clock::now());
    // The same for a frame that came on a link to the panels `onLink` only:
    // its clock frame sets their clocks and no other.
    void Apply(const DecodedFrame& frame, const std::vector<int>& onLink,
               std::chrono::steady_clock::time_point received = std::chrono::steady_clock::now());

    // Every panel in ID order, one item per line, each line starting "panel N ".
    std::string Dump() const;

private:
    static void ApplyToPanel(const DecodedFrame& frame,
                             std::chrono::steady_clock::time_point received, DisplayPanel& panel);

    std::map<int, DisplayPanel> m_panels;
};

}  // namespace pavrix
