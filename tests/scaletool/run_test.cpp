// The weapon and refinement choice, the factor and the scaling run, driven
// through ScaleWindow. The scaled models are compared with what the native
// double made of the same fixture (SCALETOOL_REF, written by e2e.sh).
#include "tool_session.h"

namespace st {
namespace {

// Both checks are non-fatal, so a missing variable or file is reported here while the caller still
// goes on and compares with whatever was read.
std::string reference(const std::wstring& name)
{
    std::wstring dir = envPath(L"SCALETOOL_REF");
    std::string bytes;
    EXPECT_FALSE(dir.empty()) << "SCALETOOL_REF is not set: run through tests/scaletool/e2e.sh";
    EXPECT_TRUE(ui::readFile(dir + L"\\" + name, &bytes)) << ui::lastFailure();
    return bytes;
}

// Ignores a failed read. The caller's comparison has to show it, as bytes starts out empty.
std::string fileBytes(const std::wstring& path)
{
    std::string bytes;
    ui::readFile(path, &bytes);
    return bytes;
}

// Equality of two large byte strings, reported by size and first difference.
::testing::AssertionResult sameBytes(const std::string& expected, const std::string& actual)
{
    if (expected == actual) return ::testing::AssertionSuccess();
    // When one string is the beginning of the other, i stops at the shorter length: "abc" against
    // "abcd" gives 3, with the excerpts "" and "d". substr accepts a start equal to the size, so
    // the message can be built in that case too.
    size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
    return ::testing::AssertionFailure() << "expected " << expected.size() << " bytes, actual " << actual.size()
                                         << ", first difference at byte " << i << ": expected \""
                                         << expected.substr(i, 40) << "\", actual \"" << actual.substr(i, 40) << "\"";
}

// Travels through EnumResourceNamesW as its LONG_PTR argument: the caller sets expected, the
// callback fills the rest. The sizes are kept for the failure message.
struct ResourceSearch {
    const std::string* expected = nullptr;
    int matches = 0;
    std::string sizes;
};

// Compares one resource with the expected bytes. It returns TRUE after a match as well, so the
// enumeration goes on and a second copy would be counted.
BOOL CALLBACK compareResource(HMODULE m, LPCWSTR type, LPWSTR name, LONG_PTR p)
{
    auto* f = reinterpret_cast<ResourceSearch*>(p);
    HRSRC r = FindResourceW(m, name, type);
    DWORD size = SizeofResource(m, r);
    const char* data = static_cast<const char*>(LockResource(LoadResource(m, r)));
    f->sizes += " " + std::to_string(size);
    // The string is built with an explicit length because a program image holds zero bytes.
    if (data && std::string(data, size) == *f->expected) ++f->matches;
    return TRUE;
}

// Adds the checks that tell the window's two stages apart: picking a weapon and kind, then
// entering the factor. They use EXPECT, so one failure reports each wrong control instead of
// stopping at the first.
class ChoiceTest : public ToolTest {
protected:
    void expectFirstStage()
    {
        for (LONG id : {kKindList, kGroup, kWeaponList, kConfirm})
            EXPECT_TRUE(ui::visible(ctl(id))) << "control " << id << " should show in the first stage";
        EXPECT_FALSE(ui::enabled(ctl(kStart))) << "按钮1 enabled in the first stage";
        EXPECT_FALSE(ui::enabled(ctl(kFactor))) << "编辑框2 enabled in the first stage";
    }
    // Looks at hidden controls as well as shown ones, since a stage change that forgot to hide a
    // list would otherwise pass.
    void expectSecondStage()
    {
        for (LONG id : {kKindList, kGroup, kWeaponList, kConfirm, kWeaponLabel, kKindLabel})
            EXPECT_FALSE(ui::visible(ctl(id))) << "control " << id << " should be hidden in the second stage";
        for (LONG id : {kProgress, kSiteLabel, kMaxLabel, kFactorLabel, kFactor, kStart, kPsLabel})
            EXPECT_TRUE(ui::visible(ctl(id))) << "control " << id << " should show in the second stage";
        EXPECT_TRUE(ui::enabled(ctl(kStart)));
        EXPECT_TRUE(ui::enabled(ctl(kFactor)));
    }
};

// Confirming with a pick missing must bring one message box with a single OK button and leave the
// window in its first stage.
TEST_F(ChoiceTest, ConfirmWithoutBothPicksAsksForThem)
{
    // A fatal assertion inside a helper returns from that helper alone. The
    // ASSERT_NO_FATAL_FAILURE wrapper ends the test too, so later steps don't work on a window
    // that never opened.
    ASSERT_NO_FATAL_FAILURE(openScaleWindow());
    struct Case {
        const char* name;
        int weapon, kind;
    } cases[] = {{"no pick", -1, -1}, {"weapon only", kJian, -1}};
    // Both cases share one window, so the one without picks has to come first. The weapon picked
    // in the second case stays picked, which is why the kind-only case below needs a new program.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::MsgBox box;
        ASSERT_NO_FATAL_FAILURE(pickAndConfirm(c.weapon, c.kind, &box));
        EXPECT_EQ(ui::utf8(box.text), "请选择要倍化的武器和属性") << ui::describe(box);
        EXPECT_EQ(ui::utf8(box.caption), "信息：");
        EXPECT_EQ(box.buttons, std::vector<int>{IDOK}) << ui::describe(box);
        ASSERT_TRUE(ui::answer(box, IDOK)) << ui::lastFailure();
        EXPECT_TRUE(ui::noMessageBoxFor(tool.id(), 400)) << "a second box: " << ui::lastFailure();
        expectFirstStage();
    }
    // A kind alone, in a program where no weapon was ever picked.
    ASSERT_NO_FATAL_FAILURE(tool.terminate());
    ASSERT_NO_FATAL_FAILURE(openScaleWindow());
    ui::MsgBox box;
    ASSERT_NO_FATAL_FAILURE(pickAndConfirm(-1, kSudu, &box));
    EXPECT_EQ(ui::utf8(box.text), "请选择要倍化的武器和属性") << "kind only: " << ui::describe(box);
    ASSERT_TRUE(ui::answer(box, IDOK)) << ui::lastFailure();
    expectFirstStage();
}

// Walks one program through Cancel, Enter on a list, a new pick with OK, and Enter in the factor
// field. The steps build on each other: the second box must still show the picks made before
// Cancel.
TEST_F(ChoiceTest, ConfirmationCancelThenOkThenEnterInSecondStage)
{
    ASSERT_NO_FATAL_FAILURE(openScaleWindow());
    ui::MsgBox box;
    ASSERT_NO_FATAL_FAILURE(pickAndConfirm(kHuoqiang, kGongji, &box));
    EXPECT_EQ(ui::utf8(box.text), ui::utf8(confirmationText(kHuoqiang, kGongji))) << ui::describe(box);
    EXPECT_EQ(ui::utf8(box.caption), "确定?");
    EXPECT_TRUE(box.hasIcon) << "question icon: " << ui::describe(box);
    EXPECT_EQ(box.buttons, (std::vector<int>{IDOK, IDCANCEL})) << ui::describe(box);
    screenshot(L"confirmation_box");
    ASSERT_TRUE(ui::answer(box, IDCANCEL)) << ui::lastFailure();
    expectFirstStage();

    // Enter on a list raises the default button 确定.
    ui::pressKey(ctl(kWeaponList), VK_RETURN);
    box = ui::waitMessageBox(tool.id(), 5000);
    ASSERT_NE(box.window, nullptr) << "Enter on 组合框1: " << ui::lastFailure();
    EXPECT_EQ(ui::utf8(box.text), ui::utf8(confirmationText(kHuoqiang, kGongji))) << ui::describe(box);
    ASSERT_TRUE(ui::answer(box, IDCANCEL)) << ui::lastFailure();
    expectFirstStage();

    // A new pick after Cancel starts again with the new texts (w4_4.GMC exists).
    ASSERT_NO_FATAL_FAILURE(pickAndConfirm(kChui, kShengdan, &box));
    EXPECT_EQ(ui::utf8(box.text), ui::utf8(confirmationText(kChui, kShengdan))) << ui::describe(box);
    ASSERT_TRUE(ui::answer(box, IDOK)) << ui::lastFailure();
    // Start becoming enabled is the sign that the second stage has been set up, so the full check
    // waits for it rather than racing the window.
    ASSERT_TRUE(ui::waitUntil(3000, [&] { return ui::enabled(ctl(kStart)); })) << "按钮1 not enabled after OK";
    expectSecondStage();

    // Enter in the factor field runs the hidden default button again.
    for (int answerId : {IDCANCEL, IDOK}) {
        // Neither answer may move the window back or change its controls once it is in the second
        // stage.
        SCOPED_TRACE("answer " + std::to_string(answerId));
        ui::pressKey(ctl(kFactor), VK_RETURN);
        box = ui::waitMessageBox(tool.id(), 5000);
        ASSERT_NE(box.window, nullptr) << "Enter in 编辑框2: " << ui::lastFailure();
        EXPECT_EQ(ui::utf8(box.text), ui::utf8(confirmationText(kChui, kShengdan))) << ui::describe(box);
        ASSERT_TRUE(ui::answer(box, answerId)) << ui::lastFailure();
        // The expected state is the same before and after the answer, so there is no change to
        // wait for. The pause gives a wrong change time to appear.
        Sleep(200);
        expectSecondStage();
    }
}

// A missing model is reported in place of the confirmation, and OK then ends the program. The half
// second without a box shows that no confirmation follows.
TEST_F(ChoiceTest, MissingModelEndsProgramWithoutConfirmation)
{
    ASSERT_NO_FATAL_FAILURE(openScaleWindow());
    ui::MsgBox box;
    ASSERT_NO_FATAL_FAILURE(pickAndConfirm(kDao, kPutong, &box));  // w5_0: neither ending exists
    EXPECT_EQ(ui::utf8(box.text), "请确定武器模型存在 ") << ui::describe(box);
    EXPECT_EQ(ui::utf8(box.caption), "信息：");
    EXPECT_EQ(box.buttons, std::vector<int>{IDOK}) << ui::describe(box);
    ASSERT_TRUE(ui::answer(box, IDOK)) << ui::lastFailure();
    EXPECT_TRUE(ui::noMessageBoxFor(tool.id(), 500)) << ui::lastFailure();
    ASSERT_NO_FATAL_FAILURE(expectEnds());
}

// The names in C:\, for "nothing was copied".
std::string listDriveC()
{
    // Joins the names in the order the search returns them. Two results compare equal when no name
    // was added or removed; a change to a file's contents doesn't show.
    std::string names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(L"C:\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names += " " + ui::utf8(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

class FactorTest : public ChoiceTest {
protected:
    void TearDown() override
    {
        clearDriveC(L"w1_3.GMC");
        ChoiceTest::TearDown();
    }
};

// First checks the field's limit of one byte, then starts with five texts that hold no digit. Each
// must be refused with the same box, and the window must stay ready for another try.
TEST_F(FactorTest, RefusesWhatIsNoDecimalNumberBeforeCopyingAnything)
{
    clearDriveC(L"w1_3.GMC");
    ASSERT_NO_FATAL_FAILURE(toSecondStage(kBishou, kSudu));
    HWND field = ctl(kFactor);
    ui::type(field, L"23");
    EXPECT_EQ(textOf(kFactor), "2") << "the field takes one byte";
    ui::type(field, L"\b");
    ui::type(field, L"鎗");
    EXPECT_EQ(textOf(kFactor), "") << "a GBK character is two bytes";
    // Empties the field even if the check above failed, since EXPECT lets the test go on and the
    // loop below counts on an empty field.
    ui::type(field, L"\b");

    // Taken after the second stage is reached, so that only what the Start button does can make a
    // difference.
    std::string before = listDriveC();
    for (const wchar_t* factor : {L"", L" ", L".", L"-", L"a"}) {
        SCOPED_TRACE("factor \"" + ui::utf8(factor) + "\"");
        ui::type(field, factor);
        // Makes sure the field holds the intended text; otherwise the box could belong to another
        // input than the one named in the trace.
        ASSERT_EQ(ui::text(field), factor);
        ui::click(ctl(kStart));
        ui::MsgBox box = ui::waitMessageBox(tool.id(), 5000);
        ASSERT_NE(box.window, nullptr) << ui::lastFailure();
        EXPECT_EQ(ui::utf8(box.text), "请输入倍化的倍数") << ui::describe(box);
        EXPECT_EQ(ui::utf8(box.caption), "倍化失败");
        EXPECT_TRUE(box.hasIcon) << "exclamation icon: " << ui::describe(box);
        EXPECT_EQ(box.buttons, std::vector<int>{IDOK}) << ui::describe(box);
        // Compared while the box is still open, to show that nothing had been copied by the time
        // the factor was refused.
        EXPECT_EQ(listDriveC(), before) << "C:\\ changed after a refused factor";
        ASSERT_TRUE(ui::answer(box, IDOK)) << ui::lastFailure();
        EXPECT_TRUE(ui::enabled(ctl(kStart)));
        EXPECT_EQ(textOf(kStart), "开始倍化");
        EXPECT_EQ(ui::progressPos(ctl(kProgress)), 0);
        ui::type(field, L"\b");
    }
    // The fixture is deterministic, so the untouched model can be generated again instead of
    // saved: w1_3.GMC is the first default name, hence seed 1, with the default 300 lines.
    EXPECT_EQ(fileBytes(model(L"w1_3.GMC")), fixture::weaponModel(300, 1)) << "the model changed";
}

// Full runs with factor 2. Each starts from a fresh game folder.
class RunTest : public ChoiceTest {
protected:
    void TearDown() override
    {
        for (const wchar_t* m : {L"w1_3.GMC", L"w4_4.GMC", L"w0_0.GMC", L"w6_0.GMC"}) clearDriveC(m);
        ChoiceTest::TearDown();
    }
    // Types the factor and starts; returns the first box of the run.
    ui::MsgBox startRun(const wchar_t* factor, std::string* doubleWritten = nullptr)
    {
        ui::type(ctl(kFactor), factor);
        ui::click(ctl(kStart));
        // Catch C:\double.exe while the run sleeps, once it is complete.
        if (doubleWritten) {
            std::string expected = fileBytes(envPath(L"DOUBLE_EXE"));
            ui::waitUntil(3000, [&] {
                // A read can succeed while the file is still being written, so the size has to
                // reach that of the built program as well. If it never does, the wait ends quietly
                // and the caller's byte comparison fails.
                return ui::readFile(L"C:\\double.exe", doubleWritten) && doubleWritten->size() >= expected.size();
            });
        }
        return ui::waitMessageBox(tool.id(), 20000);
    }
    // Answers "倍化完成" and the closing message, expects the program's end and
    // forgets it, so that the next run of a loop can start afresh.
    void finishSuccessfulRun(const ui::MsgBox& done)
    {
        ASSERT_TRUE(ui::answer(done, IDOK));
        ui::MsgBox box = ui::waitMessageBox(tool.id(), 5000);
        ASSERT_NE(box.window, nullptr) << ui::lastFailure();
        ASSERT_TRUE(ui::answer(box, IDOK));
        ASSERT_NO_FATAL_FAILURE(expectEnds());
        tool = ui::Process();
    }
};

// Follows one run to its end: the program written to C:\, the completion box, the state of the
// controls behind it, the model, the cleaned drive, the closing message and the exit.
TEST_F(RunTest, FactorTwoScalesTheLastPickedModel)
{
    clearDriveC(L"w1_3.GMC");
    ASSERT_NO_FATAL_FAILURE(openScaleWindow());
    // The last pick in each list counts: 匕首 and 速度 make w1_3.GMC.
    ASSERT_TRUE(ui::pick(ctl(kWeaponList), kChui));
    // These first picks stand for w4_0.GMC, which the default folder lacks. Keeping just one of
    // them would give w4_3 or w1_0, lacking too, so a program that held on to an early pick would
    // report a missing model.
    ASSERT_TRUE(ui::pick(ctl(kKindList), kPutong));
    ui::MsgBox box;
    ASSERT_NO_FATAL_FAILURE(pickAndConfirm(kBishou, kSudu, &box));
    EXPECT_EQ(ui::utf8(box.text), ui::utf8(confirmationText(kBishou, kSudu))) << ui::describe(box);
    ASSERT_TRUE(ui::answer(box, IDOK)) << ui::lastFailure();
    ASSERT_TRUE(ui::waitUntil(3000, [&] { return ui::enabled(ctl(kStart)); }));

    std::string written;
    box = startRun(L"2", &written);
    ASSERT_NE(box.window, nullptr) << ui::lastFailure();
    EXPECT_TRUE(sameBytes(fileBytes(envPath(L"DOUBLE_EXE")), written)) << "C:\\double.exe as written during the run";
    EXPECT_EQ(ui::utf8(box.text), "倍化完成") << ui::describe(box);
    EXPECT_EQ(ui::utf8(box.caption), "完毕");
    EXPECT_TRUE(box.hasIcon) << "information icon: " << ui::describe(box);
    EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
    // The controls are read before the box is answered: the bar is full, but the button and the
    // field are still locked.
    EXPECT_EQ(ui::progressPos(ctl(kProgress)), 100);
    EXPECT_FALSE(ui::enabled(ctl(kStart)));
    EXPECT_EQ(textOf(kStart), "倍化中");
    EXPECT_FALSE(ui::enabled(ctl(kFactor)));
    EXPECT_TRUE(sameBytes(reference(L"w1_3.GMC"), fileBytes(model(L"w1_3.GMC")))) << "the scaled model";
    EXPECT_EQ(presentInDriveC(L"w1_3.GMC"), "") << "temporary files left in C:\\";
    // Seed 2 belongs to w4_4.GMC, the second default name.
    EXPECT_EQ(fileBytes(model(L"w4_4.GMC")), fixture::weaponModel(300, 2)) << "an earlier pick's model changed";
    ASSERT_TRUE(ui::answer(box, IDOK)) << ui::lastFailure();

    box = ui::waitMessageBox(tool.id(), 5000);
    ASSERT_NE(box.window, nullptr) << ui::lastFailure();
    EXPECT_EQ(ui::utf8(box.text), "更多资源请关注我的小站") << ui::describe(box);
    EXPECT_TRUE(box.hasIcon) << "information icon: " << ui::describe(box);
    EXPECT_FALSE(box.caption.empty());
    ASSERT_TRUE(ui::answer(box, IDOK)) << ui::lastFailure();
    ASSERT_NO_FATAL_FAILURE(expectEnds());
}

// Runs the whole sequence once per pick. w1_3.GMC is in none of them, so it serves as the
// bystander that must keep its contents.
TEST_F(RunTest, EachPickScalesItsOwnModel)
{
    struct Case {
        int weapon, kind;
        const wchar_t* file;  // in the fixture
        int seed;
    } cases[] = {
        {kChui, kShengdan, L"w4_4.GMC", 2},
        {kJian, kPutong, L"w0_0.GMC", 3},
        // Only the lower-case ending exists; Wine's file system ignores case,
        // so the first test already finds it.
        {kFeilun, kPutong, L"w6_0.gmc", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ui::utf8(c.file));
        ASSERT_NO_FATAL_FAILURE(toSecondStage(c.weapon, c.kind));
        ui::MsgBox box = startRun(L"2");
        ASSERT_NE(box.window, nullptr) << ui::lastFailure();
        EXPECT_EQ(ui::utf8(box.text), "倍化完成") << ui::describe(box);
        EXPECT_TRUE(sameBytes(reference(c.file), fileBytes(model(c.file)))) << "the scaled model";
        EXPECT_EQ(fileBytes(model(L"w1_3.GMC")), fixture::weaponModel(300, 1)) << "w1_3.GMC changed";
        // Gives the name an upper-case ending whatever the fixture uses: "w6_0.gmc" is cut to
        // "w6_0" and becomes "w6_0.GMC".
        std::wstring upper = std::wstring(c.file).substr(0, 4) + L".GMC";
        EXPECT_EQ(presentInDriveC(upper), "") << "temporary files left in C:\\";
        ASSERT_NO_FATAL_FAILURE(finishSuccessfulRun(box));
    }
}

// The field takes a single byte, so 0 and 9 are the ends of the range a user can enter.
TEST_F(RunTest, SmallestAndLargestDigitAreAccepted)
{
    for (const wchar_t* factor : {L"0", L"9"}) {
        SCOPED_TRACE("factor " + ui::utf8(factor));
        ASSERT_NO_FATAL_FAILURE(toSecondStage(kBishou, kSudu));
        ui::MsgBox box = startRun(factor);
        ASSERT_NE(box.window, nullptr) << ui::lastFailure();
        EXPECT_EQ(ui::utf8(box.text), "倍化完成") << ui::describe(box);
        // Results for other factors carry the factor in front: "9" gives f9_w1_3.GMC.
        std::wstring ref = std::wstring(L"f") + factor + L"_w1_3.GMC";
        EXPECT_TRUE(sameBytes(reference(ref), fileBytes(model(L"w1_3.GMC")))) << "the scaled model";
        ASSERT_NO_FATAL_FAILURE(finishSuccessfulRun(box));
    }
}

// Game folders whose path holds characters that GBK lacks: the marker is found,
// the whole run goes through and the model is replaced.
TEST_F(RunTest, GameFolderOutsideGbkScalesTheModel)
{
    const wchar_t* const folders[] = {
        L"J\u00f6rg's Spiele\\game",   // accented Latin and a blank
        L"\uac8c\uc784",                // Hangul
        L"\u6d41\u661f\u00df\u8774\u8776\u5251",  // a character GBK lacks among Chinese
    };
    for (const wchar_t* name : folders) {
        SCOPED_TRACE(ui::utf8(name));
        // Starts each round with a clean drive, so that files found at its end come from this
        // round.
        clearDriveC(L"w1_3.GMC");
        // Has to be set before toSecondStage, which opens the window for the game folder.
        folderName = name;
        ASSERT_NO_FATAL_FAILURE(toSecondStage(kBishou, kSudu));
        ui::MsgBox box = startRun(L"2");
        ASSERT_NE(box.window, nullptr) << ui::lastFailure();
        EXPECT_EQ(ui::utf8(box.text), "倍化完成") << ui::describe(box);
        EXPECT_TRUE(sameBytes(reference(L"w1_3.GMC"), fileBytes(model(L"w1_3.GMC")))) << "the scaled model";
        EXPECT_EQ(presentInDriveC(L"w1_3.GMC"), "") << "temporary files left in C:\\";
        ASSERT_NO_FATAL_FAILURE(finishSuccessfulRun(box));
        // The next round uses another folder name, so this round's folder is removed here.
        ui::removeTree(folder);
    }
}

// Searches the tool's own resources for the built double.exe, byte for byte. No window is opened.
TEST_F(RunTest, EmbeddedDoubleIsTheBuiltOne)
{
    std::wstring exe = envPath(L"SCALETOOL_EXE");
    // Maps the file as data: its resources can be read, but none of its code runs.
    HMODULE image = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr) << "cannot load " << ui::utf8(exe) << " as data";
    std::string expected = fileBytes(envPath(L"DOUBLE_EXE"));
    ResourceSearch found;
    found.expected = &expected;
    EnumResourceNamesW(image, MAKEINTRESOURCEW(10) /* RT_RCDATA */, compareResource,
                       reinterpret_cast<LONG_PTR>(&found));
    // The search kept copies and counts, no pointers into the image, so found can still be read
    // after this.
    FreeLibrary(image);
    // Exactly one: 0 would mean that another build is embedded, 2 that it is embedded twice.
    EXPECT_EQ(found.matches, 1) << "RCDATA resources equal to double.exe (" << expected.size()
                                << " bytes); sizes found:" << found.sizes;
}

// Blocks the output with a folder of the same name, then answers the failure question both ways.
// The model must stay as it was, and the program must end after either answer.
TEST_F(RunTest, FailedCopyLeavesModelAndOffersReport)
{
    for (int answerId : {IDNO, IDYES}) {
        SCOPED_TRACE(answerId == IDYES ? "Yes" : "No");
        clearDriveC(L"w1_3.GMC");
        // A folder in the way: double cannot write its copy there.
        ASSERT_TRUE(CreateDirectoryW(L"C:\\倍化w1_3.GMC", nullptr)) << "cannot make the folder in C:\\";
        ASSERT_NO_FATAL_FAILURE(toSecondStage(kBishou, kSudu));
        ui::MsgBox box = startRun(L"2");
        ASSERT_NE(box.window, nullptr) << ui::lastFailure();
        EXPECT_EQ(ui::utf8(box.text), "倍化失败 是否愿意发送错误原因给作者 方便修复") << ui::describe(box);
        EXPECT_EQ(ui::utf8(box.caption), "信息：");
        EXPECT_FALSE(box.hasIcon) << ui::describe(box);
        EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO})) << ui::describe(box);
        // The bar stands at 89 here, not at the 100 of a completed run.
        EXPECT_EQ(ui::progressPos(ctl(kProgress)), 89);
        EXPECT_EQ(fileBytes(model(L"w1_3.GMC")), fixture::weaponModel(300, 1)) << "the model changed";
        ASSERT_TRUE(ui::answer(box, answerId)) << ui::lastFailure();
        if (answerId == IDYES) {
            HWND r = ui::waitWindow(tool.id(), kReportTitle, 5000);
            ASSERT_NE(r, nullptr) << ui::lastFailure();
            EXPECT_FALSE(ui::enabled(scale())) << "ScaleWindow takes input while ReportWindow is up";
            EXPECT_EQ(ui::utf8(ui::text(ui::control(r, kSuggestion))), "") << "suggestion box not empty";
            // Sent to the control that has the focus, as a user's key would be. Leaving the report
            // this way must end the program too.
            ui::pressKey(ui::focusOf(r), VK_ESCAPE);
        }
        ASSERT_NO_FATAL_FAILURE(expectEnds());
        tool = ui::Process();
        // CreateDirectoryW fails on a name that exists, so the folder has to go before the next
        // round.
        ui::removeTree(L"C:\\倍化w1_3.GMC");
    }
}

