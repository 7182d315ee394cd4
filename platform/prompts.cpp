/*
 * Keeps the program-wide Prompts behind a pointer that falls back to a silent instance, and ends
 * the program by telling the current Prompts before throwing ProgramTerminated.
 */
#include "platform/prompts.h"

namespace plat {
namespace {

class SilentPrompts : public Prompts {
public:
    Answer message(const std::string&, const std::string&, Icon, Buttons buttons) override {
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
};

SilentPrompts silent;
Prompts* current = &silent;

}  // namespace

Prompts& prompts() { return *current; }
void setPrompts(Prompts* p) { current = p ? p : &silent; }

void endProgram(int code) {
    current->terminating(code);
    throw ProgramTerminated(code);
}

}  // namespace plat
