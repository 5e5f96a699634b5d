/*
 * Decodes by reading the sequence length from the lead byte and then adding six bits per
 * continuation byte.
 */
#include "platform/render/utf8.h"

void DecodeUtf8(const std::string& s, std::vector<char32_t>& out) {
    out.clear();
    std::size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t extra;
        char32_t cp;
        if (c < 0x80) extra = 0, cp = c;
        else if ((c >> 5) == 6) extra = 1, cp = c & 0x1F;
        else if ((c >> 4) == 14) extra = 2, cp = c & 0x0F;
        else if ((c >> 3) == 30) extra = 3, cp = c & 0x07;
        else extra = 99, cp = 0;
        bool ok = extra != 99;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            // A sequence cut off by the end of the string counts as broken.
            if (i + k >= n) {
                ok = false;
                break;
            }
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            // For E2 82 AC, cp goes from 2 to 0x82 and then to 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
}