// Makes the model so large that double.exe runs well past a second, and checks that the tool waits
// for the complete result instead of taking a partial file or giving up.
TEST_F(RunTest, SlowDoubleStillLeavesCompleteModel)
{
    const int kVertices = 800000;  // double.exe needs about two seconds for it here
    clearDriveC(L"w1_3.GMC");
    fixture::GameFolderOptions options;
    options.vertices = kVertices;
    options.models = {L"w1_3.GMC"};
    ASSERT_NO_FATAL_FAILURE(toSecondStage(kBishou, kSudu, options));
    ui::type(ctl(kFactor), L"2");
    ui::click(ctl(kStart));
    DWORD started = GetTickCount(), lastSeenRunning = 0;
    ui::MsgBox box;
    // Polls two things at once: whether a double.exe is running, noting the time since the start,
    // and whether a box has appeared. The zero timeout keeps the box check from holding up the
    // process check.
    ui::waitUntil(60000, [&] {
        for (const ui::ProcessEntry& e : ui::processes())
            if (lstrcmpiW(e.exe.c_str(), L"double.exe") == 0) lastSeenRunning = GetTickCount() - started;
        box = ui::waitMessageBox(tool.id(), 0);
        return box.window != nullptr;
    });
    ASSERT_NE(box.window, nullptr) << "no message box within 60 s of the start: " << ui::describeWindows(tool.id());
    DWORD took = GetTickCount() - started;
    // Guards the test itself. On a fast machine double.exe could end too early, and the comparison
    // below would then pass without a slow run having been tried.
    EXPECT_GT(lastSeenRunning, 1050u) << "double.exe was last seen " << lastSeenRunning
                                      << " ms after the start: the model is too small to test a slow double";
    std::string after = fileBytes(model(L"w1_3.GMC")), expected = reference(L"big_w1_3.GMC");
    // Used in the failure message, to tell a model that was never replaced from one that was
    // replaced with wrong contents.
    bool untouched = after == fixture::weaponModel(kVertices, 1);
    EXPECT_TRUE(sameBytes(expected, after)) << "the model after the run (" << (untouched ? "untouched" : "changed")
                                            << "; first box after " << took << " ms: " << ui::describe(box) << ")";
    EXPECT_EQ(ui::utf8(box.text), "倍化完成") << ui::describe(box);
    EXPECT_EQ(presentInDriveC(L"w1_3.GMC"), "") << "temporary files left in C:\\";
    while (box.window) {
        // Closes whatever boxes come, so the program can end even after a failed expectation. The
        // last button is OK in a box that has no other, and No in the failure question, whose
        // buttons are Yes and No.
        ui::answer(box, box.buttons.empty() ? IDOK : box.buttons.back());
        box = ui::waitMessageBox(tool.id(), 1500);
    }
    if (HWND r = ui::findWindow(tool.id(), kReportTitle)) ui::close(r);
    ASSERT_NO_FATAL_FAILURE(expectEnds(15000));
}

