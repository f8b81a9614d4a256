#include "path.h"

#include "text/gbk.h"

namespace files {

Path Path::fromName(std::string_view gbkName) { return Path(text::wideFromGbk(gbkName)); }

Path Path::join(std::string_view gbkName) const
{
    std::wstring name = text::wideFromGbk(gbkName);
    if (wide_.empty())
        return Path(name);
    std::wstring out = wide_;
    bool folderEnds = out.back() == L'\\' || out.back() == L'/';
    bool nameStarts = !name.empty() && (name.front() == L'\\' || name.front() == L'/');
    if (folderEnds && nameStarts)
        out.pop_back();
    else if (!folderEnds && !nameStarts)
        out += L'\\';
    return Path(out + name);
}

}  // namespace files
