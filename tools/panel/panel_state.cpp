/*
 * Keeps one DisplayPanel for each played ID and changes it as decoded frames come in. The Apply
 * overloads choose the panels that a frame reaches, by its address and its link, and ApplyToPanel
 * makes the change. The set of panels is fixed by the constructor; frames for other IDs are
 * ignored. A running page and a playing schedule replace each other, so at most one is set. Dump
 * writes the stored contents as text.
 */
#include "tools/panel/panel_state.h"

#include <algorithm>

namespace pavrix {

namespace {

// Gives no page both for a frame without one and for a number outside the range, such as 0 or 121,
// so the cases in ApplyToPanel need a single test.
std::optional<int> ExistingPage(const DecodedFrame& frame) {
    if (frame.page && *frame.page >= kFirstPage && *frame.page <= kLastPage) {
        return frame.page;
    }
    return std::nullopt;
}

std::string OptionalPage(const std::optional<int>& page) {
    return page ? std::to_string(*page) : "none";
}

}  // namespace

PanelState::PanelState(const std::vector<int>& displayIds) {
    for (const int id : displayIds) {
        // The index operator creates the empty panel; an ID listed twice still gets one.
        m_panels[id];
    }
}

// Returns nullptr for an ID that is not played. The panel keeps its place while this object lives,
// but later frames change what the pointer shows.
const DisplayPanel* PanelState::Panel(int displayId) const {
    const auto found = m_panels.find(displayId);
    return found == m_panels.end() ? nullptr : &found->second;
}

void PanelState::Apply(const DecodedFrame& frame, std::chrono::steady_clock::time_point received) {
    if (!frame.displayId) {
        // Without an address only a clock frame has an effect; other kinds are dropped.
        if (frame.kind == FrameKind::SetClock) {
            for (auto& [id, panel] : m_panels) {
                ApplyToPanel(frame, received, panel);
            }
        }
        return;
    }
    if (const auto found = m_panels.find(*frame.displayId); found != m_panels.end()) {
        ApplyToPanel(frame, received, found->second);
    }
}

void PanelState::Apply(const DecodedFrame& frame, const std::vector<int>& onLink,
                       std::chrono::steady_clock::time_point received) {
    if (frame.displayId) {
        // A frame for display 2 on a link that plays only display 1 is dropped, even if another
        // link plays display 2.
        if (std::find(onLink.begin(), onLink.end(), *frame.displayId) != onLink.end()) {
            Apply(frame, received);
        }
        return;
    }
    if (frame.kind != FrameKind::SetClock) {
        return;
    }
    // Not passed on to the other overload, which would set the clocks of panels on other links
    // too.
    for (const int id : onLink) {
        if (const auto found = m_panels.find(id); found != m_panels.end()) {
            ApplyToPanel(frame, received, found->second);
        }
    }
}

void PanelState::ApplyToPanel(const DecodedFrame& frame,
                              std::chrono::steady_clock::time_point received, DisplayPanel& panel) {
    const auto page = ExistingPage(frame);
    switch (frame.kind) {
        case FrameKind::DeleteAll:
            // Clears the stored lines only. Schedules, scrolling rows, the clock and the noted
            // page numbers stay.
            panel.pages.clear();
            break;
        case FrameKind::DeletePage:
            if (page) {
                panel.pages.erase(*page);
            }
            break;
        case FrameKind::RunPage:
            if (page) {
                // The page need not have been written before, so a page without lines can be the
                // running one.
                panel.runningPage = page;
                panel.playingSchedule.reset();
                panel.scrollingSince.clear();
            }
            break;
        case FrameKind::SetClock:
            panel.clock = frame.clock;
            panel.clockSetAt = received;
            break;
        case FrameKind::PageLine:
            if (page && frame.line >= 1 && frame.line <= kMaxPageLines) {
                // The first line creates the page, and a line written again replaces its content.
                // The running page stays as it is.
                panel.pages[*page][frame.line] = frame.content;
                panel.lastWrittenPage = page;
                panel.playingSchedule.reset();
                panel.scrollingSince.clear();
            }
            break;
        case FrameKind::Schedule:
            panel.schedules[frame.scheduleLetter] = frame.schedule;
            // The schedule runs instead of the page that was running, so that a
            // page written after the schedule shows rather than that older page.
            panel.playingSchedule = frame.scheduleLetter;
            // Set on every schedule frame, so sending the same letter again starts it anew.
            panel.scheduleSetAt = received;
            panel.runningPage.reset();
            panel.scrollingSince.clear();
            break;
        case FrameKind::Scroll:
            panel.scrollRows[frame.line] = frame.content;
            // Times are kept per row, so a new frame for one row leaves the others scrolling from
            // their own start.
            panel.scrollingSince[frame.line] = received;
            break;
        case FrameKind::Poll:
        case FrameKind::Unknown:
            break;
    }
}

// The maps are sorted, so pages, lines, schedules and rows come out in a fixed order. A fresh
// panel 1 gives three lines: "panel 1 clock not set", "panel 1 running page none" and "panel 1
// last written page none".
std::string PanelState::Dump() const {
    std::string text;
    for (const auto& [id, panel] : m_panels) {
        const std::string prefix = "panel " + std::to_string(id) + ' ';
        const auto item = [&](const std::string& line) { text += prefix + line + '\n'; };
        item("clock " + (panel.clock ? DescribeClock(*panel.clock) : std::string("not set")));
        item("running page " + OptionalPage(panel.runningPage));
        item("last written page " + OptionalPage(panel.lastWrittenPage));
        for (const auto& [page, lines] : panel.pages) {
            for (const auto& [line, content] : lines) {
                item(DescribePageLine(page, line, content));
            }
        }
        for (const auto& [letter, schedule] : panel.schedules) {
            item(DescribeSchedule(letter, schedule));
        }
        // Lists the stored rows, including those that a later page or schedule has stopped from
        // scrolling.
        for (const auto& [row, content] : panel.scrollRows) {
            item(DescribeScrollRow(row, content));
        }
    }
    return text;
}

}  // namespace pavrix
