// UTF-8 to codepoints for laying out text; shared by the renderer and the screen tests.
#pragma once
#include <string>
#include <vector>

// A broken sequence becomes U+FFFD rather than ending the text.
void DecodeUtf8(const std::string& s, std::vector<char32_t>& out);
