/*
 * Draws every expected cell afresh with CellFont and compares it with the image pixel by pixel, so
 * it tests place, byte and colours while taking the font's own shapes as given.
 */
#pragma once
// Checks that an image shows code page 437 text as the colour view draws it: each byte in its
// 8 by 12 cell, in a colour, on an opaque background.

#include "reader/ui/CellFont.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace iw::test {

// x and y are the top left pixel of the first cell. Empty bytes succeed without looking at the
// image.
inline ::testing::AssertionResult ShowsText(const QImage& image, int x, int y, std::string_view bytes,
                                            QColor foreground, QColor background)
{
    CellFont font;
    for (size_t i = 0; i < bytes.size(); ++i) {
        QImage expected(8, 12, QImage::Format_ARGB32_Premultiplied);
        expected.fill(background);
        {
            // The painter must end before the pixels of expected are read, hence the inner block.
            QPainter p(&expected);
            font.draw(p, 0, 0, static_cast<unsigned char>(bytes[i]), foreground);
        }
        // With x = 10, byte 2 starts at 10 + 8 * 2 = 26.
        const int left = x + 8 * static_cast<int>(i);
        for (int dy = 0; dy < 12; ++dy) {
            for (int dx = 0; dx < 8; ++dx) {
                const QColor want = expected.pixelColor(dx, dy);
                const QColor got = image.pixelColor(left + dx, y + dy);
                // Each channel may differ by 2: 200 against 202 passes, 203 fails. Alpha is not
                // compared.
                if (std::abs(want.red() - got.red()) > 2 || std::abs(want.green() - got.green()) > 2 ||
                    std::abs(want.blue() - got.blue()) > 2) {
                    return ::testing::AssertionFailure()
                           << "byte " << i << " (" << int(static_cast<unsigned char>(bytes[i])) << ") pixel ("
                           << left + dx << "," << y + dy << ") is " << got.name().toStdString() << ", not "
                           << want.name().toStdString();
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace iw::test
