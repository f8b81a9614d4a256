#include "output_piece.h"

std::string takeOutputPiece(std::string& heldBack, const char* bytes, std::size_t count)
{
    std::size_t n = 0;
    while (n < count && bytes[n])
        ++n;
    std::string piece = heldBack + std::string(bytes, n);
    heldBack.clear();
    if (n < count)  // cut at a zero byte: nothing of this piece follows
        return piece;
    std::size_t i = 0;
    while (i < piece.size()) {
        if ((unsigned char)piece[i] >= 0x81 && (unsigned char)piece[i] <= 0xFE) {
            if (i + 1 == piece.size()) {
                heldBack = piece.substr(i);
                piece.resize(i);
                break;
            }
            i += 2;
        } else {
            ++i;
        }
    }
    return piece;
}
