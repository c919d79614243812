/*
 * Converts message extras between memory and the text of an INI-style section. Reading feeds each
 * entry of a section body to TakeHeaderKey(), which fills the matching field or appends the pair
 * to OtherHeaders, so an unknown key or a repeated text key is kept. Writing puts the named fields
 * first and OtherHeaders last, so a repeat that is read back finds its field taken and lands in
 * OtherHeaders once more. The written time stays as text in the extras; ParseWhenWritten() splits
 * it on request.
 */
#include "store/HeadersDat.h"

#include "program/StringList.h"
#include "store/IniSections.h"

namespace iw {

namespace {

/// Sets `field` from the first value met; a repeat goes to the other headers.
void TakeFirst(MessageExtras& extras, std::string& field, bool& seen, std::string_view key,
               std::string_view value)
{
    if (seen) {
        extras.OtherHeaders.emplace_back(key, value);
        return;
    }
    seen = true;
    field.assign(value);
}

// Nothing is checked here: the caller must have made sure that `at + count` lies within the text
// and that those characters are digits. For "20240131", 4 and 2 the result is 1.
int Digits(std::string_view text, size_t at, size_t count)
{
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

void TakeHeaderKey(MessageExtras& extras, std::string_view key, std::string_view value)
{
    // A field already set means its key came before: the repeat is kept with the others.
    struct Key {
        std::string_view name;
        std::string MessageExtras::*field;
    };
    static constexpr Key kTextKeys[] = {
        { "To", &MessageExtras::ToFull },
        { "Sender", &MessageExtras::FromFull },
        { "Subject", &MessageExtras::SubjectFull },
        { "Message-ID", &MessageExtras::MessageId },
        { "In-Reply-To", &MessageExtras::InReplyTo },
        { "WhenWritten", &MessageExtras::WhenWritten },
        { "Format", &MessageExtras::Format },
        { "Conference", &MessageExtras::Conference },
        { "Organization", &MessageExtras::Organization },
        { "Editor", &MessageExtras::Editor },
    };
    for (const Key& k : kTextKeys) {
        if (CompareNoCase(key, k.name) == 0) {
            std::string& field = extras.*k.field;
            // Seen is judged by the field's content, so an empty first value does not count and a
            // later one may still fill the field.
            bool seen = !field.empty();
            TakeFirst(extras, field, seen, key, value);
            return;
        }
    }
    if (CompareNoCase(key, "Utf8") == 0) {
        // Once true it stays true, whatever a later Utf8 entry says.
        extras.Utf8 = extras.Utf8 || IniTrue(value);
        return;
    }
    extras.OtherHeaders.emplace_back(key, value);
}

MessageExtras ParseHeaderSection(std::string_view body)
{
    MessageExtras extras;
    ForEachIniEntry(body,
                    [&](std::string_view key, std::string_view value) { TakeHeaderKey(extras, key, value); });
    return extras;
}

std::string HeaderSectionText(int64_t offset, const MessageExtras& extras)
{
    std::string text = "[" + HexOffsetName(offset) + "]\n";
    const auto line = [&text](std::string_view key, std::string_view value) {
        if (value.empty()) {
            return;
        }
        std::string one(value.substr(0, kIniValueLimit));
        // A line break inside a value would start a new line, to be read back as another entry or
        // section, so each becomes a blank.
        for (char& c : one) {
            c = c == '\r' || c == '\n' ? ' ' : c;
        }
        text.append(key).append(": ").append(one).append("\n");
    };
    line("To", extras.ToFull);
    line("Sender", extras.FromFull);
    line("Subject", extras.SubjectFull);
    line("Message-ID", extras.MessageId);
    line("In-Reply-To", extras.InReplyTo);
    line("WhenWritten", extras.WhenWritten);
    line("Utf8", extras.Utf8 ? "true" : "");
    line("Format", extras.Format);
    line("Conference", extras.Conference);
    line("Organization", extras.Organization);
    line("Editor", extras.Editor);
    for (const auto& [key, value] : extras.OtherHeaders) {
        // A key that holds a separator or line break, or starts with a bracket, would not read
        // back as the same key, so its pair is left out.
        if (!key.empty() && key.front() != '[' && key.find_first_of(":=\r\n") == std::string::npos) {
            line(key, value);
        }
    }
    return text;
}

bool HasExtras(const MessageExtras& extras)
{
    return !extras.ToFull.empty() || !extras.FromFull.empty() || !extras.SubjectFull.empty() ||
           !extras.MessageId.empty() || !extras.InReplyTo.empty() || !extras.WhenWritten.empty() ||
           extras.Utf8 || !extras.Format.empty() || extras.Kind != MessageKind::message ||
           !extras.OtherHeaders.empty() || !extras.Conference.empty() || !extras.Organization.empty() ||
           !extras.Editor.empty();
}

std::optional<WrittenTime> ParseWhenWritten(std::string_view value)
{
    if (value.size() < 14) {
        return std::nullopt;
    }
    for (size_t i = 0; i < 14; ++i) {
        if (value[i] < '0' || value[i] > '9') {
            return std::nullopt;
        }
    }
    WrittenTime t;
    t.year = Digits(value, 0, 4);
    t.month = Digits(value, 4, 2);
    t.day = Digits(value, 6, 2);
    t.hour = Digits(value, 8, 2);
    t.minute = Digits(value, 10, 2);
    t.second = Digits(value, 12, 2);
    // Second 60 is let through for a leap second.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 60) {
        return std::nullopt;
    }
    // The zone is optional and never makes the parse fail: when it is malformed the time is still
    // returned, without a zone set. In 20240131120000-0500 the digits after the sign give 5 * 60 +
    // 0 = 300, negated to -300 minutes.
    if (value.size() >= 19 && (value[14] == '+' || value[14] == '-')) {
        bool digits = true;
        for (size_t i = 15; i < 19; ++i) {
            digits = digits && value[i] >= '0' && value[i] <= '9';
        }
        if (digits && Digits(value, 17, 2) < 60 && Digits(value, 15, 2) < 24) {
            t.zoneMinutes = (Digits(value, 15, 2) * 60 + Digits(value, 17, 2)) * (value[14] == '-' ? -1 : 1);
            t.hasZone = true;
        }
    }
    return t;
}

} // namespace iw
