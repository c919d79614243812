/*
 * Checks the Mail Packet Info box in two ways: built directly from a set of texts, and opened
 * through QtDialogs as a modal dialog. Direct tests read the child widgets by object name, so a
 * missing control throws and fails the test. Modal tests must arm OnNextModal before calling run,
 * because the armed step is what reads the box and clicks OK.
 */
#include "startup/ui/PacketInfoBox.h"

#include "program/Program.h"
#include "startup/ui/QtDialogs.h"
#include "support/TestProgram.h"
#include "ui/ModalDriver.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace iw {
namespace {

using test::Control;
using E = PacketInfoTexts;

// The order matters: entry i is matched with labels[i] and with the i-th text of SampleInfo.
const char* const kFieldIds[] = { "701", "702", "703", "704", "705", "706", "707", "708", "709" };

PacketInfoTexts SampleInfo()
{
    PacketInfoTexts info;
    // All nine values differ from each other, so two swapped fields would fail the comparison, and
    // none equals a label caption.
    info.texts = { "My BBS",   "Townsville", "555-1234", "Sam Sysop", "00000,MYBBS", "03-07-1994,09:05:00",
                   "JOHN DOE", "42",         "-1" };
    return info;
}

QStringList ShownTexts(const QWidget* box)
{
    QStringList texts;
    for (const char* id : kFieldIds) {
        texts << Control<QLabel>(box, id)->text();
    }
    return texts;
}

TEST(PacketInfoBox, ShowsTheNineTextsInFields701To709BesideTheirLabels)
{
    PacketInfoBox box(SampleInfo());
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Mail Packet Info"));
    EXPECT_EQ(ShownTexts(&box), (QStringList { "My BBS", "Townsville", "555-1234", "Sam Sysop", "00000,MYBBS",
                                               "03-07-1994,09:05:00", "JOHN DOE", "42", "-1" }));

    // The labels, in order, each on the row of its field, inside the shaded frame.
    const QStringList labels { "BBS Name", "Location",  "Data Number", "SysOp Name", "Packet ID",
                               "Creation", "User Name", "Messages",    "Conferences" };
    auto* frame = Control<QFrame>(&box, "frame");
    EXPECT_EQ(frame->frameShadow(), QFrame::Sunken);
    // Geometry is only meaningful once the layout has run, so the box is shown and pending events
    // are handled before positions are compared.
    box.show();
    QApplication::processEvents();
    for (int i = 0; i < labels.size(); ++i) {
        QLabel* label = nullptr;
        // Captions are found by their text. The search also covers the value fields, so a sample
        // value equal to a caption could be picked by mistake.
        for (QLabel* l : frame->findChildren<QLabel*>()) {
            if (l->text() == labels[i]) {
                label = l;
            }
        }
        // Leaves the test here when the caption is missing, since label is dereferenced below.
        ASSERT_NE(label, nullptr) << labels[i].toStdString();
        QLabel* field = Control<QLabel>(frame, kFieldIds[i]);
        EXPECT_LT(label->geometry().right(), field->geometry().left()) << labels[i].toStdString();
        EXPECT_EQ(label->geometry().center().y(), field->geometry().center().y()) << labels[i].toStdString();
    }
    EXPECT_EQ(Control<QPushButton>(&box, "1")->text(), QStringLiteral("OK"));
    EXPECT_FALSE(Control<QLabel>(&box, "picture")->pixmap().isNull());
}

TEST(PacketInfoBox, ShowsCodePage437BytesAndAtMostTwentyCharacters)
{
    PacketInfoTexts info;
    info[E::bbs_name] = "Caf\x82 \xB0\xB1\xB2";           // é and three shade blocks
    // 30 characters go in and the first 20 are expected back.
    info[E::location] = "123456789012345678901234567890"; // longer than a field shows
    info[E::sysop_name] = "<b>not bold</b>";
    PacketInfoBox box(info);
    EXPECT_EQ(Control<QLabel>(&box, "701")->text(), QString::fromUtf8("Café ░▒▓"));
    EXPECT_EQ(Control<QLabel>(&box, "702")->text(), QStringLiteral("12345678901234567890"));
    EXPECT_EQ(Control<QLabel>(&box, "704")->text(), QStringLiteral("<b>not bold</b>"));
    // text() returns the raw string even for rich text, so only the format shows that the tags are
    // not rendered as bold.
    EXPECT_EQ(Control<QLabel>(&box, "704")->textFormat(), Qt::PlainText);
    EXPECT_EQ(Control<QLabel>(&box, "709")->text(), QString());
}

TEST(PacketInfoBox, TheDialogsShowTheSettingsTextsAndOkClosesTheBox)
{
    test::TestProgram t;
    t.program.settings.PacketInfo = SampleInfo();
    const PacketInfoTexts before = t.program.settings.PacketInfo;
    QtDialogs dialogs(nullptr);

    QStringList shown;
    bool closed = false;
    // The step runs inside the dialog's event loop while run is still waiting, so the locals
    // captured by reference are alive.
    test::OnNextModal([&](QWidget* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Mail Packet Info"));
        shown = ShownTexts(box);
        QTest::mouseClick(Control<QPushButton>(box, "1"), Qt::LeftButton);
        // Read straight after the click, while the box still exists.
        closed = !box->isVisible();
    });
    PacketInfoModel box;
    dialogs.run(t.program, box);

    EXPECT_TRUE(closed);
    EXPECT_EQ(shown.size(), 9);
    // value() yields an empty string when the index is out of range, so an unfilled list fails the
    // check without crashing.
    EXPECT_EQ(shown.value(0), QStringLiteral("My BBS"));
    EXPECT_EQ(shown.value(8), QStringLiteral("-1"));
    EXPECT_EQ(t.program.settings.PacketInfo.texts, before.texts); // nothing is changed
}

TEST(PacketInfoBox, SaysWhatTheFiltersLeftOutOfTheListsAndNothingWhenTheyLeftNothingOut)
{
    test::TestProgram t;
    QtDialogs dialogs(nullptr);
    const auto leftOutShown = [&] {
        // Stays "(none)" when the box has no leftOut label, which tells an absent label from an
        // empty one.
        QString text = QStringLiteral("(none)");
        test::OnNextModal([&](QWidget* box) {
            // Uses findChild because Control would throw, and a missing label is a valid result
            // here.
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("leftOut"))) {
                text = label->text();
            }
            QTest::mouseClick(Control<QPushButton>(box, "1"), Qt::LeftButton);
        });
        PacketInfoModel box;
        dialogs.run(t.program, box);
        return text;
    };
    EXPECT_EQ(leftOutShown(), QStringLiteral("(none)"));
    t.program.run.TwitsLeftOut = 2;
    EXPECT_EQ(leftOutShown(), QStringLiteral("Left out of the lists: 2 by the twit filter."));
    // The twit count of 2 is still set, so both parts are expected, joined by a comma.
    t.program.run.RoutedLeftOut = 3;
    EXPECT_EQ(leftOutShown(),
              QStringLiteral("Left out of the lists: 2 by the twit filter, 3 routed to folders only."));
}

} // namespace
} // namespace iw
