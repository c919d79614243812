#include "platform/ui/QtText.h"

#include <gtest/gtest.h>

#include <QString>

namespace iw {
namespace {

TEST(QtTextTest, EveryCp437ByteRoundTripsThroughQString)
{
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const QString text = Cp437ToQString(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x01), QChar(0x263A));
    EXPECT_EQ(text.at(0x0A), QChar(0x0A));
    EXPECT_EQ(text.at(0x1B), QChar(0x1B));
    EXPECT_EQ(text.at(0xB3), QChar(0x2502));
    EXPECT_EQ(text.at(0xFF), QChar(0x00A0));
    EXPECT_EQ(QStringToCp437(text), all);
}

TEST(QtTextTest, TextOutsideCp437IsRefused)
{
    const QString refused[] = {
        QString::fromUtf8("5 \u20AC"),          // not in the code page
        QString::fromUtf8("\u4E2D\u6587"),      // CJK
        QString::fromUcs4(U"smile \U0001F600"), // outside the BMP: a surrogate pair
        QString(QChar(0xD800)),                 // a lone high surrogate
        QString(QChar(0xDC00)) + QChar(u'a'),   // a lone low surrogate
    };
    for (const QString& text : refused) {
        EXPECT_FALSE(QStringToCp437(text).has_value()) << text.toStdString();
    }
}

TEST(QtTextTest, TypedAndPastedCharactersGiveTheirBytes)
{
    EXPECT_EQ(QStringToCp437(QString::fromUtf8("caf\u00E9 \u2554\u2550\u03C0")),
              std::string("caf\x82 \xC9\xCD\xE3"));
    // A control character pasted from elsewhere gives its own byte, like the glyph does.
    EXPECT_EQ(QStringToCp437(QString(QChar(0x01)) + QChar(0x263A)), std::string("\x01\x01"));
    EXPECT_EQ(QStringToCp437(QString()), std::string());
}

TEST(QtTextTest, Utf8RoundTrips)
{
    const std::string path = "/home/j\u00FCrgen/\u6587/BOARD.QWK";
    const QString text = Utf8ToQString(path);
    EXPECT_EQ(text, QString::fromUtf8("/home/j\u00FCrgen/\u6587/BOARD.QWK"));
    EXPECT_EQ(QStringToUtf8(text), path);
    EXPECT_EQ(QStringToUtf8(Utf8ToQString(std::string_view("a\0b", 3))), std::string("a\0b", 3));
}

} // namespace
} // namespace iw
