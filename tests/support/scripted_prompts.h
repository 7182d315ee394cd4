#pragma once
// A scripted user: records every message, question, dialog and launch, and
// answers from queues. Installs itself as the program-wide prompts while alive.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/prompts.h"

namespace testsupport {

class ScriptedPrompts : public plat::Prompts {
public:
    struct Shown {
        std::string caption;
        std::string text;
        plat::Icon icon;
        plat::Buttons buttons;
        std::optional<plat::Answer> defaultAnswer;
    };

    // A question with named buttons, as asked.
    struct Choice {
        std::string caption;
        std::string text;
        plat::Icon icon;
        plat::NamedButtons buttons;
    };

    ScriptedPrompts() { plat::setPrompts(this); }
    ~ScriptedPrompts() override { plat::setPrompts(nullptr); }

    // Answers to give, in order; when empty, Ok for Ok boxes, else Yes.
    std::deque<plat::Answer> answers;
    std::deque<std::optional<std::string>> paths;  // folder and file dialogs
    // Indices of the buttons to press in named-button questions, in order;
    // when empty, the box is closed (its cancel button's index).
    std::deque<int> choices;

    std::vector<Choice> asked;  // the named-button questions

    std::vector<Shown> shown;
    std::vector<std::string> launched;
    std::vector<std::string> openedIn;  // where each open-file dialog started
    std::vector<int> terminations;

    plat::Answer message(const std::string& caption, const std::string& text, plat::Icon icon,
                         plat::Buttons buttons) override {
        shown.push_back({caption, text, icon, buttons, std::nullopt});
        return nextAnswer(buttons);
    }
    plat::Answer ask(const std::string& caption, const std::string& text, plat::Icon icon, plat::Buttons buttons,
                     plat::Answer defaultAnswer) override {
        shown.push_back({caption, text, icon, buttons, defaultAnswer});
        return nextAnswer(buttons);
    }
    int choose(const std::string& caption, const std::string& text, plat::Icon icon,
               const plat::NamedButtons& buttons) override {
        asked.push_back({caption, text, icon, buttons});
        if (choices.empty()) return buttons.cancel();
        int i = choices.front();
        choices.pop_front();
        return i;
    }
    plat::Answer nextAnswer(plat::Buttons buttons) {
        if (!answers.empty()) {
            plat::Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == plat::Buttons::Ok ? plat::Answer::Ok : plat::Answer::Yes;
    }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return nextPath(); }
    std::optional<std::string> openFile(const std::string&, const std::string&, const std::string& start) override {
        openedIn.push_back(start);
        return nextPath();
    }
    std::optional<std::string> saveFile(const std::string&, const std::string&, const std::string&) override {
        return nextPath();
    }
    // Whether launches start: false stands for a machine where nothing opens them.
    bool launchesStart = true;
    bool launch(const std::string& target, const std::string& args, const std::string&) override {
        launched.push_back(args.empty() ? target : target + " " + args);
        return launchesStart;
    }
    void terminating(int code) override { terminations.push_back(code); }

    const Shown& last() const { return shown.back(); }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (auto& s : shown) t.push_back(s.text);
        return t;
    }

private:
    std::optional<std::string> nextPath() {
        if (paths.empty()) return std::nullopt;
        auto p = paths.front();
        paths.pop_front();
        return p;
    }
};

}  // namespace testsupport
