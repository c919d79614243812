/*
 * Ends a run on a failed check, builds fixed-size input buffers, and judges or splits texts.
 * Utf8SequenceAt is the shared base of both validators: IsValidUtf8 steps through a text with it,
 * and JsonReader uses it for the unescaped characters inside strings. JsonReader keeps one cursor,
 * which its methods move past whatever they accept. A false result ends the whole parse, so the
 * cursor is never moved back, and IsValidJson starts a new reader for each text.
 */
#include "support/FuzzChecks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace iw::fuzz {

void Check(bool condition, std::string_view what)
{
    if (!condition) {
        // A string_view need not end in a zero byte, so the length is passed as the precision.
        std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
        std::abort();
    }
}

ExactBuffer::ExactBuffer(std::string_view bytes, size_t size, char fill) : data_(new char[size]), size_(size)
{
    // With a size of 8, 5 input bytes are copied and 3 filled; of 10 input bytes the first 8 are
    // kept and nothing is filled. The new block is uninitialised, so copy and fill together must
    // cover it.
    const size_t n = std::min(bytes.size(), size);
    std::copy_n(bytes.data(), n, data_.get());
    std::fill(data_.get() + n, data_.get() + size, fill);
}

namespace {

/// The length of the UTF-8 sequence at `text[i]`, or 0 when none starts there.
size_t Utf8SequenceAt(std::string_view text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    char32_t value = 0;
    // The smallest code point that needs this length. It exposes overlong forms: C0 80 decodes to
    // 0, which is below 0x80.
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        // A continuation byte (80 to BF) or F8 to FF cannot start a sequence.
        return 0;
    }
    // Must come before the loop, which reads the following bytes without a bounds check of its
    // own.
    if (text.size() - i < length) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    return length;
}

/// A recursive-descent reader of JSON that only says whether the text is one.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    bool document()
    {
        blanks();
        if (!value(0)) {
            return false;
        }
        // Anything left after the value and its trailing blanks makes the text invalid, so "1 2"
        // is refused.
        blanks();
        return at_ == text_.size();
    }

private:
    // Bounds the recursion, so that deeply nested input cannot exhaust the stack. The outermost
    // value has depth 0, so 65 nested arrays pass and the 66th is refused.
    static constexpr int kMaxDepth = 64;

    bool more() const { return at_ < text_.size(); }
    // Callers must test more() first.
    char peek() const { return text_[at_]; }

    void blanks()
    {
        while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
            ++at_;
        }
    }

    bool literal(std::string_view word)
    {
        // substr stops at the end of the text, so a cut-off word such as "tru" compares unequal.
        if (text_.substr(at_, word.size()) != word) {
            return false;
        }
        at_ += word.size();
        return true;
    }

    bool value(int depth)
    {
        if (!more() || depth > kMaxDepth) {
            return false;
        }
        switch (peek()) {
        case '{':
            return object(depth);
        case '[':
            return array(depth);
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    bool object(int depth)
    {
        ++at_; // {
        blanks();
        if (more() && peek() == '}') {
            ++at_;
            return true;
        }
        for (;;) {
            blanks();
            // After a comma the loop comes back here and demands a key, which refuses a trailing
            // comma as in {"a":1,}.
            if (!more() || peek() != '"' || !string()) {
                return false;
            }
            blanks();
            if (!more() || peek() != ':') {
                return false;
            }
            ++at_;
            blanks();
            if (!value(depth + 1)) {
                return false;
            }
            blanks();
            if (!more()) {
                return false;
            }
            if (peek() == '}') {
                ++at_;
                return true;
            }
            if (peek() != ',') {
                return false;
            }
            ++at_;
        }
    }

    bool array(int depth)
    {
        ++at_; // [
        blanks();
        if (more() && peek() == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            blanks();
            // After a trailing comma, value() meets the closing bracket, falls through to number()
            // and fails there.
            if (!value(depth + 1)) {
                return false;
            }
            blanks();
            if (!more()) {
                return false;
            }
            if (peek() == ']') {
                ++at_;
                return true;
            }
            if (peek() != ',') {
                return false;
            }
            ++at_;
        }
    }

    static bool IsHex(char c)
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    bool string()
    {
        ++at_; // "
        while (more()) {
            // Unsigned, because bytes from 0x80 up could be negative as plain char and would then
            // be taken for control characters below.
            const auto c = static_cast<unsigned char>(peek());
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20) {
                return false;
            }
            if (c == '\\') {
                ++at_;
                if (!more()) {
                    return false;
                }
                const char e = peek();
                if (e == 'u') {
                    for (int k = 1; k <= 4; ++k) {
                        // The cursor is still on the u, so the hex digits are 1 to 4 places ahead.
                        if (at_ + static_cast<size_t>(k) >= text_.size() ||
                            !IsHex(text_[at_ + static_cast<size_t>(k)])) {
                            return false;
                        }
                    }
                    // Skips the u and its four digits.
                    at_ += 5;
                } else if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos) {
                    ++at_;
                } else {
                    return false;
                }
                continue;
            }
            const size_t length = Utf8SequenceAt(text_, at_);
            if (length == 0) {
                return false;
            }
            at_ += length;
        }
        return false;
    }

    bool digits()
    {
        const size_t start = at_;
        while (more() && peek() >= '0' && peek() <= '9') {
            ++at_;
        }
        return at_ > start;
    }

    bool number()
    {
        if (more() && peek() == '-') {
            ++at_;
        }
        if (!more()) {
            return false;
        }
        // A leading zero stands alone: in "01" the number ends after the 0, and the caller then
        // refuses the 1.
        if (peek() == '0') {
            ++at_;
        } else if (!digits()) {
            return false;
        }
        if (more() && peek() == '.') {
            ++at_;
            // At least one digit must follow the point, so "1." is no number.
            if (!digits()) {
                return false;
            }
        }
        if (more() && (peek() == 'e' || peek() == 'E')) {
            ++at_;
            if (more() && (peek() == '+' || peek() == '-')) {
                ++at_;
            }
            if (!digits()) {
                return false;
            }
        }
        return true;
    }

    std::string_view text_;
    size_t at_ = 0;
};

} // namespace

bool IsValidUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8SequenceAt(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

bool IsValidJson(std::string_view text)
{
    return JsonReader(text).document();
}

std::vector<std::string> SplitAtLf(std::string_view bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // An LF at the very end leaves start at the size, so "a\n" gives one line and empty input
    // none.
    while (start < bytes.size()) {
        const size_t lf = bytes.find('\n', start);
        if (lf == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, lf - start));
        start = lf + 1;
    }
    return lines;
}

std::vector<std::string> ExpectedTextLines(std::string_view bytes, size_t limit)
{
    std::vector<std::string> lines;
    std::string line;
    // Whether any byte has come since the last break. The line itself cannot tell, since with a
    // limit of 0 it stays empty.
    bool open = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            // CR LF counts as one break, while LF CR counts as two and gives an empty line between
            // them.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
        } else {
            open = true;
            // Bytes past the limit are dropped, not carried over: with a limit of 3, "abcde\nf"
            // gives "abc" and "f".
            if (line.size() < limit) {
                line += c;
            }
        }
    }
    if (open) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace iw::fuzz
