// Checks for the Windows tests of packsetup and the skin engine: each prints
// what it expected and what it got, and the program's exit code says whether
// all held.
#pragma once
#include <windows.h>

#include <sstream>
#include <string>

namespace check {

inline int& failures()
{
    static int n = 0;
    return n;
}

template <class T>
std::string str(const T& value)
{
    std::ostringstream s;
    s << value;
    return s.str();
}

inline void print(const std::string& line)
{
    std::string s = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), s.data(), DWORD(s.size()), &written, nullptr);
}

inline bool that(bool ok, const std::string& what, const std::string& detail = "")
{
    if (!ok) {
        ++failures();
        print("FAIL " + what + (detail.empty() ? "" : ": " + detail));
    }
    return ok;
}

template <class A, class B>
bool eq(const A& expected, const B& actual, const std::string& what)
{
    bool ok = expected == actual;
    if (!ok) {
        std::ostringstream s;
        s << "expected " << expected << ", got " << actual;
        return that(false, what, s.str());
    }
    return true;
}

// Runs one group of checks and reports it.
template <class Fn>
void group(const char* name, Fn fn)
{
    int before = failures();
    print(std::string("[ RUN  ] ") + name);
    fn();
    print(std::string(failures() == before ? "[  OK  ] " : "[FAILED] ") + name);
}

inline int summary()
{
    print(failures() ? "FAILED: " + std::to_string(failures()) + " check(s)" : "PASSED");
    return failures() ? 1 : 0;
}

}  // namespace check
