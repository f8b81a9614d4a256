// How paths join with the programs' GBK names. The literals here are GBK
// (the file is compiled with -fexec-charset=GBK); L"" literals are the UTF-16
// (UTF-32 off Windows) that the paths hold.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "path.h"

namespace {

using files::Path;

// A text is no path: only fromName() and join() turn GBK into one.
static_assert(!std::is_convertible_v<const char*, Path>, "a GBK literal must not pass for a path");
static_assert(!std::is_convertible_v<std::string, Path>, "a GBK text must not pass for a path");
static_assert(!std::is_constructible_v<Path, std::string>, "a GBK text must not make a path");
static_assert(!std::is_convertible_v<std::wstring, Path>, "a wide text becomes a path only explicitly");

TEST(PathJoin, OneBackslashBetweenFolderAndName)
{
    struct Case {
        const wchar_t* folder;
        const char* name;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\game", "cmodel\\w1_3.GMC", L"C:\\game\\cmodel\\w1_3.GMC"},
        {L"C:", "double.exe", L"C:\\double.exe"},                 // a program folder on a drive's root
        {L"C:\\", "double.exe", L"C:\\double.exe"},
        {L"C:\\game\\", "\\x", L"C:\\game\\x"},
        {L"C:\\game", "\\x", L"C:\\game\\x"},
        {L"", "krvn1.exe", L"krvn1.exe"},                         // no folder: the bare name
        {L"C:\\game", "", L"C:\\game\\"},
        {L"D:\\J\u00f6rg\\\uac8c\uc784", "\xC6\xA4\xB7\xF4.skn", L"D:\\J\u00f6rg\\\uac8c\uc784\\\u76ae\u80a4.skn"},
        {L"C:\\\u6d41\u661f\u00df", "\xB1\xB6\xBB\xAFw1_3.GMC", L"C:\\\u6d41\u661f\u00df\\\u500d\u5316w1_3.GMC"},
        {L"\\\\server\\share", "\xE6\x6A.txt", L"\\\\server\\share\\\u9397.txt"},  // a GBK extension character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("name ") + c.name);
        EXPECT_TRUE(Path(c.folder).join(c.name).wide() == c.expected);
    }
}

TEST(PathJoin, FolderCharactersOutsideGbkSurvive)
{
    // The folder never goes through GBK, so what GBK lacks stays as it is.
    const std::wstring folder = L"C:\\J\u00f6rg \uac8c\uc784 \u00df";
    Path p = Path(folder).join("cmodel").join("w1_3.GMC");
    EXPECT_TRUE(p.wide() == folder + L"\\cmodel\\w1_3.GMC");
}

TEST(PathJoin, NameAloneIsConvertedFromGbk)
{
    EXPECT_TRUE(Path::fromName("\xC6\xA4\xB7\xF4.skn").wide() == L"\u76ae\u80a4.skn");
    EXPECT_TRUE(Path::fromName("Meteor.exe") == Path(L"Meteor.exe"));
    EXPECT_TRUE(Path::fromName("").empty());
}

}  // namespace