// What earlier runs, or anything else, left in C:\ never reaches the model.
class LeftoverTest : public RunTest {
protected:
    void TearDown() override
    {
        for (HANDLE h : held) CloseHandle(h);
        // Child processes inherit the environment, so the setting would otherwise reach programs
        // started by later tests.
        SetEnvironmentVariableW(L"STAND_IN_DOUBLE", nullptr);
        // Windows refuses to delete a read-only file, so the attribute is dropped before the base
        // class cleans up. An empty folder name means there is no model to reset.
        if (!folder.empty()) SetFileAttributesW(model(L"w1_3.GMC").c_str(), FILE_ATTRIBUTE_NORMAL);
        RunTest::TearDown();
    }
    // Another process holds the file open for reading, sharing nothing but reading.
    void holdOpen(const std::wstring& path)
    {
        // Without write or delete sharing, attempts to overwrite, replace or delete the file fail
        // until the handle is closed.
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << "cannot hold " << ui::utf8(path) << " open";
        // Kept until TearDown, so the file stays blocked for the whole run.
        held.push_back(h);
    }
    // The run ends with the failure question and leaves the model as it was.
    void expectFailedRunLeavesModel(const ui::MsgBox& box)
    {
        ASSERT_NE(box.window, nullptr) << ui::lastFailure();
        EXPECT_EQ(ui::utf8(box.text), "倍化失败 是否愿意发送错误原因给作者 方便修复") << ui::describe(box);
        EXPECT_TRUE(sameBytes(fixture::weaponModel(300, 1), fileBytes(model(L"w1_3.GMC")))) << "the model changed";
        ASSERT_TRUE(ui::answer(box, IDNO)) << ui::lastFailure();
        ASSERT_NO_FATAL_FAILURE(expectEnds());
    }
    std::vector<HANDLE> held;
};

