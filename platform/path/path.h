// A file system path: UTF-16 as a Windows call gave it, kept unchanged up to
// the Windows call that takes it, so that any folder Windows accepts works
// whatever the ANSI code page. A GBK text never becomes a path by accident:
// it joins one only through fromName() or join(), which convert it.
#pragma once
#include <string>
#include <string_view>

namespace files {

class Path {
public:
    Path() = default;
    explicit Path(std::wstring wide) : wide_(std::move(wide)) {}
    Path(const char*) = delete;
    Path(const std::string&) = delete;

    // A name the program spells in GBK ("皮肤.skn"), relative to the current folder.
    static Path fromName(std::string_view gbkName);
    // This folder, one backslash and the GBK name, which may hold folders of
    // its own ("cmodel\\w1_3.GMC"). No backslash is doubled; an empty path
    // gives the name alone.
    Path join(std::string_view gbkName) const;

    const std::wstring& wide() const { return wide_; }
    const wchar_t* c_str() const { return wide_.c_str(); }
    bool empty() const { return wide_.empty(); }
    bool operator==(const Path& other) const { return wide_ == other.wide_; }
    bool operator!=(const Path& other) const { return wide_ != other.wide_; }

private:
    std::wstring wide_;
};

}  // namespace files
