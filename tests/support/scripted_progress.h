#pragma once
// A scripted progress: records what a task reports and asks for a cancel at
// the polls chosen beforehand.

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/progress.h"

namespace testsupport {

class ScriptedProgress : public plat::Progress {
public:
    // Polls (counted from 1) at which a cancel is requested; a request stays
    // until the task clears it.
    std::set<int> cancelAt;

    int polls = 0;
    int clears = 0;
    int depth = 0;     // steps open now
    int maxDepth = 0;
    std::vector<std::string> texts;               // every setText, in order
    std::vector<std::string> stepTexts;           // every step begun, in order
    std::vector<std::pair<int, int>> steps, runs; // (total, position) as reported
    // Everything in order: "text:<t>", "step:<total>/<pos>", "run:<total>/<pos>",
    // "begin:<t>", "end", "clear".
    std::vector<std::string> log;

    void setText(const std::string& text) override {
        texts.push_back(text);
        log.push_back("text:" + text);
    }
    void setStep(int total, int position) override {
        steps.emplace_back(total, position);
        log.push_back("step:" + std::to_string(total) + "/" + std::to_string(position));
    }
    void setRun(int total, int position) override {
        runs.emplace_back(total, position);
        log.push_back("run:" + std::to_string(total) + "/" + std::to_string(position));
    }
    bool cancelRequested() override {
        ++polls;
        if (cancelAt.count(polls)) requested_ = true;
        return requested_;
    }
    void clearCancel() override {
        ++clears;
        requested_ = false;
        log.push_back("clear");
    }
    void beginStep(const std::string& text) override {
        stepTexts.push_back(text);
        log.push_back("begin:" + text);
        maxDepth = std::max(maxDepth, ++depth);
    }
    void endStep() noexcept override {
        --depth;
        log.push_back("end");
    }

    bool requested() const { return requested_; }

private:
    bool requested_ = false;
};

}  // namespace testsupport