TEST_F(LeftoverTest, StaleModelCopyThatCannotBeReplacedFailsTheRun)
{
    clearDriveC(L"w1_3.GMC");
    // Seed 9 makes contents that differ from the game's model with seed 1. A run that scaled this
    // stale copy would therefore change the model and be noticed.
    ASSERT_TRUE(ui::writeFile(L"C:\\w1_3.GMC", fixture::weaponModel(300, 9)));
    ASSERT_NO_FATAL_FAILURE(holdOpen(L"C:\\w1_3.GMC"));
    ASSERT_NO_FATAL_FAILURE(toSecondStage(kBishou, kSudu));
    ASSERT_NO_FATAL_FAILURE(expectFailedRunLeavesModel(startRun(L"2")));
}

TEST_F(LeftoverTest, StaleDoubleThatCannotBeReplacedFailsTheRun)
{
    clearDriveC(L"w1_3.GMC");
    // A double of another build, writing what no real double writes.
    ASSERT_TRUE(ui::copyFileTo(envPath(L"STAND_IN_DOUBLE_EXE"), L"C:\\double.exe")) << ui::lastFailure();
    // Opening needs an existing file, so the hold comes after the copy; the other way round the
    // copy itself would be blocked.
    ASSERT_NO_FATAL_FAILURE(holdOpen(L"C:\\double.exe"));
    ASSERT_NO_FATAL_FAILURE(toSecondStage(kBishou, kSudu));
    DWORD started = GetTickCount();
    ui::MsgBox box = startRun(L"2");
    // Ten seconds is far below the 29 or more that a hanging double takes in the last test, so the
    // limit tells an early failure from a run that waited for its time to expire.
    EXPECT_LT(GetTickCount() - started, 10000u) << "a run whose double can't be written should fail at once";
    ASSERT_NO_FATAL_FAILURE(expectFailedRunLeavesModel(box));
}

