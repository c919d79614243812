/*
 * Answers the program's questions from queues filled beforehand and records each one in asked_. A
 * question that finds its queue empty is counted in unscripted_ and answered as if the box were
 * closed or cancelled, so a test never waits for a user.
 */
#include "support/ScriptedPrompter.h"

#include <thread>

namespace iw::test {

Answer ScriptedPrompter::message(std::string_view text, std::string_view caption, Buttons buttons)
{
    asked_.push_back({ Question::message, std::string(text), std::string(caption), buttons });
    if (answers_.empty()) {
        ++unscripted_;
        return ClosedBoxAnswer(buttons);
    }
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

bool ScriptedPrompter::tellUntil(std::string_view text, const std::function<bool()>& closeNow)
{
    asked_.push_back({ Question::message, std::string(text), std::string(kCaption), Buttons::ok });
    // closeNow is asked at most okAfterAsks_ times, with a pause before each; true means it closed
    // the box, false that the asks ran out. It must put no question itself, as asked_.back() has
    // to be this box still.
    for (int i = 0; i < okAfterAsks_; ++i) {
        std::this_thread::sleep_for(okPause_);
        if (closeNow()) {
            asked_.back().closedItself = true;
            return true;
        }
    }
    return false;
}

std::optional<std::string> ScriptedPrompter::input(std::string_view caption, std::string_view prompt,
                                                   std::string_view)
{
    asked_.push_back({ Question::input, std::string(prompt), std::string(caption) });
    if (inputs_.empty()) {
        ++unscripted_;
        return std::nullopt;
    }
    auto v = inputs_.front();
    inputs_.pop_front();
    return v;
}

std::optional<std::filesystem::path>
ScriptedPrompter::openFile(std::string_view caption, const std::filesystem::path& dir, std::string_view mask)
{
    asked_.push_back({ Question::open_file, std::string(caption), {}, Buttons::ok, dir, std::string(mask) });
    if (files_.empty()) {
        ++unscripted_;
        return std::nullopt;
    }
    // Open and save questions draw on the same queue, so their answers must be scripted in the
    // order they are asked.
    auto p = files_.front();
    files_.pop_front();
    return p;
}

std::optional<std::filesystem::path>
ScriptedPrompter::saveFile(std::string_view caption, const std::filesystem::path& dir, std::string_view mask)
{
    asked_.push_back({ Question::save_file, std::string(caption), {}, Buttons::ok, dir, std::string(mask) });
    if (files_.empty()) {
        ++unscripted_;
        return std::nullopt;
    }
    auto p = files_.front();
    files_.pop_front();
    return p;
}

void ScriptedPrompter::showHelpLines(const HelpLines& lines)
{
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        joined += lines[i];
        // Line feeds go between the lines only, with none after the last.
        if (i + 1 < lines.size()) {
            joined += '\n';
        }
    }
    asked_.push_back({ Question::help, joined, "Inkwagon Help" });
}

std::vector<std::string> ScriptedPrompter::messages() const
{
    std::vector<std::string> texts;
    for (const auto& q : asked_) {
        // Texts from tellUntil are included, since it records the same kind.
        if (q.kind == Question::message) {
            texts.push_back(q.text);
        }
    }
    return texts;
}

} // namespace iw::test
