// The keyboard rules of the run time's loop: Enter, Esc and Tab, with keys
// posted to a control as a test driver would.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

using namespace forms;

// Checks what Enter, Esc and Tab do when posted to controls of windows loaded from tables. press
// posts a key and pumps, so it passes through the run time's preTranslate before it is dispatched;
// a sent message would skip that step. The results are read from two click counters, the focus,
// the text of edit boxes and whether a window is still loaded. The Keys fixture loads kKeys for
// each of its tests, while the Esc and Enter tests load smaller windows of their own.
int defaultClicks = 0, otherClicks = 0;
void onDefault() { ++defaultClicks; }
void onOther() { ++otherClicks; }

ControlDesc make(Kind kind, const char* name, const char* parent, int l, int t, unsigned flags = 0,
                 Handler click = nullptr)
{
    // The id is derived from the position: a control at (10, 20) gets 130. Two controls whose left
    // and top add up to the same number would share an id.
    ControlDesc c{kind, name, 100u + l + t, parent, l, t, 60, 22};
    c.flags = flags;
    c.onClick = click;
    return c;
}

// This order is also the expected tab order, whatever the positions on screen. 默认 stands before
// its group box 框, and the 8 in kKeys must match the number of entries.
const ControlDesc kControls[] = {
    make(Kind::Edit, "单行", nullptr, 10, 10),
    make(Kind::Label, "标签", nullptr, 80, 10),
    make(Kind::Button, "默认", "框", 10, 20, kDefaultButton, onDefault),
    make(Kind::Edit, "多行", nullptr, 150, 10, kMultiline),
    make(Kind::GroupBox, "框", nullptr, 10, 40),
    make(Kind::Button, "其他", nullptr, 10, 120, 0, onOther),
    make(Kind::Edit, "跳过", nullptr, 80, 120, kNoTabStop),
    make(Kind::Edit, "末尾", nullptr, 150, 120),
};
const WindowDesc kKeys = {10, "键盘", 0, 0, 320, 200, kCentred, 0, kControls, 8};
const ControlDesc kOnlyEdit[] = {make(Kind::Edit, "编辑", nullptr, 10, 10)};
const WindowDesc kEscWindow = {11, "可关", 0, 0, 200, 100, kCentred | kEscCloses, 0, kOnlyEdit, 1};
// Has neither a default button nor kEscCloses, so it serves as the counterexample for both Enter
// and Esc.
const WindowDesc kNoDefault = {12, "无默认", 0, 0, 200, 100, kCentred, 0, kOnlyEdit, 1};

void press(HWND target, WPARAM key)
{
    PostMessageW(target, WM_KEYDOWN, key, 1);
    // Bits 30 and 31 mark a key that was down and is now released; the low 1 is the repeat count.
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
    test::pumpFor(60);
}

class Keys : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::initialiseOnce();
        ASSERT_TRUE(loadWindow(kKeys));
        test::pumpFor(50);
        // Cleared after pumping, so nothing raised while loading is counted.
        defaultClicks = otherClicks = 0;
    }
    void TearDown() override { EXPECT_TRUE(test::unload(kKeys)); }
    HWND at(const char* name) { return test::controlOf(kKeys, name); }
};