TEST_F(LeftoverTest, ReadOnlyModelIsScaledTwiceAndStaysReadOnly)
{
    clearDriveC(L"w1_3.GMC");
    fixture::GameFolderOptions options;
    options.models = {L"w1_3.GMC"};
    // Factor 2, then 1: the second run gives the first run's model again,
    // while one that scaled the original left in C:\ would not.
    for (const wchar_t* factor : {L"2", L"1"}) {
        SCOPED_TRACE("factor " + ui::utf8(factor));
        ASSERT_NO_FATAL_FAILURE(toSecondStage(kBishou, kSudu, options));
        // Set after the first call, so the first round makes the folder and the second works on
        // the model that the first one scaled. A new folder would bring back the original, and
        // factor 1 could not give the expected result.
        reuseFolder = true;
        ASSERT_TRUE(SetFileAttributesW(model(L"w1_3.GMC").c_str(), FILE_ATTRIBUTE_READONLY));
        ui::MsgBox box = startRun(factor);
        ASSERT_NE(box.window, nullptr) << ui::lastFailure();
        EXPECT_EQ(ui::utf8(box.text), "倍化完成") << ui::describe(box);
        EXPECT_TRUE(sameBytes(reference(L"w1_3.GMC"), fileBytes(model(L"w1_3.GMC")))) << "the scaled model";
        DWORD attrs = GetFileAttributesW(model(L"w1_3.GMC").c_str());
        // INVALID_FILE_ATTRIBUTES has all bits set and would pass the read-only test alone, so a
        // missing file is ruled out first.
        EXPECT_TRUE(attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY))
            << "the model is no longer read-only: " << attrs;
        EXPECT_EQ(presentInDriveC(L"w1_3.GMC"), "") << "temporary files left in C:\\";
        ASSERT_NO_FATAL_FAILURE(finishSuccessfulRun(box));
    }
}

