/*
 * Builds a sample game folder whose bytes depend only on the vertex count, the model names and
 * their order. The folders are made first, then the small placeholder files, then one generated
 * model per name, and the first failure stops the rest. A model's text comes from a single
 * generator handed by reference through the line, field and separator helpers, so each draw shifts
 * all later ones. Adding, dropping or reordering a draw therefore changes the models, and with
 * them what the tests compare against.
 */
#include "game_folder.h"

#include <windows.h>

namespace fixture {

namespace {

// A small fixed generator, so that every build makes the same bytes.
class Numbers {
public:
    explicit Numbers(unsigned seed) : state_(seed * 2654435761u + 12345u) {}
    unsigned next()
    {
        state_ = state_ * 1103515245u + 12345u;
        // Drops the low bits, which repeat with short periods in a generator whose modulus is a
        // power of two, and leaves 24 bits: 0 to 16777215.
        return (state_ >> 8) & 0xFFFFFF;
    }
    unsigned below(unsigned n) { return next() % n; }

private:
    unsigned state_;
};

// A decimal as exporters write them: varying decimals, some integers and
// negative values.
std::string decimal(Numbers& n, int range)
{
    long long micro = (long long)(n.next() % (unsigned(range) * 2000000u)) - (long long)range * 1000000;
    bool negative = micro < 0;
    if (negative) micro = -micro;
    // The sign is written separately because the whole part alone would lose it: -0.25 has the
    // whole part 0.
    std::string s = (negative ? "-" : "") + std::to_string(micro / 1000000);
    static const int kDecimals[] = {6, 6, 6, 4, 3, 1, 0};
    int decimals = kDecimals[n.below(7)];
    if (decimals > 0) {
        // Adding 1000000 keeps leading zeros, and the cut truncates without rounding: a remainder
        // of 42500 becomes "1042500", and four decimals of it are "0425".
        std::string frac = std::to_string(1000000 + micro % 1000000).substr(1, size_t(decimals));
        s += "." + frac;
    }
    return s;
}

std::string separator(Numbers& n)
{
    switch (n.below(6)) {
    case 0: return "\t";
    case 1: return "  ";
    case 2: return " \t";
    default: return " ";
    }
}

std::string vertexLine(Numbers& n)
{
    std::string line = "v";
    // The value is an argument, so it is drawn before the separator inside the lambda; this fixes
    // the order of draws.
    auto field = [&](const std::string& f) { line += separator(n) + f; };
    for (int i = 0; i < 3; ++i) field(decimal(n, 40));
    field("n");
    for (int i = 0; i < 3; ++i) field(decimal(n, 1));
    field("c");
    for (int i = 0; i < 4; ++i) field(std::to_string(n.below(256)));
    field("t");
    for (int i = 0; i < 2; ++i) field(decimal(n, 1));
    return line;
}

bool writeBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    bool ok = WriteFile(f, bytes.data(), DWORD(bytes.size()), &done, nullptr) && done == bytes.size();
    // CloseHandle stands first so that the file is closed after a failed write too.
    return CloseHandle(f) && ok;
}

bool makeFolder(const std::wstring& path)
{
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    size_t slash = path.find_last_of(L"\\/");
    // Stops at the drive root: "C:\a\b" has its last slash at 4 and makes "C:\a" first, while
    // "C:\a" has it at 2.
    if (slash != std::wstring::npos && slash > 2) makeFolder(path.substr(0, slash));
    return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

std::string weaponModel(int vertices, unsigned seed)
{
    Numbers n(seed);
    const char* eol = "\r\n";
    std::string out;
    out += "# Meteor weapon model" + std::string(eol);
    out += "Version 2" + std::string(eol);
    out += "Material 1" + std::string(eol);
    out += "\tTexture \"w_" + std::to_string(seed) + ".tga\"" + eol;
    out += "\tDiffuse 1.000000 1.000000 1.000000" + std::string(eol);
    int objects = vertices >= 20 ? 2 : 1;
    int done = 0;
    for (int o = 0; o < objects; ++o) {
        // The last object takes the remainder, so an odd total is kept: 301 gives 150 and 151.
        int count = o + 1 == objects ? vertices - done : vertices / 2;
        out += "Object Weapon0" + std::to_string(o) + eol;
        out += "vertices " + std::to_string(count) + eol;
        for (int i = 0; i < count; ++i) {
            out += vertexLine(n) + eol;
            // Lines that merely start like a vertex line.
            if (i % 97 == 50) out += "vertex_group " + std::to_string(i) + eol;
            if (i % 131 == 70) out += std::string(eol);
        }
        done += count;
        out += "faces " + std::to_string(count / 3) + eol;
        for (int i = 0; i + 2 < count; i += 3)
            out += "f " + std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + eol;
    }
    out += "pivot_hint 0.5 0.5 0.5" + std::string(eol);
    out += "end";  // no line end after the last line
    return out;
}

bool writeGameFolder(const std::wstring& folder, const GameFolderOptions& options)
{
    bool ok = makeFolder(folder) && makeFolder(folder + L"\\cmodel") && makeFolder(folder + L"\\pmodel") &&
              makeFolder(folder + L"\\Level");
    ok = ok && writeBytes(folder + L"\\Meteor.exe", std::string("MZ placeholder of the game\r\n"));
    ok = ok && writeBytes(folder + L"\\Meteor.res", std::string("placeholder resources\r\n"));
    ok = ok && writeBytes(folder + L"\\mgstringtable.ini", std::string("[strings]\r\nversion=1.0\r\n"));
    ok = ok && writeBytes(folder + L"\\pmodel\\P130.POS", std::string("placeholder pose\r\n"));
    ok = ok && writeBytes(folder + L"\\Level\\sn01.pst", std::string("placeholder level\r\n"));
    for (size_t i = 0; ok && i < options.models.size(); ++i)
        ok = writeBytes(folder + L"\\cmodel\\" + options.models[i], weaponModel(options.vertices, unsigned(i + 1)));
    return ok;
}

}  // namespace fixture
