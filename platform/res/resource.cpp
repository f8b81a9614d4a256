/*
 * Finds a resource in the running executable and returns a view of it; each failing step gives
 * empty Bytes, so callers need only test the size.
 */
#include "resource.h"

#include <windows.h>

namespace res {

Bytes rcdata(int id)
{
    Bytes b;
    HRSRC r = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!r)
        return b;
    HGLOBAL g = LoadResource(nullptr, r);
    if (!g)
        return b;
    b.data = static_cast<const unsigned char*>(LockResource(g));
    b.size = b.data ? SizeofResource(nullptr, r) : 0;
    return b;
}

}  // namespace res
