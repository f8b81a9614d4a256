// Looking up and ending processes by executable name.
#include "process_list.h"

#include <tlhelp32.h>

#include "text/ascii.h"
#include "text/gbk.h"

DWORD findProcessByName(const std::string& name)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    std::string wanted = text::asciiLowered(name);
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL ok = Process32FirstW(snapshot, &entry); ok; ok = Process32NextW(snapshot, &entry)) {
        if (text::asciiLowered(text::gbkFromWide(entry.szExeFile)) == wanted) {
            found = entry.th32ProcessID;
            break;
        }
    }
    CloseHandle(snapshot);
    return found;
}

// TerminateProcess only starts the ending, so the process may still exist for a moment after true
// is returned.
bool killProcess(DWORD processId)
{
    HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
    if (!p)
        return false;
    bool ok = TerminateProcess(p, 0) != FALSE;
    CloseHandle(p);
    return ok;
}
