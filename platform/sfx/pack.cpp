// sfxpack STUB FOLDER OUTPUT: writes OUTPUT as the stub followed by an archive
// of every file below FOLDER, named relative to it. Host names are UTF-8 and
// become GBK member names.
#include "archive.h"
#include "name_clash.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds the installer in memory: it loads the stub, walks the folder, turns each path into a GBK
// member name and appends what buildArchive returns. Names, types and contents are checked along
// the way, and a problem found there ends the run through fail before OUTPUT is touched. The stub
// has to be loaded first, because its size is what buildArchive needs to place the archive. The
// finished bytes go to a temporary file that is renamed to OUTPUT at the end.
bool readWhole(const fs::path& path, std::vector<unsigned char>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Converts one whole name in a single iconv call. A malformed sequence or a character with no GBK
// form makes it return false and leaves gbk as it was. A three-byte UTF-8 character gets a buffer
// of 3 * 2 + 4 = 10 bytes and usually fills two.
bool gbkFromUtf8(const std::string& utf8, std::string& gbk)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == (iconv_t)-1)
        return false;
    std::string in = utf8;
    std::vector<char> buf(in.size() * 2 + 4);
    char* src = in.data();
    std::size_t srcLeft = in.size();
    char* dst = buf.data();
    std::size_t dstLeft = buf.size();
    const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != (std::size_t)-1 && srcLeft == 0;
    iconv_close(cd);
    if (ok)
        gbk.assign(buf.data(), dst);
    return ok;
}

int fail(const std::string& what)
{
    std::fprintf(stderr, "sfxpack: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: sfxpack STUB FOLDER OUTPUT\n");
        return 2;
    }
    const fs::path stubPath = argv[1], folder = argv[2], output = argv[3];

    std::vector<unsigned char> file;
    if (!readWhole(stubPath, file))
        return fail(stubPath.string() + ": cannot read");

    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status st = it->symlink_status();
        if (fs::is_directory(st))
            continue;
        if (!fs::is_regular_file(st))
            return fail(it->path().string() + ": not a regular file");
        files.push_back(it->path().lexically_relative(folder));
    }
    if (ec)
        return fail(folder.string() + ": " + ec.message());
    if (files.empty())
        return fail(folder.string() + ": no files");
    std::sort(files.begin(), files.end());

    std::vector<sfx::Entry> entries;
    std::vector<std::string> names;  // UTF-8, '\'-separated
    for (const fs::path& rel : files) {
        std::string utf8;
        for (const fs::path& part : rel) {
            if (part.string().find('\\') != std::string::npos)
                return fail(rel.string() + ": a backslash in a host name");
            utf8 += (utf8.empty() ? "" : "\\") + part.string();
        }
        names.push_back(utf8);
        sfx::Entry e;
        if (!gbkFromUtf8(utf8, e.name))
            return fail(rel.string() + ": name not expressible in GBK");
        if (e.name.size() > sfx::kMaxNameBytes)
            return fail(rel.string() + ": name too long");
        const sfx::NameProblem problem = sfx::checkMemberName(e.name);
        if (problem != sfx::NameProblem::None)
            return fail(rel.string() + ": " + sfx::describe(problem));
        if (!readWhole(folder / rel, e.data))
            return fail(rel.string() + ": cannot read");
        entries.push_back(std::move(e));
    }

    // Windows ignores letter case where this host may not: such members
    // would overwrite one another there.
    if (const auto clash = sfx::findNameClash(names, sfx::compareIgnoringAsciiCase))
        return fail(files[clash->first].string() + " and " + files[clash->second].string() +
                    ": one place on Windows, which ignores letter case");

    const std::vector<unsigned char> archive = sfx::buildArchive(entries, file.size());
    file.insert(file.end(), archive.begin(), archive.end());
    if (file.size() > 0x7FFFFFFFu)
        return fail("the installer would exceed 2 GiB");

    const fs::path temp = output.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            return fail(temp.string() + ": cannot write");
        }
    }
    fs::rename(temp, output, ec);
    if (ec) {
        fs::remove(temp, ec);
        return fail(output.string() + ": cannot rename into place");
    }
    return 0;
}
