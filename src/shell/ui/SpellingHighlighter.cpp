/*
 * Splits each line into runs of word characters and puts a red wave under those the known_
 * callback rejects. follow() decides when the whole document must be marked again.
 */
#include "shell/ui/SpellingHighlighter.h"

#include "writer/SpellCheck.h"

#include <QTextCharFormat>

#include <string>

namespace iw {

SpellingHighlighter::SpellingHighlighter(QTextDocument* document, std::function<bool(std::string_view)> known)
    : QSyntaxHighlighter(document), known_(std::move(known))
{}

void SpellingHighlighter::follow(bool on, int dictionaryWords, const void* system)
{
    // While the marks stay off, a new dictionary needs no work; switching on later differs from
    // on_ and marks everything anew.
    if (on == on_ && (!on || (dictionaryWords == words_ && system == system_))) {
        return;
    }
    on_ = on;
    words_ = dictionaryWords;
    system_ = system;
    rehighlight();
}

void SpellingHighlighter::highlightBlock(const QString& text)
{
    if (!on_ || !known_) {
        return;
    }
    QTextCharFormat unknown;
    unknown.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    unknown.setUnderlineColor(Qt::red);
    std::string word;
    const auto isWordCharacter = [](QChar c) {
        // The range test comes first, so the cast to char never loses part of a character.
        return c.unicode() < 128 && IsWordCharacter(static_cast<char>(c.unicode()));
    };
    for (qsizetype i = 0; i < text.size();) {
        if (!isWordCharacter(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        word.clear();
        while (i < text.size() && isWordCharacter(text[i])) {
            word += static_cast<char>(text[i].unicode());
            ++i;
        }
        const std::string_view trimmed = TrimApostrophes(word);
        if (!trimmed.empty() && !known_(trimmed)) {
            // The whole run is marked, including apostrophes trimmed before the lookup.
            setFormat(static_cast<int>(start), static_cast<int>(i - start), unknown);
        }
    }
}

} // namespace iw
