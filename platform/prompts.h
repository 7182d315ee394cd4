#pragma once
// Every message box, question, file dialog and program launch goes through
// this interface, so engines run without a screen and tests script the user.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plat {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

// The buttons of a question that names its own: their texts in order ("&"
// before a letter makes it the accelerator), the answer of a box closed
// without one, and, when the caller sets them, their width and left
// positions in pixels and the hand cursor over them.
struct NamedButtons {
    std::vector<std::string> texts;
    int cancelIndex = -1;   // -1: the last button
    int width = 0;          // 0: the style's own
    std::vector<int> left;  // empty: laid out by the style
    bool handCursor = false;

    int cancel() const { return cancelIndex >= 0 ? cancelIndex : int(texts.size()) - 1; }
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // A message box; texts break lines with "\r" alone or "\n".
    virtual Answer message(const std::string& caption, const std::string& text, Icon icon,
                           Buttons buttons = Buttons::Ok) = 0;
    // A question whose default button (the one Enter presses) is given.
    virtual Answer ask(const std::string& caption, const std::string& text, Icon icon, Buttons buttons,
                       Answer defaultAnswer) {
        return message(caption, text, icon, buttons);
    }
    // A question with the caller's buttons: the index of the one chosen,
    // or buttons.cancel() when the box is closed without an answer (as a
    // user without a screen does).
    virtual int choose(const std::string& caption, const std::string& text, Icon icon,
                       const NamedButtons& buttons) {
        return buttons.cancel();
    }
    // Dialogs and launches default to nothing chosen and nothing started,
    // which is what a user without a screen amounts to.
    virtual std::optional<std::string> chooseFolder(const std::string& caption, const std::string& start) {
        return std::nullopt;
    }
    // `filter` as in "Arquivos XML (*.xml)"; empty for all files.
    virtual std::optional<std::string> openFile(const std::string& caption, const std::string& filter,
                                                const std::string& start) {
        return std::nullopt;
    }
    virtual std::optional<std::string> saveFile(const std::string& caption, const std::string& filter,
                                                const std::string& start) {
        return std::nullopt;
    }
    // Opens a document, folder or web page with the desktop's opener, or
    // starts a program, without waiting. False when nothing could be started.
    virtual bool launch(const std::string& target, const std::string& arguments = "",
                        const std::string& workingDir = "") {
        return false;
    }
    // Told when the program is about to end on its own decision.
    virtual void terminating(int code) {}
};

// The program-wide instance; a silent default answers Ok/Cancel and launches
// nothing until the program or a test installs its own.
Prompts& prompts();
void setPrompts(Prompts* p);  // nullptr restores the default

// Thrown to end the program from deep inside a routine (a missing database,
// an outdated structure, a deadlock). The program's main catches it and
// leaves with the code; tests expect it.
class ProgramTerminated : public std::runtime_error {
public:
    explicit ProgramTerminated(int code) : std::runtime_error("program terminated"), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

[[noreturn]] void endProgram(int code = 0);

}  // namespace plat
