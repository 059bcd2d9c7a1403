// The figures a benchmark program measured next to their baselines, printed at its end as one table
// of path, measured, baseline, ratio and goal, so each path's ratio stands beside what it must meet.
//
// Rules of use: benchmarks record what they measured with record() (seconds, bytes or counts, in the
// same unit for a path and its baseline); the program's main() calls print() once after
// RunSpecifiedBenchmarks(). A row is a line that starts with "GOAL|": scripts/bench gathers those lines
// of every program into one table. A path measured twice keeps its last figures.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace benchsupport {

//! One path: what it measured, its baseline, the largest ratio allowed and the goal in words.
struct GoalRow {
    std::string path;
    double measured = 0;
    double baseline = 0;
    double maxRatio =
        0; //!< measured / baseline must not exceed this (0: no ratio goal, the goal is in words)
    std::string unit;
    std::string goal;
    bool met = false;
};

class GoalTable {
public:
    static GoalTable& get() {
        static GoalTable table;
        return table;
    }

    //! Records a path's figure against its baseline; met when measured <= maxRatio * baseline.
    void record(const std::string& path, double measured, double baseline, double maxRatio,
                const std::string& unit, const std::string& goal) {
        GoalRow row{
            path, measured, baseline, maxRatio, unit, goal, baseline > 0 && measured <= maxRatio * baseline};
        put(row);
    }
    //! Records a figure whose goal is decided by the caller (a count, a bound not made of a ratio).
    void recordDecided(const std::string& path, double measured, double baseline, bool met,
                       const std::string& unit, const std::string& goal) {
        put(GoalRow{path, measured, baseline, 0, unit, goal, met});
    }

    //! Prints every row recorded, one "GOAL|" line each.
    void print() const {
        for (const GoalRow& r : rows_) {
            const double ratio = r.baseline > 0 ? r.measured / r.baseline : 0;
            std::printf("GOAL|%s|%.4g %s|%.4g %s|%.2fx|%s|%s\n", r.path.c_str(), r.measured, r.unit.c_str(),
                        r.baseline, r.unit.c_str(), ratio, r.goal.c_str(), r.met ? "met" : "NOT met");
        }
        std::fflush(stdout);
    }

private:
    void put(const GoalRow& row) {
        for (GoalRow& r : rows_) {
            if (r.path == row.path) {
                r = row;
                return;
            }
        }
        rows_.push_back(row);
    }
    std::vector<GoalRow> rows_;
};

} // namespace benchsupport