TEST_F(Keys, EnterRaisesTheDefaultButtonUnlessTheControlTakesIt)
{
    struct Case {
        const char* focus;
        bool hideGroup, disableDefault;
        int defaults, others;
    } cases[] = {
        {"单行", false, false, 1, 0},
        {"其他", false, false, 1, 0},  // a button that is not the default one
        {"默认", false, false, 1, 0},
        {"多行", false, false, 0, 0},  // a multi-line box takes Enter itself
        {"单行", true, false, 1, 0},   // the default button is hidden with its group box
        {"单行", false, true, 0, 0},   // ... or disabled
    };
    for (const Case& c : cases) {
        defaultClicks = otherClicks = 0;
        // Both states are set anew in each case, so a hidden group or disabled button does not
        // carry over into the next one.
        setVisible(kKeys, "框", !c.hideGroup);
        setEnabled(kKeys, "默认", !c.disableDefault);
        SetFocus(at(c.focus));
        press(at(c.focus), VK_RETURN);
        EXPECT_EQ(defaultClicks, c.defaults) << "Enter in " << c.focus << (c.hideGroup ? ", group hidden" : "")
                                             << (c.disableDefault ? ", default disabled" : "");
        EXPECT_EQ(otherClicks, c.others) << "Enter in " << c.focus;
    }
    setVisible(kKeys, "框", true);
    setEnabled(kKeys, "默认", true);
}

TEST_F(Keys, EnterInAMultiLineBoxStartsALine)
{
    SetFocus(at("多行"));
    press(at("多行"), VK_RETURN);
    EXPECT_EQ(forms::text(kKeys, "多行"), "\r\n");
}

TEST_F(Keys, TabFollowsTheTableOrderOverWhatCanTakeTheFocus)
{
    setEnabled(kKeys, "其他", false);
    SetFocus(at("单行"));
    const char* expected[] = {"默认", "多行", "末尾", "单行"};  // 标签, 框, disabled 其他 and 跳过 passed over
    for (const char* name : expected) {
        // Each press starts from wherever the focus landed before, and the last step checks that
        // Tab wraps from 末尾 to 单行.
        press(GetFocus(), VK_TAB);
        EXPECT_EQ(GetFocus(), at(name)) << "expected the focus on " << name;
    }
    BYTE keys[256];
    GetKeyboardState(keys);
    // Posted keys do not change the thread's key state, so Shift is marked as held by its high bit
    // and released again after the press. Going back from 单行 wraps round to 末尾.
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    press(GetFocus(), VK_TAB);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(GetFocus(), at("末尾")) << "Shift+Tab goes back";
    // 默认 sits inside 框, so hiding the box must make Tab go from 单行 straight to 多行.
    setVisible(kKeys, "框", false);
    SetFocus(at("单行"));
    press(at("单行"), VK_TAB);
    EXPECT_EQ(GetFocus(), at("多行")) << "a hidden button takes no focus";
    setVisible(kKeys, "框", true);
    setEnabled(kKeys, "其他", true);
}

TEST(Esc, ClosesOnlyWhereTheWindowSaysSo)
{
    test::initialiseOnce();
    struct Case {
        const WindowDesc* window;
        bool closes;
    } cases[] = {{&kEscWindow, true}, {&kNoDefault, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(loadWindow(*c.window));
        HWND edit = test::controlOf(*c.window, "编辑");
        SetFocus(edit);
        press(edit, VK_ESCAPE);
        // Ends as soon as the window has closed. Where Esc must do nothing the full 300 ms pass,
        // which gives a wrong close time to show.
        test::pumpUntil([&] { return !isLoaded(*c.window); }, 300);
        EXPECT_EQ(!isLoaded(*c.window), c.closes) << c.window->title;
        // A window that rightly stayed open still has to be unloaded, or it would remain for the
        // tests that follow.
        if (isLoaded(*c.window)) {
            EXPECT_TRUE(test::unload(*c.window));
        }
    }
}

TEST(Enter, DoesNothingWithoutADefaultButton)
{
    test::initialiseOnce();
    ASSERT_TRUE(loadWindow(kNoDefault));
    HWND edit = test::controlOf(kNoDefault, "编辑");
    SetFocus(edit);
    press(edit, VK_RETURN);
    EXPECT_TRUE(isLoaded(kNoDefault));
    // The Enter must leave no trace: the window stays loaded and no line break reaches the box.
    EXPECT_EQ(forms::text(kNoDefault, "编辑"), "") << "a one-line box took the Enter";
    EXPECT_TRUE(test::unload(kNoDefault));
}

}  // namespace
