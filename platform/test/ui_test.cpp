/*
 * Checks the responders that answer message boxes, print dialogs and file dialogs in place of a
 * user. A test installs a scripted one through ScopedResponder, gives it answers in advance and
 * afterwards reads which boxes came and which of them no answer matched. With none installed, the
 * default responder declines whatever could do harm.
 */
#include "plat/ui.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptedResponder, AnswersByTextFragmentOnceAndFlagsSurprises) {
    plat::ScriptedResponder responder;
    plat::ScopedResponder use(responder);
    // A part of the text is enough: this answers "Uložit změny?" and is then spent.
    responder.Answer(u8"Uložit", IDYES);
    EXPECT_EQ(IDYES, MessageBox(nullptr, "Uložit změny?", "Průvodce", MB_YESNO | MB_ICONQUESTION));
    // The rule is used up: the same question again is a surprise, answered No.
    EXPECT_EQ(IDNO, MessageBox(nullptr, "Uložit změny?", "Průvodce", MB_YESNO));
    EXPECT_EQ(IDOK, AfxMessageBox("Hotovo"));
    EXPECT_EQ(IDCANCEL, MessageBox(nullptr, "Pokračovat?", "X", MB_OKCANCEL));

    auto boxes = responder.Boxes();
    ASSERT_EQ(4u, boxes.size());
    EXPECT_EQ(u8"Průvodce", boxes[0].captionUtf8);
    EXPECT_EQ(u8"Uložit změny?", boxes[0].textUtf8);
    // Four boxes came and one had an answer. The other three got No, OK and Cancel, the most
    // cautious button of each set.
    EXPECT_EQ(3u, responder.Unexpected().size());
    EXPECT_TRUE(responder.PendingAnswers().empty());

    // No printer target has been given yet, so the dialog counts as cancelled.
    EXPECT_FALSE(plat::Responder().PrintDialog(plat::PrintRequest()).accepted);
    responder.PrintTo("/tmp/out.pdf", 2);
    plat::PrintChoice c = plat::Responder().PrintDialog(plat::PrintRequest());
    EXPECT_TRUE(c.accepted);
    EXPECT_EQ("/tmp/out.pdf", c.pdfPath);
    responder.ChooseFile(u8"/tmp/účet.csv");
    CString path;
    EXPECT_TRUE(plat::Responder().FileDialog(plat::FileRequest(), path));
    EXPECT_EQ(CString("/tmp/účet.csv"), path);
}

TEST(HeadlessResponder, IsTheDefaultAndAnswersSafely) {
    // The default responder is shared by the whole process, so boxes from earlier tests would
    // spoil the count of 2 below.
    plat::DefaultResponder().Clear();
    EXPECT_EQ(IDNO, MessageBox(nullptr, "Smazat?", "Průvodce", MB_YESNO));
    EXPECT_EQ(IDOK, MessageBox(nullptr, "Info", "Poradce", MB_OK));
    EXPECT_EQ(2u, plat::DefaultResponder().Boxes().size());
    CString path;
    EXPECT_FALSE(plat::Responder().FileDialog(plat::FileRequest(), path));
}

}  // namespace
