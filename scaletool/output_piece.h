// The drain thread's rule for one piece of the interpreter's output.
#pragma once
#include <cstddef>
#include <string>

// The part of a piece of output that can be shown now: the bytes before its
// first zero byte, after what was held back from the piece before; a lead
// byte at the end, whose second byte is still to come, is held back.
std::string takeOutputPiece(std::string& heldBack, const char* bytes, std::size_t count);
