#pragma once
// "Check while typing": the words of the message area that the spelling dictionary does not
// know are underlined with a red wave as the user types. Only the lines that change are looked
// at again, so typing stays quick in a long message.

#include <QSyntaxHighlighter>

#include <functional>
#include <string_view>

namespace iw {

class SpellingHighlighter final : public QSyntaxHighlighter {
    Q_OBJECT
public:
    /// Marks the unknown words of `document` while on; `known` tells whether a word (letters
    /// and apostrophes) is known.
    SpellingHighlighter(QTextDocument* document, std::function<bool(std::string_view)> known);

    /// Switches the marks on or off; `dictionaryWords` (the word list's size) and `system` (the
    /// system dictionary in use) tell when what is known changed, so that the marks are made anew.
    void follow(bool on, int dictionaryWords, const void* system = nullptr);
    bool isOn() const { return on_; }

protected:
    void highlightBlock(const QString& text) override;

private:
    std::function<bool(std::string_view)> known_;
    bool on_ = false;
    int words_ = -1;
    const void* system_ = nullptr;
};

} // namespace iw
