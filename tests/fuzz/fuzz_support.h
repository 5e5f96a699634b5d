// What the fuzz targets share: a scratch folder of their own, a file read or written in one call.
// The targets put their files back from memory: libFuzzer's timer signal can interrupt a file
// copy (copy_file throws on EINTR), while the streams retry.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fuzz {

inline const std::filesystem::path& Scratch(const char* what) {
    static const std::filesystem::path dir = [what] {
        auto p = std::filesystem::temp_directory_path() / ("coopraid-fuzz-" + std::string(what) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(p);
        std::filesystem::create_directories(p);
        return p;
    }();
    return dir;
}

inline void WriteFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    WriteFile(file, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace fuzz
