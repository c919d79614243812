#pragma once
// A Prompter that records every question and answers from a script, in order. When the script
// runs out it answers the box's default (ok, cancel, no, no input, no file) and counts the
// question as unscripted, so a test can insist that nothing unexpected was asked.

#include "platform/Prompter.h"

#include <chrono>
#include <deque>
#include <string>
#include <vector>

namespace iw::test {

struct Question {
    enum Kind { message, input, open_file, save_file, help } kind;
    std::string text;    ///< message text, input prompt, file box caption, or the help lines joined by "\n"
    std::string caption; ///< message caption or input caption
    Buttons buttons = Buttons::ok;
    std::filesystem::path dir {}; ///< the starting directory of a file box
    std::string mask {};          ///< the file mask of a file box
    bool closedItself = false;    ///< a box of tellUntil that closed without the user
};

class ScriptedPrompter final : public Prompter {
public:
    // The script: each call takes the next answer of its kind.
    void answer(Answer a) { answers_.push_back(a); }
    void type(std::string text) { inputs_.push_back(std::move(text)); }
    void cancelInput() { inputs_.push_back(std::nullopt); }
    void chooseFile(std::filesystem::path p) { files_.push_back(std::move(p)); }
    /// How the user answers the boxes of tellUntil: waits while the box asks `asks` times
    /// whether to close (pausing `pause` before each), then presses OK. At first: asked once.
    void pressOkAfter(int asks, std::chrono::milliseconds pause = {})
    {
        okAfterAsks_ = asks;
        okPause_ = pause;
    }

    Answer message(std::string_view text, std::string_view caption, Buttons buttons) override;
    bool tellUntil(std::string_view text, const std::function<bool()>& closeNow) override;
    std::optional<std::string> input(std::string_view caption, std::string_view prompt,
                                     std::string_view initial) override;
    std::optional<std::filesystem::path> openFile(std::string_view caption, const std::filesystem::path& dir,
                                                  std::string_view mask) override;
    std::optional<std::filesystem::path> saveFile(std::string_view caption, const std::filesystem::path& dir,
                                                  std::string_view mask) override;
    void showHelpLines(const HelpLines& lines) override;

    const std::vector<Question>& asked() const { return asked_; }
    /// The texts of the message boxes shown, in order.
    std::vector<std::string> messages() const;
    int unscripted() const { return unscripted_; }
    void clear() { asked_.clear(); }

private:
    std::deque<Answer> answers_;
    std::deque<std::optional<std::string>> inputs_;
    std::deque<std::filesystem::path> files_;
    std::vector<Question> asked_;
    int unscripted_ = 0;
    int okAfterAsks_ = 1;
    std::chrono::milliseconds okPause_ {};
};

} // namespace iw::test
