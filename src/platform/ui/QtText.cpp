/*
 * Converts text between byte strings and QString, in both directions for each of the two
 * encodings.
 */
#include "platform/ui/QtText.h"

#include "platform/Cp437.h"

#include <QByteArray>

namespace iw {

QString Cp437ToQString(std::string_view bytes)
{
    // The text starts uninitialized, so the loop has to write exactly one unit for each byte.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : bytes) {
        // Every character of the code page lies in the BMP: one UTF-16 unit each.
        *out++ = QChar(static_cast<char16_t>(Cp437ToUnicode(static_cast<unsigned char>(c))));
    }
    return text;
}

std::optional<std::string> QStringToCp437(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar ch : text) {
        // A character outside the BMP arrives as two surrogate units, and the first of them
        // already ends the conversion.
        if (ch.isSurrogate()) {
            return std::nullopt;
        }
        // One character without a code page 437 byte refuses the whole text; no partial result is
        // returned.
        const std::optional<unsigned char> byte = UnicodeToCp437(ch.unicode());
        if (!byte) {
            return std::nullopt;
        }
        bytes += static_cast<char>(*byte);
    }
    return bytes;
}

QString Utf8ToQString(std::string_view text)
{
    // The length is passed because a string_view need not end with a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string QStringToUtf8(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

} // namespace iw