// Uses a double that doesn't end by itself. The tool must stop waiting, end that process and
// report a failed run with the model unchanged.
TEST_F(LeftoverTest, DoubleThatNeverEndsIsEndedAtTheBound)
{
    clearDriveC(L"w1_3.GMC");
    // This and exeVariable must be set before toSecondStage starts the program: a process gets its
    // copy of the environment when it is created.
    SetEnvironmentVariableW(L"STAND_IN_DOUBLE", L"hang");
    exeVariable = L"SCALETOOL_STAND_IN_EXE";
    ASSERT_NO_FATAL_FAILURE(toSecondStage(kBishou, kSudu));
    ui::type(ctl(kFactor), L"2");
    DWORD started = GetTickCount();
    ui::click(ctl(kStart));
    // Waits longer than the 40 seconds allowed below, so a run that is too slow is measured and
    // reported with its time.
    ui::MsgBox box = ui::waitMessageBox(tool.id(), 60000);
    DWORD took = GetTickCount() - started;
    EXPECT_GE(took, 29000u) << "the run gave up before its bound";
    EXPECT_LT(took, 40000u) << "the run went on past its bound";
    // Checked while the box is still open, so the process must have been ended before the failure
    // was reported, not when the tool exits.
    for (const ui::ProcessEntry& e : ui::processes())
        EXPECT_NE(lstrcmpiW(e.exe.c_str(), L"double.exe"), 0) << "a double still runs: " << e.id;
    ASSERT_NO_FATAL_FAILURE(expectFailedRunLeavesModel(box));
}

}  // namespace
}  // namespace st
